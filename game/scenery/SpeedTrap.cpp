/*
 * Measures how fast a target passes between two lines across the local z axis, at 0 and at length.
 * Each update compares the target's position with the last sample and interpolates the moment of a
 * crossing. The second line yields the speed and the verdict, after which updates stop until
 * Reset().
 */
#include "game/scenery/SpeedTrap.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

#include <cmath>

namespace {

const eng::ComponentRegistration<SpeedTrap> reg("SpeedTrap", [](auto& t) {
    t.field("length", &SpeedTrap::length)
        .field("halfWidth", &SpeedTrap::halfWidth)
        .field("expectedSpeed", &SpeedTrap::expectedSpeed)
        .field("tolerance", &SpeedTrap::tolerance)
        .field("target", &SpeedTrap::target)
        .field("entryTime", &SpeedTrap::entryTime)
        .field("exitTime", &SpeedTrap::exitTime)
        .field("measuredSpeed", &SpeedTrap::measuredSpeed)
        .field("passed", &SpeedTrap::passed)
        .field("withinTolerance", &SpeedTrap::withinTolerance)
        .op("Reset", &SpeedTrap::Reset);
});

} // namespace

void SpeedTrap::Reset() {
    // -1 marks a time not yet taken; update() tests entryTime for it.
    entryTime = exitTime = -1.f;
    measuredSpeed = 0;
    passed = withinTolerance = false;
    primed_ = false;
}

void SpeedTrap::start() {
    if (!target) target = eng::Engine::current().find("FPS Player");
}

void SpeedTrap::update() {
    if (!target || passed) return;
    const eng::Transform& t = transform();
    const glm::vec3 local = t.inverse_transform_point(target->transform().position());
    const float now = static_cast<float>(eng::time().now);
    const float along = local.z;
    if (std::abs(local.x) > halfWidth) {
        // Dropping the sample stops a crossing from being interpolated over time spent outside the
        // width.
        primed_ = false;
        return;
    }
    if (primed_ && now > lastTime_) {
        // When between the last frame and this one the centre crossed a line.
        auto crossing = [&](float line) {
            return lastTime_ + (line - lastAlong_) / (along - lastAlong_) * (now - lastTime_);
        };
        if (entryTime < 0.f && lastAlong_ < 0.f && along >= 0.f) entryTime = crossing(0.f);
        // Tested in the same frame as the entry, so a target fast enough to cross both lines at
        // once is still timed.
        if (entryTime >= 0.f && lastAlong_ < length && along >= length) {
            exitTime = crossing(length);
            measuredSpeed = exitTime > entryTime ? length / (exitTime - entryTime) : 0.f;
            passed = true;
            // The tolerance is a fraction: 0.05 of an expected 10 allows 0.5 either way.
            withinTolerance = std::abs(measuredSpeed - expectedSpeed) <= tolerance * expectedSpeed;
        }
    }
    lastAlong_ = along;
    lastTime_ = now;
    primed_ = true;
}
