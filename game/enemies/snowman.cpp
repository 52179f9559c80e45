/*
 * Switches a figure between "hidden" and "idle" from two facts refreshed each frame: whether its
 * position falls inside the main camera's view, and how far the target is. update() also turns it
 * towards the target, whichever state it is in. The state decides whether the trigger does
 * anything, as on_trigger_enter() ignores all contacts unless the figure is idle. reset() puts it
 * back to hidden.
 */
#include "game/enemies/snowman.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

namespace {

const eng::ComponentRegistration<snowman> reg("snowman", [](auto& t) {
    t.field("targetObj", &snowman::targetObj)
        .field("seeDistance", &snowman::seeDistance)
        .field("exploderObj", &snowman::exploderObj)
        .field("anim", &snowman::anim)
        .field("behaviour", &snowman::behaviour)
        .field("n", &snowman::n)
        .field("isVisible", &snowman::isVisible)
        .op("reset", &snowman::reset);
});

constexpr float kTurnRate = 5.f; // of the remaining turn per second

} // namespace

void snowman::start() {
    if (!anim) anim = object().get_component_in_children<eng::Animator>(true);
    if (!targetObj)
        if (eng::SceneObject* player = eng::Engine::current().find("FPS Player")) targetObj = player;
}

// Tests a single point, the object's position, against the sides of the view. Walls in between and
// the distance to the camera play no part.
bool snowman::OnScreen() const {
    eng::Camera* cam = eng::Camera::main();
    if (!cam || !cam->draws_layer(object().layer())) return false;
    eng::Renderer& screen = eng::Engine::current().renderer();
    const float aspect = screen.height() > 0 ? static_cast<float>(screen.width()) / screen.height() : 1.f;
    const glm::vec4 clip = cam->projection(aspect) * cam->view() * glm::vec4(transform().position(), 1.f);
    // Points behind the camera have a w of zero or less and must be ruled out before the
    // comparison below.
    if (clip.w <= 0) return false;
    // Same as dividing by w and testing for -1 to 1: x = 2 with w = 4 gives 0.5, which is on
    // screen.
    return std::abs(clip.x) <= clip.w && std::abs(clip.y) <= clip.w;
}

void snowman::update() {
    if (!targetObj) return;
    isVisible = OnScreen();
    const glm::vec3 here = transform().position();
    const glm::vec3 there = targetObj->transform().position();
    n = glm::distance(here, there);

    glm::vec3 flat = there - here;
    // Dropping the height difference keeps the figure upright when the target is above or below
    // it.
    flat.y = 0;
    // A target straight above or below leaves no direction, and normalizing a zero vector would
    // give invalid numbers.
    if (glm::length(flat) > 1e-4f) {
        const glm::quat facing = glm::quatLookAtLH(glm::normalize(flat), glm::vec3(0, 1, 0));
        // At 60 frames a second this covers about 8% of the remaining turn per frame. The cap
        // matters for frames longer than 0.2 s, which would otherwise turn past the target.
        const float step = std::min(1.f, kTurnRate * eng::time().delta);
        transform().set_rotation(glm::slerp(transform().rotation(), facing, step));
    }

    // Each change needs both conditions, so mixed cases keep the current state: with a seeDistance
    // of 60, a figure on screen at 70 m stays hidden if it was hidden, and one off screen at 40 m
    // stays out if it was out.
    if (behaviour == "hidden" && isVisible && n <= seeDistance) {
        behaviour = "idle";
        if (anim) anim->set_bool("hidden", false);
    } else if (behaviour == "idle" && !isVisible && n > seeDistance) {
        behaviour = "hidden";
        if (anim) anim->set_bool("hidden", true);
    }
}

void snowman::on_trigger_enter(eng::Collider& other) {
    if (behaviour != "idle" || other.object().name() != "colSuspension") return;
    // The figure is switched off before the blast is created, so the two are not active together.
    object().set_active(false);
    if (exploderObj) {
        eng::SceneObject* blast = eng::instantiate(*exploderObj);
        blast->transform().set_position(transform().position());
        blast->transform().set_rotation(transform().rotation());
        // Activated last, once it is in place, which also covers a template that is kept inactive.
        blast->set_active(true);
    }
    object().scene().destroy(object());
}

void snowman::reset() {
    // The object is switched on before its animator is told to play.
    object().set_active(true);
    behaviour = "hidden";
    if (anim) {
        anim->set_bool("hidden", true);
        anim->play("snowman_hide");
    }
}
