#pragma once
// The parameter animator: bool and float parameters drive states, each state playing one
// clip (AnimClip.h), in layers whose weights blend them.
//
// Each layer has states and an ordered list of transitions. When a parameter changes, every
// layer looks down its list for the first transition that may leave the current state
// ("from" names it, or is "" for any state) and whose conditions all hold, and cross-fades
// to its target over the transition's duration; a first match that names the current state
// keeps it. So a list of any-state transitions reads as "the first state whose conditions
// hold", in priority order. play() and cross_fade() jump to a state directly; it holds
// until a parameter change picks another.
//
// Layer weights: layer 0 is the base; each higher layer overrides the ones below on the
// properties its clips animate, by its weight (0 to 1). A state's clip loops when its wrap
// mode is "loop" or "ping_pong" and otherwise holds its last pose. Time is the scaled game
// clock; sampling allocates nothing.
#include "engine/anim/AnimRig.h"
#include "engine/core/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class AnimParamType { boolean, number };
enum class AnimConditionMode { if_true, if_false, greater, less };

std::string_view to_string(AnimParamType type);
std::string_view to_string(AnimConditionMode mode);
bool parse_param_type(std::string_view text, AnimParamType& out);
bool parse_condition_mode(std::string_view text, AnimConditionMode& out);

// Read and written as their names in files and the console.
template <>
struct Reflect<AnimParamType> {
    static TypeDesc describe() {
        TypeDesc d{Kind::String, "parameter type"};
        d.get = [](const void* at) {
            return Value(std::string(to_string(*static_cast<const AnimParamType*>(at))));
        };
        d.set = [](void* at, const Value& v, std::string& err) {
            const std::string* s = v.as<std::string>();
            if (s && parse_param_type(*s, *static_cast<AnimParamType*>(at))) return true;
            err = "expected \"bool\" or \"float\", got " + v.to_string();
            return false;
        };
        return d;
    }
};
template <>
struct Reflect<AnimConditionMode> {
    static TypeDesc describe() {
        TypeDesc d{Kind::String, "condition"};
        d.get = [](const void* at) {
            return Value(std::string(to_string(*static_cast<const AnimConditionMode*>(at))));
        };
        d.set = [](void* at, const Value& v, std::string& err) {
            const std::string* s = v.as<std::string>();
            if (s && parse_condition_mode(*s, *static_cast<AnimConditionMode*>(at))) return true;
            err = "expected one of \"true\", \"false\", \"greater\", \"less\", got " + v.to_string();
            return false;
        };
        return d;
    }
};

struct AnimParameter {
    std::string name;
    AnimParamType type = AnimParamType::boolean; // "bool" or "float" in files
    float value = 0.f;                           // the starting value; bools are 0 or 1
};

struct AnimCondition {
    std::string parameter;
    AnimConditionMode mode = AnimConditionMode::if_true; // "true", "false", "greater", "less"
    float threshold = 0.f;                               // for "greater" and "less"
};

struct AnimTransition {
    std::string from; // a state of the layer, or "" for any state
    std::string to;
    std::vector<AnimCondition> conditions; // all must hold; none always holds
    float duration = 0.25f;                // seconds of cross-fade
};

struct AnimStateDef {
    std::string name;
    std::string clip; // a clip of the animator's `clips`
    float speed = 1.f;
};

struct AnimLayer {
    std::string name;
    float weight = 1.f;        // starting weight, 0 to 1
    std::string default_state; // "" for the first state
    std::vector<AnimStateDef> states;
    std::vector<AnimTransition> transitions;
};

class Animator : public Component {
public:
    std::vector<AnimClip> clips;
    std::vector<AnimParameter> parameters;
    std::vector<AnimLayer> layers;

    // Parameters by name. Setting one that was never declared (nor used by a condition)
    // declares it and prints one line, since it is most likely misspelt.
    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;
    void set_float(std::string_view name, float value);
    float get_float(std::string_view name) const;

    void set_layer_weight(int layer, float weight);
    float get_layer_weight(int layer) const;
    int layer_count() const;

    // Jumps to a state at once, starting its clip; `layer` -1 searches every layer.
    bool play(std::string_view state, int layer = -1);
    bool cross_fade(std::string_view state, float duration, int layer = -1);
    std::string_view current_state(int layer = 0) const; // "" for a layer without states
    bool is_in_state(std::string_view state, int layer = 0) const;
    // Seconds the current state of `layer` has played.
    float state_time(int layer = 0) const;

    // Builds the state machine from the fields again (after they changed).
    void rebind();

    // Entry point for messages, delayed calls and the console.
    void play_named(const std::string& state) { play(state); }

    void update() override;

private:
    struct Param {
        Name name;
        bool is_float = false;
        float value = 0.f;
    };
    struct Cond {
        int param;
        AnimConditionMode mode;
        float threshold;
    };
    struct Transition {
        int from; // state index within the layer, -1 any
        int to;
        int first_cond, cond_count;
        float duration;
    };
    struct State {
        Name name;
        int clip = -1;
        float speed = 1.f;
        float time = 0.f;
        float weight = 0.f;
        float target = 0.f;
        float rate = 0.f;
        bool active = false;
        WrapMode wrap = WrapMode::clamp;
        float length = 0.f;
    };
    struct Layer {
        float weight = 1.f;
        int first_state = 0, state_count = 0;
        int first_transition = 0, transition_count = 0;
        int current = -1;
    };

    void ensure_bound() const;
    int find_param(std::string_view name) const;
    int declare(std::string_view name, bool is_float);
    int find_state(const Layer& layer, std::string_view name) const;
    bool holds(const Transition& t) const;
    void evaluate();
    void enter(Layer& layer, int state, float duration);
    void pose();

    mutable AnimRig rig_;
    mutable std::vector<Param> params_;
    mutable std::vector<Cond> conds_;
    mutable std::vector<Transition> transitions_;
    mutable std::vector<State> states_;
    mutable std::vector<Layer> layers_;
    mutable bool bound_ = false;
    bool dirty_ = false;
};

} // namespace eng
