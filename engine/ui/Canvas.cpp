#include "engine/ui/Canvas.h"

#include "engine/core/Reflection.h"

namespace eng {
namespace {

const ComponentRegistration<Canvas> reg("Canvas", [](auto& t) {
    t.field("reference_resolution", &Canvas::reference_resolution)
        .field("input_enabled", &Canvas::input_enabled)
        .field("sort_order", &Canvas::sort_order)
        .op("enable_input", &Canvas::enable_input)
        .op("disable_input", &Canvas::disable_input);
});

} // namespace
} // namespace eng
