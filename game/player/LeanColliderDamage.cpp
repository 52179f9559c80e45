#include "game/player/LeanColliderDamage.h"

#include "engine/core/Reflection.h"

namespace {

const eng::ComponentRegistration<LeanColliderDamage> reg("LeanColliderDamage", [](auto& t) {
    t.op("ApplyDamage", &LeanColliderDamage::ApplyDamage);
});

} // namespace

void LeanColliderDamage::ApplyDamage(float) {}
