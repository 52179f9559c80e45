/*
 * Flips or sets a switch and notifies wired calls, then code subscribers, on a real change. Only
 * toggle() checks interactable and the enabled state; set_is_on works regardless.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Reflection.h"

namespace eng {
namespace {

const ComponentRegistration<Toggle> reg("Toggle", [](auto& t) {
    t.field("is_on", &Toggle::is_on)
        .field("interactable", &Toggle::interactable)
        .field("on_value_changed", &Toggle::on_value_changed)
        .op("set_is_on", &Toggle::set_is_on)
        .op("toggle", &Toggle::toggle);
});

} // namespace

void Toggle::set_is_on(bool on) {
    if (on == is_on) return;
    // Stored before notifying, so a call that sets the same state again ends there instead of
    // looping.
    is_on = on;
    for (const UiCall& call : on_value_changed)
        call.invoke(Value(on), &object());
    listeners_.notify(on);
}

void Toggle::toggle() {
    if (!interactable || !is_active_and_enabled()) return;
    set_is_on(!is_on);
}

} // namespace eng
