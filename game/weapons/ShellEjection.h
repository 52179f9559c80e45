#pragma once
// An ejected shell casing, lent out by the scene's pool. It flies without a physics body,
// so a hail of casings costs the physics world nothing: at launch one ray finds the ground
// below, then the casing arcs under gravity, tumbling, bounces once off that height and
// lies there until `lifeTime` (game seconds) is over, when it goes back to the pool.
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

class ShellEjection : public eng::Component {
public:
    glm::vec3 velocity{0.f}; // metres per second
    glm::vec3 spin{0.f};     // degrees per second
    float gravity = 9.81f;   // metres per second²
    float bounce = 0.3f;     // share of the falling speed kept by the bounce
    float lifeTime = 5.f;
    float groundHeight = -1000.f;
    float launchTime = 0;
    bool resting = false;

    // Starts a flight from where the casing is now.
    void Launch(glm::vec3 startVelocity, glm::vec3 startSpin);

    void update() override;
};
