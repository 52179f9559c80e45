/*
 * Drives the walking bob, the footstep sounds and the camera's smoothed height from the walker's
 * state. While the body moves on the ground, two timers feed sine waves that become the height,
 * pitch, roll and yaw offsets, and each full turn of the main timer triggers a step. Otherwise the
 * timers are cleared and a slow wave on game time takes over. Both paths only set dampTo; dampOrg
 * then follows it through one spring.
 */
#include "game/player/VerticalBob.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/player/FPSPlayer.h"
#include "game/player/FPSRigidBodyWalker.h"
#include "game/player/Footsteps.h"
#include "game/player/PlayerMath.h"
#include "game/player/WeaponPivot.h"

#include <algorithm>
#include <cmath>

namespace {

const eng::ComponentRegistration<VerticalBob> reg("VerticalBob", [](auto& t) {
    t.field("timer", &VerticalBob::timer)
        .field("timerRoll", &VerticalBob::timerRoll)
        .field("bobbingSpeed", &VerticalBob::bobbingSpeed)
        .field("bobbingAmount", &VerticalBob::bobbingAmount)
        .field("rollingAmount", &VerticalBob::rollingAmount)
        .field("yawingAmount", &VerticalBob::yawingAmount)
        .field("pitchingAmount", &VerticalBob::pitchingAmount)
        .field("midpoint", &VerticalBob::midpoint)
        .field("translateChange", &VerticalBob::translateChange)
        .field("translateChangeRoll", &VerticalBob::translateChangeRoll)
        .field("translateChangePitch", &VerticalBob::translateChangePitch)
        .field("translateChangeYaw", &VerticalBob::translateChangeYaw)
        .field("dampOrg", &VerticalBob::dampOrg)
        .field("dampTo", &VerticalBob::dampTo)
        .field("idleBobAmt", &VerticalBob::idleBobAmt)
        .field("swimBobAmt", &VerticalBob::swimBobAmt)
        .field("steps", &VerticalBob::steps);
});

constexpr float kTwoPi = 6.28318531f;

} // namespace

void VerticalBob::start() {
    walker_ = get_component<FPSRigidBodyWalker>();
    footsteps_ = get_component<Footsteps>();
    if (auto* player = get_component<FPSPlayer>()) pivot_ = player->WeaponPivotComponent;
    // Both heights start at the eye height, so the camera doesn't glide there from the default.
    if (walker_) dampOrg = dampTo = midpoint = walker_->midPos;
}

void VerticalBob::update() {
    const eng::Time& time = eng::time();
    const float dt = time.smooth_delta;
    // The check on dt also protects the division by dt in the height offset.
    if (time.scale <= 0.f || dt <= 0.f || !walker_) return;
    FPSRigidBodyWalker& w = *walker_;
    // Tried again each frame until found, as the player's own reference may still be unset when
    // start() runs.
    if (!pivot_)
        if (auto* player = get_component<FPSPlayer>()) pivot_ = player->WeaponPivotComponent;
    midpoint = w.midPos;
    const float ax = std::abs(w.inputX), ay = std::abs(w.inputY);
    const bool walking = w.moving && w.grounded;
    if (walking) {
        // At full deflection and speed 12 a cycle takes 2π / 12, about 0.52 s; half deflection
        // doubles that.
        timer += bobbingSpeed * std::max(ax, ay) * dt;
        timerRoll += bobbingSpeed * 0.5f * dt;
        if (timer > kTwoPi) {
            // Subtracting a turn instead of zeroing keeps the remainder, so the pace doesn't
            // depend on the frame rate.
            timer -= kTwoPi;
            ++steps;
            // noClimbingSfx silences only the sound; the step is still counted and the weapon
            // still moves.
            if (!w.noClimbingSfx && footsteps_) footsteps_->FootstepSfx();
            if (pivot_) pivot_->PlayAnim();
        }
        if (timerRoll > kTwoPi) timerRoll -= kTwoPi;
        waveslice = std::sin(timer);
        wavesliceRoll = std::sin(timerRoll);
        // Capped so that a diagonal push bobs no harder than a straight one.
        totalAxes = std::min(1.f, ax + ay);
        translateChange = waveslice * bobbingAmount * totalAxes;
        translateChangePitch = waveslice * pitchingAmount * totalAxes;
        translateChangeRoll = wavesliceRoll * rollingAmount * totalAxes;
        translateChangeYaw = wavesliceRoll * yawingAmount;
        // The amounts come scaled by the frame time; the height offset is in metres.
        dampTo = midpoint + translateChange / dt * 0.01f;
    } else {
        // Both waves restart from zero at the next walk, so its first step comes after a full
        // cycle.
        timer = timerRoll = 0.f;
        translateChange = translateChangePitch = translateChangeRoll = translateChangeYaw = 0.f;
        const float now = static_cast<float>(time.now);
        idleYBob = w.swimming ? std::sin(now * 1.65f) * 0.08f * swimBobAmt
                              : std::sin(now * 1.25f) * 0.015f * idleBobAmt;
        dampTo = midpoint + idleYBob;
    }
    dampOrg = PlayerMath::SmoothDamp(dampOrg, dampTo, dampVel_, w.camDampSpeed, time.delta);
}
