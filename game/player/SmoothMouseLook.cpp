/*
 * Turns look input into yaw and pitch and eases this object's rotation towards them each frame.
 * start() finds the input through the main camera's CameraControl and takes the parent's rotation
 * as the base of the view. update() picks the sensitivity, adds the input to rotationX and
 * rotationY, settles the recoil and the limits, then builds the orientation from each angle plus
 * its recoil.
 */
#include "game/player/SmoothMouseLook.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/mission/PlayerPref.h"
#include "game/player/CameraControl.h"
#include "game/player/InputControl.h"
#include "game/player/PlayerMath.h"

#include <algorithm>
#include <cmath>

namespace {

const eng::ComponentRegistration<SmoothMouseLook> reg("SmoothMouseLook", [](auto& t) {
    t.field("InputComponent", &SmoothMouseLook::InputComponent)
        .field("playerObj", &SmoothMouseLook::playerObj)
        .field("sensitivity", &SmoothMouseLook::sensitivity)
        .field("sensitivityAmt", &SmoothMouseLook::sensitivityAmt)
        .field("minimumX", &SmoothMouseLook::minimumX)
        .field("maximumX", &SmoothMouseLook::maximumX)
        .field("minimumY", &SmoothMouseLook::minimumY)
        .field("maximumY", &SmoothMouseLook::maximumY)
        .field("rotationX", &SmoothMouseLook::rotationX)
        .field("rotationY", &SmoothMouseLook::rotationY)
        .field("inputY", &SmoothMouseLook::inputY)
        .field("horizontalDelta", &SmoothMouseLook::horizontalDelta)
        .field("smoothSpeed", &SmoothMouseLook::smoothSpeed)
        .field("playerMovedTime", &SmoothMouseLook::playerMovedTime)
        .field("recoilX", &SmoothMouseLook::recoilX)
        .field("recoilY", &SmoothMouseLook::recoilY)
        .field("dzAiming", &SmoothMouseLook::dzAiming)
        .field("invertVerticalLook", &SmoothMouseLook::invertVerticalLook)
        .field("thirdPerson", &SmoothMouseLook::thirdPerson)
        .field("tpIdleCamRotate", &SmoothMouseLook::tpIdleCamRotate);
});

// fmod keeps the sign, so 370 becomes 10 and -370 becomes -10, and the result fits the default yaw
// limits of ±360.
float WrapAngle(float a) {
    return std::fmod(a, 360.f);
}

// The orientation with its roll taken out: the same forward direction, level sideways.
glm::quat WithoutRoll(glm::quat q) {
    const glm::vec3 forward = q * glm::vec3(0, 0, 1);
    const float yaw = std::atan2(forward.x, forward.z);
    // Rounding can push the component slightly past 1, where asin gives NaN.
    const float pitch = std::asin(std::clamp(forward.y, -1.f, 1.f)); // up is positive
    // A positive turn about +X tips forward downwards, hence the minus sign.
    return glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(-pitch, glm::vec3(1, 0, 0));
}

} // namespace

// The first matching step wins, so a fov of 10 gives 0.3. Above 25 the caller's value comes back;
// update() passes the sensitivity already in force, so that one simply carries on.
float SmoothMouseLook::ScopedSensitivity(int fov, float unchanged) {
    if (fov < 5) return 0.1f;
    if (fov <= 8) return 0.2f;
    if (fov <= 13) return 0.3f;
    if (fov == 14) return 0.4f;
    if (fov == 15) return 0.5f;
    if (fov == 16) return 0.6f;
    if (fov <= 18) return 0.7f;
    if (fov <= 21) return 0.8f;
    if (fov <= 24) return 0.9f;
    if (fov == 25) return 1.0f;
    return unchanged;
}

void SmoothMouseLook::start() {
    if (eng::Camera* cam = eng::Camera::main())
        if (auto* control = cam->get_component<CameraControl>()) playerObj = control->playerObj;
    if (playerObj) InputComponent = playerObj->get_component<InputControl>();
    if (auto* body = get_component<eng::Rigidbody>()) body->freeze_rotation = true;
    if (eng::SceneObject* parent = object().parent()) originalRotation = parent->transform().rotation();
    sensitivityAmt = sensitivity;
}

void SmoothMouseLook::update() {
    const eng::Time& time = eng::time();
    // Besides holding the view while paused, this guards the division by time.scale in the easing
    // factor.
    if (time.scale <= 0.f) return;

    if (!PlayerPref::IsZoom)
        sensitivityAmt = sensitivity + PlayerPref::Sensitivity;
    else
        sensitivityAmt = ScopedSensitivity(PlayerPref::Fov, sensitivityAmt);

    const float lookX = InputComponent ? InputComponent->lookX : 0.f;
    const float lookY = InputComponent ? InputComponent->lookY : 0.f;
    // Kept from before the input so that horizontalDelta covers the whole change of this frame.
    const float previousX = rotationX;
    if (time.smooth_delta > 0.f) {
        if (!dzAiming) {
            rotationX += lookX * sensitivityAmt * time.scale;
            const float pitch = lookY * sensitivityAmt * time.scale;
            rotationY += invertVerticalLook ? -pitch : pitch;
        }
    }

    // Recoil already pushing against a limit is folded into the view, so the limit holds.
    if (maximumY - lookY * sensitivityAmt * time.scale < recoilY) {
        rotationY += recoilY;
        recoilY = 0;
    }
    if (maximumX - lookX * sensitivityAmt * time.scale < recoilX) {
        rotationX += recoilX;
        recoilX = 0;
    }

    rotationX = std::clamp(WrapAngle(rotationX), minimumX, maximumX);
    // The limits shift by the recoil so that the sum stays in range: with recoilY at 5 and a
    // maximum of 85, rotationY stops at 80.
    rotationY = std::clamp(WrapAngle(rotationY), minimumY - recoilY, maximumY - recoilY);
    inputY = rotationY + recoilY;

    xQuaternion = glm::angleAxis(glm::radians(rotationX + recoilX), glm::vec3(0, 1, 0));
    yQuaternion = glm::angleAxis(glm::radians(rotationY + recoilY), glm::vec3(-1, 0, 0));
    // The shortest signed difference hides the wrap: going from 359 to 1 counts as 2 degrees, not
    // -358.
    horizontalDelta = PlayerMath::DeltaAngle(previousX, rotationX);

    // In third person the angles above stay current, but this transform is left alone.
    if (thirdPerson) return;
    const glm::quat target = originalRotation * xQuaternion * yQuaternion;
    eng::Transform& tr = transform();
    glm::quat next;
    if (static_cast<float>(time.now) < playerMovedTime + 0.1f) {
        next = target;
    } else {
        // With smoothSpeed 0.35 at normal time scale, a frame of 1/60 s covers 0.35 of the
        // remaining turn and one of 1/30 s covers 0.7. The clamp stops a long frame from passing
        // the target.
        const float factor = std::clamp(smoothSpeed * time.smooth_delta * 60.f / time.scale, 0.f, 1.f);
        next = glm::slerp(tr.rotation(), target, factor);
    }
    // A slerp between two level orientations can pass through tilted ones, so the roll is removed
    // after blending.
    tr.set_rotation(WithoutRoll(glm::normalize(next)));
}
