#include "game/mission/MoveTrigger.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/AI.h"

#include <glm/geometric.hpp>
#include <type_traits>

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

// What a trigger asks of the character's behaviour. A behaviour without one of these
// members simply does not take part in that step.
template <class A>
void Lead(A& ai) {
    if constexpr (requires { ai.leadPlayer = true; }) ai.leadPlayer = true;
    if constexpr (requires { ai.followOnUse = false; }) ai.followOnUse = false;
}

template <class A>
bool Followed(const A& ai) {
    if constexpr (requires { bool(ai.followed); }) return ai.followed;
    return false;
}

template <class A>
void SetFollowed(A& ai, bool on) {
    if constexpr (requires { ai.followed = on; }) ai.followed = on;
}

template <class A>
bool MoveOrdered(A& ai, glm::vec3 to, bool run) {
    if constexpr (requires { ai.GoToPosition(to, run); }) {
        ai.GoToPosition(to, run);
        return true;
    }
    return false;
}

template <class A>
float ArrivalRadius(const A& ai) {
    if constexpr (requires { float(ai.pickNextDestDist); }) return ai.pickNextDestDist;
    return 2.5f;
}

template <class A>
void TurnTo(A& ai, glm::vec3 at) {
    if constexpr (requires { ai.cancelRotate = false; }) ai.cancelRotate = false;
    if constexpr (requires { ai.RotateTowards(at, kTurnSpeed, kTurnSeconds, false); }) {
        using R = decltype(ai.RotateTowards(at, kTurnSpeed, kTurnSeconds, false));
        if constexpr (std::is_same_v<R, eng::Routine>)
            ai.start_routine("RotateTowards", ai.RotateTowards(at, kTurnSpeed, kTurnSeconds, false));
        else
            ai.RotateTowards(at, kTurnSpeed, kTurnSeconds, false);
    }
}

template <class A>
eng::AudioSource* Voice(A& ai) {
    if constexpr (requires { ai.vocalFx.get(); })
        return ai.vocalFx.get();
    else if constexpr (requires { static_cast<eng::AudioSource*>(ai.vocalFx); })
        return ai.vocalFx;
    return nullptr;
}

eng::SceneObject& Owner(eng::Collider& c) {
    eng::Rigidbody* body = c.attached_rigidbody();
    return body ? body->object() : c.object();
}

} // namespace

void MoveTrigger::start() {
    if (!isStartingTrigger) set_enabled(false);
    if (npcToMove) Lead(*npcToMove);
}

void MoveTrigger::on_trigger_stay(eng::Collider& other) {
    // Contacts reach a disabled trigger too; only an enabled one acts.
    if (!enabled() || moved || Owner(other).tag() != "Player") return;
    AI* npc = npcToMove.get();
    if (!npc || !npc->enabled() || Followed(*npc) || !movePosition) return;
    if (!MoveOrdered(*npc, movePosition->transform().position(), runToGoal)) return;
    if (!followSnds.empty())
        if (eng::AudioSource* voice = Voice(*npc)) {
            eng::Random& random = eng::random();
            voice->pitch = random.range(0.94f, 1.f);
            voice->spatial_blend = 1.f;
            voice->play_one_shot(
                followSnds[static_cast<size_t>(random.range(0, static_cast<int>(followSnds.size())))],
                followVol);
        }
    if (MoveTrigger* next = nextMoveTrigger.get()) {
        next->set_enabled(true);
        next->moved = false;
        next->rotated = false;
    }
    SetFollowed(*npc, true);
    moved = true;
}

void MoveTrigger::update() {
    if (!moved || rotated || !movePosition) return;
    AI* npc = npcToMove.get();
    if (!npc) return;
    const float distance = glm::distance(movePosition->transform().position(), npc->transform().position());
    if (distance >= ArrivalRadius(*npc)) return;
    if (eng::SceneObject* player = eng::Engine::current().find("FPS Player"))
        TurnTo(*npc, player->transform().position());
    SetFollowed(*npc, false);
    set_enabled(false);
    rotated = true;
}
