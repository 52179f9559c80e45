#pragma once
// One weapon the player can hold, on its slot object below the weapon holder. The
// inventory (PlayerWeapons) activates one slot at a time and readies it with
// InitializeWeapon. The weapon owns its magazine (`bulletsLeft`) and reserve (`ammo`), its
// fire modes and fire clock, the shot (hit-scan rays with random spread, a melee sweep, or
// a projectile from the scene's pool), the damage it hands to what it hits, recoil, reloads
// and the numbers the mission HUD shows.
//
// Damage goes by the layer of the collider hit: 13 characters and body parts (only while the
// character's brain is enabled), hostages and computers; 0 apples, breakables, explosives
// and mines; 1 breakables; 23 suicide bombers. Shots pass through trigger volumes except a
// water surface (tag "Water"), which they cross to hit what is below it without drawing an
// impact there.
//
// At start the weapon applies the upgrade bought in the menu: level L of
// "upgrade" + (weaponNumber − 2) scales damage, force and range by 1 + 0.1 × (L − 1)
// (so an ordinary weapon never upgraded works at 90 %); the grenade uses "upgradegrenade"
// and 1 + 0.1 × L. Whole numbers are truncated.
//
// Times are game seconds; the fire clock runs on the audio clock (real seconds) so that
// automatic fire keeps an exact cadence. Distances are metres in the weapon holder's space,
// angles degrees.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"
#include "engine/physics/Collision.h"

#include <glm/vec3.hpp>
#include <vector>

namespace eng {
class AudioSource;
class Animation;
class Transform;
} // namespace eng

class CameraControl;
class FPSPlayer;
class FPSRigidBodyWalker;
class GP_manager;
class InputControl;
class Ironsights;
class PlayerWeapons;
class SmoothMouseLook;
class WeaponEffects;
class WeaponPivot;

class WeaponBehavior : public eng::Component {
public:
    // ---- references (found at start and when readied) -----------------------------------
    eng::Ref<eng::SceneObject> playerObj;
    eng::Ref<eng::SceneObject> weaponObj; // the weapon holder
    eng::Ref<eng::SceneObject> ammoGuiObj;
    eng::Ref<eng::SceneObject> mainCamObj;
    eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
    eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
    eng::Ref<Ironsights> IronsightsComponent;
    eng::Ref<FPSPlayer> FPSPlayerComponent;
    eng::Ref<InputControl> InputComponent;
    eng::Ref<SmoothMouseLook> MouseLookComponent;
    eng::Ref<WeaponEffects> WeaponEffectsComponent;
    eng::Ref<CameraControl> CameraControlComponent;
    eng::Ref<WeaponPivot> WeaponPivotComponent;
    eng::Ref<eng::SceneObject> weaponDropObj; // the pickup thrown into the world on a drop
    eng::Ref<eng::SceneObject> weaponMesh;
    eng::Ref<eng::Animation> WeaponAnimationComponent; // on the weapon mesh, when it has clips
    eng::Ref<eng::SceneObject> muzzleFlash;
    eng::Ref<eng::SceneObject> shotOrigin;
    eng::Ref<GP_manager> Ob_GPmanaer;

    // ---- inventory -----------------------------------------------------------------------
    bool haveWeapon = false;
    bool cycleSelect = true;
    bool droppable = true;
    bool addsToTotalWeaps = true;
    int weaponNumber = 0; // the slot; set by the inventory at start

    // ---- ammunition ------------------------------------------------------------------------
    int ammo = 150; // reserve
    bool IsGarnade = false;
    int bulletsLeft = 0; // rounds in the magazine
    int bulletsPerClip = 30;
    int bulletsToReload =
        50; // rounds per reload step: the whole magazine, or fewer for round-by-round loading
    int maxAmmo = 999;

    // ---- damage ----------------------------------------------------------------------------
    int damage = 10; // per ray
    float damageAmt = 0;
    int force = 200;
    float range = 100;
    float rangeAmt = 0;

    // ---- rate --------------------------------------------------------------------------------
    float fireRate = 0.097f; // seconds between shots
    int projectileCount = 1;
    int hitCount = 0; // flesh impacts of the current shot

    // ---- projectiles -----------------------------------------------------------------------
    int projectilePoolIndex = 0; // 0: a hit-scan weapon
    float projSpawnForward = 0.5f;
    eng::Ref<eng::SceneObject> projectile; // the last one thrown
    float projectileForce = 15.f;          // metres per second
    bool pullProjectileForce = false;      // the throw's speed grows with the pull
    float minimumProjForce = 1.5f;
    float projectileForceAmt = 0;
    float projRotUp = 0, projRotSide = 0; // spin, degrees per second

    // ---- release fire (throwables) -------------------------------------------------------
    bool fireOnRelease = false;
    bool fireOnReleaseState = false;
    bool doReleaseFire = false;
    bool useWeaponKick = true;
    float pullTime = 0.5f, pullTimer = 0.5f;
    float releaseTime = 0.5f, releaseTimer = 0.5f;
    float maxHoldTime = 3.f;
    float fireHoldTimer = 0;
    float fireHoldMult = 0;
    float pullBackAmt = 0;
    bool pullAnimState = false, releaseAnimState = false;
    float PullAnimSpeed = 1.f;
    float fuseTime = 2.f;

    // ---- fire modes --------------------------------------------------------------------------
    bool fireModeSelectable = false;
    bool fireModeState = false;
    bool semiAuto = false;
    bool semiState = false;
    bool burstFire = false;
    bool burstAndAuto = false;
    int burstShots = 3;
    bool burstState = false;
    int burstShotsFired = 0;
    bool burstHold = false;
    bool silentShots = false;
    bool initialSilentShots = false;
    bool fireableUnderwater = true;
    bool waterFireState = false;
    bool unarmed = false;
    bool doReload = true; // false: the weapon feeds straight from `ammo`
    bool nonReloadWeapon = false;
    bool swingSide = false;
    float shootStartTime = -1.f; // game time of the last shot

    // ---- crosshair ---------------------------------------------------------------------------
    bool showAimingCrosshair = true;
    bool showZoomedCrosshair = false;

    // ---- melee -------------------------------------------------------------------------------
    float meleeSwingDelay = 0.f; // above 0: a melee weapon
    bool offhandMeleeAttack = false;
    float meleeAttackTime = 0.3f;
    float offhandMeleeDelay = 0.15f;
    float offhandMeleeRange = 1.5f;
    float offhandMeleeDamage = 100.f;
    bool allowDownwardMelee = true;
    bool meleeIfNoAmmo = false;
    float lastMeleeTime = -10.f;
    bool meleeBlendState = false;
    bool meleeActive = false;
    bool dropWillDupe = false;

    // ---- zoom and block ----------------------------------------------------------------------
    bool canZoom = true;
    bool zoomIsBlock = false;
    bool canJumpZoom = false;
    bool hitCancelsBlock = true;
    bool slomoBackstab = true;
    float blockDefenseAmt = 0.5f;
    float blockCoverage = 0.45f;
    bool onlyBlockMelee = false;
    bool shootFromBlock = false;
    float zoomFOV = 55.f;
    float zoomFOVDz = 53.f;
    float zoomSensitivity = 0.3f;
    eng::AssetRef blockSound;

    // ---- poses (local positions of the weapon model) ----------------------------------------
    float weaponUnzoomXPosition = 0.f, weaponUnzoomYPosition = 0.f, weaponUnzoomZPosition = 0.f;
    float weaponZoomXPosition = 0.f, weaponZoomYPosition = 0.f, weaponZoomZPosition = 0.f;
    float weaponBackstabXPosition = 0.f, weaponBackstabYPosition = 0.f, weaponBackstabZPosition = 0.f;
    float weaponSprintXPosition = 0.f, weaponSprintYPosition = 0.f;
    float weaponCrouchYPosition = 0.f, weaponWalkYPosition = 0.f, crouchWalkYPosition = 0.f;
    bool verticalWeapon = false;
    bool PistolSprintAnim = false;

    // ---- sway, bob and recoil amounts ----------------------------------------------------
    float idleSwayAmt = 1.f, swimIdleSwayAmt = 1.f, zoomIdleSwayAmt = 1.f;
    float walkBobAmountX = 1.f, walkBobAmountY = 1.f;
    std::vector<float> perlinBobAmts{1.f, 1.f, 1.f, 1.f, 1.f};
    float swayAmountUnzoomed = 1.f, swayAmountZoomed = 1.f;
    float strafeSideZoom = 1.f;
    float fireAnimSpeed = 1.f, reloadAnimSpeed = 1.15f, shellRldAnimSpeed = 0.7f, readyAnimSpeed = 1.f;

    // ---- masks -------------------------------------------------------------------------------
    // Everything but the player (11), the weapon model (8), the lean collider (20) and
    // layer 14.
    int bulletMask = -1 & ~((1 << 11) | (1 << 8) | (1 << 20) | (1 << 14));
    int liquidMask = 0; // bulletMask without layer 18, for the cast below a water surface

    // ---- timing state ------------------------------------------------------------------------
    bool canShoot = true;
    bool shooting = false;
    bool sprintAnimState = false;
    bool sprintState = false;
    float recoveryTime = -10.f;
    float horizontal = 0, vertical = 0;
    int bulletsNeeded = 0;
    int bulletsReloaded = 0;
    float reloadTime = 1.75f;
    float reloadStartTime = -10.f;
    bool reloadState = false;
    bool sprintReloadState = false; // the running reload was started by the reload press
    bool sprintReload = false;
    float reloadEndTime = 0;
    float readyTime = 0.6f;
    float offhandThrowReadyMod = 0.4f;
    float readyTimeAmt = 0.6f;
    bool isOffhandThrow = false;
    float recoveryTimeAmt = 0.4f;
    float startTime = 0.f; // when the weapon was last readied
    float reloadLastTime = 1.2f;
    float reloadLastStartTime = -10.f;
    bool lastReload = false;
    bool cantFireState = false;

    // ---- aim -----------------------------------------------------------------------------------
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f}; // the current ray's direction
    float shotOriginDist = 0.5f;
    glm::vec3 weaponLookDirection{0.f, 0.f, 1.f};
    glm::vec3 lookDirection{0.f, 0.f, 1.f};

    // ---- effects -------------------------------------------------------------------------------
    bool useTracers = true;
    float tracerDist = 1.f, tracerSwimDist = 1.f, tracerDistTp = 1.f;
    glm::vec3 tracerOffset{0.f};
    float muzzleFlashReduction = 6.5f;
    bool spawnShell = false;
    int shellPoolIndex = 0;
    glm::vec3 shellEjectDirection{1.f, 0.6f, 0.f}; // weapon space
    glm::vec3 shellEjectPosition{0.1f, 0.05f, 0.3f};
    float shellForce = 0.2f;
    float shellDuration = 5.f;

    // ---- spread and recoil ---------------------------------------------------------------------
    float shotSpread = 0.02f; // half-width of the random offset of a ray at 1 m
    float shotSpreadAmt = 0.02f;
    glm::vec3 kickRotation{0.f};
    float kickUp = 7.f, kickSide = 2.f, kickRoll = 15.f;
    bool kickRollState = false;
    float kickUpAmt = 0, kickSideAmt = 0, kickRollAmt = 20.f;
    float kickBackAmtUnzoom = -0.025f, kickBackAmtZoom = -0.0175f;
    bool useViewClimb = false;
    float viewClimbUp = 1.f, viewClimbSide = 1.f, viewClimbRight = 0.75f;
    bool useRecoilIncrease = false;
    int shotsBeforeRecoil = 4;
    float viewKickIncrease = 1.75f;
    float aimDirRecoilIncrease = 2.f;
    bool randZkick = false;
    int bulletsJustFired = 0; // shots in the current burst of fire

    // ---- audio -------------------------------------------------------------------------------
    std::vector<eng::Ref<eng::AudioSource>> aSources;
    eng::Ref<eng::AudioSource> firefx, otherfx;
    eng::AssetRef fireSnd, meleeSnd, reloadSnd, reloadLastSnd, noammoSnd, readySnd, pullSnd;
    float fireVol = 0.9f;
    eng::Ref<eng::AudioSource> autoFireAsource1, autoFireAsource2;
    int curAutofireAsource = 0;
    float firePitch = 1.f;

    // ---- fire clock (seconds, double precision) ----------------------------------------------
    double nextFireTime = 0;
    double schedulingTime = 0.1;
    double lastFireTime = -10;
    double firingPauseMinimumTime = 0.05;
    double time = 0;
    double oldTime = 0;
    double oldTimeChecked = -10;
    bool audioDisabled = false;

    // ---- operations ----------------------------------------------------------------------------
    void InitializeWeapon();
    void Fire();
    eng::Routine FireOneShot();
    glm::vec3 SprayDirection();
    void HitObject(const eng::RaycastHit& hit, glm::vec3 directionArg, bool isSecondCast);
    void WeaponKick();
    // Starts a reload when one can start and says whether it did.
    bool CheckForReload();
    eng::Routine Reload();
    void CancelWeaponPull();
    void HideMuzzleFlash();
    void PlayerAltAutoFireSources(double playTime);

    // Hands `amount` to what `target` is, by its layer (characters and body parts only while
    // their brain is enabled); `bullet` adds what only a bullet does (hostages, computers,
    // suicide bombers). Says whether something took damage, for the hit marker.
    static bool DamageByLayer(eng::SceneObject& target, float amount, glm::vec3 directionArg,
                              glm::vec3 camPos, eng::Transform* attacker, bool bullet);
    // The factor the menu's upgrade level gives damage, force and range.
    static float UpgradeFactor(int level, bool grenade);
    bool IsMelee() const { return meleeSwingDelay > 0.f; }
    bool Reloading() const;

    void awake() override;
    void start() override;
    void update() override;

private:
    void CollectReferences();
    void ApplyUpgrade();
    void AmmoReport();
    void SprintPose();
    void Trigger();
    void ReleaseFire();
    void FillMagazine();
    void StopReload();
    void CastRay(glm::vec3 from, glm::vec3 dir, bool melee);
    void ThrowProjectile();
    bool Ready() const;
    bool UnderwaterRefusal();
    float Now() const;
    eng::Transform* Cam() const;
    void PlayOnce(const eng::AssetRef& clip, float volume, float pitch = 1.f);

    bool started_ = false;
    bool upgraded_ = false;
    bool fireHeldPrev_ = false;
    bool emptyClicked_ = false;
    bool waterClicked_ = false;
    bool sprintPose_ = false;
    bool burstRunning_ = false;
};
