/*
 * Computes a sine-shaped sideways sway from the walker's input and smooths it into `dampOrg`. Each
 * update sets a target in `dampTo`, then moves `dampOrg` towards it.
 */
#include "game/player/HorizontalBob.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/player/FPSRigidBodyWalker.h"
#include "game/player/PlayerMath.h"

#include <algorithm>
#include <cmath>

namespace {

const eng::ComponentRegistration<HorizontalBob> reg("HorizontalBob", [](auto& t) {
    t.field("timer", &HorizontalBob::timer)
        .field("bobbingSpeed", &HorizontalBob::bobbingSpeed)
        .field("bobbingAmount", &HorizontalBob::bobbingAmount)
        .field("translateChange", &HorizontalBob::translateChange)
        .field("dampOrg", &HorizontalBob::dampOrg)
        .field("dampTo", &HorizontalBob::dampTo);
});

constexpr float kTwoPi = 6.28318531f;

} // namespace

void HorizontalBob::start() {
    walker_ = get_component<FPSRigidBodyWalker>();
}

void HorizontalBob::update() {
    const eng::Time& time = eng::time();
    const float dt = time.smooth_delta;
    if (time.scale <= 0.f || dt <= 0.f || !walker_) return;
    const FPSRigidBodyWalker& w = *walker_;
    const float ax = std::abs(w.inputX), ay = std::abs(w.inputY);
    if (w.moving && w.grounded) {
        // The stronger axis sets the pace, so a diagonal is no faster: at speed 6 and full input a
        // cycle takes about 1.05 s.
        timer += bobbingSpeed * std::max(ax, ay) * dt;
        // Subtracting a full turn keeps the phase, so the sine does not jump.
        if (timer > kTwoPi) timer -= kTwoPi;
        waveslice = std::sin(timer);
        totalAxes = std::min(1.f, ax + ay);
        translateChange = waveslice * bobbingAmount * totalAxes;
        // An offset of 0.05 at a frame time of 0.02 gives a target of 0.025.
        dampTo = translateChange / dt * 0.01f;
    } else {
        // Only the target drops to zero; `dampOrg` still eases back below.
        timer = 0.f;
        translateChange = 0.f;
        dampTo = 0.f;
    }
    dampOrg = PlayerMath::SmoothDamp(dampOrg, dampTo, dampVel_, w.camDampSpeed, time.delta);
}
