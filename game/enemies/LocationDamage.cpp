#include "game/enemies/LocationDamage.h"

#include "engine/core/Reflection.h"

namespace {

const eng::ComponentRegistration<LocationDamage> reg("LocationDamage", [](auto& t) {
    t.field("damageMultiplier", &LocationDamage::damageMultiplier);
});

} // namespace

void LocationDamage::ApplyDamage(float, glm::vec3, glm::vec3, eng::Transform*, bool, bool) {}
