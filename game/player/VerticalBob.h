#pragma once
// The walk's vertical bob and the pace of the footsteps, on the player body. While the
// body moves on the ground a timer advances by `bobbingSpeed` × the larger stick axis per
// second; each cycle (2π) plays one footstep and the weapon's step motion. The camera's
// height above the body (`dampOrg`) follows the walker's eye height plus the bob, smoothed
// with the walker's settling time. Standing still, a slow idle bob replaces it.
#include "engine/core/Component.h"

class FPSRigidBodyWalker;
class Footsteps;
class Ironsights;
class WeaponPivot;

class VerticalBob : public eng::Component {
public:
    float timer = 0, timerRoll = 0;
    float bobbingSpeed = 12.f; // radians per second at full deflection
    float bobbingAmount = 0;   // set every frame by the aiming component
    float rollingAmount = 0, yawingAmount = 0, pitchingAmount = 0;
    float midpoint = 0.9f; // the walker's eye height
    float idleYBob = 0;
    float translateChange = 0, translateChangeRoll = 0, translateChangePitch = 0, translateChangeYaw = 0;
    float waveslice = 0, wavesliceRoll = 0;
    float totalAxes = 0;
    float dampOrg = 0.9f; // the camera's smoothed height above the body
    float dampTo = 0.9f;
    bool doOnce = false;
    float idleBobAmt = 1.f, swimBobAmt = 1.f;
    int steps = 0; // footstep cycles completed

    void start() override;
    void update() override;

private:
    eng::Ref<FPSRigidBodyWalker> walker_;
    eng::Ref<Footsteps> footsteps_;
    eng::Ref<WeaponPivot> pivot_;
    float dampVel_ = 0;
};
