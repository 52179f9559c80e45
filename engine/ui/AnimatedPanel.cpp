#include "engine/ui/AnimatedPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

namespace eng {
namespace {

const ComponentRegistration<AnimatedPanel> reg("AnimatedPanel", [](auto& t) {
    t.field("with_children", &AnimatedPanel::with_children)
        .field("duration", &AnimatedPanel::duration)
        .field("offscreen_offset", &AnimatedPanel::offscreen_offset)
        .field("play_on_start", &AnimatedPanel::play_on_start)
        .field("shown", &AnimatedPanel::shown)
        .field("progress", &AnimatedPanel::progress)
        .op("move_in", &AnimatedPanel::move_in)
        .op("move_out", &AnimatedPanel::move_out)
        .op("move_in_with_children", &AnimatedPanel::move_in_with_children)
        .op("move_out_with_children", &AnimatedPanel::move_out_with_children);
});

bool g_auto_start = true;

// How much of the way on screen the panel is at `progress`: quick to leave its start and
// gentle on arrival when coming in; gentle to start and quick to go when leaving.
float on_screen_fraction(float p) {
    float q = 1.f - p;
    return 1.f - q * q * q;
}

void panels_below(SceneObject& obj, std::vector<AnimatedPanel*>& out) {
    for (SceneObject* child : obj.children())
        child->get_components_in_children<AnimatedPanel>(out, true);
}

} // namespace

void AnimatedPanel::set_auto_start(bool on) {
    g_auto_start = on;
}
bool AnimatedPanel::auto_start() {
    return g_auto_start;
}

void AnimatedPanel::capture_home() {
    if (home_captured_) return;
    home_captured_ = true;
    if (auto* rt = get_component<RectTransform>())
        home_ = rt->anchored_position;
    else
        home_ = object().transform().local_position;
}

void AnimatedPanel::awake() {
    capture_home();
    if (direction_ == 0) { // woken by the scene, not by a move_in
        shown = true;
        progress = 1.f;
    }
}

void AnimatedPanel::start() {
    if (play_on_start && g_auto_start && direction_ == 0) {
        progress = 0.f;
        apply();
        begin(true, with_children);
    }
}

void AnimatedPanel::move_in() {
    begin(true, with_children);
}
void AnimatedPanel::move_out() {
    begin(false, with_children);
}
void AnimatedPanel::move_in_with_children() {
    begin(true, true);
}
void AnimatedPanel::move_out_with_children() {
    begin(false, true);
}

void AnimatedPanel::begin(bool in, bool children) {
    capture_home();
    shown = in;
    children_mode_ = children;
    if (in) {
        if (!object().active_self()) {
            // Hidden panels are off screen; set that before waking so it never shows at home.
            progress = 0.f;
            direction_ = 1;
            apply();
            object().set_active(true);
        }
        direction_ = progress < 1.f ? 1 : 0;
    } else {
        if (!object().active_self()) {
            progress = 0.f;
            direction_ = 0;
            apply();
        } else {
            direction_ = progress > 0.f ? -1 : 0;
            if (direction_ == 0) object().set_active(false);
        }
    }
    if (children) {
        std::vector<AnimatedPanel*> below;
        panels_below(object(), below);
        for (AnimatedPanel* p : below)
            p->begin(in, false);
    }
    if (direction_ != 0 && duration <= 0.f) finish();
}

void AnimatedPanel::update() {
    if (direction_ == 0) return;
    if (duration <= 0.f) return finish();
    float step = time().unscaled_delta / duration;
    progress = std::clamp(progress + static_cast<float>(direction_) * step, 0.f, 1.f);
    apply();
    if ((direction_ > 0 && progress >= 1.f) || (direction_ < 0 && progress <= 0.f)) finish();
}

void AnimatedPanel::finish() {
    bool was_out = direction_ < 0;
    progress = direction_ > 0 ? 1.f : 0.f;
    direction_ = 0;
    apply();
    if (was_out) {
        // Children that slide out with this panel disappear with it, even when their own
        // slide is a little longer; otherwise they would resume it the next time the panel
        // is shown alone.
        if (children_mode_) finish_children_moving_out();
        object().set_active(false);
    }
}

void AnimatedPanel::finish_children_moving_out() {
    std::vector<AnimatedPanel*> below;
    panels_below(object(), below);
    for (AnimatedPanel* p : below)
        if (p->direction_ < 0) p->finish();
}

void AnimatedPanel::on_disable() {
    // Hidden from outside in mid-slide: settle where the slide was going.
    if (direction_ != 0) {
        progress = direction_ > 0 ? 1.f : 0.f;
        direction_ = 0;
        apply();
    }
}

void AnimatedPanel::apply() {
    glm::vec3 at = home_ + offscreen_offset * (1.f - on_screen_fraction(progress));
    if (auto* rt = get_component<RectTransform>())
        rt->anchored_position = at;
    else
        object().transform().local_position = at;
}

} // namespace eng
