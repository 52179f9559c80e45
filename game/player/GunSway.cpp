/*
 * Turns the frame's change in view direction into small weapon offsets. `start` gathers the
 * player's components by way of the main camera. `update` first picks limits and gains from the
 * player's state, then measures the turn since the last frame, and finally writes the clamped
 * result to the aiming component. The previous angles are carried from frame to frame, so they
 * have to be refreshed even when the sway is held at zero.
 */
#include "game/player/GunSway.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSPlayer.h"
#include "game/player/FPSRigidBodyWalker.h"
#include "game/player/InputControl.h"
#include "game/player/Ironsights.h"
#include "game/player/PlayerMath.h"
#include "game/player/SmoothMouseLook.h"
#include "game/weapons/WeaponBehavior.h"

#include <algorithm>
#include <cmath>

namespace {

const eng::ComponentRegistration<GunSway> reg("GunSway", [](auto& t) {
    t.field("dampSpeed", &GunSway::dampSpeed)
        .field("swingAmt", &GunSway::swingAmt)
        .field("swingSpeed", &GunSway::swingSpeed)
        .field("gunBobRoll", &GunSway::gunBobRoll)
        .field("gunBobYaw", &GunSway::gunBobYaw)
        .field("swayAmount", &GunSway::swayAmount)
        .field("swayVal", &GunSway::swayVal)
        .field("rollSwayAmount", &GunSway::rollSwayAmount)
        .field("walkBobYawAmount", &GunSway::walkBobYawAmount)
        .field("walkBobRollAmount", &GunSway::walkBobRollAmount)
        .field("sprintBobYawAmount", &GunSway::sprintBobYawAmount)
        .field("sprintBobRollAmount", &GunSway::sprintBobRollAmount)
        .field("dzAiming", &GunSway::dzAiming)
        .field("rollSpeed", &GunSway::rollSpeed);
});

} // namespace

// The player's body is reached through the camera's `CameraControl`. If a link in that chain is
// absent, `sights_` stays empty and `update` does nothing.
void GunSway::start() {
    if (eng::Camera* cam = eng::Camera::main())
        if (auto* control = cam->get_component<CameraControl>(); control && control->playerObj) {
            eng::SceneObject& body = *control->playerObj;
            sights_ = body.get_component<Ironsights>();
            player_ = body.get_component<FPSPlayer>();
            walker_ = body.get_component<FPSRigidBodyWalker>();
            input_ = body.get_component<InputControl>();
            look_ = cam->object().get_component_in_parent<SmoothMouseLook>();
        }
}

void GunSway::update() {
    const eng::Time& time = eng::time();
    // The gains below are divided by the frame time, so a paused or zero-length frame must stop
    // here.
    if (time.scale <= 0.f || time.delta <= 0.f || !sights_) return;
    const bool aiming = player_ && player_->zoomed;
    const bool sprinting = walker_ && walker_->canRun && walker_->sprintActive;
    const WeaponBehavior* weapon = player_ ? player_->WeaponBehaviorComponent.get() : nullptr;
    // Without a weapon both multipliers are 1, which leaves the base sway as it is.
    const float unzoomed = weapon ? weapon->swayAmountUnzoomed : 1.f;
    const float zoomedAmt = weapon ? weapon->swayAmountZoomed : 1.f;
    const bool melee = weapon && weapon->meleeSwingDelay > 0;
    // With `swayAmount` and the weapon factors at 1, `swingAmt` comes to 0.0125 when aiming, 0.035
    // otherwise and 0.02 in a sprint. A sprint while aiming gives 0.01, as the halving here still
    // applies.
    swayVal = aiming ? swayAmount * 0.5f : swayAmount;
    if (!sprinting) {
        // Reloading or a melee swing uses the unzoomed factors even while aiming, though `swayVal`
        // stays halved.
        if (aiming && !sights_->reloading && !melee) {
            swingAmt = swayVal * 0.025f * zoomedAmt;
            swingSpeed = swayVal * 0.0001f * zoomedAmt;
            rollSpeed = rollSwayAmount * 0.075f * zoomedAmt;
        } else {
            swingAmt = swayVal * 0.035f * unzoomed;
            swingSpeed = swayVal * 0.00015f * unzoomed;
            rollSpeed = rollSwayAmount * 0.025f * unzoomed;
        }
    } else {
        swingAmt = swayVal * 0.02f * unzoomed;
        swingSpeed = swayVal * 0.000025f * unzoomed;
        rollSpeed = 0.f;
    }

    const float pitch = look_ ? look_->inputY : 0.f;
    const float yaw = look_ ? look_->rotationX : 0.f;
    // The first frame has no earlier angles; taking the current ones makes its change zero instead
    // of a jump from 0.
    if (!primed_) {
        lastPitch_ = pitch;
        lastYaw_ = yaw;
        primed_ = true;
    }
    float raise = 0.f, side = 0.f;
    const float now = static_cast<float>(time.now);
    eng::Camera* cam = eng::Camera::main();
    auto* control = cam ? cam->get_component<CameraControl>() : nullptr;
    // Sway stays at zero until 0.2 after the camera control's `movingTime`.
    if (control && now < control->movingTime + 0.2f) heldUntil_ = control->movingTime + 0.2f;
    if (now >= heldUntil_) {
        if (dzAiming && input_) {
            raise = input_->lookY * -0.002f;
            side = input_->lookX * -0.002f;
        } else {
            // Dividing by the frame time makes the offset follow turning speed, not frame rate. At
            // a `swingSpeed` of 0.00015, a change of 2 in 0.02 s gives 0.015.
            raise = (pitch - lastPitch_) * (swingSpeed / time.delta);
            side = PlayerMath::DeltaAngle(lastYaw_, yaw) * (swingSpeed / time.delta);
        }
    }
    // Stored during a hold too, so the turn made meanwhile does not arrive as one large offset
    // afterwards.
    lastPitch_ = pitch;
    lastYaw_ = yaw;
    // `swingAmt` must not be negative, since `std::clamp` needs its lower bound no higher than its
    // upper.
    sights_->raise = std::clamp(raise, -swingAmt, swingAmt);
    sights_->side = std::clamp(side, -swingAmt, swingAmt);
}
