/*
 * Registers the ColorCorrection component with reflection, making its saturation and tint
 * reachable by those names.
 */
#include "engine/render/ColorCorrection.h"

#include "engine/core/Reflection.h"

namespace eng {
namespace {

const ComponentRegistration<ColorCorrection> reg("ColorCorrection", [](auto& t) {
    t.field("saturation", &ColorCorrection::saturation).field("tint", &ColorCorrection::tint);
});

} // namespace
} // namespace eng
