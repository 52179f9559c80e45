#pragma once
// The view: look input turned into yaw and pitch (degrees) of the main camera, with the
// sensitivity of the settings, or while the scope is up the sensitivity of its zoom level.
// Pitch stays within minimumY..maximumY (±85) with the weapon's pending recoil included;
// yaw wraps freely. The camera eases towards the wanted orientation (`smoothSpeed` per
// 60th of a second) and never rolls. The body's yaw follows the camera's in the walker.
#include "engine/core/Component.h"

#include <glm/gtc/quaternion.hpp>

class InputControl;

class SmoothMouseLook : public eng::Component {
public:
    eng::Ref<InputControl> InputComponent;
    eng::Ref<eng::SceneObject> playerObj;
    float sensitivity = 4.f;
    float sensitivityAmt = 4.f; // the sensitivity in force
    float minimumX = -360.f, maximumX = 360.f;
    float minimumY = -85.f, maximumY = 85.f;
    float rotationX = 0; // accumulated yaw, degrees
    float rotationY = 0; // accumulated pitch, degrees; positive looks up
    glm::quat xQuaternion{1.f, 0.f, 0.f, 0.f};
    glm::quat yQuaternion{1.f, 0.f, 0.f, 0.f};
    float inputY = 0;          // the pitch in force, recoil included
    float horizontalDelta = 0; // yaw change of this frame
    float smoothSpeed = 0.35f;
    float playerMovedTime = -1.f; // a teleport: the camera takes its orientation at once for 0.1 s
    glm::quat originalRotation{1.f, 0.f, 0.f, 0.f};
    float recoilX = 0, recoilY = 0; // view kick still to be folded in, degrees
    bool dzAiming = false;
    bool invertVerticalLook = false;
    bool thirdPerson = false;
    bool tpIdleCamRotate = false;

    // The look sensitivity while the scope is up, by the scope's zoom level.
    static float ScopedSensitivity(int fov, float unchanged);

    void start() override;
    void update() override;
};
