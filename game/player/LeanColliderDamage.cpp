/*
 * Passes damage received here on to the FPSPlayer found through the object's parents; when none is
 * found, the hit has no effect.
 */
#include "game/player/LeanColliderDamage.h"

#include "engine/core/Reflection.h"
#include "game/player/FPSPlayer.h"

namespace {

const eng::ComponentRegistration<LeanColliderDamage> reg("LeanColliderDamage", [](auto& t) {
    t.op("ApplyDamage", &LeanColliderDamage::ApplyDamage);
});

} // namespace

void LeanColliderDamage::ApplyDamage(float damage) {
    if (auto* player = object().get_component_in_parent<FPSPlayer>())
        player->ApplyDamage(damage, nullptr, false);
}
