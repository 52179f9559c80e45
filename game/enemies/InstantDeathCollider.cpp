/*
 * Kills the player or deactivates any other object with a rigidbody on entering the trigger;
 * colliders without a body, such as fixed scenery, are ignored unless tagged as the player.
 */
#include "game/enemies/InstantDeathCollider.h"

#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/FPSPlayer.h"

namespace {

const eng::ComponentRegistration<InstantDeathCollider> reg("InstantDeathCollider", [](auto&) {});

} // namespace

void InstantDeathCollider::awake() {
    // An existing collider is left as it is, including its trigger setting.
    if (get_component<eng::Collider>()) return;
    object().add_component<eng::BoxCollider>()->set_is_trigger(true);
}

void InstantDeathCollider::on_trigger_enter(eng::Collider& other) {
    eng::Rigidbody* body = other.attached_rigidbody();
    eng::SceneObject& who = other.body_object();
    if (who.tag() == "Player") {
        // One point more than full health, so the damage exceeds the player's hit points even when
        // unhurt.
        if (auto* player = who.get_component<FPSPlayer>())
            player->ApplyDamage(player->maximumHitPoints + 1.f);
    } else if (body) {
        who.set_active(false);
    }
}
