#pragma once
// A character's health and death, on the character's root object (layer 13). Every damage
// source calls ApplyDamage directly; body-part colliders forward here through LocationDamage.
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace eng {
class Transform;
class Rigidbody;
} // namespace eng

class CharacterDamage : public eng::Component {
public:
    float hitPoints = 100.f;

    void ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos, eng::Transform* attacker,
                     bool isPlayer, bool isExplosion, eng::Rigidbody* hitBody = nullptr, float bodyForce = 0.f);
};
