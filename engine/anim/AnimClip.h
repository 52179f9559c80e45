#pragma once
// Animation clips: keyframe tracks that move, turn and scale the child transforms of a
// model. Clips are data in prefab files, a reflected record per clip:
//
//     { "name": "walk", "length": 1.0, "wrap": "loop",
//       "tracks": [ { "path": "Body/LegL", "property": "rotation",
//                     "keys": [ { "time": 0, "value": [30, 0, 0] },
//                               { "time": 0.5, "value": [-30, 0, 0] },
//                               { "time": 1, "value": [30, 0, 0] } ] } ] }
//
// `path` names a child below the object carrying the clip player ("" is that object
// itself). A track animates one local property: "position" (metres), "rotation" (Euler
// degrees, as in scene files; turned into quaternions and interpolated along the shortest
// arc) or "scale". Keys are linear between their times (seconds); before the first and
// after the last a track holds the end value. `length` 0 means the time of the last key.
//
// Wrap modes: "once" plays to the end and stops (the clip no longer poses the model),
// "loop" starts over, "clamp" holds the last pose and stays playing, "ping_pong" runs back
// and forth.
#include "engine/core/Reflection.h"

#include <glm/vec3.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class WrapMode { once, loop, clamp, ping_pong };
enum class AnimProperty { position, rotation, scale };

std::string_view to_string(WrapMode mode);
std::string_view to_string(AnimProperty property);
bool parse_wrap_mode(std::string_view text, WrapMode& out);
bool parse_anim_property(std::string_view text, AnimProperty& out);

// The time inside a clip of `length` seconds after playing it for `time` seconds.
float wrap_time(WrapMode mode, float time, float length);

struct AnimKey {
    float time = 0.f;     // seconds from the clip's start
    glm::vec3 value{0.f}; // metres, Euler degrees or scale factors, by the track's property
};

struct AnimTrack {
    std::string path; // child below the animated object; "" for the object itself
    AnimProperty property = AnimProperty::position;
    std::vector<AnimKey> keys;
};

struct AnimClip {
    std::string name;
    float length = 0.f; // seconds; 0: the time of its last key
    WrapMode wrap = WrapMode::once;
    std::vector<AnimTrack> tracks;

    float duration() const; // length, or the last key's time when length is 0
};

// Wrap modes and properties read and write as their names in files and the console, so a
// misspelt one is refused with the file's field named.
template <>
struct Reflect<WrapMode> {
    static TypeDesc describe() {
        TypeDesc d{Kind::String, "wrap mode"};
        d.get = [](const void* at) {
            return Value(std::string(to_string(*static_cast<const WrapMode*>(at))));
        };
        d.set = [](void* at, const Value& v, std::string& err) {
            const std::string* s = v.as<std::string>();
            if (s && parse_wrap_mode(*s, *static_cast<WrapMode*>(at))) return true;
            err = "expected one of \"once\", \"loop\", \"clamp\", \"ping_pong\", got " + v.to_string();
            return false;
        };
        return d;
    }
};
template <>
struct Reflect<AnimProperty> {
    static TypeDesc describe() {
        TypeDesc d{Kind::String, "property"};
        d.get = [](const void* at) {
            return Value(std::string(to_string(*static_cast<const AnimProperty*>(at))));
        };
        d.set = [](void* at, const Value& v, std::string& err) {
            const std::string* s = v.as<std::string>();
            if (s && parse_anim_property(*s, *static_cast<AnimProperty*>(at))) return true;
            err = "expected one of \"position\", \"rotation\", \"scale\", got " + v.to_string();
            return false;
        };
        return d;
    }
};

} // namespace eng
