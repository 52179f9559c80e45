#include "game/enemies/CharacterDamage.h"

#include "engine/core/Reflection.h"

namespace {

const eng::ComponentRegistration<CharacterDamage> reg("CharacterDamage", [](auto& t) {
    t.field("hitPoints", &CharacterDamage::hitPoints);
});

} // namespace

void CharacterDamage::ApplyDamage(float damage, glm::vec3, glm::vec3, eng::Transform*, bool, bool, eng::Rigidbody*,
                                  float) {
    hitPoints -= damage;
}
