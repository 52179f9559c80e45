#pragma once
// Aiming and the weapon's place, on the player body. Every frame it picks the main
// camera's field of view (75 normally, 85 sprinting, the weapon's aiming angle or, for the
// "Sniper", the scope slider's value while aiming down the sights) and eases the camera
// towards it (0.09 s smoothing while aiming, 0.18 s otherwise); the weapon camera follows at
// `weaponCamFovDiff` degrees less. Every angle written is kept at or above `minimumFov`, so
// no scope setting can hand a camera a zero or negative angle.
//
// It also sets the stance's bob amounts and speeds on the two bob generators, slows the
// walk while aiming, plays the sights sounds, and places the weapon model in hand: a base
// pose by stance plus bob, switch dip, landing dip, idle sway and turn lag.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <glm/vec3.hpp>
#include <vector>

namespace eng {
class AudioSource;
class Camera;
class Animation;
} // namespace eng

class SmoothMouseLook;
class PlayerWeapons;
class FPSRigidBodyWalker;
class VerticalBob;
class HorizontalBob;
class FPSPlayer;
class InputControl;
class WeaponBehavior;
class WeaponPivot;

enum class zoomType { hold = 0, toggle = 1, both = 2 };

class Ironsights : public eng::Component {
public:
    // ---- references --------------------------------------------------------------------
    eng::Ref<::SmoothMouseLook> SmoothMouseLook;
    eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
    eng::Ref<FPSRigidBodyWalker> FPSWalker;
    eng::Ref<::VerticalBob> VerticalBob;
    eng::Ref<::HorizontalBob> HorizontalBob;
    eng::Ref<FPSPlayer> FPSPlayerComponent;
    eng::Ref<InputControl> InputComponent;
    eng::Ref<WeaponBehavior> WeaponBehaviorComponent; // the weapon in hand, set by the inventory
    eng::Ref<WeaponPivot> WeaponPivotComponent;
    eng::Ref<eng::Animation> GunAnimationComponent;
    eng::Ref<eng::SceneObject> playerObj;
    eng::Ref<eng::SceneObject> weaponObj;
    eng::Ref<eng::SceneObject> CameraObj;
    eng::Ref<eng::SceneObject> WeapCameraObj;
    eng::Ref<eng::SceneObject> gunObj;
    eng::Ref<eng::SceneObject> gun; // the weapon model in hand, set by the inventory

    // ---- field of view (degrees) ---------------------------------------------------------
    float defaultFov = 75.f;
    float sprintFov = 85.f;
    float weaponCamFovDiff = 20.f;
    float nextFov = 75.f;
    float newFov = 75.f;
    float FovSmoothSpeed = 0.15f;
    float dampFOV = 0; // the smoothing's velocity
    float minimumFov = 1.f;

    // ---- aiming --------------------------------------------------------------------------
    bool dzAiming = false;
    zoomType zoomMode = zoomType::both;
    float zoomSensitivity = 0.5f;
    eng::AssetRef sightsUpSnd, sightsDownSnd;
    bool zoomSfxState = true;
    bool reloading = false;

    // ---- roll ----------------------------------------------------------------------------
    float sprintStrafeRoll = 2.f, walkStrafeRoll = 1.f, lookRoll = 1.f, btLookRoll = 1.f, swimLookRoll = 1.f;
    float rollReturnSpeed = 4.f, rollReturnSpeedSwim = 2.f;

    // ---- idle and strafe -----------------------------------------------------------------
    float idleBobAmt = 1.f, swimBobAmt = 1.f, strafeSideAmt = 0, pivotBobAmt = 0;

    // ---- stance bob tables ---------------------------------------------------------------
    float WalkHorizontalBobAmount = 0.05f, WalkVerticalBobAmount = 0.11f, WalkBobPitchAmount = 0.0175f;
    float WalkBobRollAmount = 0.01f, WalkBobYawAmount = 0.01f, WalkBobSpeed = 12.f;
    float CrouchHorizontalBobAmount = 0.075f, CrouchVerticalBobAmount = 0.11f, CrouchBobPitchAmount = 0.025f;
    float CrouchBobRollAmount = 0.055f, CrouchBobYawAmount = 0.055f, CrouchBobSpeed = 8.f;
    float ProneHorizontalBobAmount = 0.25f, ProneVerticalBobAmount = 0.075f, ProneBobPitchAmount = 0.04f;
    float ProneBobRollAmount = 0.03f, ProneBobYawAmount = 0.1f, ProneBobSpeed = 8.f;
    float ZoomHorizontalBobAmount = 0.016f, ZoomVerticalBobAmount = 0.0075f, ZoomBobPitchAmount = 0.001f;
    float ZoomBobRollAmount = 0.008f, ZoomBobYawAmount = 0.008f, ZoomBobSpeed = 8.f;
    float SprintHorizontalBobAmount = 0.135f, SprintVerticalBobAmount = 0.16f, SprintBobPitchAmount = 0.12f;
    float SprintBobRollAmount = 0.075f, SprintBobYawAmount = 0.075f, SprintBobSpeed = 19.f;

    // ---- gun placement -------------------------------------------------------------------
    float horizontalGunPosAmt = -0.02f;
    float weaponSprintXPositionAmt = 0;
    float HBamt = 0.075f, HRamt = 0.125f, HYamt = 0.125f, HPamt = 0.1f, GBamt = 0.075f;
    float gunup = 0.015f, gunRunSide = 1.f, gunRunUp = 1.f;
    float sprintBob = 0, sprintBobAmtX = 0, sprintBobAmtY = 0;
    float yDampSpeed = 0.18f, yDampSpeedAmt = 0.18f, zDampSpeed = 0.1f, bobDampSpeed = 0.1f;
    glm::vec3 bobDir{0.f}, bobMove{0.f}, sideMove{0.f};
    float switchMove = 0; // the switch dip, written by the inventory
    float climbMove = 0, jumpmove = 0;
    float jumpAmt = 0; // the landing dip, written by the camera
    float idleX = 0, idleY = 0, side = 0;
    float raise = 0; // turn lag, written by the sway
    float gunAnimTime = 0, proneSwayX = 0, proneSwayY = 0;
    float pivot = 0, pivotAmt = 0, rotateAmtNeutral = 0;
    float gunPosBack = 0, gunPosUp = 0, gunPosSide = 0;
    bool zoomInit = false;

    // ---- Perlin modulation (indexed by stance: 0 standing, 1 aiming, 2 crouched, 3 prone,
    // 4 sprinting) -------------------------------------------------------------------------
    bool usePerlinNoise = true;
    std::vector<glm::vec3> CamBobAmts{glm::vec3(1.f), glm::vec3(1.f), glm::vec3(1.f), glm::vec3(1.f),
                                      glm::vec3(1.f)};
    std::vector<float> perlinFactors{0.5f, 0.2f, 0.5f, 0.5f, 0.5f};
    std::vector<float> perlinScales{1.f, 1.f, 1.f, 1.f, 1.f};
    std::vector<float> perlinSpeeds{1.f, 1.f, 1.f, 1.f, 1.f};
    float weaponPerlinAmt = 1.f, perlinScaleAmt = 1.f, perlinSpeedAmt = 1.f, perlinbobAmt = 1.f;
    glm::vec3 camBobPerlinAmt{1.f};
    float perlinUnscaledV = 0, perlinUnscaledH = 0, perlinHeight = 1.f, perlinWidth = 1.f;

    // The aimed state of this frame (aiming down the sights, or a backstab ready).
    bool aimed = false;

    void start() override;
    void update() override;

private:
    void FieldOfView(float dt);
    void AimingState();
    void StanceBob(float dt);
    void Perlin();
    void WeaponPose(float dt);
    bool AimedState() const;
    bool Sprinting() const;
    float Clamped(float fov) const;

    eng::Ref<eng::Camera> mainCam_;
    eng::Ref<eng::Camera> weaponCam_;
    eng::Ref<eng::AudioSource> sightsSource_;
    glm::vec3 gunVel_{0.f};
    bool wasAimed_ = false;
};
