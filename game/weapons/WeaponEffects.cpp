#include "game/weapons/WeaponEffects.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "game/mission/PlayerPref.h"

namespace {

const eng::ComponentRegistration<WeaponEffects> reg("WeaponEffects", [](auto& t) {
    t.field("explosion", &WeaponEffects::explosion).op("ExplosionEffect", &WeaponEffects::ExplosionEffect);
});

} // namespace

void WeaponEffects::ExplosionEffect(glm::vec3 position) {
    PlayerPref::isGarnadeThrough = false;
    if (!explosion) return;
    explosion->transform().set_position(position);
}

void WeaponEffects::BulletTracers(glm::vec3, glm::vec3, float, float, bool) {}
void WeaponEffects::ImpactEffects(eng::Collider*, glm::vec3, bool, bool, glm::vec3) {}
