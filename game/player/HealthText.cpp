/*
 * Formats a health value into a text label, finding that label on its own object at the first call
 * if none was assigned.
 */
#include "game/player/HealthText.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

#include <cstdio>

namespace {

const eng::ComponentRegistration<HealthText> reg("HealthText", [](auto& t) {
    t.field("healthGui", &HealthText::healthGui)
        .field("textColor", &HealthText::textColor)
        .field("text", &HealthText::text);
});

} // namespace

void HealthText::Show(eng::Color color) {
    if (!text) text = get_component<eng::Text>();
    if (!text) return;
    if (healthGui == 0.f) healthGui = 0.f; // never "-0"
    char buf[16];
    // Rounds instead of cutting off, so 99.6 shows as 100.
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(healthGui));
    text->text = buf;
    text->color = color;
}
