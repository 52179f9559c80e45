/*
 * Slows the game by setting the time scale and the physics step together: a factor of 0.05 gives a
 * step of 0.05 * 0.02 = 0.001 s.
 */
#include "game/mission/TimeManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace {

const eng::ComponentRegistration<TimeManager> reg("TimeManager", [](auto& t) {
    t.field("slowdownFactor", &TimeManager::slowdownFactor)
        .field("slowdownLength", &TimeManager::slowdownLength)
        .op("DoSlowmotion", &TimeManager::DoSlowmotion);
});

constexpr float kPhysicsStep = 0.02f; // seconds at normal speed

} // namespace

void TimeManager::DoSlowmotion() {
    eng::Time& time = eng::time();
    time.scale = slowdownFactor;
    time.fixed_delta = time.scale * kPhysicsStep;
}
