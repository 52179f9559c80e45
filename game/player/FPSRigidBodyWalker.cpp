/*
 * Moves the player's body from input, look direction and surroundings. Each frame update() turns
 * the body to the camera's yaw, then handles stance, friction and jumping. Each physics step
 * fixed_update() eases input and speed, resizes the capsule, tests the ground and pushes the body
 * by the difference between wanted and current velocity. The two halves share flags such as
 * grounded, crouched and sprintActive, and the stages of a step run in a fixed order because later
 * ones read what earlier ones wrote. Collision callbacks report steep contacts and the platform
 * underfoot for the next step to use.
 */
#include "game/player/FPSRigidBodyWalker.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/mission/PlayerPref.h"
#include "game/player/FPSPlayer.h"
#include "game/player/Footsteps.h"
#include "game/player/InputControl.h"
#include "game/player/PlayerMath.h"
#include "game/player/SmoothMouseLook.h"
#include "game/player/WeaponPivot.h"
#include "game/scenery/MovingElevator.h"
#include "game/scenery/MovingPlatform.h"
#include "game/weapons/WeaponBehavior.h"

#include <algorithm>
#include <cmath>

namespace {

// A namespace-scope object, so the names are registered during static initialisation. Working
// state such as platform_, lastYaw_ and crouchState is left out of the list, and
// CalculateFallingDamage is the one operation in it.
const eng::ComponentRegistration<FPSRigidBodyWalker> reg("FPSRigidBodyWalker", [](auto& t) {
    using W = FPSRigidBodyWalker;
    t.field("SmoothMouseLookComponent", &W::SmoothMouseLookComponent)
        .field("FPSPlayerComponent", &W::FPSPlayerComponent)
        .field("InputComponent", &W::InputComponent)
        .field("FootstepsComponent", &W::FootstepsComponent)
        .field("WeaponBehaviorComponent", &W::WeaponBehaviorComponent)
        .field("mainObj", &W::mainObj)
        .field("weaponObj", &W::weaponObj)
        .field("CameraObj", &W::CameraObj)
        .field("upVec", &W::upVec)
        .field("myUpVec", &W::myUpVec)
        .field("CameraAnimationComponent", &W::CameraAnimationComponent)
        .field("rigidbody", &W::rigidbody)
        .field("playerParented", &W::playerParented)
        .field("VisibleBody", &W::VisibleBody)
        .field("displayVisibleBody", &W::displayVisibleBody)
        .field("inputXSmoothed", &W::inputXSmoothed)
        .field("inputYSmoothed", &W::inputYSmoothed)
        .field("inputX", &W::inputX)
        .field("inputY", &W::inputY)
        .field("InputYLerpSpeed", &W::InputYLerpSpeed)
        .field("InputXLerpSpeed", &W::InputXLerpSpeed)
        .field("InputLerpSpeed", &W::InputLerpSpeed)
        .field("walkSpeed", &W::walkSpeed)
        .field("sprintSpeed", &W::sprintSpeed)
        .field("swimSpeed", &W::swimSpeed)
        .field("jumpSpeed", &W::jumpSpeed)
        .field("climbSpeed", &W::climbSpeed)
        .field("moveSpeedMult", &W::moveSpeedMult)
        .field("limitStrafeSpeed", &W::limitStrafeSpeed)
        .field("diagonalStrafeAmt", &W::diagonalStrafeAmt)
        .field("backwardSpeedPercentage", &W::backwardSpeedPercentage)
        .field("crouchSpeedPercentage", &W::crouchSpeedPercentage)
        .field("crouchSpeedAmt", &W::crouchSpeedAmt)
        .field("proneSpeedPercentage", &W::proneSpeedPercentage)
        .field("proneSpeedAmt", &W::proneSpeedAmt)
        .field("strafeSpeedPercentage", &W::strafeSpeedPercentage)
        .field("speedAmtY", &W::speedAmtY)
        .field("speedAmtX", &W::speedAmtX)
        .field("zoomSpeed", &W::zoomSpeed)
        .field("zoomSpeedPercentage", &W::zoomSpeedPercentage)
        .field("zoomSpeedAmt", &W::zoomSpeedAmt)
        .field("speed", &W::speed)
        .field("allowSprinting", &W::allowSprinting)
        .field("sprintMode", &W::sprintMode)
        .field("sprintDelay", &W::sprintDelay)
        .field("limitedSprint", &W::limitedSprint)
        .field("sprintRegenWait", &W::sprintRegenWait)
        .field("sprintRegenTime", &W::sprintRegenTime)
        .field("breathFxState", &W::breathFxState)
        .field("staminaForSprint", &W::staminaForSprint)
        .field("staminaForSprintAmt", &W::staminaForSprintAmt)
        .field("catchBreathSound", &W::catchBreathSound)
        .field("staminaDepleted", &W::staminaDepleted)
        .field("forwardSprintOnly", &W::forwardSprintOnly)
        .field("sprintReload", &W::sprintReload)
        .field("jumpCancelsSprint", &W::jumpCancelsSprint)
        .field("allowProne", &W::allowProne)
        .field("allowJumping", &W::allowJumping)
        .field("allowCrouch", &W::allowCrouch)
        .field("allowLeaning", &W::allowLeaning)
        .field("leanDistance", &W::leanDistance)
        .field("standLeanAmt", &W::standLeanAmt)
        .field("crouchLeanAmt", &W::crouchLeanAmt)
        .field("leanFactorAmt", &W::leanFactorAmt)
        .field("leanObj", &W::leanObj)
        .field("leanCol", &W::leanCol)
        .field("leanAmt", &W::leanAmt)
        .field("leanPos", &W::leanPos)
        .field("leanState", &W::leanState)
        .field("lowerGunForClimb", &W::lowerGunForClimb)
        .field("lowerGunForSwim", &W::lowerGunForSwim)
        .field("lowerGunForHold", &W::lowerGunForHold)
        .field("holdingObject", &W::holdingObject)
        .field("dropTime", &W::dropTime)
        .field("hideWeapon", &W::hideWeapon)
        .field("jumpingAnims", &W::jumpingAnims)
        .field("holdBreathDuration", &W::holdBreathDuration)
        .field("drownDamage", &W::drownDamage)
        .field("slopeLimit", &W::slopeLimit)
        .field("lowerMoveFriction", &W::lowerMoveFriction)
        .field("frictionState", &W::frictionState)
        .field("verticalSpeedLimit", &W::verticalSpeedLimit)
        .field("grounded", &W::grounded)
        .field("rayTooSteep", &W::rayTooSteep)
        .field("capsuleTooSteep", &W::capsuleTooSteep)
        .field("velocity", &W::velocity)
        .field("capsule", &W::capsule)
        .field("sphereCol", &W::sphereCol)
        .field("parentState", &W::parentState)
        .field("inWater", &W::inWater)
        .field("holdingBreath", &W::holdingBreath)
        .field("belowWater", &W::belowWater)
        .field("swimming", &W::swimming)
        .field("canWaterJump", &W::canWaterJump)
        .field("swimmingVerticalSpeed", &W::swimmingVerticalSpeed)
        .field("swimStartTime", &W::swimStartTime)
        .field("diveStartTime", &W::diveStartTime)
        .field("drowning", &W::drowning)
        .field("drownStartTime", &W::drownStartTime)
        .field("airTime", &W::airTime)
        .field("fallDamageThreshold", &W::fallDamageThreshold)
        .field("fallDamageMultiplier", &W::fallDamageMultiplier)
        .field("fallStartLevel", &W::fallStartLevel)
        .field("fallingDistance", &W::fallingDistance)
        .field("falling", &W::falling)
        .field("climbing", &W::climbing)
        .field("noClimbingSfx", &W::noClimbingSfx)
        .field("verticalSpeedAmt", &W::verticalSpeedAmt)
        .field("antiBunnyHopFactor", &W::antiBunnyHopFactor)
        .field("jumping", &W::jumping)
        .field("jumpTimer", &W::jumpTimer)
        .field("jumpfxstate", &W::jumpfxstate)
        .field("jumpBtn", &W::jumpBtn)
        .field("landStartTime", &W::landStartTime)
        .field("canRun", &W::canRun)
        .field("sprintActive", &W::sprintActive)
        .field("sprintStart", &W::sprintStart)
        .field("sprintEnd", &W::sprintEnd)
        .field("cancelSprint", &W::cancelSprint)
        .field("sprintStopTime", &W::sprintStopTime)
        .field("midPos", &W::midPos)
        .field("crouched", &W::crouched)
        .field("crouchRisen", &W::crouchRisen)
        .field("prone", &W::prone)
        .field("proneRisen", &W::proneRisen)
        .field("proneMove", &W::proneMove)
        .field("moving", &W::moving)
        .field("camDampSpeed", &W::camDampSpeed)
        .field("lowpos", &W::lowpos)
        .field("landfx", &W::landfx)
        .field("landState", &W::landState)
        .field("clipMask", &W::clipMask)
        .field("eyeHeight", &W::eyeHeight)
        .field("eyePos", &W::eyePos)
        .field("standingCamHeight", &W::standingCamHeight)
        .field("crouchingCamHeight", &W::crouchingCamHeight)
        .field("proneCamHeight", &W::proneCamHeight)
        .field("standingCapsuleheight", &W::standingCapsuleheight)
        .field("crouchingCapsuleHeight", &W::crouchingCapsuleHeight)
        .field("capsuleCastHeight", &W::capsuleCastHeight)
        .field("capsuleCastDist", &W::capsuleCastDist)
        .field("rayCastHeight", &W::rayCastHeight)
        .field("playerHeightMod", &W::playerHeightMod)
        .field("capsuleCheckRadius", &W::capsuleCheckRadius)
        .field("maxVelocityChange", &W::maxVelocityChange)
        .field("moveDirection", &W::moveDirection)
        .field("velocityChange", &W::velocityChange)
        .field("groundLevel", &W::groundLevel)
        .op("CalculateFallingDamage", &W::CalculateFallingDamage);
});

// Passed to every cast and overlap test here, so trigger volumes neither count as ground nor block
// a walk, a lean or standing up.
constexpr eng::QueryTriggers kSolid = eng::QueryTriggers::ignore;
// With a 0.02 s step the body would have to be off by 75 m/s to miss its predicted place by this
// much, so stopping dead against a wall does not look like a teleport.
constexpr float kTeleportGap = 1.5f; // metres between two steps that no motion explains

// The y of a unit normal is the cosine of its angle from world up: y = 0.5 gives 60 degrees, a
// flat floor 0. The clamp matters because rounding can leave y a hair above 1, where acos returns
// NaN and every slope comparison would quietly be false.
float AngleFromUp(glm::vec3 normal) {
    return glm::degrees(std::acos(std::clamp(normal.y, -1.f, 1.f)));
}

// Whether `obj` or one of its parents carries a moving platform or elevator.
eng::SceneObject* PlatformOf(eng::SceneObject* obj) {
    // The search starts at the object itself and climbs, so the nearest carrier wins. Boarding and
    // leaving both resolve through here, which lets a platform built of several child colliders
    // compare as one object. A null argument yields null.
    for (eng::SceneObject* o = obj; o; o = o->parent())
        if (o->get_component<MovingPlatform>() || o->get_component<MovingElevator>()) return o;
    return nullptr;
}

} // namespace

// ---- small reads ---------------------------------------------------------------------

float FPSRigidBodyWalker::Now() const {
    // Stamps such as airTime, jumpTimer, landStartTime and sprintStopTime all come from this
    // clock, so they can be compared with each other.
    return static_cast<float>(eng::time().now);
}

float FPSRigidBodyWalker::CapsuleHeight() const {
    // The fallback keeps Feet() and the lengths derived in start() usable on an object with no
    // capsule.
    return capsule ? capsule->height : standingCapsuleheight;
}

float FPSRigidBodyWalker::CapsuleRadius() const {
    return capsule ? capsule->radius : 0.5f;
}

glm::vec3 FPSRigidBodyWalker::Feet() const {
    // Takes the transform as the middle of the capsule, so the result shifts as CapsuleStance()
    // changes the height. That is why fall distances are measured between ground levels and not
    // between positions of the feet.
    return transform().position() - upVec * (CapsuleHeight() * 0.5f);
}

float FPSRigidBodyWalker::HitPoints() const {
    // Without a player component the body counts as alive, so movement still works. The reads
    // below likewise answer "not zoomed" and "not restarting".
    return FPSPlayerComponent ? FPSPlayerComponent->hitPoints : 100.f;
}

bool FPSRigidBodyWalker::Zoomed() const {
    return FPSPlayerComponent && FPSPlayerComponent->zoomed;
}

bool FPSRigidBodyWalker::Restarting() const {
    return FPSPlayerComponent && FPSPlayerComponent->restarting;
}

// Null when there is no player component or no pivot, so callers test the result before playing an
// animation on it.
WeaponPivot* FPSRigidBodyWalker::Pivot() const {
    return FPSPlayerComponent ? FPSPlayerComponent->WeaponPivotComponent.get() : nullptr;
}

// Tests whether a capsule of the given height would fit above the feet. The two points are sphere
// centres: the lower sphere is kept at least 5 cm off the floor so the floor itself is no
// obstacle, and the upper one ends 10 cm below the full height. The max on `high` keeps the points
// in order when the height is small.
bool FPSRigidBodyWalker::HeadRoom(float height, float from, float radius) const {
    const glm::vec3 feet = Feet();
    const float low = std::max(from, radius + 0.05f);
    const float high = std::max(low, height - 0.1f - radius);
    return !eng::physics().check_capsule(feet + upVec * low, feet + upVec * high, radius, clipMask, kSolid);
}

bool FPSRigidBodyWalker::StandingRoom() const {
    // For a 2 m body of radius 0.5 the test radius is 0.5 * 0.9 * 0.9 = 0.405, with centres at
    // 0.75 and 1.495 above the feet. The slimmer shape keeps a wall brushing the shoulder from
    // being taken for a low ceiling.
    return HeadRoom(standingCapsuleheight, 0.75f, capsuleCheckRadius * 0.9f);
}

bool FPSRigidBodyWalker::CrouchRoom() const {
    return HeadRoom(crouchingCapsuleHeight, 0.f, capsuleCheckRadius);
}

// ---- creation ------------------------------------------------------------------------

void FPSRigidBodyWalker::on_enable() {
    // start() relies on the capsule and lean collider found here when it derives its sizes and
    // sets up collision ignoring.
    rigidbody = get_component<eng::Rigidbody>();
    if (rigidbody) {
        // Contacts would otherwise tip the capsule over. Its yaw is set by hand in update().
        rigidbody->freeze_rotation = true;
        rigidbody->use_gravity = true;
    }
    capsule = get_component<eng::CapsuleCollider>();
    if (leanObj) leanCol = leanObj->get_component<eng::CapsuleCollider>();
    sphereCol = get_component<eng::SphereCollider>();
}

void FPSRigidBodyWalker::start() {
    // The main camera is a fallback for when none was assigned. The mouse look is then searched
    // for upwards from the camera, while the animation must sit on the camera object itself.
    if (!CameraObj)
        if (eng::Camera* cam = eng::Camera::main()) CameraObj = &cam->object();
    if (CameraObj) {
        SmoothMouseLookComponent = CameraObj->get_component_in_parent<SmoothMouseLook>();
        CameraAnimationComponent = CameraObj->get_component<eng::Animation>();
    }
    FPSPlayerComponent = get_component<FPSPlayer>();
    InputComponent = get_component<InputControl>();
    FootstepsComponent = get_component<Footsteps>();
    if (!mainObj) mainObj = object().parent();
    upVec = glm::vec3(0.f, 1.f, 0.f);
    myUpVec = transform().up();
    staminaForSprintAmt = staminaForSprint;
    moveSpeedMult = 1.f;
    // Must come before the lines below: the check radius, both cast lengths and the jump speed are
    // derived from the capsule as it stands at this moment.
    if (capsule) capsule->set_height(standingCapsuleheight);
    playerHeightMod = standingCapsuleheight - 2.24f;
    capsuleCheckRadius = CapsuleRadius() * 0.9f;
    // For a 2 m capsule the ground sweep is 0.9 m long and the ray 2.6 m. Both are fixed here and
    // are not shortened when the body crouches, so a low body reaches further below its feet.
    capsuleCastHeight = CapsuleHeight() * 0.45f;
    rayCastHeight = CapsuleHeight() * 1.3f;
    // The divisor works out to 2.24 / height, so jumpSpeed grows in proportion to the body: at 2 m
    // it is multiplied by about 0.89. The field is overwritten in place, so running this twice
    // would scale it twice.
    jumpSpeed = jumpSpeed / (1.f - playerHeightMod / CapsuleHeight());
    lowpos = transform().position().y;
    if (VisibleBody) VisibleBody->set_active(displayVisibleBody);
    // SprintState() ends a sprint on release if the key was down longer than this delay. With 0
    // every release ends it; with 999 a release practically never does and the next press switches
    // it off; with 0.4 a tap toggles and a longer hold ends on release.
    switch (sprintMode) {
    case sprintType::hold:
        sprintDelay = 0.f;
        break;
    case sprintType::toggle:
        sprintDelay = 999.f;
        break;
    case sprintType::both:
        sprintDelay = 0.4f;
        break;
    }
    groundLevel = Feet().y;
    // The two colliders belong to the same player and overlap, so without this they would push
    // each other apart.
    if (leanCol && capsule) eng::physics().ignore_collision(*leanCol, *capsule);
    // Idle friction from the first step, so the body does not slide before it first moves.
    if (capsule) {
        capsule->material.static_friction = capsule->material.dynamic_friction = 1.f;
        capsule->material.friction_combine = eng::CombineRule::maximum;
    }
    // Matches the idle friction just set, so Friction() makes its first change when the player
    // starts moving.
    frictionState = false;
}

// ---- every frame ---------------------------------------------------------------------

void FPSRigidBodyWalker::update() {
    capsuleCheckRadius = CapsuleRadius() * 0.9f;
    if (CameraObj) {
        eng::Transform& cam = CameraObj->transform();
        eyePos = cam.position();
        // The body turns with the view: its yaw is the camera's, with no pitch or roll.
        const glm::vec3 f = cam.forward();
        // Looking straight up or down leaves no horizontal direction, and atan2(0, 0) would swing
        // the body round to yaw 0. The last yaw is kept instead.
        if (std::abs(f.x) + std::abs(f.z) > 1e-6f) {
            const float yaw = std::atan2(f.x, f.z);
            // Skips the write when the view has not turned, so a still player's body is not given
            // a new rotation every frame.
            if (std::abs(yaw - lastYaw_) > 1e-6f) {
                lastYaw_ = yaw;
                const glm::vec3 camPos = cam.position();
                const glm::quat camRot = cam.rotation();
                transform().set_rotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
                // The camera rides on the body: keep where it is and where it looks.
                if (CameraObj->parent() && CameraObj->root() == object().root()) {
                    cam.set_position(camPos);
                    cam.set_rotation(camRot);
                }
            }
        }
    }
    // Crouch and prone are settled before the jump on purpose: a jump press that stands the body
    // up stamps landStartTime, and JumpAndLand() then refuses to jump on the same press.
    Crouch();
    Prone();
    CameraSettling();
    Friction();
    JumpAndLand();
}

// The button is held input, but crouchState makes it act once per press. A press spent under a
// ceiling too low to stand is used up as well, and must be released and repeated. Each press also
// ends a sprint, whether or not the stance changes.
void FPSRigidBodyWalker::Crouch() {
    if (!allowCrouch || !InputComponent) return;
    if (InputComponent->crouchHold && !swimming && !climbing) {
        if (!crouchState) {
            if (!crouched && !prone) {
                crouched = true;
                camDampSpeed = 0.1f;
            } else if (prone) {
                // Going from prone to a crouch makes the capsule taller, so it needs room too,
                // though less than standing. Clearing crouchRisen lets CameraSettling() report
                // when the camera has come up.
                if (CrouchRoom()) {
                    crouched = true;
                    crouchRisen = false;
                    prone = false;
                    camDampSpeed = 0.15f;
                }
            } else if (StandingRoom()) {
                crouched = false;
                camDampSpeed = 0.2f;
            }
            sprintActive = false;
            crouchState = true;
        }
    } else {
        crouchState = false;
        // Sprinting, climbing and swimming end the crouch without a press. Under a low ceiling the
        // body stays down, and the test is repeated each frame until there is room.
        if (crouched && (sprintActive || climbing || swimming) && StandingRoom()) {
            crouched = false;
            camDampSpeed = 0.2f;
        }
    }
}

// Follows the same once-per-press pattern as Crouch(), with proneState as the latch. A second
// press goes straight from prone to standing, so it needs the full standing room.
void FPSRigidBodyWalker::Prone() {
    if (!InputComponent) return;
    if (allowProne) {
        if (InputComponent->proneHold && !swimming && !climbing) {
            if (!proneState) {
                if (!prone) {
                    prone = true;
                    crouched = false;
                    sprintActive = false;
                    camDampSpeed = 0.1f;
                } else if (StandingRoom()) {
                    prone = false;
                    camDampSpeed = 0.2f;
                }
                crouchRisen = proneRisen = false;
                proneState = true;
            }
        } else {
            proneState = false;
            if (prone && (sprintActive || climbing || swimming) && StandingRoom()) {
                prone = false;
                camDampSpeed = 0.2f;
            }
        }
    }
    // A jump press from a low stance stands the body up instead of jumping.
    if (InputComponent->jumpPress && (crouched || prone)) {
        if (StandingRoom()) {
            crouched = prone = false;
            camDampSpeed = 0.2f;
        }
        // Stamped outside the room test: when JumpAndLand() runs later this frame no time has
        // passed since the "landing", so the press does not turn into a jump whether or not the
        // body could rise.
        landStartTime = Now();
    }
}

// Judges the stance by where the camera has got to, measured from the middle of the body, not by
// the crouch and prone flags, which change at once. The risen flags stay set until a new crouch or
// prone press clears them.
void FPSRigidBodyWalker::CameraSettling() {
    if (CameraObj) {
        const float height = CameraObj->transform().position().y - transform().position().y;
        if (height > standingCamHeight * 0.95f) {
            camDampSpeed = 0.1f;
            if (!prone) proneRisen = true;
        }
        if (height > crouchingCamHeight * 0.5f && !crouchRisen) {
            camDampSpeed = 0.1f;
            crouchRisen = true;
        }
    }
    // Friction() refreshes `moving` after this call, so this uses the value of the frame before.
    proneMove = moving && prone;
}

// The 0.15 threshold keeps slight stick drift from counting as movement. `moving` is updated even
// when friction switching is turned off, since the prone logic reads it too.
void FPSRigidBodyWalker::Friction() {
    moving = std::abs(inputY) > 0.15f || std::abs(inputX) > 0.15f;
    if (!lowerMoveFriction || !capsule) return;
    if (moving && !frictionState) {
        capsule->material.static_friction = capsule->material.dynamic_friction = 0.1f;
        capsule->material.friction_combine = eng::CombineRule::average;
        frictionState = true;
    } else if (!moving && frictionState) {
        // With the maximum rule the body's 1 wins over a slippery floor, so it holds still on a
        // slope. While moving, the average rule applies: 0.1 against a floor of 0.6 gives 0.35.
        // frictionState limits the writes to the moment of change.
        capsule->material.static_friction = capsule->material.dynamic_friction = 1.f;
        capsule->material.friction_combine = eng::CombineRule::maximum;
        frictionState = false;
    }
}

void FPSRigidBodyWalker::PlayAtCamera(const eng::AssetRef& clip, float volume) {
    if (clip.path.empty() || !PlayerPref::IsSoundOn || !FPSPlayerComponent) return;
    if (FPSPlayerComponent->otherfx) FPSPlayerComponent->otherfx->play_one_shot(clip, volume);
}

void FPSRigidBodyWalker::CrossFadeCamera(const char* clip) {
    if (!CameraAnimationComponent) return;
    // Rewinding a clip that is still running makes a second landing or jump in quick succession
    // start from the beginning.
    if (CameraAnimationComponent->is_playing(clip)) CameraAnimationComponent->rewind(clip);
    CameraAnimationComponent->cross_fade(clip, 0.35f);
}

void FPSRigidBodyWalker::JumpAndLand() {
    const float now = Now();
    if (!grounded) {
        // The landing sound is armed again only after 0.2 s without ground, so losing contact
        // briefly over a bump does not replay it.
        if (now - airTime > 0.2f) landState = false;
        return;
    }
    // The ground sweep reaches below the feet, so the body still counts as grounded just after
    // take-off. Without the 0.1 s wait the jump would be declared landed as soon as it began.
    if (jumping && now - jumpTimer > 0.1f) {
        if (!inWater && !landfx.path.empty() && !landState) {
            PlayAtCamera(landfx, 1.f);
            if (WeaponPivot* pivot = Pivot()) pivot->PlayLandAnim();
            landState = true;
        }
        CrossFadeCamera("CameraLand");
        jumpfxstate = true;
        // The next jump needs the button to be let go first; the last line of this method arms it
        // again.
        jumpBtn = false;
        jumping = false;
    }
    if (!InputComponent) return;
    if (allowJumping && InputComponent->jumpPress) {
        const WeaponBehavior* weapon = WeaponBehaviorComponent.get();
        // Aiming blocks the jump only for a weapon that forbids it. With no weapon in hand, zoom
        // does not matter.
        const bool zoomRefused = Zoomed() && weapon && !weapon->canJumpZoom;
        if (!zoomRefused && jumpBtn && !crouched && !prone && !belowWater && canWaterJump && !climbing &&
            now - landStartTime > antiBunnyHopFactor && (!rayTooSteep || inWater)) {
            jumpTimer = now;
            if (jumpfxstate && FPSPlayerComponent) {
                PlayAtCamera(FPSPlayerComponent->jumpfx, 1.f);
                jumpfxstate = false;
            }
            if (WeaponPivot* pivot = Pivot()) pivot->PlayJumpAnim();
            CrossFadeCamera("CameraJump");
            if (rigidbody) {
                const float g = glm::length(eng::physics().gravity());
                // The speed that would carry a body to a height of jumpSpeed under plain gravity,
                // v = sqrt(2 * h * g): 2 m at 9.81 gives about 6.3 m/s. As a velocity change it
                // does not depend on the body's mass.
                rigidbody->add_force(upVec * std::sqrt(2.f * jumpSpeed * g), eng::ForceMode::velocity_change);
            }
            jumping = true;
        }
    }
    // Holding the button through a landing therefore does not hop again: it has to be up, with
    // antiBunnyHopFactor seconds gone since touching down.
    if (!InputComponent->jumpHold && now - landStartTime > antiBunnyHopFactor) jumpBtn = true;
}

// ---- every physics step ----------------------------------------------------------------

void FPSRigidBodyWalker::fixed_update() {
    const eng::Time& time = eng::time();
    // A paused game or an object with no rigid body does nothing, and the stages below use the
    // body without checking it again.
    if (time.scale <= 0.f || !rigidbody) return;
    const float dt = time.fixed_delta;

    // Taken afresh every step because the weapon in hand can change; the sprint and jump rules
    // read its settings.
    if (FPSPlayerComponent) WeaponBehaviorComponent = FPSPlayerComponent->WeaponBehaviorComponent;
    p1 = transform().position();
    // The forward sweep spans from the middle of the body to near its head, so a low step in front
    // does not stop the walk.
    p2 = p1 + upVec * (CapsuleHeight() * (prone ? 0.4f : 0.45f));
    // Standing at 2 m the sweep looks 0.45 m ahead. In a low stance it is a quarter of the check
    // radius, about 0.11 m for a body of radius 0.5, so crawling can get close to things.
    capsuleCastDist = (!crouched && !prone) ? playerHeightMod * 0.2f + 0.5f : capsuleCheckRadius * 0.25f;
    velocity = rigidbody->velocity();
    // Moved further than its speed explains: a teleport, not a fall or a walk.
    if (stepTracked_) {
        const glm::vec3 gap = p1 - (lastStepPos_ + velocity * dt);
        if (glm::dot(gap, gap) > kTeleportGap * kTeleportGap) {
            // Has to happen before Falling() runs. Otherwise a player moved 50 m down would land
            // with a 50 m drop and take the damage; after the reset the fall is measured from the
            // new place.
            falling = airTimeState = false;
            fallingDistance = 0.f;
            groundLevel = Feet().y;
        }
    }
    lastStepPos_ = p1;
    stepTracked_ = true;
    platformVelocity_ = glm::vec3(0.f);
    if (playerParented && platform_) {
        const glm::vec3 at = platform_->transform().position();
        // Speed from the change in position: 0.04 m in a 0.02 s step is 2 m/s. The first step
        // after boarding has no earlier position to compare, so the platform counts as still for
        // that step.
        if (platformTracked_) platformVelocity_ = (at - platformLast_) / dt;
        platformVelocity_.y = 0.f; // up and down, the floor itself carries the body
        platformLast_ = at;
        platformTracked_ = true;
    } else {
        platformTracked_ = false;
    }

    // The order carries meaning. StepInput() sets the input that sprinting and speed depend on.
    // Falling() runs before GroundTest(), so it judges by the previous step's ground.
    // HorizontalMotion() comes after the speeds, the vertical speed and the ground are known.
    StepInput(dt);
    hideWeapon = (holdingBreath && lowerGunForSwim) || (climbing && lowerGunForClimb) ||
                 (holdingObject && lowerGunForHold);
    Falling();
    SprintState();
    Stamina(dt);
    SpeedEasing(dt);
    CapsuleStance(dt);
    Leaning(dt);
    ClimbSwimVertical();
    Breath();
    GroundTest();
    HorizontalMotion();
    Gravity(dt);
    SpeedCap();
    // Contacts of the coming step decide this again.
    capsuleTooSteep = false;
}

void FPSRigidBodyWalker::StepInput(float dt) {
    if (!InputComponent || HitPoints() <= 1.f) return;
    const float moveX = InputComponent->moveX;
    const float moveY = InputComponent->moveY;
    const float lookPitch = SmoothMouseLookComponent ? SmoothMouseLookComponent->inputY : 0.f;
    const bool running = canRun && sprintActive;

    eng::RaycastHit ahead;
    // The swept shape is less than half the check radius, so walls at the sides of a narrow gap do
    // not count as straight ahead.
    sweepAheadHit_ = eng::physics().capsule_cast(p1, p2, capsuleCheckRadius * 0.45f, transform().forward(),
                                                 ahead, capsuleCastDist, clipMask, kSolid);
    const float now = Now();
    const bool blocked = sweepAheadHit_ && ((!ahead.rigidbody && grounded) || now - airTime > 0.5f);
    InputXLerpSpeed = InputYLerpSpeed = swimming ? 3.f : InputLerpSpeed;
    if (blocked && !climbing) {
        // Walking into a wall stops at once; backing away still works.
        inputY = moveY < 0.f ? moveY : 0.f;
        InputYLerpSpeed = 128.f;
    } else {
        inputY = moveY;
        if (running && forwardSprintOnly) {
            inputY = 1.f;
        } else if (running) {
            // inputY was just set to the raw stick, so this nudges it towards full speed without
            // building up over steps: a stick at 0.5 with dt 0.02 and a lerp speed of 6 gives
            // 0.56.
            if (moveY > 0.05f)
                inputY = PlayerMath::Lerp(inputY, 1.f, dt * InputLerpSpeed);
            else if (moveY < -0.05f)
                inputY = PlayerMath::Lerp(inputY, moveY, dt * InputLerpSpeed);
        }
        // Positive pitch is upwards, so a prone player looking up by more than 25 degrees cannot
        // crawl. The smoothed value is cleared as well, so forward motion stops without easing
        // out.
        if (prone && lookPitch > 25.f) inputY = inputYSmoothed = 0.f;
    }
    inputX = moveX;
    // Small sideways input is dropped while running, which keeps the sprint straight. A push
    // beyond 0.4 still steers it.
    if (running && std::abs(moveX) <= 0.4f) inputX = 0.f;
    if (prone && lookPitch > 25.f) inputX = 0.f;
    if (Restarting()) inputX = inputY = 0.f;
    inputXSmoothed = PlayerMath::Lerp(inputXSmoothed, inputX, dt * InputXLerpSpeed);
    inputYSmoothed = PlayerMath::Lerp(inputYSmoothed, inputY, dt * InputYLerpSpeed);
}

void FPSRigidBodyWalker::CalculateFallingDamage(float fallDistance) {
    // A multiplier of 0 turns fall damage off. With 2, a 5 m drop costs 10 hit points before any
    // armour.
    if (fallDamageMultiplier > 0 && FPSPlayerComponent)
        FPSPlayerComponent->ApplyDamage(fallDamageMultiplier * fallDistance, nullptr, false);
}

void FPSRigidBodyWalker::Falling() {
    const float now = Now();
    if (!grounded) {
        if (!airTimeState) {
            airTime = now;
            airTimeState = true;
        }
        if (!falling) {
            // The fall is measured from the ground the body left, not from where the
            // capsule happened to be when its ground test last touched.
            falling = true;
            fallStartLevel = groundLevel;
        }
        // Negative while the body is above the ground it left, as in the rise of a jump.
        fallingDistance = fallStartLevel - Feet().y;
        return;
    }
    airTimeState = false;
    if (!falling) return;
    falling = false;
    fallingDistance = 0;
    // The drop is the difference between two ground levels, so the height of a jump adds nothing:
    // jumping and landing on the same floor gives 0. Grabbing a ladder in mid-air counts as
    // grounded too, and with no floor found groundLevel stays as it was, so the fall ends with a
    // drop of 0.
    landStartTime = now;
    // Heights come from ray hits, good to far less than a millimetre: a drop is counted to
    // the millimetre so that a ledge of exactly the threshold height is not a hair over it.
    const float drop = std::round((fallStartLevel - groundLevel) * 1000.f) / 1000.f;
    if (drop > 2.f) {
        if (!inWater && !landfx.path.empty()) PlayAtCamera(landfx, 1.f);
        if (WeaponPivot* pivot = Pivot()) pivot->PlayLandAnim();
        CrossFadeCamera("CameraLand");
    }
    // The comparison is strict: with a threshold of 5.5, a drop of 5.5 is free and 5.501 hurts.
    // Landing in water does no damage.
    if (drop > fallDamageThreshold && !inWater) CalculateFallingDamage(drop);
}

void FPSRigidBodyWalker::SprintState() {
    if (!allowSprinting || !InputComponent) return;
    const float now = Now();
    const WeaponBehavior* weapon = WeaponBehaviorComponent.get();
    const bool held = InputComponent->sprintHold;
    const bool movingNow = forwardSprintOnly ? inputY != 0.f : (inputY != 0.f || inputX != 0.f);
    if (movingNow) {
        if (held) {
            // The start and end states turn the held key into one event per press and one per
            // release. A press flips the sprint, so it can switch a running sprint off as well as
            // on.
            if (!sprintStartState) {
                sprintStart = now;
                sprintStartState = true;
                sprintEndState = false;
                sprintActive = !sprintActive;
            }
        } else if (!sprintEndState) {
            sprintEnd = now;
            sprintEndState = true;
            sprintStartState = false;
            // The limit shrinks with the time scale: at 0.35 a delay of 0.4 becomes 0.14.
            if (now - sprintStart > sprintDelay * eng::time().scale) sprintActive = false;
        }
    } else if (!held) {
        sprintActive = false;
        sprintStartState = false;
        sprintEndState = true;
    }

    const bool fire = InputComponent->fireHold;
    const bool zoomHeld = InputComponent->zoomHold;
    // Any one reason is enough to stop the sprint. The forward-only rule looks at the raw moveY
    // because StepInput() forces inputY to 1 during such a sprint, which would hide that the stick
    // was released or pulled back.
    bool cancel = false;
    if (sprintActive && (fire || (zoomHeld && weapon && weapon->canZoom)))
        cancel = true;
    else if (Zoomed() && fire)
        cancel = true;
    else if (forwardSprintOnly &&
             ((inputX != 0.f && inputY == 0.f) || InputComponent->moveY <= 0.f || inputY < 0.f))
        cancel = true;
    else if (jumping && jumpCancelsSprint)
        cancel = true;
    else if (swimming || climbing)
        cancel = true;
    else if (weapon && weapon->meleeActive)
        cancel = true;
    else if (limitedSprint && staminaForSprintAmt <= 0.f)
        cancel = true;
    if (cancel) {
        cancelSprint = true;
        sprintActive = false;
    } else if (InputComponent->reloadPress && sprintActive && !sprintReload && WeaponBehaviorComponent &&
               WeaponBehaviorComponent->CheckForReload()) {
        cancelSprint = true;
        sprintActive = false;
        WeaponBehaviorComponent->CheckForReload();
    }
    // A sprint stopped by aiming stays blocked until the zoom button is released, since Stamina()
    // refuses to run while this flag is set.
    if (!sprintActive && !zoomHeld) cancelSprint = false;
}

void FPSRigidBodyWalker::Stamina(float dt) {
    const float now = Now();
    const bool forward = forwardSprintOnly ? inputY > 0.f : (inputY != 0.f || inputX != 0.f);
    // Decides whether the body really runs; sprintActive alone is just the wish. Leaving the
    // ground ends the run, so the target speed drops to walking in the air. SpeedEasing() uses the
    // result in this step and StepInput() in the next.
    const bool run = sprintActive && forward && !crouched && !prone && !cancelSprint && grounded;
    if (run) {
        canRun = true;
        if (FPSPlayerComponent) FPSPlayerComponent->zoomed = false; // sprinting drops the sights
        sprintStopState = true;
        if (limitedSprint && staminaForSprintAmt > 0.f) {
            staminaForSprintAmt -= dt;
            // Snaps a rounding remainder to exactly 0, which the exhaustion tests here and in
            // SprintState() compare against.
            if (staminaForSprintAmt <= 1e-4f) staminaForSprintAmt = 0.f;
        }
        if (limitedSprint && staminaForSprintAmt <= 0.f) {
            staminaDepleted = true;
            if (!breathFxState) {
                breathFxState = true;
                if (catchBreathSound && FPSPlayerComponent)
                    PlayAtCamera(FPSPlayerComponent->catchBreath, 1.f);
            }
        }
        return;
    }
    // Stamped once, on the first step without running, so the recovery wait counts from the end of
    // the sprint and is not pushed back every step.
    if (sprintStopState) {
        sprintStopTime = now;
        sprintStopState = false;
    }
    canRun = false;
    if (!limitedSprint) return;
    if (sprintRegenWait && staminaDepleted) {
        // An exhausted runner gets nothing back until the wait is over, then all of it.
        if (now > sprintStopTime + sprintRegenTime) {
            staminaForSprintAmt = staminaForSprint;
            staminaDepleted = false;
            breathFxState = false;
        }
    } else {
        // Stamina is counted in seconds of sprinting and comes back at the same rate: 3 seconds
        // spent take 3 seconds to recover, capped at the full amount.
        staminaForSprintAmt = std::min(staminaForSprint, staminaForSprintAmt + dt);
        if (staminaForSprintAmt >= staminaForSprint) {
            staminaDepleted = false;
            breathFxState = false;
        }
    }
}

void FPSRigidBodyWalker::SpeedEasing(float dt) {
    // Starting to run gains 12 per second and slowing down loses 16, so going from 4 to 9 takes
    // about 0.42 s. Differences of 0.1 or less are left alone.
    const float target = canRun ? sprintSpeed : (swimming ? swimSpeed : walkSpeed * moveSpeedMult);
    if (std::abs(speed - target) > 0.1f)
        speed = PlayerMath::MoveTowards(speed, target, (canRun ? 12.f : 16.f) * dt);

    const bool low = midPos < standingCamHeight;
    // Each multiplier moves by at most 1 per second, so a change from 1 to 0.6 is spread over 0.4
    // s and a new stance does not jerk the speed.
    zoomSpeedAmt = PlayerMath::MoveTowards(zoomSpeedAmt, zoomSpeed ? zoomSpeedPercentage : 1.f, dt);
    // Prone has its own multiplier; the crouch one applies to the crouch and to a body on
    // its way down into it, not on top of the prone one.
    crouchSpeedAmt = PlayerMath::MoveTowards(crouchSpeedAmt,
                                             (crouched || (low && !prone)) ? crouchSpeedPercentage : 1.f, dt);
    proneSpeedAmt = PlayerMath::MoveTowards(proneSpeedAmt, (prone && low) ? proneSpeedPercentage : 1.f, dt);
    speedAmtY = PlayerMath::MoveTowards(speedAmtY, inputY < 0.f ? backwardSpeedPercentage : 1.f, dt);
    speedAmtX = PlayerMath::MoveTowards(speedAmtX,
                                        (inputX != 0.f && inputY == 0.f) ? strafeSpeedPercentage : 1.f, dt);
    // Full input on both axes has a length of about 1.41, which would make diagonal walking
    // faster; a factor near 0.71 cancels that. It is applied at once, not eased.
    limitStrafeSpeed = (std::abs(inputX) > 0.5f && std::abs(inputY) > 0.5f) ? diagonalStrafeAmt : 1.f;
}

void FPSRigidBodyWalker::CapsuleStance(float dt) {
    if (!capsule || eng::time().since_level_load() < 0.5) return;
    // Equals the standing height divided by 2.24, so taller bodies change height proportionally
    // faster and take about as long to crouch as short ones.
    const float scale = playerHeightMod / 2.24f + 1.f;
    const bool alive = HitPoints() >= 1.f;
    float height = capsule->height;
    // Prone and dead bodies shrink in a single step. A living body changes gradually, except from
    // prone to crouch, where the max below lifts it straight to the crouching height.
    if (prone || !alive) {
        midPos = proneCamHeight;
        height = crouchingCapsuleHeight / 1.15f;
    } else if (crouched) {
        midPos = crouchingCamHeight;
        height = std::max(crouchingCapsuleHeight, height - scale * 4.f * dt);
    } else {
        midPos = standingCamHeight;
        height = std::min(standingCapsuleheight, height + scale * 3.6f * dt);
    }
    if (height != capsule->height) capsule->set_height(height);
}

void FPSRigidBodyWalker::Leaning(float dt) {
    if (!allowLeaning) {
        leanAmt = 0.f;
        if (leanCol) leanCol->set_enabled(false);
    } else {
        leanAmt = 0.f;
        const bool canLean = leanDistance > 0.f && eng::time().since_level_load() > 0.5 &&
                             HitPoints() > 0.f && !canRun && !prone && grounded && InputComponent;
        if (canLean) {
            leanFactorAmt = crouched ? crouchLeanAmt : standLeanAmt;
            // The sweep runs sideways from near the middle of the body to the top of the capsule.
            // Anything in the way cancels the lean completely; there is no partial lean.
            const float radius = capsuleCheckRadius * 0.8f;
            const glm::vec3 pos = transform().position();
            leanCheckPos = crouched ? pos : pos + upVec * radius;
            leanCheckPos2 = pos + upVec * std::max(0.f, CapsuleHeight() * 0.5f - radius);
            const float reach = leanDistance * leanFactorAmt;
            // Holding both lean keys cancels out.
            const bool left = InputComponent->leanLeftHold && !InputComponent->leanRightHold;
            const bool right = InputComponent->leanRightHold && !InputComponent->leanLeftHold;
            if (left || right) {
                const glm::vec3 dir = transform().right() * (left ? -1.f : 1.f);
                if (!eng::physics().capsule_cast(leanCheckPos, leanCheckPos2, radius, dir, hit2, reach,
                                                 clipMask, kSolid))
                    leanAmt = left ? -reach : reach;
            }
        }
        // The extra collider is on only while the lean target is more than 0.1 to a side. Its
        // state and height are written only when they differ, to avoid disturbing physics every
        // step.
        if (leanCol) {
            const bool on = std::abs(leanAmt) > 0.1f;
            if (leanCol->enabled() != on) leanCol->set_enabled(on);
            const float h = crouched ? 0.75f : 1.5f;
            if (leanCol->height != h) leanCol->set_height(h);
        }
    }
    leanState = leanAmt != 0.f;
    // leanObj eases towards the target while the sphere collider below jumps there at once.
    // leanVel carries the easing speed from one step to the next.
    leanPos = PlayerMath::SmoothDamp(leanPos, leanAmt, leanVel, 0.1f, dt);
    if (sphereCol && sphereCol->center.x != leanAmt)
        sphereCol->set_center({leanAmt, sphereCol->center.y, sphereCol->center.z});
    if (leanObj) leanObj->transform().local_position.x = leanPos;
}

void FPSRigidBodyWalker::ClimbSwimVertical() {
    // Leaves a jump alone: the velocity written at the end of this method would wipe out its
    // upward push.
    if (!(climbing || swimming) || jumping || !InputComponent) return;
    const float pitch = SmoothMouseLookComponent ? SmoothMouseLookComponent->inputY : 0.f;
    const float moveY = InputComponent->moveY;
    if (moveY <= 0.1f) {
        verticalSpeedAmt = 0.f;
    } else if (swimming) {
        if (!belowWater) {
            // At the surface only a look steeper than 55 degrees down starts a dive. With
            // swimSpeed 4 and a pitch of -60 the result is 1 - 4 * 1.25 = -4; any shallower look
            // stays level.
            verticalSpeedAmt = pitch < -55.f ? 1.f - swimSpeed * std::abs(pitch / 48.f) : 0.f;
        } else {
            const bool bottomNear =
                pitch <= -15.f &&
                eng::physics().raycast(transform().position(), -upVec,
                                       capsuleCastHeight + CapsuleHeight() * 0.5f, clipMask, kSolid);
            // Under water the look steers: with swimSpeed 4, a pitch of 24 rises at 3, a level
            // look at 1, and -12 keeps depth. Looking down with the bottom close gives 0, so the
            // swimmer is not pressed into the floor.
            verticalSpeedAmt =
                bottomNear ? 0.f : std::clamp(swimSpeed * pitch / 48.f + 1.f, -swimSpeed, swimSpeed);
        }
    } else {
        verticalSpeedAmt = std::clamp(climbSpeed * 0.25f * pitch / 48.f + 0.2f, -climbSpeed, climbSpeed);
    }
    glm::vec3 v = rigidbody->velocity();
    v.y = verticalSpeedAmt;
    rigidbody->set_velocity(v);
}

void FPSRigidBodyWalker::Breath() {
    if (FPSPlayerComponent && FPSPlayerComponent->invulnerable) return;
    const float now = Now();
    if (holdingBreath) {
        if (!wasHoldingBreath_) drownStartTime = 0.f; // a fresh dive: the first damage waits the full breath
        // Two thirds into the breath, 10 s of 15, the player counts as drowning. That alone costs
        // nothing; it makes surfacing from here on play the gasp. Damage starts when the full
        // breath is used up and repeats every 1.75 s.
        if (now - diveStartTime > holdBreathDuration / 1.5f) drowning = true;
        if (now - diveStartTime > holdBreathDuration && now > drownStartTime) {
            if (FPSPlayerComponent) FPSPlayerComponent->ApplyDamage(drownDamage, nullptr, false);
            drownStartTime = now + 1.75f;
        }
    } else if (drowning) {
        if (FPSPlayerComponent) PlayAtCamera(FPSPlayerComponent->gasp, 0.75f);
        drowning = false;
    }
    wasHoldingBreath_ = holdingBreath;
}

void FPSRigidBodyWalker::GroundTest() {
    eng::PhysicsWorld& physics = eng::physics();
    // For a standing 2 m body of radius 0.5 the sweep ends 0.9 + 0.45 = 1.35 m below the middle,
    // 0.35 m under the feet. That margin keeps the body grounded on steps and down slopes.
    const bool hit = physics.capsule_cast(p1, p1 + upVec * (capsuleCheckRadius * 0.8f), capsuleCheckRadius,
                                          -upVec, capHit, capsuleCastHeight, clipMask, kSolid);
    // Ladder and water count as ground, so they end a fall and keep the player in control.
    grounded = hit || climbing || swimming;
    const bool below =
        physics.raycast(transform().position(), -upVec, rayHit, rayCastHeight, clipMask, kSolid);
    if (hit) {
        // The ground's own height, for the fall measure: under the body when the ray finds
        // it, else where the sweep touched (the edge of a drop).
        groundLevel = below ? rayHit.point.y : capHit.point.y;
        if (!inWater && FootstepsComponent && capHit.object) {
            FootstepsComponent->onTerrain = false;
            FootstepsComponent->materialType = capHit.object->tag();
            const eng::AssetRef& clip = FootstepsComponent->LandClip(capHit.object->tag(), climbing);
            // A surface with no clip of its own keeps the previous landing sound.
            if (!clip.path.empty()) landfx = clip;
        }
    }
    rayTooSteep = false;
    if (below && !inWater && AngleFromUp(rayHit.normal) > static_cast<float>(slopeLimit)) {
        // The direction is the one HorizontalMotion() worked out last step, or the way the body
        // faces when it stood still. A second ray one radius ahead compares heights, so a steep
        // slope counts as too steep only going up or along it; walking down stays possible.
        glm::vec3 dir = glm::vec3(moveDirection.x, 0.f, moveDirection.z);
        const float len = glm::length(dir);
        dir = len > 1e-4f ? dir / len : transform().forward();
        eng::RaycastHit aheadHit;
        const glm::vec3 from = transform().position() + dir * CapsuleRadius();
        if (physics.raycast(from, -upVec, aheadHit, rayCastHeight, clipMask, kSolid))
            rayTooSteep = aheadHit.point.y >= rayHit.point.y;
    }
}

void FPSRigidBodyWalker::HorizontalMotion() {
    const float now = Now();
    const bool alive = HitPoints() >= 1.f;
    if (!alive || Restarting()) {
        // The dead and the restarting keep their view where it was.
        if (SmoothMouseLookComponent && SmoothMouseLookComponent->enabled())
            SmoothMouseLookComponent->set_enabled(false);
        return;
    }
    // After 0.45 s in the air the input no longer steers, and the body keeps the momentum it has.
    if (!(grounded || climbing || swimming || now - airTime < 0.45f)) return;

    const glm::vec3 local(inputXSmoothed * limitStrafeSpeed, 0.f, inputYSmoothed * limitStrafeSpeed);
    moveDirection = transform().rotation() * local *
                    (speed * speedAmtX * speedAmtY * crouchSpeedAmt * proneSpeedAmt * zoomSpeedAmt);
    // Needs both a steep contact from the last physics step and the ray's verdict, so one odd
    // contact normal does not stop the player. moveDirection is set before this return because
    // GroundTest() needs it to see whether the player has turned downhill.
    if (capsuleTooSteep && rayTooSteep && !climbing && !swimming) return; // too steep to walk up

    const glm::vec3 current = rigidbody->velocity();
    const float cap = static_cast<float>(maxVelocityChange);
    // On a moving platform the walk is relative to it: standing still rides along.
    velocityChange = moveDirection + platformVelocity_ - current;
    // The push is the whole gap between wanted and current velocity, limited per axis. With a
    // limit of 5, turning from -4 to 4 m/s needs 8 and so takes two steps.
    velocityChange.x = std::clamp(velocityChange.x, -cap, cap);
    velocityChange.z = std::clamp(velocityChange.z, -cap, cap);
    // Gravity and jumps own the vertical speed, except on a ladder.
    velocityChange.y = 0.f;
    // Walking forward climbs by where the player looks and takes precedence over the jump and
    // crouch keys, which move at three quarters of climbSpeed. With no input the wanted speed is
    // 0, so the body hangs in place. inputY is set for the keys so that Friction() sees them as
    // movement.
    if (climbing && InputComponent) {
        float wanted = current.y;
        if (InputComponent->moveY > 0.1f) {
            wanted = verticalSpeedAmt;
        } else if (InputComponent->jumpHold) {
            inputY = 1.f;
            wanted = climbSpeed * 0.75f;
        } else if (InputComponent->crouchHold) {
            inputY = -1.f;
            wanted = -climbSpeed * 0.75f;
        } else {
            wanted = 0.f;
        }
        velocityChange.y = wanted - current.y;
    }
    rigidbody->add_force(velocityChange, eng::ForceMode::velocity_change);
}

void FPSRigidBodyWalker::Gravity(float dt) {
    const float now = Now();
    eng::PhysicsWorld& physics = eng::physics();
    if (inWater != wasInWater_) {
        if (inWater) waterEnterTime_ = now;
        wasInWater_ = inWater;
    }
    if (climbing) {
        rigidbody->use_gravity = false;
        return;
    }
    if (!swimming) {
        rigidbody->use_gravity = true;
        // Adds the body's weight a second time on top of the engine's own gravity, which makes
        // jumps and falls snappier. A crouched or prone body on the ground is spared it.
        if (!(crouched || prone) || !grounded) rigidbody->add_force(physics.gravity() * rigidbody->mass);
        return;
    }
    rigidbody->use_gravity = false;
    // For the first 0.2 s after entering the water no vertical swim push is given.
    if (now - waterEnterTime_ < 0.2f || !InputComponent) return;
    float target = 0.f;
    if (InputComponent->jumpHold && belowWater)
        target = 3.f;
    else if (InputComponent->crouchHold)
        target = -3.f;
    else if (belowWater)
        target = -0.2f;
    else if (verticalSpeedAmt < 0.f)
        target = -0.2f; // diving from the surface
    // Eases at 4 per second, so reaching the rising speed of 3 from rest takes 0.75 s. Under water
    // without input the target is a slow sink of 0.2.
    swimmingVerticalSpeed = PlayerMath::MoveTowards(swimmingVerticalSpeed, target, 4.f * dt);
    // Rising with the jump button held must not turn into a leap at the surface: JumpAndLand()
    // refuses until the swimmer is up and has let go of the button.
    if (InputComponent->jumpHold && belowWater && holdingBreath) canWaterJump = false;
    if (!belowWater && !InputComponent->jumpHold) canWaterJump = true;
    // Can be added as a plain speed because ClimbSwimVertical() sets the vertical velocity anew
    // each step while the player is not jumping; otherwise it would build up.
    rigidbody->add_force(upVec * swimmingVerticalSpeed, eng::ForceMode::velocity_change);
}

void FPSRigidBodyWalker::SpeedCap() {
    glm::vec3 v = rigidbody->velocity();
    // Limits upward speed only; falling speed is left alone.
    if (v.y > verticalSpeedLimit) {
        v.y = verticalSpeedLimit;
        rigidbody->set_velocity(v);
    }
}

// ---- contacts ------------------------------------------------------------------------

void FPSRigidBodyWalker::on_collision_enter(const eng::Collision& c) {
    on_collision_stay(c);
}

void FPSRigidBodyWalker::on_collision_stay(const eng::Collision& c) {
    contact_ = true;
    const glm::vec3 pos = transform().position();
    // The height of the capsule's lower sphere centre. Contacts below it are on the rounded bottom
    // and count as floor or slope; higher ones are walls and are skipped.
    const float lowerSphere = pos.y - (CapsuleHeight() * 0.5f - CapsuleRadius());
    const float bottom = pos.y - CapsuleHeight() * 0.5f;
    bool steep = false;
    bool below = false;
    float lowest = 1e9f;
    for (const eng::ContactPoint& p : c.contacts) {
        if (p.point.y >= lowerSphere) continue;
        below = true;
        lowest = std::min(lowest, p.point.y);
        if (!inWater && AngleFromUp(p.normal) > static_cast<float>(slopeLimit)) steep = true;
    }
    if (below) lowpos = lowest;
    // The lowest contact must be within 0.2 m of the very bottom, so touching the edge of
    // something at shin height does not count as standing on a steep slope. fixed_update() clears
    // the flag after using it.
    if (steep && lowest <= bottom + 0.2f) capsuleTooSteep = true;

    // Standing on a moving platform: ride along with it. The body stays a body of its own
    // (a simulated body does not follow its parent's transform); it walks relative to the
    // platform's motion instead, which carries it exactly.
    if (below && !playerParented && c.object)
        if (eng::SceneObject* platform = PlatformOf(c.object)) {
            platform_ = platform;
            // Makes the next step record the platform's position before any speed is derived from
            // it, so an old position is not mistaken for movement.
            platformTracked_ = false;
            playerParented = parentState = true;
        }
}

void FPSRigidBodyWalker::on_collision_exit(const eng::Collision& c) {
    contact_ = false;
    // Losing contact with some other object leaves the ride alone; only the platform being ridden
    // ends it.
    if (playerParented && c.object && PlatformOf(c.object) == platform_.get()) Unparent();
}

// Ends the ride by clearing the link and the flags; the scene hierarchy is not touched, because
// boarding did not change it either.
void FPSRigidBodyWalker::Unparent() {
    if (CameraObj) CameraObj->transform().local_scale = glm::vec3(1.f);
    platform_ = nullptr;
    platformTracked_ = false;
    playerParented = parentState = false;
}

eng::SceneObject* FPSRigidBodyWalker::RidingOn() const {
    return playerParented ? platform_.get() : nullptr;
}
