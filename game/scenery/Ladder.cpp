/*
 * Sets the walker's climbing flag while its body is inside the trigger and clears it on exit;
 * colliders without a walker are ignored.
 */
#include "game/scenery/Ladder.h"

#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "game/player/FPSRigidBodyWalker.h"

namespace {

const eng::ComponentRegistration<Ladder> reg("Ladder",
                                             [](auto& t) { t.field("playerOn", &Ladder::playerOn); });

} // namespace

void Ladder::on_trigger_enter(eng::Collider& other) {
    on_trigger_stay(other);
}

// Setting the flag on every stay call restores it if other code clears it mid-climb.
void Ladder::on_trigger_stay(eng::Collider& other) {
    if (auto* walker = other.object().get_component<FPSRigidBodyWalker>()) {
        walker->climbing = true;
        playerOn = true;
    }
}

void Ladder::on_trigger_exit(eng::Collider& other) {
    if (auto* walker = other.object().get_component<FPSRigidBodyWalker>()) {
        walker->climbing = false;
        playerOn = false;
    }
}
