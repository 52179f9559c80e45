#pragma once
// The walk's sideways bob of the weapon, on the player body: a timer that advances while
// the body moves on the ground, giving a sideways offset of sin(timer) × `bobbingAmount`.
#include "engine/core/Component.h"

class FPSRigidBodyWalker;

class HorizontalBob : public eng::Component {
public:
    float timer = 0;
    float bobbingSpeed = 6.f;
    float bobbingAmount = 0;
    float translateChange = 0;
    float waveslice = 0;
    float totalAxes = 0;
    float dampOrg = 0;
    float dampTo = 0;

    void start() override;
    void update() override;

private:
    eng::Ref<FPSRigidBodyWalker> walker_;
    float dampVel_ = 0;
};
