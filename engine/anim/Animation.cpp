/*
 * Keeps one playback state per clip and turns the enabled states into a pose through the rig.
 * Playing and fading only change states; update() then moves weights and times on and calls
 * pose(), which hands the rig one layer after another. Public calls that use the states first go
 * through ensure_bound(), so binding happens on first use. states_ and the rig's clips share
 * indices, while order_ holds those indices sorted by layer.
 */
#include "engine/anim/Animation.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

#include <algorithm>

namespace eng {

// Replaces the state array, so pointers obtained from state() before this call must not be used
// afterwards. Settings carry over by name, while length and clip index come from the new binding.
// The old wrap mode wins too, so a clip's own wrap counts only for a name that had no state.
void Animation::rebind() {
    std::vector<AnimationState> old;
    old.swap(states_);
    rig_.bind(object(), clips, object_path(&object()) + " Animation");
    states_.resize(static_cast<size_t>(rig_.clip_count()));
    order_.resize(states_.size());
    for (size_t i = 0; i < states_.size(); ++i) {
        AnimationState& s = states_[i];
        s.name_ = rig_.clip_name(static_cast<int>(i));
        s.clip_ = static_cast<int>(i);
        s.length_ = rig_.clip_length(static_cast<int>(i));
        s.wrap = rig_.clip_wrap(static_cast<int>(i));
        for (const AnimationState& o : old)
            if (o.name_ == s.name_) {
                s.time = o.time, s.speed = o.speed, s.wrap = o.wrap, s.layer = o.layer, s.weight = o.weight;
                s.enabled = o.enabled, s.target_weight_ = o.target_weight_, s.fade_rate_ = o.fade_rate_;
            }
        order_[i] = static_cast<int>(i);
    }
}

void Animation::ensure_bound() const {
    // Only the number of clips is compared; edits that keep the count, or changes to the model's
    // children, need an explicit rebind().
    if (!rig_.bound() || states_.size() != clips.size()) const_cast<Animation*>(this)->rebind();
}

AnimationState* Animation::state(std::string_view name) {
    ensure_bound();
    const int i = rig_.find_clip(name);
    return i < 0 ? nullptr : &states_[static_cast<size_t>(i)];
}

const AnimationState* Animation::state(std::string_view name) const {
    return const_cast<Animation*>(this)->state(name);
}

void Animation::stop_state(AnimationState& s) {
    s.enabled = false;
    s.time = 0.f;
    s.weight = 0.f;
    s.target_weight_ = 0.f;
    s.fade_rate_ = 0.f;
}

bool Animation::play(std::string_view name) {
    AnimationState* s = state(name);
    // Checked before anything is stopped, so an unknown name leaves the current clips playing.
    if (!s) return false;
    for (AnimationState& o : states_)
        if (&o != s && o.layer == s->layer) stop_state(o);
    if (!s->enabled) {
        s->enabled = true;
        // Backward play begins at the end: speed -1 on a clip of 2 seconds starts at time 2.
        s->time = s->speed < 0.f ? s->length_ : 0.f;
    }
    s->weight = 1.f;
    s->target_weight_ = 1.f;
    s->fade_rate_ = 0.f;
    return true;
}

bool Animation::cross_fade(std::string_view name, float fade) {
    // Also keeps the division below away from zero.
    if (fade <= 0.f) return play(name);
    AnimationState* s = state(name);
    if (!s) return false;
    // The rate covers a full change from 0 to 1. With a fade of 0.5 the rate is 2, so a clip at
    // weight 0.4 is gone after 0.2 seconds.
    const float rate = 1.f / fade;
    for (AnimationState& o : states_)
        if (&o != s && o.layer == s->layer && o.enabled) {
            o.target_weight_ = 0.f;
            o.fade_rate_ = rate;
        }
    // A clip still fading out keeps its time and weight and simply turns back towards 1.
    if (!s->enabled) {
        s->enabled = true;
        s->time = s->speed < 0.f ? s->length_ : 0.f;
        s->weight = 0.f;
    }
    s->target_weight_ = 1.f;
    s->fade_rate_ = rate;
    return true;
}

void Animation::stop() {
    ensure_bound();
    for (AnimationState& s : states_)
        stop_state(s);
}

void Animation::stop(std::string_view name) {
    if (AnimationState* s = state(name)) stop_state(*s);
}

void Animation::rewind() {
    ensure_bound();
    for (AnimationState& s : states_)
        s.time = 0.f;
}

void Animation::rewind(std::string_view name) {
    if (AnimationState* s = state(name)) s->time = 0.f;
}

bool Animation::is_playing(std::string_view name) const {
    const AnimationState* s = state(name);
    return s && s->enabled;
}

bool Animation::is_playing() const {
    ensure_bound();
    for (const AnimationState& s : states_)
        if (s.enabled) return true;
    return false;
}

void Animation::on_enable() {
    if (play_automatically && !clip.empty()) play(clip);
}

void Animation::update() {
    ensure_bound();
    const float dt = time().delta;
    bool any = false;
    for (AnimationState& s : states_) {
        if (!s.enabled) continue;
        // With a fade rate of 0 the step is 0, so a weight set by hand on a playing state stays as
        // set. Otherwise the min and max stop the weight exactly on its target.
        if (s.weight != s.target_weight_) {
            const float step = s.fade_rate_ * dt;
            s.weight = s.weight < s.target_weight_ ? std::min(s.weight + step, s.target_weight_)
                                                   : std::max(s.weight - step, s.target_weight_);
        }
        if (s.target_weight_ <= 0.f && s.weight <= 0.f) {
            stop_state(s); // faded out
            continue;
        }
        // Time is stored unwrapped, which is how the test below can see that a clip has run past
        // its end; pose() wraps it.
        s.time += dt * s.speed;
        if (s.wrap == WrapMode::once && (s.time > s.length_ || s.time < 0.f)) {
            stop_state(s); // a clip played once lets go of the model at its end
            continue;
        }
        any = true;
    }
    // Once nothing plays, no pose is written and the transforms keep their last values.
    if (any) pose();
}

void Animation::sample() {
    ensure_bound();
    pose();
}

// Walks order_ in runs of equal layer and gives each run with some weight its own layer in the
// rig.
void Animation::pose() {
    // Highest layer first; the order rarely changes, so insertion sort is close to a pass.
    for (size_t i = 1; i < order_.size(); ++i) {
        const int v = order_[i];
        size_t j = i;
        while (j > 0 &&
               states_[static_cast<size_t>(order_[j - 1])].layer < states_[static_cast<size_t>(v)].layer) {
            order_[j] = order_[j - 1];
            --j;
        }
        order_[j] = v;
    }
    rig_.begin();
    size_t i = 0;
    while (i < order_.size()) {
        const int layer = states_[static_cast<size_t>(order_[i])].layer;
        size_t end = i;
        float sum = 0.f;
        while (end < order_.size() && states_[static_cast<size_t>(order_[end])].layer == layer) {
            const AnimationState& s = states_[static_cast<size_t>(order_[end])];
            if (s.enabled) sum += std::max(s.weight, 0.f);
            ++end;
        }
        if (sum > 0.f) {
            // Weights past 1 in one layer (two fades overlapping) are scaled back to 1.
            const float norm = sum > 1.f ? 1.f / sum : 1.f;
            rig_.begin_layer(1.f);
            for (size_t k = i; k < end; ++k) {
                const AnimationState& s = states_[static_cast<size_t>(order_[k])];
                if (s.enabled) rig_.add(s.clip_, wrap_time(s.wrap, s.time, s.length_), s.weight * norm);
            }
            rig_.end_layer();
        }
        // Continue with the first state of the next lower layer.
        i = end;
    }
    rig_.apply();
}

namespace {
// The casts pick the overloads without arguments, since the bare names of stop and rewind would be
// ambiguous.
const ComponentRegistration<Animation> reg("Animation", [](auto& t) {
    t.field("clips", &Animation::clips)
        .field("clip", &Animation::clip)
        .field("play_automatically", &Animation::play_automatically)
        .op("play", &Animation::play_named)
        .op("cross_fade", &Animation::cross_fade_named)
        .op("stop", static_cast<void (Animation::*)()>(&Animation::stop))
        .op("rewind", static_cast<void (Animation::*)()>(&Animation::rewind));
});
} // namespace

} // namespace eng
