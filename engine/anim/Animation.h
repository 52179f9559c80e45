#pragma once
// The clip player: named clips (keyframe tracks on the children of its object, see
// AnimClip.h), each with a playback state. Play a clip outright or cross-fade to it; a
// clip's speed, wrap mode and layer are set on its state.
//
// Layers: states on a higher layer take their weight first and lower layers share the
// rest, so an upper-body "shoot" on layer 0 plays over locomotion on layer -1 and the legs
// keep walking. Within a layer, play() and cross_fade() replace the other clips.
//
// Time is the scaled game clock, so a stopped game (time scale 0) freezes every pose. The
// pose is written in update(); sampling allocates nothing.
#include "engine/anim/AnimRig.h"
#include "engine/core/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Animation;

// The playback state of one clip. Fields may be set at any time.
struct AnimationState {
    float time = 0.f;  // seconds played, before wrapping
    float speed = 1.f; // 2 plays twice as fast, negative plays backwards
    WrapMode wrap = WrapMode::once;
    int layer = 0;
    float weight = 0.f; // 0 to 1; moves towards its target during a cross-fade
    bool enabled = false;

    std::string_view name() const { return name_.str(); }
    float length() const { return length_; } // seconds

private:
    friend class Animation;
    Name name_;
    int clip_ = -1;
    float length_ = 0.f;
    float target_weight_ = 0.f;
    float fade_rate_ = 0.f; // weight per second towards the target
};

class Animation : public Component {
public:
    static constexpr float default_fade = 0.3f; // seconds

    std::vector<AnimClip> clips;
    std::string clip; // played when enabled, if play_automatically
    bool play_automatically = false;

    // Null when there is no clip of that name.
    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;

    // Plays the clip at full weight at once and stops the others on its layer. A clip already
    // playing goes on from where it is. False when there is no such clip.
    bool play(std::string_view name);
    // Fades the clip in and the others on its layer out, over `fade` seconds. A clip that
    // was not playing starts from its beginning.
    bool cross_fade(std::string_view name, float fade = default_fade);
    void stop();                      // every clip, each rewound
    void stop(std::string_view name); // one clip, rewound
    void rewind();
    void rewind(std::string_view name);
    bool is_playing(std::string_view name) const;
    bool is_playing() const; // any clip

    // Poses the model from the states as they are now, without moving time on.
    void sample();
    // Binds `clips` again (after the clips or the model's children changed). States of clips
    // that keep their name keep their settings.
    void rebind();

    // Entry points for messages, delayed calls and the console.
    void play_named(const std::string& name) { play(name); }
    void cross_fade_named(const std::string& name) { cross_fade(name); }

    void on_enable() override;
    void update() override;

private:
    void ensure_bound() const;
    void stop_state(AnimationState& s);
    void pose();

    mutable AnimRig rig_;
    mutable std::vector<AnimationState> states_;
    mutable std::vector<int> order_; // states by layer, highest first
};

} // namespace eng
