#pragma once
// Small numeric helpers shared by the player's movement, look and camera components:
// stepping a value towards a target at a fixed rate, critically damped smoothing (the
// camera's and the weapon's easing) and two-dimensional gradient noise for the walk bob.
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>

namespace PlayerMath {

// `current` moved towards `target` by at most `maxDelta`, never past it.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

inline float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.f, 1.f);
}

// Critically damped spring towards `target`; `smoothTime` (seconds) is roughly the time to
// cover most of the way. `velocity` is the caller's state.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    if (dt <= 0.f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot the target.
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

inline glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                            float dt) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

// Gradient noise in 0..1 (about 0.5 on average), smooth in both coordinates.
float PerlinNoise(float x, float y);

// The signed smallest angle from `from` to `to`, degrees in -180..180.
inline float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}

} // namespace PlayerMath
