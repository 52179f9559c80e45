/*
 * Turns the player's state into aiming, field of view, bob and weapon placement once a frame.
 * start gathers the cameras and neighbouring components; update then settles aimed first, because
 * the field of view, walk slowdown, bob amounts, noise and weapon pose all branch on it. The bob
 * generators are coupled both ways: StanceBob hands them amplitudes and speeds, while WeaponPose
 * reads back their translateChange and scales it by the noise factors Perlin has just set.
 * Smoothing velocities and current amounts live in members between frames, so the steps expect one
 * run per frame with that frame's dt.
 */
#include "game/player/Ironsights.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "game/mission/PlayerPref.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSPlayer.h"
#include "game/player/FPSRigidBodyWalker.h"
#include "game/player/HorizontalBob.h"
#include "game/player/InputControl.h"
#include "game/player/PlayerMath.h"
#include "game/player/SmoothMouseLook.h"
#include "game/player/VerticalBob.h"
#include "game/player/WeaponPivot.h"
#include "game/weapons/PlayerWeapons.h"
#include "game/weapons/WeaponBehavior.h"

#include <algorithm>
#include <cmath>

namespace {

const eng::ComponentRegistration<Ironsights> reg("Ironsights", [](auto& t) {
    using I = Ironsights;
    t.field("SmoothMouseLook", &I::SmoothMouseLook)
        .field("PlayerWeaponsComponent", &I::PlayerWeaponsComponent)
        .field("FPSWalker", &I::FPSWalker)
        .field("VerticalBob", &I::VerticalBob)
        .field("HorizontalBob", &I::HorizontalBob)
        .field("FPSPlayerComponent", &I::FPSPlayerComponent)
        .field("InputComponent", &I::InputComponent)
        .field("WeaponBehaviorComponent", &I::WeaponBehaviorComponent)
        .field("WeaponPivotComponent", &I::WeaponPivotComponent)
        .field("playerObj", &I::playerObj)
        .field("weaponObj", &I::weaponObj)
        .field("CameraObj", &I::CameraObj)
        .field("WeapCameraObj", &I::WeapCameraObj)
        .field("gunObj", &I::gunObj)
        .field("gun", &I::gun)
        .field("defaultFov", &I::defaultFov)
        .field("sprintFov", &I::sprintFov)
        .field("weaponCamFovDiff", &I::weaponCamFovDiff)
        .field("nextFov", &I::nextFov)
        .field("newFov", &I::newFov)
        .field("FovSmoothSpeed", &I::FovSmoothSpeed)
        .field("dampFOV", &I::dampFOV)
        .field("minimumFov", &I::minimumFov)
        .field("dzAiming", &I::dzAiming)
        .field("zoomMode", &I::zoomMode)
        .field("zoomSensitivity", &I::zoomSensitivity)
        .field("sightsUpSnd", &I::sightsUpSnd)
        .field("sightsDownSnd", &I::sightsDownSnd)
        .field("zoomSfxState", &I::zoomSfxState)
        .field("reloading", &I::reloading)
        .field("idleBobAmt", &I::idleBobAmt)
        .field("swimBobAmt", &I::swimBobAmt)
        .field("WalkHorizontalBobAmount", &I::WalkHorizontalBobAmount)
        .field("WalkVerticalBobAmount", &I::WalkVerticalBobAmount)
        .field("WalkBobPitchAmount", &I::WalkBobPitchAmount)
        .field("WalkBobRollAmount", &I::WalkBobRollAmount)
        .field("WalkBobYawAmount", &I::WalkBobYawAmount)
        .field("WalkBobSpeed", &I::WalkBobSpeed)
        .field("CrouchHorizontalBobAmount", &I::CrouchHorizontalBobAmount)
        .field("CrouchVerticalBobAmount", &I::CrouchVerticalBobAmount)
        .field("CrouchBobPitchAmount", &I::CrouchBobPitchAmount)
        .field("CrouchBobRollAmount", &I::CrouchBobRollAmount)
        .field("CrouchBobYawAmount", &I::CrouchBobYawAmount)
        .field("CrouchBobSpeed", &I::CrouchBobSpeed)
        .field("ProneHorizontalBobAmount", &I::ProneHorizontalBobAmount)
        .field("ProneVerticalBobAmount", &I::ProneVerticalBobAmount)
        .field("ProneBobPitchAmount", &I::ProneBobPitchAmount)
        .field("ProneBobRollAmount", &I::ProneBobRollAmount)
        .field("ProneBobYawAmount", &I::ProneBobYawAmount)
        .field("ProneBobSpeed", &I::ProneBobSpeed)
        .field("ZoomHorizontalBobAmount", &I::ZoomHorizontalBobAmount)
        .field("ZoomVerticalBobAmount", &I::ZoomVerticalBobAmount)
        .field("ZoomBobPitchAmount", &I::ZoomBobPitchAmount)
        .field("ZoomBobRollAmount", &I::ZoomBobRollAmount)
        .field("ZoomBobYawAmount", &I::ZoomBobYawAmount)
        .field("ZoomBobSpeed", &I::ZoomBobSpeed)
        .field("SprintHorizontalBobAmount", &I::SprintHorizontalBobAmount)
        .field("SprintVerticalBobAmount", &I::SprintVerticalBobAmount)
        .field("SprintBobPitchAmount", &I::SprintBobPitchAmount)
        .field("SprintBobRollAmount", &I::SprintBobRollAmount)
        .field("SprintBobYawAmount", &I::SprintBobYawAmount)
        .field("SprintBobSpeed", &I::SprintBobSpeed)
        .field("HBamt", &I::HBamt)
        .field("HRamt", &I::HRamt)
        .field("HYamt", &I::HYamt)
        .field("HPamt", &I::HPamt)
        .field("GBamt", &I::GBamt)
        .field("gunRunSide", &I::gunRunSide)
        .field("gunRunUp", &I::gunRunUp)
        .field("yDampSpeed", &I::yDampSpeed)
        .field("zDampSpeed", &I::zDampSpeed)
        .field("switchMove", &I::switchMove)
        .field("jumpAmt", &I::jumpAmt)
        .field("side", &I::side)
        .field("raise", &I::raise)
        .field("zoomInit", &I::zoomInit)
        .field("usePerlinNoise", &I::usePerlinNoise)
        .field("CamBobAmts", &I::CamBobAmts)
        .field("perlinFactors", &I::perlinFactors)
        .field("perlinScales", &I::perlinScales)
        .field("perlinSpeeds", &I::perlinSpeeds)
        .field("perlinHeight", &I::perlinHeight)
        .field("perlinWidth", &I::perlinWidth)
        .field("aimed", &I::aimed);
});

// Reads a per-stance table that scene data may have made shorter than the stance index needs. The
// sign is tested before the cast, since a negative int would become a huge size_t. With three
// entries, index 4 gives the fallback.
float At(const std::vector<float>& v, int i, float fallback) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : fallback;
}

} // namespace

// Objects already assigned are kept and only empty ones are searched for, while the component
// references are looked up afresh from them. Order matters: the camera leads to weaponObj, which
// the weapon camera search must already know in order to exclude it.
void Ironsights::start() {
    if (!CameraObj)
        if (eng::Camera* cam = eng::Camera::main()) CameraObj = &cam->object();
    if (!playerObj) playerObj = &object();
    if (CameraObj) {
        SmoothMouseLook = CameraObj->get_component_in_parent<::SmoothMouseLook>();
        mainCam_ = CameraObj->get_component<eng::Camera>();
        if (!weaponObj)
            if (auto* control = CameraObj->get_component<CameraControl>()) weaponObj = control->weaponObj;
        // A direct child of the main camera that carries a camera of its own is taken as the
        // weapon camera. The loop has no break, so the last match wins if there are several.
        if (!WeapCameraObj)
            for (eng::SceneObject* child : CameraObj->children())
                if (child != weaponObj.get() && child->get_component<eng::Camera>()) WeapCameraObj = child;
    }
    if (WeapCameraObj) weaponCam_ = WeapCameraObj->get_component<eng::Camera>();
    if (weaponObj) PlayerWeaponsComponent = weaponObj->get_component<PlayerWeapons>();
    if (playerObj) {
        FPSWalker = playerObj->get_component<FPSRigidBodyWalker>();
        VerticalBob = playerObj->get_component<::VerticalBob>();
        HorizontalBob = playerObj->get_component<::HorizontalBob>();
        FPSPlayerComponent = playerObj->get_component<FPSPlayer>();
        InputComponent = playerObj->get_component<InputControl>();
    }
    if (FPSPlayerComponent) WeaponPivotComponent = FPSPlayerComponent->WeaponPivotComponent;
    // The sights sounds get a source of their own, because AimingState changes its pitch and that
    // must not touch the player's other sounds.
    auto* source = playerObj ? playerObj->add_component<eng::AudioSource>() : nullptr;
    if (source) {
        source->spatial_blend = 0.f;
        source->play_on_awake = false;
        sightsSource_ = source;
    }
    // Starting from the camera's real angle lets the first smoothing step ease from what is on
    // screen instead of jumping to the stored value.
    if (mainCam_) newFov = mainCam_->field_of_view();
}

// Only a lower bound: with the default minimum of 1, both 0 and -5 become 1, while large angles
// pass unchanged.
float Ironsights::Clamped(float fov) const {
    return std::max(minimumFov, fov);
}

// Needs real movement as well as an active sprint, so standing still with sprint on keeps the
// normal stance values. Prone rules it out, so callers can test this ahead of their prone branch.
bool Ironsights::Sprinting() const {
    return FPSWalker && FPSWalker->canRun && FPSWalker->sprintActive && FPSWalker->moving &&
           !FPSWalker->prone;
}

// Two things ask for aiming: the player's zoomed flag, or a melee weapon with a backstab available
// and no attack under way. Either is then refused at 1 hit point or less, during a reload, without
// a weapon, in weapon slot 0, or while the weapon is still being readied.
bool Ironsights::AimedState() const {
    if (!FPSPlayerComponent) return false;
    const WeaponBehavior* weapon = WeaponBehaviorComponent.get();
    if (!weapon && FPSPlayerComponent) weapon = FPSPlayerComponent->WeaponBehaviorComponent.get();
    const bool melee = weapon && weapon->meleeSwingDelay > 0;
    const bool wants = FPSPlayerComponent->zoomed ||
                       (melee && FPSPlayerComponent->canBackstab && !(weapon && weapon->shooting));
    if (!wants || FPSPlayerComponent->hitPoints <= 1.f || reloading || !weapon) return false;
    const float now = static_cast<float>(eng::time().now);
    if (PlayerWeaponsComponent) {
        if (PlayerWeaponsComponent->currentWeapon == 0) return false;
        // Aiming waits for the drawn weapon: with switchTime 10 and readyTime 0.6 it stays off
        // until the clock reaches 10.6.
        if (now < PlayerWeaponsComponent->switchTime + weapon->readyTime) return false;
    }
    return true;
}

// Chooses a target angle and moves newFov part of the way there. dampFOV keeps the velocity
// between calls, so a target that changes midway continues smoothly instead of starting again from
// rest.
void Ironsights::FieldOfView(float dt) {
    const WeaponBehavior* weapon = WeaponBehaviorComponent.get();
    if (!weapon && FPSPlayerComponent) weapon = FPSPlayerComponent->WeaponBehaviorComponent.get();
    if (aimed && weapon) {
        // dzAiming is tested first, so it takes precedence over the scope slider even for the
        // Sniper.
        if (dzAiming)
            nextFov = weapon->zoomFOVDz;
        else if (PlayerPref::CurrentWeaponName == "Sniper")
            nextFov = static_cast<float>(PlayerPref::Fov);
        else
            nextFov = weapon->zoomFOV;
    } else {
        nextFov = Sprinting() ? sprintFov : defaultFov;
    }
    // A scope slider at 0 (or a scene value below 1) must not reach the cameras as an angle.
    nextFov = Clamped(nextFov);
    FovSmoothSpeed = aimed ? 0.09f : 0.18f;
    newFov = Clamped(PlayerMath::SmoothDamp(newFov, nextFov, dampFOV, FovSmoothSpeed, dt));
    if (mainCam_) mainCam_->set_field_of_view(newFov);
    // The subtraction can fall under the floor even when newFov is valid: 75 - 20 gives 55, but 15
    // - 20 gives -5, which becomes 1 with the default minimum.
    if (weaponCam_) weaponCam_->set_field_of_view(Clamped(newFov - weaponCamFovDiff));
}

// Applies the side effects of being aimed or not. Two latches keep one-time work apart from the
// per-frame work: zoomInit is true once the bob has been reset for aiming, and zoomSfxState is
// true while the next sound due is the sights-up one.
void Ironsights::AimingState() {
    const WeaponBehavior* weapon = WeaponBehaviorComponent.get();
    if (!weapon && FPSPlayerComponent) weapon = FPSPlayerComponent->WeaponBehaviorComponent.get();
    const bool melee = weapon && weapon->meleeSwingDelay > 0;
    const bool armed = weapon && !weapon->unarmed && !melee;
    // Clears the offsets that WeaponPose reads later in the same update, so bob left from the old
    // state does not push the gun off its new base pose.
    auto resetBob = [this] {
        if (VerticalBob) VerticalBob->translateChange = 0.f;
        if (HorizontalBob) HorizontalBob->translateChange = 0.f;
    };
    if (aimed) {
        // A ready backstab counts as aimed but does not slow the walk: canBackstab true with
        // zoomed false gives false, while zoomed true gives true whatever canBackstab is.
        if (FPSWalker)
            FPSWalker->zoomSpeed =
                !(FPSPlayerComponent && FPSPlayerComponent->canBackstab && !FPSPlayerComponent->zoomed);
        // These are smoothing times, so a larger number makes the gun slower to settle.
        yDampSpeed = 0.09f;
        zDampSpeed = 0.15f;
        if (!zoomInit) {
            resetBob();
            zoomInit = true;
        }
        // The latch flips even when sound is off or the clip path is empty, so turning sound on
        // while still aiming does not play a late cue. Unarmed and melee weapons leave it alone.
        if (zoomSfxState && armed) {
            if (sightsSource_ && PlayerPref::IsSoundOn && !sightsUpSnd.path.empty()) {
                // Pitch follows the time scale, so the cue slows down with the game: at scale 0.5
                // it plays at half pitch.
                sightsSource_->pitch = eng::time().scale;
                sightsSource_->play_one_shot(sightsUpSnd, 1.f);
            }
            zoomSfxState = false;
        }
    } else {
        if (zoomInit) {
            resetBob();
            zoomInit = false;
        }
        if (FPSWalker) FPSWalker->zoomSpeed = false;
        yDampSpeed = PlayerWeaponsComponent && PlayerWeaponsComponent->switching ? 0.2f : 0.18f;
        zDampSpeed = 0.1f;
        if (!zoomSfxState && armed) {
            if (sightsSource_ && PlayerPref::IsSoundOn && !sightsDownSnd.path.empty()) {
                sightsSource_->pitch = eng::time().scale;
                sightsSource_->play_one_shot(sightsDownSnd, 1.f);
            }
            zoomSfxState = true;
        }
    }
}

// Picks the stance's amounts, eases the live ones towards them and hands the result to the
// generators. The easing keeps a change of stance from snapping the bob. Without a walker nothing
// is written, and the generators keep their last settings.
void Ironsights::StanceBob(float dt) {
    if (!FPSWalker) return;
    const FPSRigidBodyWalker& w = *FPSWalker;
    float g, h, p, r, y, speed;
    // The first match wins, so aiming beats sprinting. Whatever the branch, g ends up in
    // HorizontalBob and h in VerticalBob.
    if (aimed) {
        g = ZoomHorizontalBobAmount, h = ZoomVerticalBobAmount, p = ZoomBobPitchAmount;
        r = ZoomBobRollAmount, y = ZoomBobYawAmount, speed = ZoomBobSpeed;
    } else if (Sprinting()) {
        g = SprintHorizontalBobAmount, h = SprintVerticalBobAmount, p = SprintBobPitchAmount;
        r = SprintBobRollAmount, y = SprintBobYawAmount, speed = SprintBobSpeed;
    } else if (w.prone) {
        g = ProneVerticalBobAmount, h = ProneHorizontalBobAmount, p = ProneBobPitchAmount;
        r = ProneBobRollAmount, y = ProneBobYawAmount, speed = ProneBobSpeed;
    } else if (w.crouched) {
        g = CrouchVerticalBobAmount, h = CrouchHorizontalBobAmount, p = CrouchBobPitchAmount;
        r = CrouchBobRollAmount, y = CrouchBobYawAmount, speed = CrouchBobSpeed;
    } else {
        // Walking: the table's "vertical" value drives the side channel and its
        // "horizontal" value the vertical one.
        g = WalkVerticalBobAmount, h = WalkHorizontalBobAmount, p = WalkBobPitchAmount;
        r = WalkBobRollAmount, y = WalkBobYawAmount, speed = WalkBobSpeed;
    }
    // The fade-out needs movement as well as being off the ground; a jump on the spot keeps easing
    // towards the stance's amounts.
    const bool airborne = !w.grounded && (Sprinting() || w.moving);
    if (airborne) {
        // A step of dt changes an amount by at most 1 per second, so a sprinting HBamt of 0.16 is
        // gone in 0.16 s. The angles fade at twice that rate: a pitch of 0.12 takes 0.06 s.
        GBamt = PlayerMath::MoveTowards(GBamt, 0.f, dt);
        HBamt = PlayerMath::MoveTowards(HBamt, 0.f, dt);
        HPamt = PlayerMath::MoveTowards(HPamt, 0.f, 2.f * dt);
        HRamt = PlayerMath::MoveTowards(HRamt, 0.f, 2.f * dt);
        HYamt = PlayerMath::MoveTowards(HYamt, 0.f, 2.f * dt);
    } else {
        GBamt = PlayerMath::MoveTowards(GBamt, g, dt);
        HBamt = PlayerMath::MoveTowards(HBamt, h, dt);
        HPamt = PlayerMath::MoveTowards(HPamt, p, dt);
        HRamt = PlayerMath::MoveTowards(HRamt, r, dt);
        HYamt = PlayerMath::MoveTowards(HYamt, y, dt);
    }
    // Scales the amounts by frame length, relative to a frame of 0.01 s: there the factor is 1,
    // and at 60 frames per second it is about 1.67.
    const float d = eng::time().smooth_delta * 100.f;
    if (VerticalBob) {
        VerticalBob->bobbingAmount = HBamt * d;
        VerticalBob->rollingAmount = HRamt * d;
        VerticalBob->yawingAmount = HYamt * d;
        VerticalBob->pitchingAmount = HPamt * d;
        VerticalBob->bobbingSpeed = w.swimming ? speed * 0.5f : speed;
        VerticalBob->idleBobAmt = idleBobAmt;
        VerticalBob->swimBobAmt = swimBobAmt;
    }
    if (HorizontalBob) {
        HorizontalBob->bobbingAmount = GBamt * d;
        // Side bob runs at half the vertical rate, which gives two rises for each side-to-side
        // cycle. Swimming halves both: a speed of 12 gives 12 and 6 on foot, 6 and 3 in water.
        HorizontalBob->bobbingSpeed = w.swimming ? speed * 0.25f : speed * 0.5f;
    }
}

// Turns smooth noise into two multipliers for the weapon bob, so that steps vary instead of
// repeating exactly. With the noise off, height and width stay at a neutral 1.
void Ironsights::Perlin() {
    if (!usePerlinNoise) {
        perlinHeight = perlinWidth = 1.f;
        return;
    }
    int i = 0;
    if (aimed)
        i = 1;
    else if (Sprinting())
        i = 4;
    else if (FPSWalker && FPSWalker->crouched)
        i = 2;
    else if (FPSWalker && FPSWalker->prone)
        i = 3;
    perlinbobAmt = At(perlinFactors, i, 1.f);
    camBobPerlinAmt =
        static_cast<size_t>(i) < CamBobAmts.size() ? CamBobAmts[static_cast<size_t>(i)] : glm::vec3(1.f);
    perlinScaleAmt = At(perlinScales, i, 1.f);
    perlinSpeedAmt = At(perlinSpeeds, i, 1.f);
    const WeaponBehavior* weapon = WeaponBehaviorComponent.get();
    weaponPerlinAmt = weapon ? At(weapon->perlinBobAmts, i, 1.f) : 1.f;
    const float t = static_cast<float>(eng::time().now) * perlinSpeedAmt;
    // Swapping time between the two noise axes samples different lines of the field, so height and
    // width do not rise and fall together.
    perlinUnscaledV = perlinScaleAmt * PlayerMath::PerlinNoise(0.f, t);
    perlinUnscaledH = perlinScaleAmt * PlayerMath::PerlinNoise(t, 0.f);
    // Blends the noise with a constant 1, so the factor sets how deep the variation goes: factor
    // 0.5 with noise 0.4 gives 0.2 + 0.5 = 0.7, and factor 0 gives exactly 1.
    perlinHeight = perlinUnscaledV * perlinbobAmt + (1.f - perlinbobAmt);
    perlinWidth = perlinUnscaledH * perlinbobAmt + (1.f - perlinbobAmt);
}

// Adds layered offsets into one target in the model's local space, then eases the model there axis
// by axis. If the weapon, the model or the walker is absent, the model stays where it is.
void Ironsights::WeaponPose(float dt) {
    const WeaponBehavior* weapon = WeaponBehaviorComponent.get();
    eng::SceneObject* model = gunObj ? gunObj.get() : gun.get();
    if (!weapon || !model || !FPSWalker) return;
    const FPSRigidBodyWalker& w = *FPSWalker;
    const float now = static_cast<float>(eng::time().now);
    const bool swimming = w.swimming;

    glm::vec3 base;
    // dzAiming keeps the unaimed base pose, although aimed still selects the sway and kick further
    // down.
    if (aimed && !dzAiming) {
        const bool backstab =
            FPSPlayerComponent && FPSPlayerComponent->canBackstab && !FPSPlayerComponent->zoomed;
        base = backstab ? glm::vec3(weapon->weaponBackstabXPosition, weapon->weaponBackstabYPosition,
                                    weapon->weaponBackstabZPosition)
                        : glm::vec3(weapon->weaponZoomXPosition, weapon->weaponZoomYPosition,
                                    weapon->weaponZoomZPosition);
    } else {
        base = glm::vec3(weapon->weaponUnzoomXPosition, weapon->weaponUnzoomYPosition,
                         weapon->weaponUnzoomZPosition);
        // Only the parts that differ from the unzoomed pose are replaced: x and y when sprinting,
        // y alone when crouched or walking. z keeps its unzoomed value.
        if (Sprinting()) {
            base.x = weapon->weaponSprintXPosition;
            base.y = weapon->weaponSprintYPosition;
        } else if (w.crouched) {
            base.y = w.moving ? weapon->crouchWalkYPosition : weapon->weaponCrouchYPosition;
        } else if (w.moving) {
            base.y = weapon->weaponWalkYPosition;
        }
    }

    float swayAmt = weapon->idleSwayAmt, swayScale = 0.0012f;
    if (swimming) swayAmt = weapon->swimIdleSwayAmt, swayScale = 0.003f;
    // Comes after the swimming case on purpose: the later assignment wins, so aiming in water uses
    // the small aiming sway.
    if (aimed) swayAmt = weapon->zoomIdleSwayAmt, swayScale = 0.0005f;
    // With rates of 1.25 and 1.5 the axes drift in and out of phase, so the sway traces a changing
    // loop rather than one line. The pattern repeats about every 25 s.
    idleX = std::sin(now * 1.25f) * swayScale * swayAmt;
    idleY = std::sin(now * 1.5f) * swayScale * swayAmt;

    const float bobSide = HorizontalBob ? HorizontalBob->translateChange : 0.f;
    const float bobUp = VerticalBob ? VerticalBob->translateChange : 0.f;
    bobMove = glm::vec3(bobSide * gunRunSide * weapon->walkBobAmountX * perlinWidth * weaponPerlinAmt,
                        bobUp * gunRunUp * weapon->walkBobAmountY * perlinHeight * weaponPerlinAmt, 0.f);
    const float kick = aimed ? weapon->kickBackAmtZoom : weapon->kickBackAmtUnzoom;
    const bool firing = weapon->shooting;
    const glm::vec3 target =
        base + bobMove + glm::vec3(idleX + side / 1.5f, idleY + raise / 1.5f, 0.f) +
        glm::vec3(0.f, switchMove + climbMove + jumpAmt, 0.f) +
        glm::vec3(0.f, 0.f, (firing ? kick : 0.f) - weapon->pullBackAmt * weapon->fireHoldMult);

    // The smoothing time is itself moved gradually, at 1 per second: going from 0.18 to 0.09 takes
    // 0.09 s, which softens the start of aiming. The z axis uses its time directly.
    yDampSpeedAmt = PlayerMath::MoveTowards(yDampSpeedAmt, yDampSpeed, dt);
    glm::vec3& pos = model->transform().local_position;
    // Each axis needs its own velocity in gunVel_; sharing one would let movement on one axis
    // disturb another.
    pos.x = PlayerMath::SmoothDamp(pos.x, target.x, gunVel_.x, yDampSpeedAmt, dt);
    pos.y = PlayerMath::SmoothDamp(pos.y, target.y, gunVel_.y, yDampSpeedAmt, dt);
    pos.z = PlayerMath::SmoothDamp(pos.z, target.z, gunVel_.z, zDampSpeed, dt);
}

void Ironsights::update() {
    const eng::Time& time = eng::time();
    // A paused game stops here, before a zero dt reaches the smoothing. A smooth_delta of 0 would
    // also flatten the bob amounts to 0 through StanceBob's factor.
    if (time.scale <= 0.f || time.delta <= 0.f || time.smooth_delta <= 0.f) return;
    // An empty reference on the player does not clear this one, so the last known weapon stays in
    // use.
    if (FPSPlayerComponent && FPSPlayerComponent->WeaponBehaviorComponent)
        WeaponBehaviorComponent = FPSPlayerComponent->WeaponBehaviorComponent;
    aimed = AimedState();
    FieldOfView(time.delta);
    AimingState();
    StanceBob(time.delta);
    Perlin();
    WeaponPose(time.delta);
    wasAimed_ = aimed;
}
