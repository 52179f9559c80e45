/*
 * Keeps a health bar and its text in step with a value and with the camera. SetValue stores the
 * health, writes the label and computes the fraction left; late_update applies that fraction as
 * scale on each frame and turns bar and text towards the view. TotalPoint must be right before
 * SetValue is called, because a later change does not recompute the fraction.
 */
#include "game/enemies/FacingtoCanera.h"

#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdio>

namespace {

const eng::ComponentRegistration<FacingtoCanera> reg("FacingtoCanera", [](auto& t) {
    t.field("power", &FacingtoCanera::power)
        .field("TotalPoint", &FacingtoCanera::TotalPoint)
        .field("hitpoint", &FacingtoCanera::hitpoint)
        .field("TextPower", &FacingtoCanera::TextPower)
        .op("SetValue", &FacingtoCanera::SetValue);
});

// Adds decimals until the text reads back as the same float: 62.5 fails as "62" and succeeds as
// "62.5". A value that never matches keeps six decimals.
std::string Shortest(float v) {
    char buf[32];
    for (int decimals = 0; decimals <= 6; ++decimals) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
        float back = 0.f;
        std::sscanf(buf, "%f", &back);
        if (back == v) break;
    }
    return buf;
}

} // namespace

std::string FacingtoCanera::Label(float value, float total) {
    if (value == 0.f) return {};
    return Shortest(value) + "/" + Shortest(total);
}

void FacingtoCanera::SetValue(float value) {
    hitpoint = value;
    if (TextPower) TextPower->text = Label(value, TotalPoint);
    // For 62.5 of 100 this gives 0.625; a total of 0 gives an empty bar instead of a division by
    // zero.
    power = TotalPoint != 0.f ? value / TotalPoint : 0.f;
}

void FacingtoCanera::late_update() {
    transform().local_scale = glm::vec3(1.f, 1.f, power);
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return;
    const eng::Transform& view = cam->object().transform();
    // The bar's length is its local z axis, laid here along the view's left, while its y axis
    // points back at the camera. The text instead looks along the view direction.
    transform().set_rotation(glm::quatLookAtLH(-view.right(), -view.forward()));
    if (TextPower) TextPower->object().transform().set_rotation(glm::quatLookAtLH(view.forward(), view.up()));
}
