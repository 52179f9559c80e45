#pragma once
// A platform that shuttles between where it starts and `pointB` (an offset in metres from
// its start, in world axes) at `speed` metres per second, resting `waitTime` seconds at each
// end. It moves as a kinematic body, so what it meets is pushed and what stands on it is
// carried (the player body rides it as a child while its feet are on it).
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace eng {
class Rigidbody;
}

class MovingPlatform : public eng::Component {
public:
    glm::vec3 pointB{0.f, 0.f, 6.f};
    float speed = 2.f;
    float waitTime = 1.f;
    bool moving = true;
    float progress = 0; // 0 at the start, 1 at pointB
    bool towardsB = true;

    void start() override;
    void fixed_update() override;

private:
    eng::Ref<eng::Rigidbody> body_;
    glm::vec3 start_{0.f};
    float waitUntil_ = 0;
};
