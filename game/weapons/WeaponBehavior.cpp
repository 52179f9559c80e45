/*
 * Runs one weapon from input to impact. Each frame update reads the player's input and decides
 * whether a shot, a pull, a swing or a reload may begin; held triggers, bursts, released pulls and
 * melee swings all end in Fire, which holds the gates and the fire clock. Fire then starts the
 * FireOneShot routine, which spends the round and casts rays or throws a projectile. Reload is a
 * second named routine that sprinting, firing, melee or a new draw can cut short through
 * StopReload. The switching and grenade flags are shared with PlayerWeapons, and update does
 * nothing until start has run.
 */
#include "game/weapons/WeaponBehavior.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/ProfileStore.h"
#include "game/enemies/AI.h"
#include "game/enemies/AzuObjectPool.h"
#include "game/enemies/CharacterDamage.h"
#include "game/enemies/ExplosiveObject.h"
#include "game/enemies/LocationDamage.h"
#include "game/enemies/MineExplosion.h"
#include "game/enemies/Suicide.h"
#include "game/mission/ComputerDestroy.h"
#include "game/mission/GP_manager.h"
#include "game/mission/Hostage.h"
#include "game/mission/PlayerPref.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSPlayer.h"
#include "game/player/FPSRigidBodyWalker.h"
#include "game/player/InputControl.h"
#include "game/player/Ironsights.h"
#include "game/player/SmoothMouseLook.h"
#include "game/player/WeaponPivot.h"
#include "game/scenery/AppleFall.h"
#include "game/scenery/BreakableObject.h"
#include "game/weapons/ArrowObject.h"
#include "game/weapons/PlayerWeapons.h"
#include "game/weapons/ShellEjection.h"
#include "game/weapons/WeaponEffects.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using W = WeaponBehavior;

const eng::ComponentRegistration<WeaponBehavior> reg("WeaponBehavior", [](auto& t) {
    t.field("playerObj", &W::playerObj)
        .field("weaponObj", &W::weaponObj)
        .field("ammoGuiObj", &W::ammoGuiObj)
        .field("weaponDropObj", &W::weaponDropObj)
        .field("weaponMesh", &W::weaponMesh)
        .field("WeaponAnimationComponent", &W::WeaponAnimationComponent)
        .field("muzzleFlash", &W::muzzleFlash)
        .field("shotOrigin", &W::shotOrigin)
        .field("haveWeapon", &W::haveWeapon)
        .field("cycleSelect", &W::cycleSelect)
        .field("droppable", &W::droppable)
        .field("addsToTotalWeaps", &W::addsToTotalWeaps)
        .field("weaponNumber", &W::weaponNumber)
        .field("ammo", &W::ammo)
        .field("IsGarnade", &W::IsGarnade)
        .field("bulletsLeft", &W::bulletsLeft)
        .field("bulletsPerClip", &W::bulletsPerClip)
        .field("bulletsToReload", &W::bulletsToReload)
        .field("maxAmmo", &W::maxAmmo)
        .field("damage", &W::damage)
        .field("damageAmt", &W::damageAmt)
        .field("force", &W::force)
        .field("range", &W::range)
        .field("fireRate", &W::fireRate)
        .field("projectileCount", &W::projectileCount)
        .field("hitCount", &W::hitCount)
        .field("projectilePoolIndex", &W::projectilePoolIndex)
        .field("projSpawnForward", &W::projSpawnForward)
        .field("projectile", &W::projectile)
        .field("projectileForce", &W::projectileForce)
        .field("pullProjectileForce", &W::pullProjectileForce)
        .field("minimumProjForce", &W::minimumProjForce)
        .field("projectileForceAmt", &W::projectileForceAmt)
        .field("projRotUp", &W::projRotUp)
        .field("projRotSide", &W::projRotSide)
        .field("fireOnRelease", &W::fireOnRelease)
        .field("fireOnReleaseState", &W::fireOnReleaseState)
        .field("doReleaseFire", &W::doReleaseFire)
        .field("useWeaponKick", &W::useWeaponKick)
        .field("pullTime", &W::pullTime)
        .field("releaseTime", &W::releaseTime)
        .field("maxHoldTime", &W::maxHoldTime)
        .field("fireHoldTimer", &W::fireHoldTimer)
        .field("fireHoldMult", &W::fireHoldMult)
        .field("pullBackAmt", &W::pullBackAmt)
        .field("pullAnimState", &W::pullAnimState)
        .field("releaseAnimState", &W::releaseAnimState)
        .field("PullAnimSpeed", &W::PullAnimSpeed)
        .field("fuseTime", &W::fuseTime)
        .field("fireModeSelectable", &W::fireModeSelectable)
        .field("semiAuto", &W::semiAuto)
        .field("semiState", &W::semiState)
        .field("burstFire", &W::burstFire)
        .field("burstAndAuto", &W::burstAndAuto)
        .field("burstShots", &W::burstShots)
        .field("burstShotsFired", &W::burstShotsFired)
        .field("silentShots", &W::silentShots)
        .field("fireableUnderwater", &W::fireableUnderwater)
        .field("waterFireState", &W::waterFireState)
        .field("unarmed", &W::unarmed)
        .field("doReload", &W::doReload)
        .field("nonReloadWeapon", &W::nonReloadWeapon)
        .field("shootStartTime", &W::shootStartTime)
        .field("showAimingCrosshair", &W::showAimingCrosshair)
        .field("showZoomedCrosshair", &W::showZoomedCrosshair)
        .field("meleeSwingDelay", &W::meleeSwingDelay)
        .field("offhandMeleeAttack", &W::offhandMeleeAttack)
        .field("meleeAttackTime", &W::meleeAttackTime)
        .field("offhandMeleeRange", &W::offhandMeleeRange)
        .field("offhandMeleeDamage", &W::offhandMeleeDamage)
        .field("allowDownwardMelee", &W::allowDownwardMelee)
        .field("meleeIfNoAmmo", &W::meleeIfNoAmmo)
        .field("meleeActive", &W::meleeActive)
        .field("dropWillDupe", &W::dropWillDupe)
        .field("canZoom", &W::canZoom)
        .field("zoomIsBlock", &W::zoomIsBlock)
        .field("canJumpZoom", &W::canJumpZoom)
        .field("hitCancelsBlock", &W::hitCancelsBlock)
        .field("blockDefenseAmt", &W::blockDefenseAmt)
        .field("blockCoverage", &W::blockCoverage)
        .field("onlyBlockMelee", &W::onlyBlockMelee)
        .field("zoomFOV", &W::zoomFOV)
        .field("zoomFOVDz", &W::zoomFOVDz)
        .field("zoomSensitivity", &W::zoomSensitivity)
        .field("blockSound", &W::blockSound)
        .field("weaponUnzoomXPosition", &W::weaponUnzoomXPosition)
        .field("weaponUnzoomYPosition", &W::weaponUnzoomYPosition)
        .field("weaponUnzoomZPosition", &W::weaponUnzoomZPosition)
        .field("weaponZoomXPosition", &W::weaponZoomXPosition)
        .field("weaponZoomYPosition", &W::weaponZoomYPosition)
        .field("weaponZoomZPosition", &W::weaponZoomZPosition)
        .field("weaponBackstabXPosition", &W::weaponBackstabXPosition)
        .field("weaponBackstabYPosition", &W::weaponBackstabYPosition)
        .field("weaponBackstabZPosition", &W::weaponBackstabZPosition)
        .field("weaponSprintXPosition", &W::weaponSprintXPosition)
        .field("weaponSprintYPosition", &W::weaponSprintYPosition)
        .field("weaponCrouchYPosition", &W::weaponCrouchYPosition)
        .field("weaponWalkYPosition", &W::weaponWalkYPosition)
        .field("crouchWalkYPosition", &W::crouchWalkYPosition)
        .field("verticalWeapon", &W::verticalWeapon)
        .field("PistolSprintAnim", &W::PistolSprintAnim)
        .field("idleSwayAmt", &W::idleSwayAmt)
        .field("swimIdleSwayAmt", &W::swimIdleSwayAmt)
        .field("zoomIdleSwayAmt", &W::zoomIdleSwayAmt)
        .field("walkBobAmountX", &W::walkBobAmountX)
        .field("walkBobAmountY", &W::walkBobAmountY)
        .field("perlinBobAmts", &W::perlinBobAmts)
        .field("swayAmountUnzoomed", &W::swayAmountUnzoomed)
        .field("swayAmountZoomed", &W::swayAmountZoomed)
        .field("strafeSideZoom", &W::strafeSideZoom)
        .field("fireAnimSpeed", &W::fireAnimSpeed)
        .field("reloadAnimSpeed", &W::reloadAnimSpeed)
        .field("shellRldAnimSpeed", &W::shellRldAnimSpeed)
        .field("readyAnimSpeed", &W::readyAnimSpeed)
        .field("bulletMask", &W::bulletMask)
        .field("liquidMask", &W::liquidMask)
        .field("canShoot", &W::canShoot)
        .field("shooting", &W::shooting)
        .field("sprintState", &W::sprintState)
        .field("recoveryTime", &W::recoveryTime)
        .field("bulletsReloaded", &W::bulletsReloaded)
        .field("reloadTime", &W::reloadTime)
        .field("reloadState", &W::reloadState)
        .field("sprintReload", &W::sprintReload)
        .field("readyTime", &W::readyTime)
        .field("offhandThrowReadyMod", &W::offhandThrowReadyMod)
        .field("readyTimeAmt", &W::readyTimeAmt)
        .field("isOffhandThrow", &W::isOffhandThrow)
        .field("recoveryTimeAmt", &W::recoveryTimeAmt)
        .field("startTime", &W::startTime)
        .field("reloadLastTime", &W::reloadLastTime)
        .field("lastReload", &W::lastReload)
        .field("direction", &W::direction)
        .field("shotOriginDist", &W::shotOriginDist)
        .field("weaponLookDirection", &W::weaponLookDirection)
        .field("useTracers", &W::useTracers)
        .field("tracerDist", &W::tracerDist)
        .field("tracerSwimDist", &W::tracerSwimDist)
        .field("tracerOffset", &W::tracerOffset)
        .field("spawnShell", &W::spawnShell)
        .field("shellPoolIndex", &W::shellPoolIndex)
        .field("shellEjectDirection", &W::shellEjectDirection)
        .field("shellEjectPosition", &W::shellEjectPosition)
        .field("shellForce", &W::shellForce)
        .field("shotSpread", &W::shotSpread)
        .field("shotSpreadAmt", &W::shotSpreadAmt)
        .field("kickUp", &W::kickUp)
        .field("kickSide", &W::kickSide)
        .field("kickRoll", &W::kickRoll)
        .field("kickBackAmtUnzoom", &W::kickBackAmtUnzoom)
        .field("kickBackAmtZoom", &W::kickBackAmtZoom)
        .field("useViewClimb", &W::useViewClimb)
        .field("viewClimbUp", &W::viewClimbUp)
        .field("viewClimbSide", &W::viewClimbSide)
        .field("viewClimbRight", &W::viewClimbRight)
        .field("useRecoilIncrease", &W::useRecoilIncrease)
        .field("shotsBeforeRecoil", &W::shotsBeforeRecoil)
        .field("viewKickIncrease", &W::viewKickIncrease)
        .field("aimDirRecoilIncrease", &W::aimDirRecoilIncrease)
        .field("bulletsJustFired", &W::bulletsJustFired)
        .field("fireSnd", &W::fireSnd)
        .field("meleeSnd", &W::meleeSnd)
        .field("fireVol", &W::fireVol)
        .field("reloadSnd", &W::reloadSnd)
        .field("reloadLastSnd", &W::reloadLastSnd)
        .field("noammoSnd", &W::noammoSnd)
        .field("readySnd", &W::readySnd)
        .field("pullSnd", &W::pullSnd)
        .field("Ob_GPmanaer", &W::Ob_GPmanaer)
        .op("InitializeWeapon", &W::InitializeWeapon)
        .op("Fire", &W::Fire)
        .op("WeaponKick", &W::WeaponKick)
        .op("CancelWeaponPull", &W::CancelWeaponPull)
        .op("HideMuzzleFlash", &W::HideMuzzleFlash);
});

constexpr int kWaterLayer = 18;
constexpr float kShootingHold = 0.2f; // `shooting` stays set this long after a shot
constexpr float kLoadGrace = 2.f;     // no reload and no switch dip this soon after a scene load

// Sets the clip's own speed before the fade starts. A null component gives false, so a weapon
// without an animated mesh runs through the same code.
bool CrossFade(eng::Animation* anim, const char* clip, float fade, float speed = 1.f) {
    if (!anim) return false;
    if (eng::AnimationState* s = anim->state(clip)) s->speed = speed;
    return anim->cross_fade(clip, fade);
}

void PlayCamera(CameraControl* control, const char* clip) {
    if (!control) return;
    if (auto* anim = control->object().get_component<eng::Animation>()) anim->cross_fade(clip, 0.1f);
}

} // namespace

// Guns count levels from 1 and grenades from 0, so the lowest level of either gives a factor of 1.
// At level 3 a gun gets 1.2 and a grenade 1.3.
float WeaponBehavior::UpgradeFactor(int level, bool grenade) {
    return grenade ? 1.f + 0.1f * static_cast<float>(level) : 1.f + 0.1f * static_cast<float>(level - 1);
}

float WeaponBehavior::Now() const {
    return static_cast<float>(eng::time().now);
}

eng::Transform* WeaponBehavior::Cam() const {
    return mainCamObj ? &mainCamObj->transform() : nullptr;
}

bool WeaponBehavior::Reloading() const {
    return reloadState;
}

// Holds back firing, melee and automatic reloading until the draw that began at startTime has
// lasted readyTimeAmt.
bool WeaponBehavior::Ready() const {
    return Now() - startTime >= readyTimeAmt;
}

void WeaponBehavior::awake() {
    // Three sources: the fire sound and the first auto-fire source, the other sounds, the
    // second auto-fire source.
    int count = 0;
    for (auto& c : object().components())
        if (dynamic_cast<eng::AudioSource*>(c.get()) && !c->destroyed()) ++count;
    // Padding up to three comes before the list is built, because the fixed indexes 0 to 2 below
    // need that many entries. Components already marked destroyed are left out of both passes.
    for (; count < 3; ++count)
        object().add_component<eng::AudioSource>();
    aSources.clear();
    for (auto& c : object().components())
        if (auto* s = dynamic_cast<eng::AudioSource*>(c.get()); s && !s->destroyed())
            aSources.emplace_back(s);
    firefx = aSources[0];
    otherfx = aSources[1];
    autoFireAsource1 = aSources[0];
    autoFireAsource2 = aSources[2];
}

// Works outward from the main camera: its CameraControl names the player and the weapon holder,
// and the other components are then looked up on those two objects. It runs in start and again in
// InitializeWeapon, so a link that could not be found at first gets another try. What is not found
// stays null, and the callers test for that.
void WeaponBehavior::CollectReferences() {
    if (eng::Camera* cam = eng::Camera::main()) {
        mainCamObj = &cam->object();
        CameraControlComponent = cam->object().get_component<CameraControl>();
        MouseLookComponent = cam->object().get_component<SmoothMouseLook>();
        if (CameraControlComponent) {
            if (CameraControlComponent->playerObj) playerObj = CameraControlComponent->playerObj;
            if (CameraControlComponent->weaponObj) weaponObj = CameraControlComponent->weaponObj;
        }
    }
    // Without a holder from the camera, the parent object stands in, since the weapons hang below
    // their holder.
    if (!weaponObj && object().parent()) weaponObj = object().parent();
    if (weaponObj) {
        PlayerWeaponsComponent = weaponObj->get_component<PlayerWeapons>();
        WeaponEffectsComponent = weaponObj->get_component<WeaponEffects>();
        WeaponPivotComponent = weaponObj->get_component<WeaponPivot>();
    }
    if (playerObj) {
        FPSPlayerComponent = playerObj->get_component<FPSPlayer>();
        FPSWalkerComponent = playerObj->get_component<FPSRigidBodyWalker>();
        InputComponent = playerObj->get_component<InputControl>();
        IronsightsComponent = playerObj->get_component<Ironsights>();
    }
    if (!WeaponAnimationComponent && weaponMesh)
        WeaponAnimationComponent = weaponMesh->get_component<eng::Animation>();
}

// The flag keeps the factor from compounding: damage 30 with a factor of 1.2 becomes 36, and a
// second pass would make it 43. Casting to int drops the fraction, so 25 at factor 1.1 gives 27.
void WeaponBehavior::ApplyUpgrade() {
    if (upgraded_) return;
    upgraded_ = true;
    eng::ProfileStore& store = eng::Engine::current().store();
    // Shop guns sit two slots further on than their own index, so weaponNumber 4 reads the upgrade
    // of gun 2. Grenades share one key whatever their number.
    const int level = IsGarnade ? store.get_int(std::string(ProfileKey::upgradegrenade))
                                : store.get_int(ProfileKey::upgrade(weaponNumber - 2));
    const float factor = UpgradeFactor(level, IsGarnade);
    damage = static_cast<int>(static_cast<float>(damage) * factor);
    force = static_cast<int>(static_cast<float>(force) * factor);
    range = std::trunc(range * factor);
}

void WeaponBehavior::start() {
    if (PlayerPref::is_apply_chang)
        if (eng::SceneObject* gp = eng::Engine::current().find("GP_Manager"))
            Ob_GPmanaer = gp->get_component<GP_manager>();
    ApplyUpgrade();
    CollectReferences();
    if (!unarmed) {
        if (!IsMelee()) {
            if (muzzleFlash) muzzleFlash->set_active(false);
            // A gun may start with any count from empty to full. A melee weapon is given a full
            // count below, though its swings spend nothing.
            bulletsLeft = std::clamp(bulletsLeft, 0, bulletsPerClip);
        } else {
            bulletsLeft = bulletsPerClip;
        }
    }
    muzzleFlashReduction = projectileCount > 1 ? 2.f : (semiAuto ? 3.5f : 6.5f);
    // The same layers as bulletMask, less the water layer.
    liquidMask = bulletMask & ~(1 << kWaterLayer);
    // One second before time zero, so a weapon with a fireRate under a second is not held back by
    // a shot that never happened.
    shootStartTime = -1.f;
    shotSpreadAmt = shotSpread;
    // Fire forces silentShots on for a melee swing; this copy lets the next gunshot put the
    // weapon's own setting back.
    initialSilentShots = silentShots;
    ammo = std::clamp(ammo, 0, maxAmmo);
    bulletsToReload = std::clamp(bulletsToReload, 0, bulletsPerClip);
    // How long Fire still refuses after a sprint ends: 0.2 s with the pistol sprint animation, 0.4
    // s otherwise.
    recoveryTimeAmt = PistolSprintAnim ? 0.2f : 0.4f;
    started_ = true;
}

// Brings the weapon into its freshly drawn state. Any pull left over from earlier is wiped first,
// so it cannot go off as a throw now. The early returns skip the ready delay and its sound where
// there is nothing to draw. Shortly after a scene load the draw is skipped too, which leaves
// startTime and readyTimeAmt as they were.
void WeaponBehavior::InitializeWeapon() {
    CollectReferences();
    if (firefx) firefx->spatial_blend = 0.f;
    // Fire treats a gap longer than this as a pause between bursts, so one missed shot interval is
    // enough to restart its schedule.
    firingPauseMinimumTime = fireRate;
    pullAnimState = fireOnReleaseState = releaseAnimState = doReleaseFire = false;
    fireHoldTimer = fireHoldMult = 0.f;
    // A weapon that does not reload fires straight from ammo, so with none left there is nothing
    // to show in the hand.
    if (!doReload && ammo <= 0 && !IsMelee() && FPSWalkerComponent) FPSWalkerComponent->hideWeapon = true;
    if (unarmed) return;
    if (!doReload && !IsMelee() && ammo <= 0) return; // nothing to ready
    if (eng::time().since_level_load() > kLoadGrace) {
        // A reload running from before the draw would otherwise go on and fill the magazine during
        // it.
        StopReload();
        startTime = Now();
        if (isOffhandThrow) {
            // An off-hand throw scales the delay: a readyTime of 0.6 s with a modifier of 0.5
            // leaves 0.3 s. It has no ready sound or animation, and the flag is used up here so
            // that the next draw is an ordinary one.
            readyTimeAmt = readyTime * offhandThrowReadyMod;
            isOffhandThrow = false;
        } else {
            readyTimeAmt = readyTime;
            PlayOnce(readySnd, 1.f);
            CrossFade(WeaponAnimationComponent.get(), "Ready", 0.35f, readyAnimSpeed);
        }
    }
}

void WeaponBehavior::PlayOnce(const eng::AssetRef& clip, float volume, float pitch) {
    if (!PlayerPref::IsSoundOn || clip.path.empty() || !otherfx) return;
    // Pitch belongs to the shared source and not to the clip, so it is set on each call. Without
    // that, the varied pitch of a round-by-round reload would carry over to the next click or draw
    // sound.
    otherfx->pitch = pitch;
    otherfx->play_one_shot(clip, volume);
}

// ---- the frame ----------------------------------------------------------------------------

void WeaponBehavior::update() {
    const eng::Time& t = eng::time();
    // A paused game skips the whole frame, including the resets for a released trigger, and keeps
    // zero time steps out of the hold timer.
    if (t.scale <= 0.f || t.delta <= 0.f) return;
    if (!started_) return;
    const float now = Now();
    if (FPSWalkerComponent) {
        horizontal = FPSWalkerComponent->inputX;
        vertical = FPSWalkerComponent->inputY;
    }
    if (weaponObj) weaponLookDirection = glm::normalize(weaponObj->transform().forward());
    AmmoReport();

    const bool fireHeld = InputComponent && InputComponent->fireHold;
    // Takes a sample of the audio clock about every 2 s while fire is up. Fire compares against
    // it: a clock still equal to the sample is standing still. The sample is left alone while fire
    // is held, so a running clock has time to move past it.
    if (!fireHeld && now - oldTimeChecked >= 2.f) {
        oldTime = t.audio_time;
        oldTimeChecked = now;
    }

    // With no player component the weapon counts as held by someone alive, so it still works.
    const bool alive = !FPSPlayerComponent || FPSPlayerComponent->hitPoints >= 1.f;
    if (alive && !unarmed) {
        lastReload = now < reloadLastStartTime + reloadLastTime;
        const bool switching = PlayerWeaponsComponent && PlayerWeaponsComponent->switching;
        const bool hidden = FPSWalkerComponent && FPSWalkerComponent->hideWeapon;
        const bool walkerReload = FPSWalkerComponent && FPSWalkerComponent->sprintReload;
        // An empty magazine reloads by itself once the last shot's interval is over. Sprinting
        // blocks this through canShoot unless the walker allows reloading on the run.
        if (bulletsLeft < 1 && !IsMelee() && now - shootStartTime > fireRate && (canShoot || walkerReload) &&
            doReload && ammo > 0 && !reloadState && !switching && !hidden && Ready() &&
            t.since_level_load() > kLoadGrace) {
            // Marks this reload as automatic. SprintPose completes an automatic magazine reload
            // that is past its halfway point, but not one the player asked for.
            sprintReloadState = false;
            start_routine("Reload", Reload());
        }
        // Comes before the trigger code so that a sprint beginning in this frame already blocks
        // the shot.
        SprintPose();
        if (InputComponent && InputComponent->reloadPress) CheckForReload();
        if (InputComponent && InputComponent->fireModePress && fireModeSelectable) {
            fireModeState = !fireModeState;
            // One key flips either burst against full automatic or semi-automatic against full
            // automatic, depending on burstAndAuto.
            if (burstAndAuto)
                burstFire = fireModeState;
            else
                semiAuto = fireModeState;
        }
        // The empty click, once per press.
        if (fireHeld && !emptyClicked_ && canShoot && doReload && !IsMelee() && !meleeIfNoAmmo &&
            bulletsLeft <= 0 && ammo <= 0 && !fireOnRelease) {
            PlayOnce(noammoSnd, 1.f);
            emptyClicked_ = true;
        }
        // Off-hand melee.
        const bool meleeInput =
            InputComponent && (InputComponent->meleePress || (InputComponent->firePress && meleeIfNoAmmo &&
                                                              bulletsLeft <= 0 && !IsMelee()));
        const bool throwing = PlayerWeaponsComponent && PlayerWeaponsComponent->offhandThrowActive;
        const bool lookOk =
            allowDownwardMelee || !MouseLookComponent || MouseLookComponent->rotationY >= -70.f;
        if (offhandMeleeAttack && meleeInput && lookOk && !meleeActive && !throwing && Ready() &&
            now - shootStartTime > fireRate && now - lastMeleeTime > meleeAttackTime &&
            !(FPSWalkerComponent && (FPSWalkerComponent->holdingObject || FPSWalkerComponent->proneMove))) {
            // Must be set before Fire is called, since Fire, FireOneShot and CastRay read it to
            // treat the shot as a swing and not as a bullet.
            meleeActive = true;
            lastMeleeTime = now;
            // Puts the last shot far in the past so that the fire clock lets the swing through and
            // starts its schedule afresh.
            lastFireTime = -10;
            StopReload();
            Fire();
        }
        // Trigger runs ahead of ReleaseFire, so a release granted at the end of one frame is fired
        // by Trigger in the next.
        Trigger();
        if (fireOnRelease) ReleaseFire();
    }
    // Letting go of fire opens the once-per-press latches: the empty and underwater clicks, the
    // semi-automatic lock and the burst lock. It also ends the recoil build-up. This stands
    // outside the living-and-armed block, so no latch stays shut through death.
    if (!fireHeld) {
        emptyClicked_ = false;
        waterClicked_ = false;
        waterFireState = false;
        semiState = false;
        burstHold = false;
        bulletsJustFired = 0;
    }
    if (meleeActive && now - lastMeleeTime >= meleeAttackTime) meleeActive = false;
    if (shooting && now - shootStartTime > kShootingHold) shooting = false;
    fireHeldPrev_ = fireHeld;
}

// Runs ahead of the input handling, and for the unarmed slot and a dead player as well. Rounds
// spent or loaded later in the frame therefore show up in these counts one frame later.
void WeaponBehavior::AmmoReport() {
    PlayerPref::BulletLeft = bulletsLeft;
    PlayerPref::Ammo = ammo;
    if (Ob_GPmanaer) Ob_GPmanaer->Ammo();
}

// Acts only on the frame in which sprinting starts or stops; the early return keeps the switch
// time and the recovery time from being stamped anew each frame.
void WeaponBehavior::SprintPose() {
    if (!FPSWalkerComponent) return;
    const bool sprinting = FPSWalkerComponent->sprintActive && FPSWalkerComponent->moving;
    if (sprinting == sprintPose_) return;
    sprintPose_ = sprinting;
    sprintState = sprinting;
    if (PlayerWeaponsComponent) PlayerWeaponsComponent->sprintSwitchTime = Now();
    if (sprinting) {
        canShoot = false;
        if (reloadState && !FPSWalkerComponent->sprintReload) {
            const bool magazine = bulletsToReload == bulletsPerClip;
            // A sprint past the halfway point gives the full magazine at once. With a reloadTime
            // of 2 s, sprinting after 1.2 s fills it, while after 0.8 s nothing has moved. The
            // fill is done here because StopReload ends the routine that would have done it.
            if (magazine && Now() - reloadStartTime > reloadTime * 0.5f && !sprintReloadState) FillMagazine();
            StopReload();
        }
    } else {
        canShoot = true;
        // The gun may fire again only when recoveryTimeAmt has passed from here, which gives it
        // time to come up from the sprint pose.
        recoveryTime = Now();
    }
}

// Turns the fire button into calls of Fire according to the weapon's mode. It may call Fire on
// every frame of a hold, because the spacing of shots is left to the clock in there.
void WeaponBehavior::Trigger() {
    if (meleeActive || waterFireState || !InputComponent) return;
    // While a grenade is being pulled the fire button is ignored, so one press cannot serve both.
    const bool pullingGrenade = PlayerWeaponsComponent && PlayerWeaponsComponent->pullGrenadeState;
    const bool hold = InputComponent->fireHold && !pullingGrenade;
    const bool press = InputComponent->firePress && !pullingGrenade;
    if (fireOnRelease) {
        // The button itself does nothing here for pull-and-release weapons; ReleaseFire follows it
        // and raises this flag when the shot is due. The flag stays up until Fire accepts the
        // shot.
        if (doReleaseFire) Fire();
        return;
    }
    if (burstFire) {
        // One press arms one burst. burstHold stays set until the button is up, so holding it does
        // not start a second burst, while burstState lets a burst run on after an early release.
        if (press && !burstHold && !burstState) {
            burstState = true;
            burstHold = true;
            burstShotsFired = 0;
        }
        if (burstState) {
            const bool switching = PlayerWeaponsComponent && PlayerWeaponsComponent->switching;
            // Sprinting, reloading, switching or drawing ends the burst for good; it does not
            // resume when the obstacle is gone.
            if (!canShoot || reloadState || switching || !Ready()) {
                burstState = false;
            } else {
                Fire();
                if (burstShotsFired >= burstShots) burstState = false;
            }
        }
        return;
    }
    if (hold) Fire(); // semi-automatic weapons refuse while `semiState` holds
}

// Takes a held weapon through three stages: pulling while the button is down, the release
// animation after it comes up, and doReleaseFire when that animation has run for releaseTime. The
// stages are told apart by fireOnReleaseState, set while pulled, and releaseAnimState, set until
// the shot is handed over.
void WeaponBehavior::ReleaseFire() {
    if (ammo <= 0 || meleeActive) return;
    PlayerWeapons* pw = PlayerWeaponsComponent.get();
    if (pw && pw->displayingGrenade) return;
    if (FPSWalkerComponent && (FPSWalkerComponent->holdingObject || FPSWalkerComponent->hideWeapon)) return;
    const float now = Now();
    const bool isGrenadeWeapon = pw && pw->GrenadeWeaponBehaviorComponent == this;
    const bool offhand = pw && pw->offhandThrowActive;
    // Fire drives the pull of the weapon in hand. During an off-hand throw only pullGrenadeState
    // counts, and only for the grenade weapon, so the other one does not draw along with it.
    const bool pulling = (InputComponent && InputComponent->fireHold && !offhand) ||
                         (isGrenadeWeapon && pw && pw->pullGrenadeState);
    if (pulling) {
        if (now - shootStartTime > fireRate && now - releaseTimer > releaseTime) {
            if (fireHoldTimer < maxHoldTime) fireHoldTimer += eng::time().delta;
            // The share of a full pull, from 0 to 1: held for 0.5 s of a maxHoldTime of 2 s it is
            // 0.25. Capping the timer here hides the last frame's overshoot. maxHoldTime must be
            // above zero.
            fireHoldMult = std::min(fireHoldTimer, maxHoldTime) / maxHoldTime;
            // Sound, animation and pullTimer start once per pull; later frames of the same hold
            // only lengthen the timer.
            if (!pullAnimState) {
                CrossFade(WeaponAnimationComponent.get(), "Pull", 0.35f,
                          PullAnimSpeed * (offhand ? 1.25f : 1.f));
                PlayOnce(pullSnd, 1.f);
                pullTimer = now;
                pullAnimState = fireOnReleaseState = releaseAnimState = true;
                doReleaseFire = false;
            }
            // The grenade key is looked at only after the pull has begun, so even a short tap gets
            // a complete pull and throw.
            if (pw && pw->pullGrenadeState && isGrenadeWeapon && InputComponent &&
                !InputComponent->grenadeHold)
                pw->pullGrenadeState = false;
        }
        return;
    }
    // A button let go early waits here: with a pullTime of 0.5 s, a tap of 0.1 s is released only
    // after 0.5 s. releaseTimer is set to now, so the block below has to wait for the animation in
    // later frames.
    if (fireOnReleaseState && now - pullTimer > pullTime && Ready()) {
        pullAnimState = false;
        releaseTimer = now;
        CrossFade(WeaponAnimationComponent.get(), "Fire", 0.15f, fireAnimSpeed);
        fireOnReleaseState = false;
    }
    if (!fireOnReleaseState && now - releaseTimer > releaseTime) {
        // releaseAnimState lets the shot be requested once per pull. Stopping the source cuts off
        // what is left of the pull sound.
        if (releaseAnimState) {
            doReleaseFire = true;
            if (otherfx) otherfx->stop();
            releaseAnimState = false;
        }
        // Tells PlayerWeapons that the off-hand grenade is leaving the hand.
        if (offhand && isGrenadeWeapon) pw->grenadeThrownState = true;
    }
}

void WeaponBehavior::HideMuzzleFlash() {
    if (muzzleFlash) muzzleFlash->set_active(false);
}

// Gives up a pull without a throw: with releaseAnimState cleared, ReleaseFire has nothing to hand
// on to Trigger, and the next pull builds its strength from zero.
void WeaponBehavior::CancelWeaponPull() {
    releaseAnimState = fireOnReleaseState = pullAnimState = false;
    fireHoldTimer = fireHoldMult = 0.f;
}

// True means Fire has to stop. A weapon that works underwater is refused only while the gun is
// lowered for swimming. waterFireState then keeps Trigger shut, and waterClicked_ keeps the sound
// to one click, until fire is released.
bool WeaponBehavior::UnderwaterRefusal() {
    if (!FPSWalkerComponent || !FPSWalkerComponent->holdingBreath) return false;
    if (fireableUnderwater && !FPSWalkerComponent->lowerGunForSwim) return false;
    if (!waterClicked_) PlayOnce(noammoSnd, 1.f);
    waterClicked_ = true;
    waterFireState = true;
    return true;
}

// ---- firing -------------------------------------------------------------------------------

void WeaponBehavior::Fire() {
    // Passes a row of gates before anything is changed, so a refused call costs no round and
    // leaves the schedule alone. Weapons that reload are checked against the magazine, the others
    // against ammo, and melee against neither.
    const bool melee = IsMelee() || meleeActive;
    const float now = Now();
    if (!meleeActive && !IsMelee() && (doReload ? bulletsLeft <= 0 : ammo <= 0)) return;
    if (semiAuto && semiState) return;
    if (CameraControlComponent && CameraControlComponent->rotating) return;
    if (UnderwaterRefusal()) return;
    if (reloadState) {
        const bool roundByRound = bulletsToReload != bulletsPerClip;
        // A magazine change cannot be broken off by firing. A round-by-round reload can, once two
        // loads are in and reloadTime has passed since the last one: with bulletsToReload at 1
        // that takes at least 2 bullets.
        if (!roundByRound) return;
        if (bulletsLeft < 2 * bulletsToReload || now - reloadEndTime < reloadTime) return;
    }
    const bool switching = PlayerWeaponsComponent && PlayerWeaponsComponent->switching;
    // Pull-and-release weapons and melee swings pass the sprint, switch and recovery gates.
    if (!fireOnRelease && !melee && (!canShoot || switching)) return;
    if (!fireOnRelease && !melee && now - recoveryTime < recoveryTimeAmt) return;
    if (!Ready()) return;

    // The fire clock: the audio clock while it runs, else the frame clock.
    const eng::Time& t = eng::time();
    // Equal to the sample taken in update means the audio clock is not running. The two clocks
    // count from different starting points, so changing over resets both fire times; a stamp from
    // one could otherwise block shots on the other for a long while.
    if (t.audio_time == oldTime) {
        if (!audioDisabled) lastFireTime = nextFireTime = 0;
        audioDisabled = true;
        time = t.now;
    } else {
        if (audioDisabled) lastFireTime = nextFireTime = 0;
        audioDisabled = false;
        time = t.audio_time;
    }
    // Opens a little early, at 80% of the interval, so a shot can be prepared before it is due.
    // With a fireRate of 0.1 s and the last shot due at 10.00, calls are turned away until 10.08.
    if (lastFireTime + fireRate * 0.8 > time) return;
    // A gap longer than the interval counts as a new burst, which fires now and starts recoil from
    // the beginning. If the last shot was due at 10.00 with an interval of 0.1 s, a frame at 10.13
    // schedules its shot for 10.13 and not for 10.10.
    if (time - lastFireTime > firingPauseMinimumTime) {
        nextFireTime = time;
        bulletsJustFired = 0;
    }
    // In slow motion the interval must also pass in game seconds. At half speed, 0.1 s on the
    // audio clock is only 0.05 game seconds, which would double the rate of fire as the player
    // sees it.
    if (!(t.scale >= 1.f || now - shootStartTime > fireRate)) return;
    // schedulingTime is how far ahead of its due time a shot may be handled.
    if (!(nextFireTime - schedulingTime < time)) return;

    firePitch = eng::random().range(0.96f, 1.f);
    // Exact scheduling needs a running audio clock and normal game speed; in other cases, and for
    // swings, the sound is played at once.
    if (!melee && t.scale == 1.f && !audioDisabled) {
        PlayerAltAutoFireSources(nextFireTime);
    } else if (PlayerPref::IsSoundOn && firefx) {
        const eng::AssetRef& clip = melee ? meleeSnd : fireSnd;
        if (!clip.path.empty()) {
            firefx->pitch = firePitch;
            firefx->play_one_shot(clip, fireVol);
        }
    }
    silentShots = melee ? true : initialSilentShots;
    // Counting from the due time and not from the current frame keeps the rhythm even. A shot due
    // at 10.10 but handled at 10.09 still puts the next one at 10.20.
    lastFireTime = nextFireTime;
    nextFireTime += fireRate;

    // A shot that broke into a round-by-round reload ends it here; the rounds already loaded stay
    // in the magazine.
    StopReload();
    // Only one shot routine runs at a time, so a swing still waiting out its delay is replaced by
    // the new one.
    stop_routine("FireOneShot");
    start_routine("FireOneShot", FireOneShot());
    if (!melee) {
        ++bulletsJustFired;
        if (muzzleFlash && !(CameraControlComponent && CameraControlComponent->thirdPersonActive)) {
            muzzleFlash->set_active(true);
            invoke("HideMuzzleFlash", 0.05f);
        }
        if (spawnShell && AzuObjectPool::instance && weaponMesh) {
            eng::Transform& mesh = weaponMesh->transform();
            if (eng::SceneObject* shell = AzuObjectPool::instance->SpawnPooledObj(
                    shellPoolIndex, mesh.transform_point(shellEjectPosition), mesh.rotation())) {
                // Out to the side and up at a few metres per second, tumbling; the player's
                // own motion carries over.
                eng::Rigidbody* bodyRb = playerObj ? playerObj->get_component<eng::Rigidbody>() : nullptr;
                const glm::vec3 carried = bodyRb ? bodyRb->velocity() : glm::vec3(0.f);
                // For a direction of length 1, a shellForce of 0.3 throws the casing out at 3 m/s.
                const glm::vec3 out = mesh.transform_direction(shellEjectDirection) * shellForce * 10.f;
                eng::Random& rng = eng::random();
                const glm::vec3 tumble(rng.range(-720.f, 720.f), rng.range(-720.f, 720.f),
                                       rng.range(-360.f, 360.f));
                if (auto* motion = shell->get_component<ShellEjection>()) {
                    // The lifetime is set before the flight begins, and the casing then moves
                    // itself. A casing without this component falls back on its physics body and
                    // gets the outward speed only.
                    motion->lifeTime = shellDuration;
                    motion->Launch(out + carried, tumble);
                } else if (auto* body = shell->get_component<eng::Rigidbody>()) {
                    body->set_velocity(out);
                }
            }
        }
    }
    if (!(FPSWalkerComponent && FPSWalkerComponent->holdingObject)) {
        shootStartTime = now;
        shooting = true;
        // Withdraws the release request, or Trigger would call Fire for the same pull again.
        doReleaseFire = false;
    }
    if (semiAuto) semiState = true;
}

// Uses the two sources in turn, so that scheduling the next shot does not cut off the tail of the
// one before. The turn passes on even when the chosen source is null, which leaves that shot
// silent and lets the next one sound.
void WeaponBehavior::PlayerAltAutoFireSources(double playTime) {
    if (!PlayerPref::IsSoundOn || fireSnd.path.empty()) return;
    eng::AudioSource* source = (curAutofireAsource == 0 ? autoFireAsource1 : autoFireAsource2).get();
    curAutofireAsource = 1 - curAutofireAsource;
    if (!source) return;
    source->clip = fireSnd;
    source->volume = fireVol;
    source->pitch = firePitch;
    source->play_scheduled(playTime);
}

// Carries out a shot that Fire has already allowed. The kind of shot is fixed before the wait,
// because meleeActive may run out while a sprinting swing is held back by 0.15 s.
eng::Routine WeaponBehavior::FireOneShot() {
    const bool melee = IsMelee() || meleeActive;
    if (melee && FPSWalkerComponent && FPSWalkerComponent->sprintActive) co_await eng::wait_seconds(0.15f);
    // Counted per shot, so that HitObject can limit the flesh effects of a spread of pellets.
    hitCount = 0;
    if (!melee) {
        // One round is spent per shot however many pellets it has, and neither count goes below
        // zero.
        if (doReload)
            bulletsLeft = std::max(0, bulletsLeft - 1);
        else
            ammo = std::max(0, ammo - 1);
        if (burstFire) ++burstShotsFired;
    }
    eng::Transform* cam = Cam();
    const glm::vec3 from = cam ? cam->position() : transform().position();
    // A projectileCount of 0 still gives one ray. Each pellet gets a direction of its own.
    for (int i = 0; i < std::max(1, projectileCount); ++i) {
        direction = SprayDirection();
        if (projectilePoolIndex != 0 && !melee) {
            ThrowProjectile();
            break; // one projectile per throw
        }
        CastRay(from, direction, melee);
        if (useTracers && !melee && WeaponEffectsComponent) {
            // Tracers start at the weapon mesh while the damage ray starts at the camera; both use
            // the same direction.
            const glm::vec3 tracerFrom =
                weaponMesh ? weaponMesh->transform().transform_point(tracerOffset) : from + direction * 0.5f;
            WeaponEffectsComponent->BulletTracers(direction, tracerFrom, tracerDist, tracerSwimDist, true);
        }
    }
    CrossFade(WeaponAnimationComponent.get(),
              melee ? (swingSide ? "MeleeSwingLeft" : "MeleeSwingRight") : "Fire", 0.05f, fireAnimSpeed);
    if (melee) {
        PlayCamera(CameraControlComponent.get(),
                   swingSide ? "CameraMeleeSwingLeft" : "CameraMeleeSwingRight");
        // Flipped after both the weapon and the camera have picked their clips, so the two swing
        // to the same side.
        swingSide = !swingSide;
    }
    if (useWeaponKick) WeaponKick();
}

// Uses a thick sphere for melee and a thin ray for bullets. Either way at most one solid object is
// struck, so a shot does not pass through to a second target.
void WeaponBehavior::CastRay(glm::vec3 from, glm::vec3 dir, bool melee) {
    eng::PhysicsWorld& world = eng::physics();
    // Brings the physics world up to date with objects moved earlier in this frame, before it is
    // queried.
    world.sync_transforms();
    rangeAmt = range;
    if (melee) {
        float radius = 0.25f;
        if (FPSWalkerComponent && FPSWalkerComponent->capsule)
            radius = FPSWalkerComponent->capsule->radius * 0.5f;
        const float heightMod = FPSWalkerComponent ? FPSWalkerComponent->playerHeightMod : 0.f;
        // A taller player reaches further: with a height change of 0.5, a range of 2 becomes 2.5.
        // An off-hand swing uses its own range in place of the gun's.
        rangeAmt = (meleeActive && !IsMelee() ? offhandMeleeRange : range) * (1.f + heightMod / 2.f);
        eng::RaycastHit hit;
        if (world.sphere_cast(from, radius, dir, hit, rangeAmt, bulletMask, eng::QueryTriggers::ignore))
            HitObject(hit, dir, false);
        return;
    }
    // Nearest first: trigger volumes are passed through, except that a water surface gets
    // its splash and makes whatever lies beyond it a hit below the water.
    const std::vector<eng::RaycastHit>& hits =
        world.raycast_all(from, dir, rangeAmt, bulletMask, eng::QueryTriggers::collide);
    bool belowWater = false;
    for (const eng::RaycastHit& hit : hits) {
        if (hit.collider && hit.collider->is_trigger) {
            // Only the first water surface makes a splash; the search then goes on behind it.
            if (!belowWater && hit.object && hit.object->tag() == "Water") {
                HitObject(hit, dir, false);
                belowWater = true;
            }
            continue;
        }
        // Under the surface, solid colliders on the water layer are skipped, so the bed or a
        // swimmer below can be hit.
        if (belowWater && hit.object && hit.object->layer() == kWaterLayer) continue;
        HitObject(hit, dir, belowWater);
        return;
    }
}

// Launches a pooled object in the direction FireOneShot has just worked out. It returns without
// launching when there is no pool or player, or when the pool hands nothing out.
void WeaponBehavior::ThrowProjectile() {
    if (!AzuObjectPool::instance || !playerObj) return;
    eng::Transform& body = playerObj->transform();
    const glm::vec3 at = body.position() + body.forward() * projSpawnForward + glm::vec3(0.f, 0.8f, 0.f);
    eng::SceneObject* thrown =
        AzuObjectPool::instance->SpawnPooledObj(projectilePoolIndex, at, body.rotation());
    if (!thrown) return;
    projectile = thrown;
    // The object starts close to the player's body, so its colliders are told to ignore the
    // player's capsule; otherwise it could strike the thrower on leaving.
    if (auto* capsule = playerObj->get_component<eng::CapsuleCollider>()) {
        std::vector<eng::Collider*> colliders;
        thrown->get_components_in_children<eng::Collider>(colliders, true);
        for (eng::Collider* c : colliders)
            eng::physics().ignore_collision(*c, *capsule);
    }
    if (auto* arrow = thrown->get_component<ArrowObject>()) {
        arrow->InitializeProjectile();
        // Extra damage grows with the pull: half a pull adds half of damageAdd.
        arrow->damageAddAmt = arrow->damageAdd * fireHoldMult;
        arrow->velFactor = fireHoldMult;
        arrow->objectPoolIndex = projectilePoolIndex;
    }
    // With a projectileForce of 30 and a minimum of 5, half a pull gives 20. Weapons without a
    // variable pull use the whole force.
    projectileForceAmt =
        pullProjectileForce ? projectileForce * fireHoldMult + minimumProjForce : projectileForce;
    fireHoldTimer = 0.f; // the next throw starts its pull afresh
    if (auto* rb = thrown->get_component<eng::Rigidbody>()) {
        // A pooled body may still carry the motion of its last flight, which would add to this
        // one.
        rb->set_velocity(glm::vec3(0.f));
        rb->set_angular_velocity(glm::vec3(0.f));
        // A velocity change takes no account of mass, so projectileForceAmt is in effect the
        // launch speed.
        rb->add_force(direction * projectileForceAmt, eng::ForceMode::velocity_change);
        if (projRotUp != 0.f || projRotSide != 0.f)
            rb->set_angular_velocity(thrown->transform().right() * projRotUp +
                                     thrown->transform().up() * projRotSide);
    }
}

// Picks a random direction around the aim. The offsets are set against a forward length of 1, so a
// spread of 0.06 means up to about 3.4 degrees to each side. Selectable weapons on semi-automatic
// are tighter: 0.03 from the hip and 0.012 when aimed, against 0.06 and 0.02 on automatic.
// Crouching takes off a further quarter.
glm::vec3 WeaponBehavior::SprayDirection() {
    const bool selectableSemi = fireModeSelectable && semiAuto;
    float spread = selectableSemi ? shotSpread * 0.5f : shotSpread;
    if (FPSPlayerComponent && FPSPlayerComponent->zoomed && !IsMelee())
        spread = shotSpread / (selectableSemi ? 5.f : 3.f);
    shotSpreadAmt = spread * (FPSWalkerComponent && FPSWalkerComponent->crouched ? 0.75f : 1.f);
    float k = 1.f;
    if (useRecoilIncrease)
        k = bulletsJustFired > shotsBeforeRecoil
                ? std::pow(static_cast<float>(bulletsJustFired + 1 - shotsBeforeRecoil),
                           1.2f / aimDirRecoilIncrease)
                : 1.2f;
    eng::Random& rng = eng::random();
    const glm::vec3 local(k * shotSpreadAmt * (1.f - 2.f * rng.value()),
                          k * shotSpreadAmt * (1.f - 2.f * rng.value()), 1.f);
    const glm::quat aim = weaponObj ? weaponObj->transform().rotation() : transform().rotation();
    return glm::normalize(aim * local);
}

// Chooses what can be hurt by the target's layer and returns true when the hit should be reported
// to the player. Computers and bombers react without being reported. The bullet flag limits
// hostages, computers and bombers to direct fire.
bool WeaponBehavior::DamageByLayer(eng::SceneObject& target, float amount, glm::vec3 directionArg,
                                   glm::vec3 camPos, eng::Transform* attacker, bool bullet) {
    bool hitSomething = false;
    switch (target.layer()) {
    case 13: {
        auto* brain = target.get_component_in_parent<AI>();
        // An enemy whose AI is missing or switched off takes no damage and reports no hit. The
        // whole-body component is preferred to the body-part one, so one hit is not counted twice.
        const bool brainOn = brain && brain->enabled();
        if (auto* character = target.get_component<CharacterDamage>(); character && brainOn) {
            character->ApplyDamage(amount, directionArg, camPos, attacker, true, false, nullptr, 0.f);
            hitSomething = true;
        } else if (auto* zone = target.get_component<LocationDamage>(); zone && brainOn) {
            zone->ApplyDamage(amount, directionArg, camPos, attacker, true, false);
            hitSomething = true;
        }
        if (!bullet) break;
        if (auto* hostage = target.get_component_in_parent<Hostage>()) {
            hostage->Die();
            hitSomething = true;
        }
        if (auto* computer = target.get_component<ComputerDestroy>()) computer->FireAtComputer();
        break;
    }
    case 0:
        if (auto* apple = target.get_component<AppleFall>()) {
            apple->ApplyDamage(amount);
            hitSomething = true;
        }
        // At most one of these three takes the damage, in this order; the apple above is tested
        // separately.
        if (auto* breakable = target.get_component<BreakableObject>()) {
            breakable->ApplyDamage(amount);
            hitSomething = true;
        } else if (auto* explosive = target.get_component<ExplosiveObject>()) {
            explosive->ApplyDamage(amount);
            hitSomething = true;
        } else if (auto* mine = target.get_component<MineExplosion>()) {
            mine->ApplyDamage(amount);
            hitSomething = true;
        }
        break;
    case 1:
        if (auto* breakable = target.get_component<BreakableObject>()) {
            breakable->ApplyDamage(amount);
            hitSomething = true;
        }
        break;
    case 23:
        // The suicide bomber sets itself off when shot.
        if (bullet)
            if (auto* bomber = target.get_component<Suicide>()) bomber->Attack();
        break;
    default:
        break;
    }
    return hitSomething;
}

void WeaponBehavior::HitObject(const eng::RaycastHit& hit, glm::vec3 directionArg, bool isSecondCast) {
    if (!hit.object) return;
    eng::SceneObject& target = *hit.object;
    // Only free bodies under gravity are pushed. Dividing by the physics step keeps the push equal
    // at any step length: with a step of 0.02 s a force of 200 becomes 100, and with 0.01 s it
    // becomes 200 for half as long.
    if (eng::Rigidbody* rb = hit.rigidbody; rb && rb->use_gravity && !rb->is_kinematic)
        rb->add_force_at_position(
            directionArg * static_cast<float>(force) / (eng::time().fixed_delta * 100.f), hit.point);
    // An off-hand swing with a gun uses its own damage; melee weapons and bullets use the upgraded
    // damage.
    damageAmt =
        meleeActive && offhandMeleeAttack && !IsMelee() ? offhandMeleeDamage : static_cast<float>(damage);

    eng::Transform* cam = Cam();
    const glm::vec3 camPos = cam ? cam->position() : transform().position();
    const bool hitSomething = DamageByLayer(target, damageAmt, directionArg, camPos, &transform(), true);
    if (hitSomething && FPSPlayerComponent) FPSPlayerComponent->UpdateHitTime();

    // A target below the water surface has been hurt by now, but shows no impact or mark, since
    // the splash already stood for this shot.
    if (isSecondCast || !WeaponEffectsComponent) return;
    const bool meleeHit = IsMelee() || meleeActive;
    if (target.tag() == "Flesh") {
        ++hitCount;
        // A blast of many pellets shows at most three flesh impacts. Each is moved 0.2 towards the
        // camera so that it does not sink into the body, and the length test avoids dividing by
        // zero.
        if (hitCount <= 3) {
            const glm::vec3 toCam = camPos - hit.point;
            const float len = glm::length(toCam);
            const glm::vec3 at = len > 0.f ? hit.point + toCam / len * 0.2f : hit.point;
            WeaponEffectsComponent->ImpactEffects(hit.collider, at, false, meleeHit, hit.normal);
        }
        return;
    }
    WeaponEffectsComponent->ImpactEffects(hit.collider, hit.point, false, meleeHit, hit.normal);
    // Water is passed in as a trigger: it gets the splash but no bullet mark.
    if (!(hit.collider && hit.collider->is_trigger)) WeaponEffectsComponent->BulletMarks(hit, meleeHit);
}

// Works out a random kick for the weapon and, where view climb is on, pushes the player's view as
// well. Aiming or lying prone uses the plain values. Otherwise up and side are multiplied by 2.75,
// or by 1.75 when crouched and still, while roll is halved.
void WeaponBehavior::WeaponKick() {
    if (CameraControlComponent && CameraControlComponent->thirdPersonActive) return;
    const bool aimed = FPSPlayerComponent && FPSPlayerComponent->zoomed;
    const bool prone = FPSWalkerComponent && FPSWalkerComponent->prone;
    const bool still = FPSWalkerComponent && !FPSWalkerComponent->moving;
    const bool crouched = FPSWalkerComponent && FPSWalkerComponent->crouched;
    if ((aimed || prone) && !IsMelee()) {
        kickUpAmt = kickUp;
        kickSideAmt = kickSide;
        kickRollAmt = kickRoll;
    } else {
        const float mult = crouched && still ? 1.75f : 2.75f;
        kickUpAmt = kickUp * mult;
        kickSideAmt = kickSide * mult;
        kickRollAmt = kickRoll * 0.5f;
    }
    eng::Random& rng = eng::random();
    // A kickUp of 2, crouched and still, becomes 3.5 and gives a rise between 5.25 and 7.
    // kickRotation takes a tenth of that, and the view climb below uses the same random draw, so
    // weapon and view move together.
    const float up = rng.range(kickUpAmt * 1.5f, kickUpAmt * 2.f);
    const float side = rng.range(-2.f * kickSideAmt, 2.f * kickSideAmt);
    kickRotation = glm::vec3(-up, side, randZkick ? rng.range(-kickRollAmt, kickRollAmt) : 0.f) * 0.1f;
    const bool deadzone = WeaponPivotComponent && WeaponPivotComponent->deadzoneLooking;
    if (!useViewClimb || deadzone || !MouseLookComponent) return;
    float upScale = 1.f, sideScale = 1.f;
    if (useRecoilIncrease) {
        float k = 1.2f;
        // Lying prone holds the climb low even in a long burst, because it is tested before the
        // shot count.
        if (prone)
            k = 0.5f;
        else if (bulletsJustFired > shotsBeforeRecoil)
            k = std::pow(static_cast<float>(bulletsJustFired + 1 - shotsBeforeRecoil),
                         1.2f / viewKickIncrease);
        upScale = k / 6.f;
        sideScale = k * 0.5f;
    }
    // Added to what is already there, so quick shots pile up. The sideways part has a steady pull
    // from viewClimbRight as well as the random one.
    MouseLookComponent->recoilY += up * 0.125f * viewClimbUp * upScale;
    MouseLookComponent->recoilX += (viewClimbRight + side * 0.25f * viewClimbSide) * sideScale;
}

// ---- reloading ----------------------------------------------------------------------------

bool WeaponBehavior::CheckForReload() {
    if (reloadState || ammo <= 0 || !doReload || bulletsLeft >= bulletsPerClip) return false;
    if (Now() - shootStartTime <= fireRate) return false;
    if (InputComponent && InputComponent->fireHold) return false;
    // Marks the reload as asked for, so a sprint breaks it off without filling the magazine.
    sprintReloadState = true;
    start_routine("Reload", Reload());
    return true;
}

// Moves rounds and creates none: with 12 of 30 in the magazine and 10 in reserve, it ends at 22
// and 0.
void WeaponBehavior::FillMagazine() {
    bulletsNeeded = bulletsPerClip - bulletsLeft;
    const int moved = std::min(bulletsNeeded, ammo);
    bulletsLeft += moved;
    ammo -= moved;
}

// A stopped routine never reaches its own last lines, so the flags it would have cleared are
// cleared here. Calling it with no reload running does no harm to the counts.
void WeaponBehavior::StopReload() {
    stop_routine("Reload");
    reloadState = false;
    if (IronsightsComponent) IronsightsComponent->reloading = false;
}

// Loads either a whole magazine after one wait or a few rounds at a time, depending on whether
// bulletsToReload equals bulletsPerClip. The two differ when broken off: a magazine reload has
// moved nothing yet, while each round already put in is kept.
eng::Routine WeaponBehavior::Reload() {
    FPSRigidBodyWalker* walker = FPSWalkerComponent.get();
    // A sprint counts only with the stick or keys pushed past 0.75 in some direction, and not
    // where the walker permits reloading on the run.
    const bool hardSprint = walker && walker->sprintActive &&
                            (std::abs(walker->inputX) > 0.75f || std::abs(walker->inputY) > 0.75f) &&
                            !walker->cancelSprint && !walker->sprintReload;
    if (meleeActive || (walker && walker->hideWeapon) || eng::time().since_level_load() < kLoadGrace ||
        ammo <= 0 || hardSprint)
        co_return;
    if (FPSPlayerComponent) FPSPlayerComponent->zoomed = false;
    if (PlayerPref::CurrentWeaponName == "Sniper" && Ob_GPmanaer) Ob_GPmanaer->Zoom_out();

    // Set before the first wait, so that update and the reload key see a reload in progress and do
    // not start another.
    reloadState = true;
    if (IronsightsComponent) IronsightsComponent->reloading = true;
    if (bulletsToReload == bulletsPerClip) {
        PlayOnce(reloadSnd, 1.f);
        PlayCamera(CameraControlComponent.get(), PistolSprintAnim ? "CameraReloadPistol"
                                                 : weaponNumber >= 5 && weaponNumber <= 7
                                                     ? "CameraReloadAK47"
                                                     : "CameraReloadMP5");
        CrossFade(WeaponAnimationComponent.get(), "Reload", 0.1f, reloadAnimSpeed);
        reloadStartTime = Now();
        burstState = false;
        burstShotsFired = 0;
        co_await eng::wait_seconds(reloadTime);
        // The rounds move only now, after the full wait, which is why stopping the routine earlier
        // loses the reload.
        FillMagazine();
        reloadEndTime = Now();
    } else {
        reloadStartTime = Now();
        while (true) {
            const int missing = bulletsPerClip - bulletsLeft;
            if (missing <= 0 || ammo <= 0) break;
            // The first load goes in at once and the later ones wait. Three missing rounds with a
            // reloadTime of 0.5 s are loaded one by one at 0, 0.5 and 1 s.
            if (bulletsReloaded > 0) co_await eng::wait_seconds(reloadTime);
            // Worked out anew after the wait, as the counts may have changed meanwhile. With loads
            // of 2 and one place left, only 1 round goes in.
            const int n = std::min({bulletsToReload, bulletsPerClip - bulletsLeft, ammo});
            if (n <= 0) break;
            bulletsLeft += n;
            ammo -= n;
            bulletsReloaded += n;
            // Fire measures from this moment before it lets a shot interrupt the loading.
            reloadEndTime = Now();
            // Multiplying by the time scale lowers the sound in slow motion along with the slower
            // action.
            const float pitch = eng::random().range(0.95f, 1.f) * eng::time().scale;
            PlayCamera(CameraControlComponent.get(), "CameraReloadSingle");
            if (bulletsLeft < bulletsPerClip && ammo > 0) {
                PlayOnce(reloadSnd, 1.f, pitch);
                CrossFade(WeaponAnimationComponent.get(), "Reload", 0.1f, shellRldAnimSpeed);
            } else {
                PlayOnce(reloadLastSnd.path.empty() ? reloadSnd : reloadLastSnd, 1.f, pitch);
                // Starts the period during which update reports lastReload.
                reloadLastStartTime = Now();
                break;
            }
        }
        // Back to zero so that the first load of the next reload goes in without a wait.
        bulletsReloaded = 0;
    }
    reloadState = false;
    if (IronsightsComponent) IronsightsComponent->reloading = false;
}
