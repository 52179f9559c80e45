/*
 * Runs a hostage as a small state machine keyed by the string `behavior`. Rescue_hostage counts
 * deaths and writes the state that starts the run; update reads the string each frame, gives the
 * matching movement and animation orders, then puts it back to "default". Die sets isDead, after
 * which update does nothing, and schedules both the end of the mission and the removal of the
 * object.
 */
#include "game/mission/Hostage.h"

#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/mission/GP_manager.h"
#include "game/mission/MissionLinks.h"

#include <glm/geometric.hpp>

namespace {

const eng::ComponentRegistration<Hostage> reg("Hostage", [](auto& t) {
    t.field("agent", &Hostage::agent)
        .field("behavior", &Hostage::behavior)
        .field("Target", &Hostage::Target)
        .field("Player", &Hostage::Player)
        .field("anim", &Hostage::anim)
        .field("isDead", &Hostage::isDead)
        .field("Ob_GPmanaer", &Hostage::Ob_GPmanaer)
        .field("playerDistance", &Hostage::playerDistance)
        .field("TargetDistance", &Hostage::TargetDistance)
        .field("RescueAfterKillEnemies", &Hostage::RescueAfterKillEnemies)
        .field("KillEnemies", &Hostage::KillEnemies)
        .op("Die", &Hostage::Die)
        .op("Rescue_hostage", &Hostage::Rescue_hostage)
        .op("ShowWindowGameover", &Hostage::ShowWindowGameover);
});

constexpr float kSafeDistance = 1.f;  // metres from the safe spot that count as there
constexpr float kGameOverDelay = 2.f; // seconds after the fatal shot
constexpr float kRemovalDelay = 10.f; // seconds after death
constexpr int kBoundLayer = 1;        // the animator layer that holds the hands tied

} // namespace

void Hostage::start() {
    if (!agent) agent = get_component<eng::NavMeshAgent>();
    if (!anim) anim = object().get_component_in_children<eng::Animator>(true);
    if (!Player)
        if (eng::SceneObject* body = eng::Engine::current().find("FPS Player")) Player = body;
    Ob_GPmanaer = MissionLinks::OnAppliedManager<GP_manager>();
    // Layers count from 0, so layer 1 exists only when the count is at least 2.
    if (anim && anim->layer_count() > kBoundLayer) anim->set_layer_weight(kBoundLayer, 1.f);
}

void Hostage::update() {
    if (isDead) return;
    const glm::vec3 here = transform().position();
    if (Player) playerDistance = glm::distance(here, Player->transform().position());
    if (Target) {
        TargetDistance = glm::distance(here, Target->transform().position());
        // Tested before the branches below, so arrival overrides a "Fredom" written since the last
        // frame. This repeats on each frame within range, and PlayOnce keeps Idle from restarting.
        if (TargetDistance <= kSafeDistance) behavior = "ReachToTargetPosition";
    }
    if (behavior == "Fredom") {
        if (agent && Target) agent->set_destination(Target->transform().position());
        PlayOnce("Run");
        behavior = "default";
    } else if (behavior == "ReachToTargetPosition") {
        PlayOnce("Idle");
        behavior = "default";
        if (agent) agent->stop();
    }
}

void Hostage::PlayOnce(const char* state) {
    if (anim && !anim->is_in_state(state)) anim->play(state);
}

void Hostage::Rescue_hostage() {
    ++KillEnemies;
    // With the default of 2, the first death leaves the count at 1 and the second frees the
    // hostage. A third writes "Fredom" again, which renews the run order unless the hostage is
    // already at its spot.
    if (KillEnemies >= RescueAfterKillEnemies) behavior = "Fredom";
}

void Hostage::Die() {
    if (isDead) return;
    // Set before anything is scheduled, so a second fatal call returns above and cannot queue
    // another game over.
    isDead = true;
    if (agent) agent->stop();
    if (anim) anim->play("Death");
    // Keep this delay longer than the game-over delay: the pending call belongs to this component,
    // which goes with the object.
    object().scene().destroy(object(), kRemovalDelay);
    invoke("ShowWindowGameover", kGameOverDelay);
}

void Hostage::ShowWindowGameover() {
    if (Ob_GPmanaer) Ob_GPmanaer->GameOver();
}
