#pragma once
// The player's inputs for one frame: every named button and axis of the controls read into
// flat fields (`…Hold` held, `…Press` went down this frame, axes -1..1) that every other
// player part reads. Stick vectors lose a dead zone and are rescaled so travel restarts at
// 0 just outside it; the movement stick is then multiplied by 5, so an axis is at full value
// at a fifth of the conditioned travel, and the stick at 96 % of its rim holds sprint.
//
// It also runs the auto-fire aid: while the camera's forward ray meets an enemy (its root
// object is named "Enemy", "MachineGun" or "Suicider") the crosshair turns red and, with
// automatic firing on and a weapon other than "Sniper" or "Knife" in hand, the trigger is
// held for the player.
#include "engine/core/Component.h"

#include <glm/vec2.hpp>

namespace eng {
class Camera;
}

class FPSPlayer;
class GP_manager;

class InputControl : public eng::Component {
public:
    eng::Ref<FPSPlayer> FPSPlayerComponent;
    bool fireHold = false, firePress = false;
    bool reloadPress = false, fireModePress = false;
    bool jumpHold = false, jumpPress = false;
    bool crouchHold = false, proneHold = false;
    bool sprintHold = false;
    bool zoomHold = false, zoomPress = false;
    bool leanLeftHold = false, leanRightHold = false;
    bool useHold = false, usePress = false, usePressUp = false;
    bool toggleCameraHold = false, toggleCameraDown = false;
    bool grenadeHold = false;
    bool deadzonePress = false, meleePress = false, flashlightPress = false, holsterPress = false;
    bool dropPress = false, bulletTimePress = false;
    bool moveHold = false, movePress = false, throwHold = false;
    bool helpPress = false, menuPress = false, pausePress = false;
    bool selectNextPress = false, selectPrevPress = false, selectGrenPress = false;
    bool selectWeap1Press = false, selectWeap2Press = false, selectWeap3Press = false,
         selectWeap4Press = false;
    bool selectWeap5Press = false, selectWeap6Press = false, selectWeap7Press = false,
         selectWeap8Press = false;
    bool selectWeap9Press = false, selectWeap0Press = false;
    float mouseWheel = 0;
    bool leftHold = false, rightHold = false, forwardHold = false, backHold = false;
    float moveXButton = 0, moveYButton = 0;
    float deadzone = 0.15f;
    glm::vec2 moveInput{0.f}, lookInput{0.f};
    float moveX = 0, moveY = 0;
    float lookX = 0, lookY = 0;
    bool xboxDpadLeftHold = false, xboxDpadRightHold = false, xboxDpadUpHold = false,
         xboxDpadDownHold = false;
    bool xboxDpadLeftPress = false, xboxDpadRightPress = false, xboxDpadUpPress = false,
         xboxDpadDownPress = false;
    bool xbdpLstate = false, xbdpRstate = false, xbdpUstate = false, xbdpDstate = false;
    eng::Ref<GP_manager> Ob_GPmanaer;
    int range = 500;                  // auto-fire reach, metres
    eng::Ref<eng::Camera> mainCamera; // the auto-fire ray's camera; the main camera when unset
    bool wait = true;                 // `pickup` may act

    // On-screen control wiring.
    void pickup();
    void smalldelay();
    void ordalay();
    void delayfirefalse();
    void delyfiretrue();
    void grenadethrougDelay();
    // A quadratic response for stick look: smoothed frame time × 60 × input × |input|.
    float AccelerateInput(float input) const;

    // The dead zone and rescaling of one stick vector.
    static glm::vec2 Condition(glm::vec2 v, float deadzone);

    void start() override;
    void update() override;

private:
    void ReadInputs();
    void AutoFireAid();
};
