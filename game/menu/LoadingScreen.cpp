/*
 * Draws a tinted full-screen picture and animates its tint with two routines. start() builds the
 * overlay below this object and starts the fade-in; another component starts the fade-out. Both
 * routines change fadeCol and showTex and then call Draw(), the one place that copies this state
 * to the overlay image. Because they share that state, one fade has to be stopped before the other
 * starts.
 */
#include "game/menu/LoadingScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace {

const eng::ComponentRegistration<LoadingScreen> reg("LoadingScreen", [](auto& t) {
    t.field("image", &LoadingScreen::image)
        .field("fadeSpeed", &LoadingScreen::fadeSpeed)
        .field("showTex", &LoadingScreen::showTex)
        .field("fadeCol", &LoadingScreen::fadeCol)
        .field("isStart", &LoadingScreen::isStart);
});

const eng::Color White{1.f, 1.f, 1.f, 1.f};
const eng::Color Clear{0.f, 0.f, 0.f, 0.f};

eng::Color Lerp(const eng::Color& a, const eng::Color& b, float t) {
    // A slow frame could push the fraction past 1: with fadeSpeed 2 and a 0.6 s frame it is 1.2,
    // which would overshoot the target colour.
    t = std::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// One frame's wait: as long as the last frame took, in game time.
eng::WaitSeconds FrameTime() {
    return eng::wait_seconds(eng::time().delta);
}

} // namespace

void LoadingScreen::start() {
    // The overlay is built once; if start() runs again it reuses the existing picture and just
    // restarts the fade.
    if (!overlay_) {
        eng::SceneObject* obj = object().scene().create_object("LoadingScreenOverlay", &object());
        auto* canvas = obj->add_component<eng::Canvas>();
        canvas->sort_order = OverlayOrder;
        canvas->input_enabled = false;
        eng::SceneObject* picture = object().scene().create_object("Picture", obj);
        auto* rect = picture->add_component<eng::RectTransform>();
        // Anchors in opposite corners with a zero size delta stretch the picture over its whole
        // parent, whatever the resolution.
        rect->anchor_min = {0.f, 0.f, 0.f};
        rect->anchor_max = {1.f, 1.f, 0.f};
        rect->size_delta = {0.f, 0.f, 0.f};
        overlay_ = picture->add_component<eng::Image>();
    }
    stop_all_routines();
    start_routine("FadeToWhite", FadeToWhite());
}

void LoadingScreen::Draw() {
    if (!overlay_) return;
    overlay_->sprite = image;
    overlay_->color = fadeCol;
    overlay_->set_enabled(showTex);
}

eng::Routine LoadingScreen::FadeToWhite() {
    fadeCol = White;
    showTex = true;
    Draw();
    // The hold happens once per component, since the flag is cleared after it; the picture stays
    // fully white meanwhile.
    if (isStart) {
        co_await eng::wait_seconds(1.5f);
        isStart = false;
    }
    for (;;) {
        fadeCol = Lerp(fadeCol, Clear, fadeSpeed * eng::time().delta);
        // The fade approaches clear without reaching it, so a threshold has to end it. With
        // fadeSpeed 2 and 0.02 s frames, 96% of the tint is left after each step, and alpha drops
        // below 0.04 after 79 steps, about 1.6 s.
        if (fadeCol.a <= 0.04f) {
            fadeCol = Clear;
            showTex = false;
            Draw();
            co_return;
        }
        Draw();
        co_await FrameTime();
    }
}

// Despite its name this fades to White. It leaves showTex set, so the picture still covers the
// screen while the next scene loads.
eng::Routine LoadingScreen::FadeToBlack() {
    fadeCol = Clear;
    showTex = true;
    Draw();
    for (;;) {
        fadeCol = Lerp(fadeCol, White, fadeSpeed * eng::time().delta);
        if (fadeCol.a >= 0.96f) {
            // Snapping to the exact colour is what lets LoadSceneButton::Load() see an alpha of
            // exactly 1; stopping at 0.96 would leave it waiting for good.
            fadeCol = White;
            Draw();
            co_return;
        }
        Draw();
        co_await FrameTime();
    }
}
