#pragma once
// The player's weapon effects, on the weapon object. The explosion effect moves the
// `explosion` object to the blast and fires its particle bursts; impacts, marks and tracers
// join it with the weapons.
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace eng {
class Collider;
} // namespace eng

class WeaponEffects : public eng::Component {
public:
    eng::Ref<eng::SceneObject> explosion;

    void ExplosionEffect(glm::vec3 position);
    void BulletTracers(glm::vec3 direction, glm::vec3 position, float tracerDist, float tracerDistSwim, bool isPlayer);
    void ImpactEffects(eng::Collider* hitCollider, glm::vec3 point, bool NpcAttack, bool meleeAttack, glm::vec3 normal);
};
