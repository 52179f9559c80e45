#include "game/enemies/MineExplosion.h"

#include "engine/core/Reflection.h"

namespace {

const eng::ComponentRegistration<MineExplosion> reg("MineExplosion", [](auto& t) {
    t.field("detonated", &MineExplosion::detonated).op("ApplyDamage", &MineExplosion::ApplyDamage);
});

} // namespace

void MineExplosion::ApplyDamage(float) { detonated = true; }
