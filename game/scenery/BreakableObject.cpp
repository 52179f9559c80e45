#include "game/scenery/BreakableObject.h"

#include "engine/core/Reflection.h"

namespace {

const eng::ComponentRegistration<BreakableObject> reg("BreakableObject", [](auto& t) {
    t.field("hitPoints", &BreakableObject::hitPoints).op("ApplyDamage", &BreakableObject::ApplyDamage);
});

} // namespace

void BreakableObject::ApplyDamage(float damage) { hitPoints -= damage; }
