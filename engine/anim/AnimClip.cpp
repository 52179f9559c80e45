/*
 * Turns clip enums into names and back, maps playing time to a time inside a clip and works out
 * how long a clip lasts. The parsers compare text with what to_string returns, so reading and
 * writing share one spelling. The registrations at the end tie the record fields to their names in
 * clip data.
 */
#include "engine/anim/AnimClip.h"

#include <algorithm>
#include <cmath>

namespace eng {

std::string_view to_string(WrapMode mode) {
    switch (mode) {
    case WrapMode::once:
        return "once";
    case WrapMode::loop:
        return "loop";
    case WrapMode::clamp:
        return "clamp";
    case WrapMode::ping_pong:
        return "ping_pong";
    }
    return "once";
}

std::string_view to_string(AnimProperty property) {
    switch (property) {
    case AnimProperty::position:
        return "position";
    case AnimProperty::rotation:
        return "rotation";
    case AnimProperty::scale:
        return "scale";
    }
    return "position";
}

// On failure out keeps its old value.
bool parse_wrap_mode(std::string_view text, WrapMode& out) {
    for (WrapMode m : {WrapMode::once, WrapMode::loop, WrapMode::clamp, WrapMode::ping_pong})
        if (text == to_string(m)) return out = m, true;
    return false;
}

bool parse_anim_property(std::string_view text, AnimProperty& out) {
    for (AnimProperty p : {AnimProperty::position, AnimProperty::rotation, AnimProperty::scale})
        if (text == to_string(p)) return out = p, true;
    return false;
}

float wrap_time(WrapMode mode, float time, float length) {
    // Without this, fmod by a zero length below would give NaN.
    if (length <= 0.f) return 0.f;
    switch (mode) {
    case WrapMode::once:
    case WrapMode::clamp:
        return std::clamp(time, 0.f, length);
    case WrapMode::loop: {
        // fmod keeps the sign of time, so backward play needs the shift: length 2 and time -0.5
        // give 1.5.
        float t = std::fmod(time, length);
        return t < 0.f ? t + length : t;
    }
    case WrapMode::ping_pong: {
        // A round trip lasts 2 * length: with length 2, time 3 is on the way back and gives 4 - 3
        // = 1.
        float t = std::fmod(time, 2.f * length);
        if (t < 0.f) t += 2.f * length;
        return t <= length ? t : 2.f * length - t;
    }
    }
    return 0.f;
}

// Scans every key, since keys may be out of time order; without keys the result is 0.
float AnimClip::duration() const {
    if (length > 0.f) return length;
    float last = 0.f;
    for (const AnimTrack& t : tracks)
        for (const AnimKey& k : t.keys)
            last = std::max(last, k.time);
    return last;
}

namespace {
const RecordRegistration<AnimKey> key_reg("AnimKey", [](auto& t) {
    t.field("time", &AnimKey::time).field("value", &AnimKey::value);
});
const RecordRegistration<AnimTrack> track_reg("AnimTrack", [](auto& t) {
    t.field("path", &AnimTrack::path).field("property", &AnimTrack::property).field("keys", &AnimTrack::keys);
});
const RecordRegistration<AnimClip> clip_reg("AnimClip", [](auto& t) {
    t.field("name", &AnimClip::name)
        .field("length", &AnimClip::length)
        .field("wrap", &AnimClip::wrap)
        .field("tracks", &AnimClip::tracks);
});
} // namespace

} // namespace eng
