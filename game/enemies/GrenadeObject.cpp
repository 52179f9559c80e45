/*
 * Times a grenade's fuse and sets its upgraded strength on the explosive beside it. awake saves
 * the configured damage and force, on_enable computes from those saved values and restarts the
 * clock, and update triggers the explosive when the time is up. Without an ExplosiveObject nothing
 * is scaled or triggered.
 */
#include "game/enemies/GrenadeObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/store/ProfileStore.h"
#include "game/enemies/ExplosiveObject.h"
#include "game/mission/PlayerPref.h"
#include "game/weapons/WeaponBehavior.h"

#include <cmath>

namespace {

const eng::ComponentRegistration<GrenadeObject> reg("GrenadeObject", [](auto& t) {
    t.field("fuseTimeAmt", &GrenadeObject::fuseTimeAmt)
        .field("startTime", &GrenadeObject::startTime)
        .field("ExplosiveObjectComponent", &GrenadeObject::ExplosiveObjectComponent)
        .field("WeaponBehaviorComponent", &GrenadeObject::WeaponBehaviorComponent);
});

// value × (1 + 0.1 × level), whole part; worked in tenths so 200 at level 2 is 240, not 239.
float Upgraded(float value, int level) {
    return static_cast<float>(std::trunc(static_cast<double>(value) * (10 + level) / 10.0));
}

} // namespace

void GrenadeObject::awake() {
    if (!ExplosiveObjectComponent) ExplosiveObjectComponent = get_component<ExplosiveObject>();
    if (ExplosiveObjectComponent) {
        // Must be read before on_enable overwrites the explosive's fields; otherwise an upgraded
        // value would become the base.
        baseDamage_ = ExplosiveObjectComponent->explosionDamage;
        baseForce_ = ExplosiveObjectComponent->blastForce;
    }
}

void GrenadeObject::on_enable() {
    startTime = static_cast<float>(eng::time().now);
    ExplosiveObject* explosive = ExplosiveObjectComponent.get();
    if (!explosive) return;
    // From the configured strength each time, so a pooled grenade thrown again is not
    // upgraded twice.
    const int level = eng::Engine::current().store().get_int(ProfileKey::upgradegrenade);
    explosive->explosionDamage = Upgraded(baseDamage_, level);
    // The fraction is cut, not rounded: a force of 15 at level 1 gives 16.5 and is stored as 16.
    explosive->blastForce = Upgraded(baseForce_, level);
}

void GrenadeObject::update() {
    ExplosiveObject* explosive = ExplosiveObjectComponent.get();
    // A shot or another blast may have set it off before the fuse ends, and the flag also stops
    // the fuse from hitting again during the explosive's delay.
    if (!explosive || explosive->detonated) return;
    if (eng::time().now - startTime < fuseTimeAmt) return;
    // One more than what is left: 100 hit points end at -1, below the threshold of 0 whatever
    // damage came before.
    explosive->ApplyDamage(explosive->hitPoints + 1.f);
}
