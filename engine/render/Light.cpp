/*
 * Publishes a light's fields by name, turns its text kind into a type and keeps the light known to
 * the renderer while it is enabled.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {

const ComponentRegistration<Light> reg("Light", [](auto& t) {
    t.field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spot_angle", &Light::spot_angle);
});

} // namespace

Light::Type Light::light_type() const {
    // The match is exact and case-sensitive, so "Spot" or an empty kind falls through to Point
    // without a message.
    if (kind == "directional") return Type::Directional;
    if (kind == "spot") return Type::Spot;
    return Type::Point;
}

void Light::on_enable() {
    if (Engine::exists()) Engine::current().renderer().add(*this);
}

void Light::on_disable() {
    if (Engine::exists()) Engine::current().renderer().remove(*this);
}

} // namespace eng
