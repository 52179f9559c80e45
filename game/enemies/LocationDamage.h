#pragma once
// A hit zone on one of a character's body-part colliders (layer 13): scales the damage by
// the zone and forwards it to the character's CharacterDamage.
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace eng {
class Transform;
} // namespace eng

class LocationDamage : public eng::Component {
public:
    float damageMultiplier = 1.f;

    void ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos, eng::Transform* attacker,
                     bool isPlayer, bool isExplosion);
};
