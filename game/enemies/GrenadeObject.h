#pragma once
// The fuse of a thrown grenade, beside the grenade's ExplosiveObject. The fuse starts when
// the grenade is enabled (thrown, or lent out again by the pool); `fuseTimeAmt` seconds of
// game time later it deals the explosive more than its hit points, which detonates it once.
//
// The grenade's strength follows the grenade upgrade bought in the item store: at enable the
// explosive's blast damage and force become their configured values × (1 + 0.1 × level),
// whole parts, as the grenade weapon's own upgrade reads.
#include "engine/core/Component.h"

class ExplosiveObject;
class WeaponBehavior;

class GrenadeObject : public eng::Component {
public:
    float fuseTimeAmt = 0.f; // seconds
    float startTime = 0.f;   // game time the grenade was enabled
    eng::Ref<ExplosiveObject> ExplosiveObjectComponent;
    eng::Ref<WeaponBehavior> WeaponBehaviorComponent;

    void awake() override;
    void on_enable() override;
    void update() override;

private:
    float baseDamage_ = 0.f;
    float baseForce_ = 0.f;
};
