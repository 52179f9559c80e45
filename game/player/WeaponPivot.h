#pragma once
// The pivot the weapon model hangs from, on the weapon holder. It plays the weapon's jump,
// land and step motions ("WeaponPivotJump", "WeaponPivotLand", "WeaponPivotVert") on its
// animation player when it has one, and carries the deadzone aiming switches: with
// deadzone aiming the weapon turns inside the view up to `maxFreeAimFOV` degrees before the
// camera follows.
#include "engine/core/Component.h"

namespace eng {
class Animation;
}

class FPSPlayer;

class WeaponPivot : public eng::Component {
public:
    bool noDeadzoneAiming = false;
    bool deadzoneLooking = false;
    bool deadzoneZooming = false;
    bool swayLeadingMode = false;
    bool wasDeadzoneZooming = false;
    bool swayLeadingFollowCrosshair = true;
    float verticalSpeed = 1.f;
    float horizontalSpeed = 1.f;
    float swayAmount = 1.f;
    float neutralSpeed = 0.2f;
    float animSpeed = 1.f;
    float maxFreeAimFOV = 15.f; // degrees
    eng::Ref<eng::Animation> animationComponent;
    eng::Ref<FPSPlayer> FPSPlayerComponent;

    int stepAnims = 0; // step motions played, for the scene's own bookkeeping
    int jumpAnims = 0;
    int landAnims = 0;

    void PlayAnim();
    void PlayJumpAnim();
    void PlayLandAnim();
    void ToggleDeadzoneZooming();

    void start() override;
};
