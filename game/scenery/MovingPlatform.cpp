/*
 * Shuttles a kinematic body along a straight line by stepping progress between 0 and 1. start()
 * records the origin that each fixed step offsets by a share of pointB, and reaching an end turns
 * the direction and starts a rest.
 */
#include "game/scenery/MovingPlatform.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace {

const eng::ComponentRegistration<MovingPlatform> reg("MovingPlatform", [](auto& t) {
    t.field("pointB", &MovingPlatform::pointB)
        .field("speed", &MovingPlatform::speed)
        .field("waitTime", &MovingPlatform::waitTime)
        .field("moving", &MovingPlatform::moving)
        .field("progress", &MovingPlatform::progress)
        .field("towardsB", &MovingPlatform::towardsB);
});

} // namespace

void MovingPlatform::start() {
    start_ = transform().position();
    body_ = get_component<eng::Rigidbody>();
    if (!body_) body_ = object().add_component<eng::Rigidbody>();
    body_->is_kinematic = true;
    body_->use_gravity = false;
}

void MovingPlatform::fixed_update() {
    const eng::Time& time = eng::time();
    if (!moving || time.scale <= 0.f || time.now < waitUntil_) return;
    const float length = std::sqrt(pointB.x * pointB.x + pointB.y * pointB.y + pointB.z * pointB.z);
    // A zero length would divide by zero below.
    if (length <= 0.f || speed <= 0.f) return;
    // At 2 m/s over 6 m, a 0.02 s step adds about 0.0067, or 150 steps per crossing.
    const float step = speed * time.fixed_delta / length;
    progress = std::clamp(progress + (towardsB ? step : -step), 0.f, 1.f);
    if (progress <= 0.f || progress >= 1.f) {
        towardsB = progress <= 0.f;
        waitUntil_ = static_cast<float>(time.now) + waitTime;
    }
    // The move is still issued on the step that starts a rest, so the platform reaches the end
    // exactly.
    const glm::vec3 target = start_ + pointB * progress;
    if (body_) body_->move_position(target);
}
