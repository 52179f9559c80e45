#pragma once
// The pose machinery shared by the clip player (Animation) and the animator: clips bound
// to the transforms they move, sampled and blended by weight and layer. After bind(),
// building a pose allocates nothing.
//
// One frame's pose:
//     begin();
//     for each layer, highest priority first:
//         begin_layer(layer weight); add(clip, time, weight) per state; end_layer();
//     apply();
// A layer takes its share of each property it animates first (its weight times its
// states' weights, which must not sum past 1 within the layer); lower layers share what is
// left, and whatever no layer claims stays at the rest pose captured by bind(). Properties
// that no clip added this frame animates are left as they are.
#include "engine/anim/AnimClip.h"
#include "engine/core/Name.h"
#include "engine/core/Ref.h"

#include <glm/gtc/quaternion.hpp>

#include <string_view>
#include <vector>

namespace eng {

class SceneObject;

class AnimRig {
public:
    // Binds `clips` to `root` and its children. A track whose path names no child is
    // reported in one line (naming `owner`) and skipped.
    void bind(SceneObject& root, const std::vector<AnimClip>& clips, std::string_view owner);
    void clear();
    bool bound() const { return bound_; }

    int clip_count() const { return static_cast<int>(clips_.size()); }
    int find_clip(std::string_view name) const; // -1 when there is none; never allocates
    float clip_length(int clip) const { return clips_[static_cast<size_t>(clip)].length; }
    WrapMode clip_wrap(int clip) const { return clips_[static_cast<size_t>(clip)].wrap; }
    Name clip_name(int clip) const { return clips_[static_cast<size_t>(clip)].name; }

    void begin();
    void begin_layer(float weight);
    // Samples `clip` at `clip_time` seconds (already wrapped) with `weight` in its layer.
    void add(int clip, float clip_time, float weight);
    void end_layer();
    void apply();

private:
    struct Channel {
        Ref<SceneObject> target;
        AnimProperty property = AnimProperty::position;
        glm::vec3 rest_v{0.f};
        glm::quat rest_q{1.f, 0.f, 0.f, 0.f};
        glm::vec3 acc_v{0.f};
        glm::vec4 acc_q{0.f};
        float acc_w = 0.f;
        float left = 1.f;      // weight not yet claimed by a higher layer
        float layer_sum = 0.f; // state weights of the current layer on this channel
        bool in_frame = false, in_layer = false;
    };
    struct Track {
        int channel;
        int first_key;
        int key_count;
    };
    struct Clip {
        Name name;
        int first_track = 0;
        int track_count = 0;
        float length = 0.f;
        WrapMode wrap = WrapMode::once;
    };

    glm::vec3 sample_vec(const Track& t, float time) const;
    glm::quat sample_rot(const Track& t, float time) const;
    // Index of the key at or before `time` and the blend towards the next one.
    void locate(const Track& t, float time, int& key, float& blend) const;

    bool bound_ = false;
    std::vector<Channel> channels_;
    std::vector<Track> tracks_;
    std::vector<Clip> clips_;
    std::vector<float> key_times_;
    std::vector<glm::vec3> key_values_;
    std::vector<glm::quat> key_rotations_; // beside key_values_, for rotation tracks
    std::vector<int> frame_channels_, layer_channels_;
    float layer_weight_ = 1.f;
};

} // namespace eng
