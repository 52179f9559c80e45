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
    t.field("overlay", &PainFade::overlay).field("startAlpha", &PainFade::startAlpha);
});

} // namespace

void PainFade::FadeIn(eng::Color color, eng::AssetRef fadeTexture, float fadeLength) {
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
    startAlpha = std::clamp(color.a, 0.f, 1.f);
    overlay->sprite = std::move(fadeTexture);
    overlay->color = color;
    overlay->color.a = startAlpha;
    stop_all_routines();
    start_routine("Fade", Fade(fadeLength));
}

eng::Routine PainFade::Fade(float fadeLength) {
    float t = 0.f;
    while (t < fadeLength) {
        co_await eng::next_frame();
        t += eng::time().delta;
        if (overlay) overlay->color.a = startAlpha * std::max(0.f, 1.f - t / fadeLength);
    }
    object().scene().destroy(object());
}
