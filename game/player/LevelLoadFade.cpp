/*
 * Builds a full-screen picture on demand and animates its alpha from a coroutine. FadeAndLoadLevel
 * prepares the overlay and starts one of the two fades; each advances alpha once per frame and
 * ends in Finish, which destroys the target, so a target serves one completed fade.
 */
#include "game/player/LevelLoadFade.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace {

const eng::ComponentRegistration<LevelLoadFade> reg("LevelLoadFade", [](auto& t) {
    t.field("LevelLoadFadeobj", &LevelLoadFade::LevelLoadFadeobj).field("overlay", &LevelLoadFade::overlay);
});

// The wait between two fade steps: one frame, in game time.
eng::NextFrame Frame() {
    return eng::next_frame();
}

} // namespace

eng::SceneObject& LevelLoadFade::Target() {
    return LevelLoadFadeobj ? *LevelLoadFadeobj : object();
}

void LevelLoadFade::FadeAndLoadLevel(eng::Color color, float fadeLength, bool fadeIn) {
    texture_ = color;
    eng::SceneObject& target = Target();
    target.set_layer(OverlayLayer);
    if (!overlay) {
        auto* canvas = target.get_component<eng::Canvas>();
        if (!canvas) canvas = target.add_component<eng::Canvas>();
        canvas->sort_order = OverlayOrder;
        canvas->input_enabled = false;
        eng::SceneObject* picture = target.scene().create_object("Fade", &target);
        picture->set_layer(OverlayLayer);
        auto* rect = picture->add_component<eng::RectTransform>();
        // Corner anchors with no extra size make the picture follow the screen at any resolution.
        rect->anchor_min = {0.f, 0.f, 0.f};
        rect->anchor_max = {1.f, 1.f, 0.f};
        rect->size_delta = {0.f, 0.f, 0.f};
        overlay = picture->add_component<eng::Image>();
    }
    overlay->color = texture_;
    overlay->set_enabled(true);
    // A running fade is stopped first; otherwise two would write alpha, and the earlier to end
    // would destroy the target under the other.
    stop_all_routines();
    if (fadeIn)
        start_routine("DoFadeIn", DoFadeIn(fadeLength, true));
    else
        start_routine("DoFadeOut", DoFadeOut(fadeLength, true));
}

void LevelLoadFade::SetAlpha(float alpha) {
    if (overlay) overlay->color.a = std::clamp(alpha, 0.f, 1.f);
}

void LevelLoadFade::Finish(bool destroyTexture) {
    if (destroyTexture && overlay) overlay->set_enabled(false);
    eng::SceneObject& target = Target();
    // Must stay the last step, since the target may be this component's own object.
    target.scene().destroy(target);
}

eng::Routine LevelLoadFade::DoFadeIn(float fadeLength, bool destroyTexture) {
    eng::Engine::current().dont_destroy_on_load(Target());
    SetAlpha(0.f);
    float t = 0.f;
    // A length of 0 skips the loop and so the division. With length 2, t = 0.5 gives alpha 0.75.
    while (t < fadeLength) {
        t += eng::time().delta;
        SetAlpha(1.f - t / fadeLength);
        co_await Frame();
    }
    Finish(destroyTexture);
}

eng::Routine LevelLoadFade::DoFadeOut(float fadeLength, bool destroyTexture) {
    // The cover has to stay up through the reload it causes, and for the second after it.
    eng::Engine::current().dont_destroy_on_load(Target());
    SetAlpha(0.f);
    float t = 0.f;
    while (t < fadeLength) {
        t += eng::time().delta;
        SetAlpha(fadeLength > 0.f ? t / fadeLength : 1.f);
        co_await Frame();
    }
    // Also serves a length of 0, where the loop never runs and alpha would still be 0 at the
    // reload.
    SetAlpha(1.f);
    eng::Engine& engine = eng::Engine::current();
    engine.scenes().load(engine.scenes().active_index());
    co_await eng::wait_seconds(1.f);
    Finish(destroyTexture);
}
