/*
 * Flattens clips into shared arrays of tracks and keys, then blends weighted samples of them into
 * transforms. Tracks refer to keys and channels by index, and a channel gathers what all clips
 * contribute to one property of one object. During a frame, add() accumulates samples, end_layer()
 * reduces the weight left for lower layers, and apply() fills the remainder with the rest pose and
 * writes the result. Each begin_layer() needs its end_layer(), because the in_layer marks are
 * cleared there.
 */
#include "engine/anim/AnimRig.h"

#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace eng {

void AnimRig::clear() {
    bound_ = false;
    channels_.clear();
    tracks_.clear();
    clips_.clear();
    key_times_.clear();
    key_values_.clear();
    key_rotations_.clear();
    frame_channels_.clear();
    layer_channels_.clear();
}

// Every clip gets an entry, even if all its tracks are skipped, so a clip's index here equals its
// index in clips; Animation relies on this to pair states with clips. Tracks of a clip must stay
// contiguous, as a clip stores only its first track and a count.
void AnimRig::bind(SceneObject& root, const std::vector<AnimClip>& clips, std::string_view owner) {
    clear();
    std::vector<int> order;
    for (const AnimClip& clip : clips) {
        Clip c;
        c.name = Name(clip.name);
        c.first_track = static_cast<int>(tracks_.size());
        c.length = clip.duration();
        c.wrap = clip.wrap;
        for (const AnimTrack& track : clip.tracks) {
            // locate() reads the first key unconditionally, so a track without keys must not get
            // in.
            if (track.keys.empty()) continue;
            SceneObject* target = track.path.empty() ? &root : root.find_path(track.path);
            if (!target) {
                std::fprintf(stderr, "%.*s: clip \"%s\" animates \"%s\", which is not a child of %s\n",
                             static_cast<int>(owner.size()), owner.data(), clip.name.c_str(),
                             track.path.c_str(), root.name().c_str());
                continue;
            }
            int channel = -1;
            // Tracks from different clips that move the same property of the same object share a
            // channel; otherwise their samples could not be blended together.
            for (size_t i = 0; i < channels_.size(); ++i)
                if (channels_[i].target.get() == target && channels_[i].property == track.property)
                    channel = static_cast<int>(i);
            if (channel < 0) {
                Channel ch;
                ch.target = target;
                ch.property = track.property;
                const Transform& tr = target->transform();
                // The rest pose is whatever the transform holds at this moment, so binding a model
                // that is already posed captures that pose.
                ch.rest_v = track.property == AnimProperty::position ? tr.local_position : tr.local_scale;
                ch.rest_q = tr.local_rotation;
                channel = static_cast<int>(channels_.size());
                channels_.push_back(ch);
            }
            // Keys in time order, whatever order the file gave them in.
            order.resize(track.keys.size());
            std::iota(order.begin(), order.end(), 0);
            // The sort is stable so that keys with equal times keep their file order, which lets
            // two keys at one time make a sudden jump.
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                return track.keys[static_cast<size_t>(a)].time < track.keys[static_cast<size_t>(b)].time;
            });
            Track t{channel, static_cast<int>(key_times_.size()), static_cast<int>(track.keys.size())};
            for (int i : order) {
                const AnimKey& k = track.keys[static_cast<size_t>(i)];
                key_times_.push_back(k.time);
                key_values_.push_back(k.value);
                // Filled for position and scale tracks too, so that one key index fits all three
                // key arrays.
                key_rotations_.push_back(glm::quat(glm::radians(k.value)));
            }
            tracks_.push_back(t);
        }
        c.track_count = static_cast<int>(tracks_.size()) - c.first_track;
        clips_.push_back(c);
    }
    // The in_frame and in_layer flags let a channel enter each list at most once, so this capacity
    // is enough and add() never reallocates.
    frame_channels_.reserve(channels_.size());
    layer_channels_.reserve(channels_.size());
    bound_ = true;
}

int AnimRig::find_clip(std::string_view name) const {
    const Name n = Name::find(name);
    if (n.empty()) return -1;
    // If two clips share a name, the first one is found.
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == n) return static_cast<int>(i);
    return -1;
}

// Keys must be sorted and key_count at least 1. With keys at 0, 0.5 and 1, time 0.75 gives the
// second key and blend 0.25 / 0.5 = 0.5. Before the first key and from the last key on, blend is
// 0, so a positive blend guarantees that key + 1 belongs to the same track.
void AnimRig::locate(const Track& t, float time, int& key, float& blend) const {
    const float* first = key_times_.data() + t.first_key;
    const float* last = first + t.key_count;
    blend = 0.f;
    if (t.key_count == 1 || time <= first[0]) {
        key = t.first_key;
        return;
    }
    const float* next = std::upper_bound(first, last, time);
    if (next == last) {
        key = t.first_key + t.key_count - 1;
        return;
    }
    const float* prev = next - 1;
    key = t.first_key + static_cast<int>(prev - first);
    const float span = *next - *prev;
    blend = span > 0.f ? (time - *prev) / span : 0.f;
}

glm::vec3 AnimRig::sample_vec(const Track& t, float time) const {
    int k;
    float a;
    locate(t, time, k, a);
    const glm::vec3& v0 = key_values_[static_cast<size_t>(k)];
    // Returns before touching key k + 1, which may belong to another track or lie past the array's
    // end.
    if (a <= 0.f) return v0;
    return v0 + (key_values_[static_cast<size_t>(k) + 1] - v0) * a;
}

glm::quat AnimRig::sample_rot(const Track& t, float time) const {
    int k;
    float a;
    locate(t, time, k, a);
    const glm::quat& q0 = key_rotations_[static_cast<size_t>(k)];
    if (a <= 0.f) return q0;
    return glm::slerp(q0, key_rotations_[static_cast<size_t>(k) + 1], a);
}

void AnimRig::begin() {
    for (int i : frame_channels_) {
        Channel& ch = channels_[static_cast<size_t>(i)];
        ch.acc_v = glm::vec3(0.f);
        ch.acc_q = glm::vec4(0.f);
        ch.acc_w = 0.f;
        ch.left = 1.f;
        ch.in_frame = false;
    }
    frame_channels_.clear();
    layer_channels_.clear();
}

void AnimRig::begin_layer(float weight) {
    layer_weight_ = std::clamp(weight, 0.f, 1.f);
    layer_channels_.clear();
}

void AnimRig::add(int clip, float clip_time, float weight) {
    if (weight <= 0.f || clip < 0 || clip >= clip_count()) return;
    const Clip& c = clips_[static_cast<size_t>(clip)];
    for (int i = c.first_track; i < c.first_track + c.track_count; ++i) {
        const Track& t = tracks_[static_cast<size_t>(i)];
        Channel& ch = channels_[static_cast<size_t>(t.channel)];
        // Marked before the zero-share test below, so apply() also visits channels whose clips got
        // no share.
        if (!ch.in_frame) {
            ch.in_frame = true;
            frame_channels_.push_back(t.channel);
        }
        if (!ch.in_layer) {
            ch.in_layer = true;
            ch.layer_sum = 0.f;
            layer_channels_.push_back(t.channel);
        }
        ch.layer_sum += weight;
        // left changes only in end_layer(), so clips of one layer get their shares regardless of
        // the order they are added in. If a higher layer took 0.6, left is 0.4 and a weight of 0.5
        // here adds 0.2.
        const float w = weight * layer_weight_ * ch.left;
        if (w <= 0.f) continue;
        if (ch.property == AnimProperty::rotation) {
            glm::quat q = sample_rot(t, clip_time);
            if (glm::dot(q, ch.rest_q) < 0.f) q = -q; // one hemisphere, so the sum does not cancel
            ch.acc_q += glm::vec4(q.x, q.y, q.z, q.w) * w;
        } else {
            ch.acc_v += sample_vec(t, clip_time) * w;
        }
        ch.acc_w += w;
    }
}

void AnimRig::end_layer() {
    for (int i : layer_channels_) {
        Channel& ch = channels_[static_cast<size_t>(i)];
        // Continuing that example, left becomes 0.4 * (1 - 0.5) = 0.2, the share of lower layers
        // or the rest pose.
        ch.left *= 1.f - layer_weight_ * std::min(ch.layer_sum, 1.f);
        ch.in_layer = false;
    }
    layer_channels_.clear();
}

void AnimRig::apply() {
    for (int i : frame_channels_) {
        Channel& ch = channels_[static_cast<size_t>(i)];
        SceneObject* target = ch.target.get();
        const float rest = std::max(ch.left, 0.f);
        const float total = ch.acc_w + rest;
        if (target && total > 0.f) {
            Transform& tr = target->transform();
            if (ch.property == AnimProperty::rotation) {
                // The accumulator is ordered x, y, z, w, while the glm::quat constructor below
                // takes w first.
                glm::vec4 q = ch.acc_q + glm::vec4(ch.rest_q.x, ch.rest_q.y, ch.rest_q.z, ch.rest_q.w) * rest;
                const float len = glm::length(q);
                // Normalising makes dividing by total needless; a sum too short to give a
                // direction leaves the rotation alone.
                if (len > 1e-6f) tr.local_rotation = glm::quat(q.w / len, q.x / len, q.y / len, q.z / len);
            } else {
                // The total can pass 1, for instance when one clip has two tracks on this
                // property, and the division then averages them.
                const glm::vec3 v = (ch.acc_v + ch.rest_v * rest) / total;
                if (ch.property == AnimProperty::position)
                    tr.local_position = v;
                else
                    tr.local_scale = v;
            }
        }
        // Reset even when the target is gone, so the next frame starts clean.
        ch.acc_v = glm::vec3(0.f);
        ch.acc_q = glm::vec4(0.f);
        ch.acc_w = 0.f;
        ch.left = 1.f;
        ch.in_frame = false;
    }
    frame_channels_.clear();
}

} // namespace eng
