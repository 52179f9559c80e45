/*
 * Measures the distance from the main camera to this object on each update and switches the health
 * bar object by it. The camera is looked up once at start; without it update returns at once and
 * the bar keeps its state.
 */
#include "game/enemies/EnemyVisible.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"

#include <glm/geometric.hpp>

namespace {

const eng::ComponentRegistration<EnemyVisible> reg("EnemyVisible", [](auto& t) {
    t.field("Target", &EnemyVisible::Target)
        .field("HealthBar", &EnemyVisible::HealthBar)
        .field("mainCamera", &EnemyVisible::mainCamera)
        .field("isEnemyVisible", &EnemyVisible::isEnemyVisible)
        .field("playerDistance", &EnemyVisible::playerDistance);
});

} // namespace

void EnemyVisible::start() {
    Target = &object();
    if (eng::SceneObject* cam = eng::Engine::current().find("Main Camera"))
        mainCamera = cam->get_component<eng::Camera>();
}

void EnemyVisible::update() {
    if (!mainCamera) return;
    playerDistance = glm::distance(mainCamera->object().transform().position(), transform().position());
    if (!HealthBar) return;
    // Strictly less, so at exactly 15 the bar is hidden. set_active is called only when the state
    // has to change.
    const bool near = playerDistance < 15.f;
    if (HealthBar->active_self() != near) HealthBar->set_active(near);
}
