/*
 * Sends a character to a position when the player is inside the volume, then waits for its
 * arrival. on_trigger_stay gives the order and sets `moved`; update watches the distance from then
 * on, turns the character and switches the trigger off. The character's `followed` flag is shared
 * between triggers and marks a move in progress.
 */
#include "game/mission/MoveTrigger.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/AI.h"

#include <glm/geometric.hpp>

namespace {

const eng::ComponentRegistration<MoveTrigger> reg("MoveTrigger", [](auto& t) {
    t.field("npcToMove", &MoveTrigger::npcToMove)
        .field("movePosition", &MoveTrigger::movePosition)
        .field("runToGoal", &MoveTrigger::runToGoal)
        .field("moved", &MoveTrigger::moved)
        .field("rotated", &MoveTrigger::rotated)
        .field("nextMoveTrigger", &MoveTrigger::nextMoveTrigger)
        .field("isStartingTrigger", &MoveTrigger::isStartingTrigger)
        .field("followSnds", &MoveTrigger::followSnds)
        .field("followVol", &MoveTrigger::followVol);
});

constexpr float kTurnSpeed = 10.f;
constexpr float kTurnSeconds = 2.f;

} // namespace

void MoveTrigger::start() {
    if (!isStartingTrigger) set_enabled(false);
    // A character on a scripted route leads the player; the use action no longer makes it follow.
    if (AI* npc = npcToMove.get()) {
        npc->leadPlayer = true;
        npc->followOnUse = false;
    }
}

void MoveTrigger::on_trigger_stay(eng::Collider& other) {
    // Contacts reach a disabled trigger too; only an enabled one acts.
    if (!enabled() || moved || other.body_object().tag() != "Player") return;
    AI* npc = npcToMove.get();
    // A character still on its way for another trigger has `followed` set, so this one holds off.
    // Nothing is marked as done here, and a later contact tries again.
    if (!npc || !npc->enabled() || npc->followed || !movePosition) return;
    npc->GoToPosition(movePosition->transform().position(), runToGoal);
    // The random index below needs at least one entry; with no lines the move goes ahead silently.
    if (!followSnds.empty())
        if (eng::AudioSource* voice = npc->vocalFx.get()) {
            eng::Random& random = eng::random();
            voice->pitch = random.range(0.94f, 1.f);
            voice->spatial_blend = 1.f;
            voice->play_one_shot(
                followSnds[static_cast<size_t>(random.range(0, static_cast<int>(followSnds.size())))],
                followVol);
        }
    // Clearing the flags lets a trigger that has fired before fire again, so a chain may lead back
    // to an earlier one. If the next trigger moves the same character, it still waits for
    // `followed` to clear.
    if (MoveTrigger* next = nextMoveTrigger.get()) {
        next->set_enabled(true);
        next->moved = false;
        next->rotated = false;
    }
    npc->followed = true;
    moved = true;
}

void MoveTrigger::update() {
    if (!moved || rotated || !movePosition) return;
    AI* npc = npcToMove.get();
    if (!npc) return;
    const float distance = glm::distance(movePosition->transform().position(), npc->transform().position());
    // Arrival is judged by the character's own pickNextDestDist: if that were 2, a distance of 2
    // would still be travelling and 1.9 would count as there.
    if (distance >= npc->pickNextDestDist) return;
    if (eng::SceneObject* player = eng::Engine::current().find("FPS Player")) {
        npc->cancelRotate = false;
        npc->RotateTowards(player->transform().position(), kTurnSpeed, kTurnSeconds, false);
    }
    // Releases the character for the next trigger. `moved` stays set, so this trigger remains
    // spent until another one resets it.
    npc->followed = false;
    set_enabled(false);
    rotated = true;
}
