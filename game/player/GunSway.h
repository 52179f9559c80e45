#pragma once
// The weapon's lag behind fast turns, on the weapon holder: the camera's pitch and yaw
// changes of the frame, scaled and clamped, become the aiming component's `raise` and
// `side` offsets (smaller while aiming, smaller still while sprinting).
#include "engine/core/Component.h"

class Ironsights;
class FPSPlayer;
class FPSRigidBodyWalker;
class SmoothMouseLook;
class InputControl;

class GunSway : public eng::Component {
public:
    float dampSpeed = 0.001f;
    float swingAmt = 0.035f;
    float swingSpeed = 9.f;
    float gunBobRoll = 10.f;
    float gunBobYaw = 16.f;
    float swayAmount = 1.f;
    float swayVal = 1.f;
    float rollSwayAmount = 1.f;
    float walkBobYawAmount = 1.f, walkBobRollAmount = 1.f;
    float sprintBobYawAmount = 1.f, sprintBobRollAmount = 1.f;
    bool dzAiming = false;
    float rollSpeed = 0;

    void start() override;
    void update() override;

private:
    eng::Ref<Ironsights> sights_;
    eng::Ref<FPSPlayer> player_;
    eng::Ref<FPSRigidBodyWalker> walker_;
    eng::Ref<SmoothMouseLook> look_;
    eng::Ref<InputControl> input_;
    float lastPitch_ = 0, lastYaw_ = 0;
    float heldUntil_ = -1.f;
    bool primed_ = false;
};
