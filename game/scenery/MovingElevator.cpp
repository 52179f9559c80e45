/*
 * Moves a kinematic lift by stepping progress between 0 and 1 and deriving the position from it.
 * start() records the bottom position and prepares the body; each fixed step then finds out
 * whether the player is riding, picks a direction and moves. A wait begins on reaching either end.
 */
#include "game/scenery/MovingElevator.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/FPSRigidBodyWalker.h"

#include <algorithm>

namespace {

const eng::ComponentRegistration<MovingElevator> reg("MovingElevator", [](auto& t) {
    t.field("height", &MovingElevator::height)
        .field("speed", &MovingElevator::speed)
        .field("waitTime", &MovingElevator::waitTime)
        .field("loop", &MovingElevator::loop)
        .field("progress", &MovingElevator::progress)
        .field("goingUp", &MovingElevator::goingUp)
        .field("riderOn", &MovingElevator::riderOn);
});

} // namespace

void MovingElevator::start() {
    if (eng::SceneObject* body = eng::Engine::current().find("FPS Player"))
        rider_ = body->get_component<FPSRigidBodyWalker>();
    start_ = transform().position();
    body_ = get_component<eng::Rigidbody>();
    if (!body_) body_ = object().add_component<eng::Rigidbody>();
    body_->is_kinematic = true;
    body_->use_gravity = false;
}

void MovingElevator::fixed_update() {
    const eng::Time& time = eng::time();
    if (time.scale <= 0.f || height <= 0.f || speed <= 0.f) return;
    // The rider is the player's walker standing on the lift.
    if (!rider_ && time.frame_count % 60 == 0)
        if (eng::SceneObject* body = eng::Engine::current().find("FPS Player"))
            rider_ = body->get_component<FPSRigidBodyWalker>();
    // Refreshed ahead of the wait check, so riderOn stays current while the lift rests.
    riderOn = rider_ && rider_->RidingOn() == &object();
    if (time.now < waitUntil_) return;
    if (!loop)
        goingUp = riderOn;
    else if (progress >= 1.f)
        goingUp = false;
    else if (progress <= 0.f)
        goingUp = true;
    // A fraction of the height: at 1.5 m/s over 5 m, a 0.02 s step adds 0.006.
    const float step = speed * time.fixed_delta / height;
    const float before = progress;
    progress = std::clamp(progress + (goingUp ? step : -step), 0.f, 1.f);
    // Only arriving at an end starts the wait. Without the comparison, a lift resting at the
    // bottom would keep renewing it.
    if (progress != before && (progress >= 1.f || progress <= 0.f))
        waitUntil_ = static_cast<float>(time.now) + waitTime;
    if (progress != before && body_) body_->move_position(start_ + glm::vec3(0.f, height * progress, 0.f));
}
