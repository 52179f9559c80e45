#pragma once
// The main camera's link to the player: enemies, pickups, offers and the mission manager
// reach the player body and the weapon holder through `playerObj` and `weaponObj`.
//
// Every frame (after the movement of the frame) it places the camera: at the body's eye
// point (the vertical bob's smoothed height above the body), shifted sideways by the
// smoothed lean, eased by critically damped smoothing whose time grows to `camSmoothSpeed`.
// It runs the landing dip (`landValue` falls by `landAmt` per second for the first half of
// `landTime`, then rises back; the weapon dips by `landValue` / 96, / 192 while aiming) and,
// with `allowThirdPerson`, the third-person view that "Toggle Camera" switches: an orbit
// behind the body between `minZoom` and `maxZoom` metres that a sphere keeps out of walls.
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

class FPSRigidBodyWalker;
class FPSPlayer;
class InputControl;
class Ironsights;
class SmoothMouseLook;
class VerticalBob;
class HorizontalBob;

class CameraControl : public eng::Component {
public:
    eng::Ref<eng::SceneObject> playerObj;
    eng::Ref<eng::SceneObject> weaponObj;
    eng::Ref<eng::SceneObject> gun; // the weapon in hand, set by the inventory

    float returnSpeedAmt = 4.f;
    float landTime = 0.35f; // seconds
    float landAmt = 20.f;   // per second
    bool allowThirdPerson = true;
    float camSmoothSpeed = 0.075f; // seconds
    float horizontalRotateSpeed = 5.f;
    float verticalRotateSpeed = 5.f;
    float minZoom = 1.45f, maxZoom = 10.f; // third-person distance, metres
    float verticalMin = -25.f, verticalMax = 85.f;
    float sphereSizeTpCol = 0.3f;
    float rayTestPadding = -0.5f;
    float fpZoomHeadHeight = 1.27f;
    float tpModeSwitchZoomDist = 0.65f;

    bool landState = false;
    float landStartTime = 0;
    float landElapsedTime = 0;
    float landValue = 0;
    float gunDown = 0;
    bool thirdPersonActive = false;
    bool rotating = false;    // the view is turning between first and third person
    float movingTime = -10.f; // when the player was last moved by a scripted teleport
    float zoomDistance = 0;   // third-person distance in force
    float currentDistance = 0;
    float lerpSpeedAmt = 0;

    void start() override;
    void late_update() override;

private:
    void LandingDip();
    eng::Ref<FPSRigidBodyWalker> walker_;
    eng::Ref<FPSPlayer> player_;
    eng::Ref<InputControl> input_;
    eng::Ref<Ironsights> sights_;
    eng::Ref<SmoothMouseLook> look_;
    eng::Ref<VerticalBob> vbob_;
    glm::vec3 camPos_{0.f};
    glm::vec3 camVel_{0.f};
    float rotateEnd_ = 0;
    bool placed_ = false;
};
