/*
 * Turns a pointer press into a world-space ray and passes the first hit on to a button component,
 * chosen by the hit object's layer. update() supplies the pointer position and Tap() does the
 * work, so Tap() can equally be called through its registered operation. The last ray cast stays
 * in `ray`.
 */
#include "game/menu/ClickBehaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/menu/LoadSceneButton.h"
#include "game/menu/OtherButton.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/vec4.hpp>

namespace {

const eng::RecordRegistration<PointerRay> rayReg("PointerRay", [](auto& t) {
    t.field("origin", &PointerRay::origin).field("direction", &PointerRay::direction);
});

const eng::ComponentRegistration<ClickBehaviour> reg("ClickBehaviour", [](auto& t) {
    t.field("cam", &ClickBehaviour::cam).field("ray", &ClickBehaviour::ray).op("Tap", &ClickBehaviour::Tap);
});

} // namespace

PointerRay ClickBehaviour::RayThrough(const eng::Camera& camera, glm::vec3 point, float aspect) {
    // Maps window fractions to the -1..1 range, flipping y because the window counts downwards:
    // (0.75, 0.25) becomes (0.5, 0.5).
    const float x = 2.f * point.x - 1.f;
    const float y = 1.f - 2.f * point.y;
    // The inverse leads from clip space back to the world, so two depths at the same window point
    // give two points on the ray.
    const glm::mat4 inv = glm::inverse(camera.projection(aspect) * camera.view());
    glm::vec4 nearP = inv * glm::vec4(x, y, -1.f, 1.f);
    glm::vec4 farP = inv * glm::vec4(x, y, 1.f, 1.f);
    // The inverse of a perspective projection leaves w different from 1; dividing by it gives the
    // actual positions.
    nearP /= nearP.w;
    farP /= farP.w;
    PointerRay r;
    r.origin = glm::vec3(nearP);
    r.direction = glm::normalize(glm::vec3(farP) - glm::vec3(nearP));
    return r;
}

void ClickBehaviour::Tap(glm::vec3 point) {
    eng::Engine& engine = eng::Engine::current();
    const eng::Camera* camera = cam ? cam.get() : eng::Camera::main();
    if (!camera) return;
    const int w = engine.renderer().width(), h = engine.renderer().height();
    // A window without height, for which no ratio exists, is treated as square.
    ray = RayThrough(*camera, point, h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.f);
    eng::RaycastHit hit;
    if (!engine.physics().raycast(ray.origin, ray.direction, hit, Reach) || !hit.object) return;
    if (hit.object->layer() == LoadButtonLayer) {
        // The component is looked up on the hit object itself; an object on the right layer
        // without it is ignored.
        if (auto* button = hit.object->get_component<LoadSceneButton>()) button->StartLoading();
    } else if (hit.object->layer() == OtherButtonLayer) {
        if (auto* button = hit.object->get_component<OtherButton>()) {
            button->SetClicked();
            button->Execute();
        }
    }
}

void ClickBehaviour::update() {
    const eng::Input& input = eng::Engine::current().input();
    if (input.pressed("Fire")) Tap({input.axis_raw("Pointer X"), input.axis_raw("Pointer Y"), 0.f});
}
