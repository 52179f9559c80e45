/*
 * Keeps an object bobbing by chaining tweens: each half-swing names the opposite one as its
 * follow-up, and updatefunction applies the heights in between.
 */
#include "game/mission/MovePointout.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/tween/TweenManager.h"

namespace {

const eng::ComponentRegistration<MovePointout> reg("MovePointout", [](auto& t) {
    t.field("from_value", &MovePointout::from_value)
        .field("to_value", &MovePointout::to_value)
        .op("uptodown", &MovePointout::uptodown)
        .op("downtoup", &MovePointout::downtoup)
        .op("updatefunction", &MovePointout::updatefunction);
});

constexpr float kSwing = 5.f; // metres
constexpr float kSwingSeconds = 0.25f;

} // namespace

void MovePointout::uptodown() {
    Swing(-kSwing, "downtoup");
}

void MovePointout::downtoup() {
    Swing(kSwing, "uptodown");
}

void MovePointout::Swing(float by, const char* next) {
    // Each half starts from the height it finds: from 12, down to 7, then from 7 back to 12.
    from_value = transform().position().y;
    to_value = from_value + by;
    // Both callbacks are passed by name and must match the ops registered above.
    eng::Engine::current().tweens().value(*this, from_value, to_value, kSwingSeconds, "updatefunction", next);
}

void MovePointout::updatefunction(float y) {
    glm::vec3 p = transform().position();
    // Only the height is replaced; x and z keep their current values.
    p.y = y;
    transform().set_position(p);
}
