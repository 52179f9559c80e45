#pragma once
// A lift: it rises `height` metres from where it starts at `speed` metres per second once
// the player stands on it, waits `waitTime` seconds at the top, and comes back down when the
// player has stepped off (with `loop`, it goes up and down on its own). It moves as a
// kinematic body, carrying what stands on it.
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace eng {
class Rigidbody;
}

class FPSRigidBodyWalker;

class MovingElevator : public eng::Component {
public:
    float height = 5.f;
    float speed = 1.5f;
    float waitTime = 1.f;
    bool loop = false;
    float progress = 0; // 0 at the bottom, 1 at the top
    bool goingUp = false;
    bool riderOn = false;

    void start() override;
    void fixed_update() override;

private:
    eng::Ref<eng::Rigidbody> body_;
    eng::Ref<FPSRigidBodyWalker> rider_;
    glm::vec3 start_{0.f};
    float waitUntil_ = 0;
};
