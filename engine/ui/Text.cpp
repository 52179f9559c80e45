/*
 * Registers Text's fields for reflection, along with set_text as an operation that wired calls can
 * name.
 */
#include "engine/ui/Text.h"

#include "engine/core/Reflection.h"

namespace eng {
namespace {

const ComponentRegistration<Text> reg("Text", [](auto& t) {
    t.field("text", &Text::text)
        .field("color", &Text::color)
        .field("font_size", &Text::font_size)
        .field("alignment", &Text::alignment)
        .op("set_text", &Text::set_text);
});

} // namespace
} // namespace eng
