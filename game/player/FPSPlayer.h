#pragma once
// The player's hit points and the hub of the player. It is the one entry point through
// which anything in a mission hurts or heals the player: armour picked for the mission
// absorbs hits (the first one starts its countdown), a melee block softens a hit from the
// front, and a player below 1 hit point is dead, ignores damage and healing, and hands over
// to the mission manager's game over one second later (scaled time).
//
// Every frame it also runs, in this order: the pause and menu inputs, slow motion (the
// time scale eases towards `bulletTimeSpeed` and back by 3 per second of frame time, and the
// physics step follows the time scale), health regeneration, hunger and thirst, the zoom
// state of the weapon in hand (tap, hold or both), the overlay reticle and hit marker, and
// the use probe in front of the camera.
//
// Hit points stay within 0..100 after start-up and after every heal (100 is a ceiling on top
// of `maximumHitPoints`); damage alone may take them below 0.
#include "engine/core/Component.h"
#include "engine/core/Value.h"
#include "engine/physics/Collision.h"

#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace eng {
class AudioSource;
class Image;
class Text;
class Transform;
} // namespace eng

class AI;
class CameraControl;
class FPSRigidBodyWalker;
class GP_manager;
class HealthText;
class InputControl;
class Ironsights;
class MainMenu;
class NPCRegistry;
class PlayerWeapons;
class SmoothMouseLook;
class WeaponBehavior;
class WeaponEffects;
class WeaponPivot;

class FPSPlayer : public eng::Component {
public:
    // ---- component references --------------------------------------------------------
    eng::Ref<Ironsights> IronsightsComponent;
    eng::Ref<InputControl> InputComponent;
    eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
    eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
    eng::Ref<WeaponBehavior> WeaponBehaviorComponent; // the weapon in hand; refreshed by the inventory
    eng::Ref<SmoothMouseLook> MouseLookComponent;
    eng::Ref<WeaponEffects> WeaponEffectsComponent;
    eng::Ref<WeaponPivot> WeaponPivotComponent;
    eng::Ref<CameraControl> CameraControlComponent;
    eng::Ref<NPCRegistry> NPCRegistryComponent;
    eng::Ref<eng::SceneObject> NPCMgrObj; // the object named "NPC Manager"
    eng::Ref<AI> AIComponent;             // the last ally the use probe looked at

    // ---- scene objects ---------------------------------------------------------------
    eng::Ref<eng::SceneObject> weaponCameraObj;
    eng::Ref<eng::SceneObject> weaponObj;
    eng::Ref<eng::SceneObject> painFadeObj;      // template of the red pain flash
    eng::Ref<eng::SceneObject> levelLoadFadeObj; // template of the full-screen fade
    eng::Ref<eng::SceneObject> healthGuiObj;     // template of the health overlay
    eng::Ref<eng::SceneObject> healthGuiObjInstance;
    eng::Ref<eng::SceneObject> ammoGuiObj;
    eng::Ref<eng::SceneObject> helpGuiObj;
    eng::Ref<eng::SceneObject> helpGuiObjInstance;
    eng::Ref<eng::SceneObject> CrosshairGuiObjInstance;
    eng::Ref<eng::SceneObject> hitmarkerGuiObjInstance;
    eng::Ref<::HealthText> HealthText;
    std::vector<eng::Ref<::HealthText>> HealthText2;

    // ---- reticle geometry ------------------------------------------------------------
    float crosshairSize = 0.06f; // fraction of the screen width
    float oldWidth = 0;
    float hitTime = -10.f;
    bool hitMarkerState = false;
    bool removePrefabRoot = true; // unwraps the player from its spawn object at start

    // ---- vitals ------------------------------------------------------------------------
    float hitPoints = 100;
    float maximumHitPoints = 200;
    bool showHealth = true;
    bool showAmmo = true;
    bool showHpUnderZero = true;
    bool invulnerable = false;
    bool regenerateHealth = false;
    float maxRegenHealth = 100;
    float healthRegenDelay = 7.f; // seconds after the last damage
    float healthRegenRate = 25.f; // hit points per second
    float timeLastDamaged = 0;

    // ---- hunger and thirst -----------------------------------------------------------
    bool usePlayerHunger = false;
    float maxHungerPoints = 100;
    float hungerInterval = 7.f;
    float hungerPoints = 0;
    float lastHungerTime = 0;
    float lastStarveTime = 0;
    float starveInterval = 3.f;
    float starveDmgAmt = -5.f;
    bool usePlayerThirst = false;
    float maxThirstPoints = 100;
    float thirstInterval = 7.f;
    float thirstPoints = 0;
    float lastThirstTime = 0;
    float lastThirstDmgTime = 0;
    float thirstDmgInterval = 3.f;
    float thirstDmgAmt = -5.f;

    // ---- slow motion and pain --------------------------------------------------------
    bool allowBulletTime = true;
    bool showHelpText = true;
    float gotHitTimer = -1.f; // earliest time of the next pain sound
    eng::Color PainColor{0.221f, 0.f, 0.f, 0.44f};
    eng::AssetRef painTexture;
    eng::Color painFadeColor{0.221f, 0.f, 0.f, 0.44f};
    float painScreenKickAmt = 0.016f;
    float bulletTimeSpeed = 0.35f; // the time scale slow motion eases to
    float sloMoMoveSpeed = 2.f;
    float pausedTime = 0;
    bool bulletTimeActive = false;
    float backstabBtTime = 0;
    bool backstabBtState = false;
    float initialFixedTime = 0.02f; // the physics step at creation, seconds

    // ---- use probe ---------------------------------------------------------------------
    float usePressTime = 0;
    float useReleaseTime = -8.f;
    bool useState = false;
    bool pressButtonUpState = false;
    eng::Ref<eng::SceneObject> objToPickup; // what was under the reticle when use was pressed

    // ---- zoom ----------------------------------------------------------------------------
    bool zoomBtnState = true;
    float zoomStopTime = 0;
    bool zoomed = false; // aiming down the sights, read by the weapon, camera and movement
    float zoomStart = -2.f;
    bool zoomStartState = false;
    float zoomEnd = 0;
    bool zoomEndState = false;
    float zoomDelay = 0.4f;
    bool dzAiming = false;

    // ---- reticle ---------------------------------------------------------------------
    bool crosshairEnabled = true;
    bool crosshairVisibleState = true;
    bool crosshairTextureState = false;
    bool useSwapReticle = true;
    eng::AssetRef aimingReticle;
    eng::AssetRef hitmarkerReticle;
    eng::AssetRef pickupReticle;
    eng::AssetRef swapReticle;
    eng::AssetRef noPickupReticle;
    eng::AssetRef pickupTex;
    eng::Color pickupReticleColor = eng::Color::white();
    eng::Color reticleColor = eng::Color::white();
    eng::Color hitmarkerColor = eng::Color::white();
    int rayMask = -1 & ~((1 << 11) | (1 << 8) | (1 << 20) | (1 << 14)); // what the use probe can touch
    float reachDistance = 2.1f;
    glm::vec3 crosshairPos{0.5f, 0.5f, 0.f}; // reticle position as a fraction of the screen
    glm::vec3 camCrosshairPos{0.5f, 0.5f, 0.f};
    bool raycastCrosshair = true;
    bool pickUpBtnState = true; // use was released and may act again
    bool restarting = false;
    bool canBackstab = false;

    // ---- sounds ------------------------------------------------------------------------
    eng::AssetRef painLittle, painBig, painDrown, gasp, catchBreath, die, dieDrown, jumpfx;
    eng::AssetRef enterBulletTimeFx, exitBulletTimeFx, hitMarker;
    eng::Ref<eng::AudioSource> otherfx;   // pain, death and slow-motion sounds
    eng::Ref<eng::AudioSource> hitmarkfx; // the hit marker
    bool bullettimefxstate = false;

    // ---- melee block ---------------------------------------------------------------
    eng::Ref<eng::SceneObject> blockParticles;
    float blockParticlesPos = 0.5f;
    bool blockState = false; // a melee block absorbed the last hit
    float blockAngle = 0;

    // ---- menus -------------------------------------------------------------------------
    float moveCommandedTime = 0;
    bool menuDisplayed = false;
    float menuTime = 1.f;  // the time scale the menu froze
    float pauseTime = 1.f; // the time scale the pause froze
    bool paused = false;
    eng::Ref<MainMenu> MainMenuComponent;
    eng::Ref<GP_manager> Ob_GPmanaer;

    // ---- operations ------------------------------------------------------------------
    void ApplyDamage(float damage);
    void ApplyDamage(float damage, eng::Transform* attacker, bool isMeleeAttack);
    // Three items: float damage, attacker (object or none), bool melee.
    void ApplyDamageEmerald(eng::ValueList DamageArray);
    void HealPlayer(float healAmt);
    void HealPlayer(float healAmt, bool isHungryThirsty);
    void UpdateHunger(float hungerAmt);
    void UpdateThirst(float thirstAmt);
    void Die();
    void gameover();
    void RestartMap();
    void ActivateBulletTime(float duration);
    eng::Routine BulletTimeRoutine(float duration);
    void UpdateHitTime();
    void UpdateReticle(bool reticleType);
    void UpdateHitmarker();
    void PlayClip(const eng::AssetRef& clip, float volume = 1.f);

    // The overlay's colour for a hit point value: red up to 25, yellow up to 40, else normal.
    eng::Color HealthColor(float hp) const;
    // What the overlay shows: the nearest whole number, halves to even.
    static float RoundedHealth(float hp);

    void start() override;
    void update() override;
    void late_update() override;

    // The reticle and hit marker sprites (made at start).
    eng::Ref<eng::Image> reticleImage;
    eng::Ref<eng::Image> hitmarkerImage;

private:
    void ShowHealth();
    void PainFlash(eng::Color color, float length);
    void PauseAndMenuInputs();
    void SlowMotion();
    void Regeneration();
    void HungerAndThirst();
    void ZoomInput();
    void ReticleFrame();
    void UseProbe();
    bool ReloadingNow() const;

    // Made ahead at start so a hit or the death creates nothing: the one pain flash every
    // hit restarts, and the death's cover.
    eng::Ref<eng::SceneObject> painFlash_;
    eng::Ref<eng::SceneObject> deathCover_;
    float crosshairShowTime_ = -10.f; // the reticle reappears 0.2 s after zoom ends
    bool useHoldPrev_ = false;
    glm::vec3 reticleScreen_{0.5f, 0.5f, 0.f};
};
