/*
 * Shows a coloured picture that fades to clear and then switches its own object off. FadeIn
 * records the starting alpha, length and time, and update derives the alpha from the elapsed time.
 * FadeIn does not activate the object, so its caller must do so before another flash.
 */
#include "game/player/PainFade.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace {

const eng::ComponentRegistration<PainFade> reg("PainFade", [](auto& t) {
    t.field("overlay", &PainFade::overlay)
        .field("startAlpha", &PainFade::startAlpha)
        .field("fadeLength", &PainFade::fadeLength)
        .field("fadeStart", &PainFade::fadeStart);
});

} // namespace

void PainFade::FadeIn(eng::Color color, const eng::AssetRef& fadeTexture, float fadeLength) {
    if (!overlay) {
        auto* canvas = get_component<eng::Canvas>();
        if (!canvas) canvas = object().add_component<eng::Canvas>();
        canvas->sort_order = OverlayOrder;
        canvas->input_enabled = false;
        eng::SceneObject* picture = object().scene().create_object("Flash", &object());
        auto* rect = picture->add_component<eng::RectTransform>();
        rect->anchor_min = {0.f, 0.f, 0.f};
        rect->anchor_max = {1.f, 1.f, 0.f};
        rect->size_delta = {0.f, 0.f, 0.f};
        overlay = picture->add_component<eng::Image>();
    }
    // Kept apart from the picture's colour, because update overwrites that alpha and needs the
    // original peak each time.
    startAlpha = std::clamp(color.a, 0.f, 1.f);
    if (overlay->sprite.path != fadeTexture.path) overlay->sprite = fadeTexture; // no copy when unchanged
    overlay->color = color;
    overlay->color.a = startAlpha;
    this->fadeLength = fadeLength;
    fadeStart = static_cast<float>(eng::time().now);
}

void PainFade::update() {
    const float t = static_cast<float>(eng::time().now) - fadeStart;
    // Tested before the division, so a length of 0 ends the flash at once. With startAlpha 0.6 and
    // length 2, t = 0.5 gives 0.45.
    if (t >= fadeLength) {
        object().set_active(false);
        return;
    }
    if (overlay) overlay->color.a = startAlpha * std::max(0.f, 1.f - t / fadeLength);
}
