#include "game/enemies/ExplosiveObject.h"

#include "engine/core/Reflection.h"

namespace {

const eng::ComponentRegistration<ExplosiveObject> reg("ExplosiveObject", [](auto& t) {
    t.field("hitPoints", &ExplosiveObject::hitPoints).op("ApplyDamage", &ExplosiveObject::ApplyDamage);
});

} // namespace

void ExplosiveObject::ApplyDamage(float damage) { hitPoints -= damage; }
