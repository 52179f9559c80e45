/*
 * Publishes the scene look's fields to reflection and offers the component to the running engine's
 * renderer for as long as it is enabled.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {

// Being a namespace-scope object, it registers the type during static initialisation, with no call
// needed from elsewhere.
const ComponentRegistration<RenderSettings> reg("RenderSettings", [](auto& t) {
    t.field("ambient", &RenderSettings::ambient)
        .field("sky_top", &RenderSettings::sky_top)
        .field("sky_horizon", &RenderSettings::sky_horizon)
        .field("sky_ground", &RenderSettings::sky_ground)
        .field("fog", &RenderSettings::fog)
        .field("fog_color", &RenderSettings::fog_color)
        .field("fog_start", &RenderSettings::fog_start)
        .field("fog_end", &RenderSettings::fog_end);
});

} // namespace

void RenderSettings::on_enable() {
    // Without an engine the component still enables, it is just not offered to a renderer.
    if (Engine::exists()) Engine::current().renderer().set_settings(this);
}

void RenderSettings::on_disable() {
    if (Engine::exists()) Engine::current().renderer().clear_settings(this);
}

} // namespace eng
