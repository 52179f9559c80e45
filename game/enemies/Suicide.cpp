/*
 * Measures the distance to the target each frame and acts on two thresholds: a warning stage that
 * repeats its pose but shows its notice once, and a blast stage that calls Attack(). Attack() is
 * also registered as an operation, so it can be run without the distance test. The isDead flag
 * joins the two paths: once set, it stops both update() and further attacks.
 */
#include "game/enemies/Suicide.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/enemies/ExplosiveObject.h"
#include "game/mission/ExtraItemADs.h"
#include "game/mission/GP_manager.h"
#include "game/mission/MissionLinks.h"

#include <glm/geometric.hpp>

namespace {

const eng::ComponentRegistration<Suicide> reg("Suicide", [](auto& t) {
    t.field("behavior", &Suicide::behavior)
        .field("Target", &Suicide::Target)
        .field("anim", &Suicide::anim)
        .field("exp_obj", &Suicide::exp_obj)
        .field("is_suiciderNearbyShow", &Suicide::is_suiciderNearbyShow)
        .field("isDead", &Suicide::isDead)
        .field("playerDistance", &Suicide::playerDistance)
        .op("Attack", &Suicide::Attack);
});

constexpr float kWarnDistance = 30.f; // metres
constexpr float kBlastDistance = 3.f; // metres
constexpr int kChargeLayer = 1;
constexpr float kChargeWeight = 0.3f;

} // namespace

void Suicide::start() {
    if (!anim) anim = object().get_component_in_children<eng::Animator>(true);
    if (!Target)
        if (eng::SceneObject* player = eng::Engine::current().find("FPS Player")) Target = player;
    is_suiciderNearbyShow = false;
}

void Suicide::update() {
    if (isDead || !Target) return;
    playerDistance = glm::distance(transform().position(), Target->transform().position());
    // Both limits are exclusive: at exactly 30 m nothing happens yet, and at exactly 3 m the
    // figure warns but does not go off.
    if (playerDistance >= kWarnDistance) return;
    // Layer 1 exists only when the animator has at least two layers, hence the count test.
    if (anim && anim->layer_count() > kChargeLayer) anim->set_layer_weight(kChargeLayer, kChargeWeight);
    if (!is_suiciderNearbyShow) {
        // Set before the notice is looked up, so the lookup is tried once even if the scene has no
        // ExtraItemADs.
        is_suiciderNearbyShow = true;
        if (auto* notices = MissionLinks::OnManager<ExtraItemADs>()) notices->ExtraTextShow_in();
    }
    if (playerDistance < kBlastDistance) {
        Attack();
        object().set_active(false);
    }
}

void Suicide::Attack() {
    if (isDead) return; // it goes off once
    auto* gp = MissionLinks::OnManager<GP_manager>();
    // Without a mission manager isDead stays false, so a later call can still go off.
    if (!gp) return;
    gp->Timeover(transform().position());
    isDead = true;
}
