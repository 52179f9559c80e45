#pragma once
// The first-person body: a physics capsule (rotation frozen, gravity on) pushed by a
// velocity change in every physics step towards the speed the stance, the direction and
// the multipliers ask for, at most `maxVelocityChange` metres per second per step sideways.
// On land a second gravity acts while standing or airborne, so the body falls at twice the
// world's gravity.
//
// The body's origin is the centre of its capsule; the camera height (`midPos`) and the
// walk bob follow the stance and are applied by the camera parts. The body's yaw always
// equals the camera's yaw.
//
// Per frame: stances (crouch, prone, head room needed to rise), camera settling, friction
// (low while moving, high and by the maximum rule while idle, so the body does not slide),
// jumping and landing. Per physics step (none while the time scale is 0): input with the
// obstacle check ahead, falling and fall damage (2 per metre past 5.5 m, measured from the
// ground left to the ground reached), sprint and stamina (5 s of sprint, a 3 s wait once
// exhausted), speed easing, capsule height, leaning, climbing and swimming, breath and
// drowning, the ground test and slope check, and the push itself.
//
// Units: metres, seconds, metres per second, degrees.
#include "engine/core/Component.h"
#include "engine/core/Value.h"
#include "engine/physics/Collision.h"

#include <glm/vec3.hpp>

namespace eng {
class CapsuleCollider;
class Rigidbody;
class SphereCollider;
class Transform;
class Animation;
} // namespace eng

class FPSPlayer;
class Footsteps;
class InputControl;
class SmoothMouseLook;
class WeaponBehavior;
class WeaponPivot;

enum class sprintType { hold = 0, toggle = 1, both = 2 };

class FPSRigidBodyWalker : public eng::Component {
public:
    // ---- references --------------------------------------------------------------------
    eng::Ref<SmoothMouseLook> SmoothMouseLookComponent;
    eng::Ref<FPSPlayer> FPSPlayerComponent;
    eng::Ref<InputControl> InputComponent;
    eng::Ref<Footsteps> FootstepsComponent;
    eng::Ref<WeaponBehavior> WeaponBehaviorComponent; // refreshed every physics step
    eng::Ref<eng::SceneObject> mainObj;               // the spawn object the body belongs to
    eng::Ref<eng::SceneObject> weaponObj;
    eng::Ref<eng::SceneObject> CameraObj; // the main camera's object
    glm::vec3 upVec{0.f, 1.f, 0.f};
    glm::vec3 myUpVec{0.f, 1.f, 0.f};
    eng::Ref<eng::Animation> CameraAnimationComponent;
    eng::Ref<eng::Rigidbody> rigidbody;
    bool playerParented = false;
    eng::Ref<eng::SceneObject> VisibleBody;
    bool displayVisibleBody = true;

    // ---- input smoothing -------------------------------------------------------------
    float inputXSmoothed = 0, inputYSmoothed = 0;
    float inputX = 0, inputY = 0; // -1..1
    float InputYLerpSpeed = 12.f, InputXLerpSpeed = 12.f;
    float InputLerpSpeed = 12.f;

    // ---- speeds ------------------------------------------------------------------------
    float walkSpeed = 4.f;
    float sprintSpeed = 9.f;
    float swimSpeed = 4.f;
    float jumpSpeed = 4.f; // the jump height, metres
    float climbSpeed = 4.f;
    float moveSpeedMult = 1.f;
    float limitStrafeSpeed = 1.f;
    float diagonalStrafeAmt = 0.7071f;
    float backwardSpeedPercentage = 0.6f;
    float crouchSpeedPercentage = 0.55f;
    float crouchSpeedAmt = 1.f;
    float proneSpeedPercentage = 0.45f;
    float proneSpeedAmt = 1.f;
    float strafeSpeedPercentage = 0.8f;
    float speedAmtY = 1.f;
    float speedAmtX = 1.f;
    bool zoomSpeed = false;
    float zoomSpeedPercentage = 0.6f;
    float zoomSpeedAmt = 1.f;
    float speed = 0; // current base speed

    // ---- sprint ------------------------------------------------------------------------
    bool allowSprinting = true;
    sprintType sprintMode = sprintType::both;
    float sprintDelay = 0.4f;
    bool limitedSprint = true;
    bool sprintRegenWait = true;
    float sprintRegenTime = 3.f;
    bool breathFxState = false;
    float staminaForSprint = 5.f;
    float staminaForSprintAmt = 5.f;
    bool catchBreathSound = true;
    bool staminaDepleted = false;
    bool forwardSprintOnly = true;
    bool sprintReload = false;
    bool jumpCancelsSprint = false;

    // ---- abilities ---------------------------------------------------------------------
    bool allowProne = true;
    bool allowJumping = true;
    bool allowCrouch = true;
    bool allowLeaning = true;

    // ---- leaning -------------------------------------------------------------------------
    float leanDistance = 0.75f;
    float standLeanAmt = 1.f;
    float crouchLeanAmt = 1.f;
    float leanFactorAmt = 1.f;
    eng::Ref<eng::SceneObject> leanObj;
    eng::Ref<eng::CapsuleCollider> leanCol;
    float leanAmt = 0;
    float leanPos = 0; // the smoothed lean, metres to the right
    float leanVel = 0;
    glm::vec3 leanCheckPos{0.f}, leanCheckPos2{0.f};
    bool leanState = false;

    // ---- hiding the weapon -----------------------------------------------------------
    bool lowerGunForClimb = true, lowerGunForSwim = true, lowerGunForHold = true;
    bool holdingObject = false;
    float dropTime = 0;
    bool hideWeapon = false;
    bool jumpingAnims = true;

    // ---- water -------------------------------------------------------------------------
    float holdBreathDuration = 15.f;
    float drownDamage = 7.f;

    // ---- ground ----------------------------------------------------------------------
    int slopeLimit = 40; // degrees
    bool lowerMoveFriction = true;
    bool frictionState = false; // the low moving friction is in force
    float verticalSpeedLimit = 9.f;
    bool grounded = false;
    bool rayTooSteep = false;
    bool capsuleTooSteep = false;
    glm::vec3 velocity{0.f};
    eng::Ref<eng::CapsuleCollider> capsule;
    eng::Ref<eng::SphereCollider> sphereCol;
    float sweepHeight = 0;
    bool parentState = false;

    // ---- water state -----------------------------------------------------------------
    bool inWater = false;
    bool holdingBreath = false;
    bool belowWater = false;
    bool swimming = false;
    bool canWaterJump = true;
    float swimmingVerticalSpeed = 0;
    float swimStartTime = 0;
    float diveStartTime = 0;
    bool drowning = false;
    float drownStartTime = 0;
    float sweepBase = 0;

    // ---- falling -----------------------------------------------------------------------
    float airTime = 0;
    bool airTimeState = false;
    float fallDamageThreshold = 5.5f;
    float fallDamageMultiplier = 2.f;
    float fallStartLevel = 0;
    float fallingDistance = 0;
    bool falling = false;
    bool climbing = false;
    bool noClimbingSfx = false;
    float verticalSpeedAmt = 4.f;
    float antiBunnyHopFactor = 0.35f; // seconds

    // ---- jump ----------------------------------------------------------------------------
    bool jumping = false;
    float jumpTimer = 0;
    bool jumpfxstate = true;
    bool jumpBtn = true;
    float landStartTime = 0;

    // ---- sprint state ----------------------------------------------------------------
    bool canRun = true;
    bool sprintActive = false;
    bool sprintBtnState = false;
    float sprintStartTime = 0;
    float sprintStart = -2.f;
    float sprintEnd = 0;
    bool sprintEndState = false;
    bool sprintStartState = false;
    bool cancelSprint = false;
    float sprintStopTime = 0;
    bool sprintStopState = true;

    // ---- stance ------------------------------------------------------------------------
    float midPos = 0.9f; // target camera height above the body's centre
    bool crouched = false;
    bool crouchRisen = false;
    bool crouchState = false;
    bool prone = false;
    bool proneRisen = false;
    bool proneState = false;
    bool proneMove = false;
    bool moving = false;
    float camDampSpeed = 0.1f;
    float lowpos = 0;
    eng::AssetRef landfx;
    bool landState = false;

    // ---- geometry ----------------------------------------------------------------------
    int clipMask = -1 & ~((1 << 11) | (1 << 8) | (1 << 20) | (1 << 14)); // what blocks the body's casts
    eng::RaycastHit rayHit, capHit, hit2;
    glm::vec3 p1{0.f}, p2{0.f};
    float eyeHeight = -0.4f;
    glm::vec3 eyePos{0.f};
    float standingCamHeight = 0.89f;
    float crouchingCamHeight = 0.45f;
    float proneCamHeight = -0.2f;
    float standingCapsuleheight = 2.f;
    float crouchingCapsuleHeight = 1.25f;
    float capsuleCastHeight = 0.75f;
    float capsuleCastDist = 0.4f;
    float rayCastHeight = 2.6f;
    float playerHeightMod = 0;
    float capsuleCheckRadius = 0.5f;
    int maxVelocityChange = 5;
    glm::vec3 moveDirection{0.f};
    glm::vec3 velocityChange{0.f};

    // ---- operations --------------------------------------------------------------------
    void CalculateFallingDamage(float fallDistance);

    // The moving platform or lift the body stands on, if any.
    eng::SceneObject* RidingOn() const;

    // Height of the ground the body last stood on (metres), for the fall measure.
    float groundLevel = 0;

    void on_enable() override;
    void start() override;
    void update() override;
    void fixed_update() override;
    void on_collision_enter(const eng::Collision& c) override;
    void on_collision_stay(const eng::Collision& c) override;
    void on_collision_exit(const eng::Collision& c) override;

private:
    float Now() const;
    float CapsuleHeight() const;
    float CapsuleRadius() const;
    glm::vec3 Feet() const;
    // True when nothing of `clipMask` is in the space a stance of `height` metres needs,
    // checked from `from` metres above the feet with a sphere of `radius`.
    bool HeadRoom(float height, float from, float radius) const;
    bool StandingRoom() const;
    bool CrouchRoom() const;
    void Crouch();
    void Prone();
    void CameraSettling();
    void Friction();
    void JumpAndLand();
    void StepInput(float dt);
    void Falling();
    void SprintState();
    void Stamina(float dt);
    void SpeedEasing(float dt);
    void CapsuleStance(float dt);
    void Leaning(float dt);
    void ClimbSwimVertical();
    void Breath();
    void GroundTest();
    void HorizontalMotion();
    void Gravity(float dt);
    void SpeedCap();
    void PlayAtCamera(const eng::AssetRef& clip, float volume);
    void CrossFadeCamera(const char* clip);
    void Unparent();
    WeaponPivot* Pivot() const;
    bool Zoomed() const;
    bool Restarting() const;
    float HitPoints() const;

    bool wasGrounded_ = true;
    bool airborneStep_ = false;
    bool wasSprintHeld_ = false;
    bool wasRunning_ = false;
    bool wasInWater_ = false;
    bool wasHoldingBreath_ = false;
    float waterEnterTime_ = 0;
    float lastDrownDamage_ = 0;
    bool contact_ = false;
    bool sweepAheadHit_ = false;
    eng::Ref<eng::SceneObject> platform_;
    glm::vec3 lastStepPos_{0.f};
    bool stepTracked_ = false;
    glm::vec3 platformLast_{0.f};
    glm::vec3 platformVelocity_{0.f};
    bool platformTracked_ = false;
    bool lookDisabled_ = false;
    float lastYaw_ = 1e9f;
};
