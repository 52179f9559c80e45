/*
 * Deals repeated damage from inside a trigger, choosing the receiver on each stay event: the
 * player by the tag of the touched body object, characters by the layer of the touched collider.
 * One timestamp gates both branches, and it moves forward only after a hit was delivered, so a
 * touch that finds no receiver costs no waiting time.
 */
#include "game/enemies/DamageZone.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/Blast.h"
#include "game/enemies/CharacterDamage.h"
#include "game/player/FPSPlayer.h"

namespace {

const eng::ComponentRegistration<DamageZone> reg("DamageZone", [](auto& t) {
    t.field("damage", &DamageZone::damage)
        .field("delay", &DamageZone::delay)
        .field("damageTime", &DamageZone::damageTime)
        .field("FPSPlayerComponent", &DamageZone::FPSPlayerComponent);
});

} // namespace

void DamageZone::on_trigger_stay(eng::Collider& other) {
    const float now = static_cast<float>(eng::time().now);
    if (now < damageTime) return;
    eng::SceneObject& who = other.body_object();
    if (who.tag() == "Player") {
        if (!FPSPlayerComponent) FPSPlayerComponent = who.get_component<FPSPlayer>();
        if (!FPSPlayerComponent) return;
        FPSPlayerComponent->ApplyDamage(damage);
    } else if (other.object().layer() == Blast::CharacterLayer) {
        // The component may sit on the touched collider's own object or on its body object, so
        // both are tried.
        auto* character = other.get_component<CharacterDamage>();
        if (!character) character = who.get_component<CharacterDamage>();
        if (!character) return;
        character->ApplyDamage(damage, glm::vec3(0.f), transform().position(), nullptr, false, false);
    } else {
        return;
    }
    // With the default delay of 1.75, a hit at 10.0 blocks the next one until 11.75.
    damageTime = now + delay;
}
