/*
 * Registers Button for reflection and runs a click's wired calls, then its code subscribers.
 */
#include "engine/ui/Button.h"

#include "engine/core/Reflection.h"

namespace eng {
namespace {

const ComponentRegistration<Button> reg("Button", [](auto& t) {
    t.field("on_click", &Button::on_click)
        .field("interactable", &Button::interactable)
        .op("click", &Button::click);
});

} // namespace

void Button::click() {
    // Checked once per click, so a wired call that disables the button does not stop the remaining
    // calls.
    if (!interactable || !is_active_and_enabled()) return;
    for (const UiCall& call : on_click)
        call.invoke({}, &object());
    listeners_.notify();
}

} // namespace eng
