/*
 * Turns the authored clips, parameters and layers into flat arrays joined by index, then on each
 * update picks states, moves their blend weights and hands weighted clip times to the rig. The
 * arrays are built on first use through ensure_bound, or by an explicit rebind, which discards
 * values set at run time. A changed parameter only marks the animator dirty; the next update runs
 * evaluate, and enter sets the fade targets. Weights and times then advance before pose reads
 * them. State indices are relative to their layer, so first_state is added before indexing the
 * shared array.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cstdio>

namespace eng {

std::string_view to_string(AnimParamType type) {
    return type == AnimParamType::number ? "float" : "bool";
}

std::string_view to_string(AnimConditionMode mode) {
    switch (mode) {
    case AnimConditionMode::if_true:
        return "true";
    case AnimConditionMode::if_false:
        return "false";
    case AnimConditionMode::greater:
        return "greater";
    case AnimConditionMode::less:
        return "less";
    }
    // Reached only by a value outside the enum, since each named mode returns above.
    return "true";
}

// The comma expression assigns first and then yields true; on unknown text out keeps its old
// value.
bool parse_param_type(std::string_view text, AnimParamType& out) {
    if (text == "bool") return out = AnimParamType::boolean, true;
    if (text == "float") return out = AnimParamType::number, true;
    return false;
}

// Matching against to_string keeps reading and writing in step, but a new mode must also be added
// to this list or its name will not parse.
bool parse_condition_mode(std::string_view text, AnimConditionMode& out) {
    for (AnimConditionMode m : {AnimConditionMode::if_true, AnimConditionMode::if_false,
                                AnimConditionMode::greater, AnimConditionMode::less})
        if (text == to_string(m)) return out = m, true;
    return false;
}

namespace {
// States keep their clip's last pose unless the clip repeats.
WrapMode state_wrap(WrapMode clip) {
    return clip == WrapMode::loop || clip == WrapMode::ping_pong ? clip : WrapMode::clamp;
}
} // namespace

// The const getters build the state machine on demand too, hence the cast and the mutable members.
void Animator::ensure_bound() const {
    if (!bound_) const_cast<Animator*>(this)->rebind();
}

// Calls only helpers that do not go through ensure_bound: bound_ may still be false here, so a
// public getter such as layer_count would recurse. Parameter values, layer weights, fades and
// state times all go back to their authored start.
void Animator::rebind() {
    const std::string label = object_path(&object()) + " Animator";
    rig_.bind(object(), clips, label);
    params_.clear();
    conds_.clear();
    transitions_.clear();
    states_.clear();
    layers_.clear();
    // Parameters come before the layers so that conditions find them with their declared type. Any
    // nonzero starting value of a bool becomes 1.
    for (const AnimParameter& p : parameters) {
        const int i = declare(p.name, p.type == AnimParamType::number);
        params_[static_cast<size_t>(i)].value =
            p.type == AnimParamType::number ? p.value : (p.value != 0.f ? 1.f : 0.f);
    }
    for (const AnimLayer& l : layers) {
        Layer layer;
        layer.weight = std::clamp(l.weight, 0.f, 1.f);
        layer.first_state = static_cast<int>(states_.size());
        for (const AnimStateDef& d : l.states) {
            State s;
            s.name = Name(d.name);
            s.clip = rig_.find_clip(d.clip);
            // A state with no clip is allowed silently. One with an unknown clip is reported but
            // still added, so it can be entered and left as usual and merely contributes nothing
            // to the pose.
            if (s.clip < 0 && !d.clip.empty())
                std::fprintf(stderr, "%s: state \"%s\" plays clip \"%s\", which it does not have\n",
                             label.c_str(), d.name.c_str(), d.clip.c_str());
            s.speed = d.speed;
            if (s.clip >= 0) {
                s.length = rig_.clip_length(s.clip);
                s.wrap = state_wrap(rig_.clip_wrap(s.clip));
            }
            states_.push_back(s);
        }
        layer.state_count = static_cast<int>(states_.size()) - layer.first_state;
        layer.first_transition = static_cast<int>(transitions_.size());
        for (const AnimTransition& t : l.transitions) {
            const int from = t.from.empty() ? -1 : find_state(layer, t.from);
            const int to = find_state(layer, t.to);
            // find_state also gives -1 for an unknown name, the same number that means any state,
            // so the text of "from" has to tell the two apart. Skipping here, before the
            // conditions are read, leaves no unused entries in conds_.
            if ((from < 0 && !t.from.empty()) || to < 0) {
                std::fprintf(
                    stderr,
                    "%s: layer \"%s\" has a transition from \"%s\" to \"%s\" between unknown states\n",
                    label.c_str(), l.name.c_str(), t.from.c_str(), t.to.c_str());
                continue;
            }
            // Conditions of one transition sit next to each other in conds_, so a start and a
            // count describe them. The count is filled in once they are all pushed.
            Transition tr{from, to, static_cast<int>(conds_.size()), 0, std::max(t.duration, 0.f)};
            for (const AnimCondition& c : t.conditions) {
                const bool numeric =
                    c.mode == AnimConditionMode::greater || c.mode == AnimConditionMode::less;
                int p = find_param(c.parameter);
                // A parameter known only from a condition takes its type from the mode and starts
                // at 0, so an if_false test on it holds from the start.
                if (p < 0) p = declare(c.parameter, numeric);
                conds_.push_back({p, c.mode, c.threshold});
            }
            tr.cond_count = static_cast<int>(conds_.size()) - tr.first_cond;
            transitions_.push_back(tr);
        }
        layer.transition_count = static_cast<int>(transitions_.size()) - layer.first_transition;
        if (layer.state_count > 0) {
            // An unknown default state falls back to the first one without a message. It begins at
            // full weight, with no fade.
            int start = l.default_state.empty() ? 0 : find_state(layer, l.default_state);
            if (start < 0) start = 0;
            layer.current = start;
            State& s = states_[static_cast<size_t>(layer.first_state + start)];
            s.active = true;
            s.weight = s.target = 1.f;
        }
        layers_.push_back(layer);
    }
    bound_ = true;
    // Parameters given in the file may already call for another state than the default.
    dirty_ = true;
}

int Animator::find_param(std::string_view name) const {
    const Name n = Name::find(name);
    if (n.empty()) return -1;
    for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].name == n) return static_cast<int>(i);
    return -1;
}

// Does not look for an existing entry of the same name. find_param returns the first match, so the
// earlier of two duplicates is the one read and written.
int Animator::declare(std::string_view name, bool is_float) {
    params_.push_back({Name(name), is_float, 0.f});
    return static_cast<int>(params_.size()) - 1;
}

// Returns the index within the layer, not within states_, or -1. The first of two equal names
// wins.
int Animator::find_state(const Layer& layer, std::string_view name) const {
    const Name n = Name::find(name);
    if (n.empty()) return -1;
    for (int i = 0; i < layer.state_count; ++i)
        if (states_[static_cast<size_t>(layer.first_state + i)].name == n) return i;
    return -1;
}

void Animator::set_bool(std::string_view name, bool value) {
    ensure_bound();
    int i = find_param(name);
    if (i < 0) {
        std::fprintf(stderr, "%s Animator: parameter \"%.*s\" was not declared\n",
                     object_path(&object()).c_str(), static_cast<int>(name.size()), name.data());
        i = declare(name, false);
    }
    const float v = value ? 1.f : 0.f;
    // Taken only after declare, whose push_back may move the array. Storing an equal value leaves
    // dirty_ alone, so setting the same value every frame does not rerun the transitions.
    Param& p = params_[static_cast<size_t>(i)];
    if (p.value != v) {
        p.value = v;
        dirty_ = true;
    }
}

bool Animator::get_bool(std::string_view name) const {
    ensure_bound();
    const int i = find_param(name);
    return i >= 0 && params_[static_cast<size_t>(i)].value != 0.f;
}

void Animator::set_float(std::string_view name, float value) {
    ensure_bound();
    int i = find_param(name);
    if (i < 0) {
        std::fprintf(stderr, "%s Animator: parameter \"%.*s\" was not declared\n",
                     object_path(&object()).c_str(), static_cast<int>(name.size()), name.data());
        i = declare(name, true);
    }
    Param& p = params_[static_cast<size_t>(i)];
    if (p.value != value) {
        p.value = value;
        dirty_ = true;
    }
}

float Animator::get_float(std::string_view name) const {
    ensure_bound();
    const int i = find_param(name);
    return i >= 0 ? params_[static_cast<size_t>(i)].value : 0.f;
}

// An index out of range is ignored. dirty_ is not needed, because transitions do not depend on
// layer weights and pose reads them on every update.
void Animator::set_layer_weight(int layer, float weight) {
    ensure_bound();
    if (layer >= 0 && layer < layer_count())
        layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.f, 1.f);
}

float Animator::get_layer_weight(int layer) const {
    ensure_bound();
    return layer >= 0 && layer < layer_count() ? layers_[static_cast<size_t>(layer)].weight : 0.f;
}

int Animator::layer_count() const {
    ensure_bound();
    return static_cast<int>(layers_.size());
}

bool Animator::play(std::string_view state, int layer) {
    return cross_fade(state, 0.f, layer);
}

// With layer -1 the first layer that has the state takes it and the rest are untouched. Asking for
// the current state returns true without restarting it. If a parameter change is still pending,
// the next update evaluates transitions from the new state and may leave it at once.
bool Animator::cross_fade(std::string_view state, float duration, int layer) {
    ensure_bound();
    for (int li = 0; li < layer_count(); ++li) {
        if (layer >= 0 && li != layer) continue;
        Layer& l = layers_[static_cast<size_t>(li)];
        const int s = find_state(l, state);
        if (s < 0) continue;
        if (s != l.current) enter(l, s, duration);
        return true;
    }
    return false;
}

std::string_view Animator::current_state(int layer) const {
    ensure_bound();
    if (layer < 0 || layer >= layer_count()) return {};
    const Layer& l = layers_[static_cast<size_t>(layer)];
    if (l.current < 0) return {};
    return states_[static_cast<size_t>(l.first_state + l.current)].name.str();
}

bool Animator::is_in_state(std::string_view state, int layer) const {
    return current_state(layer) == state;
}

// The time is scaled by the state's speed and is not wrapped: after 3 seconds at speed 2 it reads
// 6, even for a looping clip 1 second long.
float Animator::state_time(int layer) const {
    ensure_bound();
    if (layer < 0 || layer >= layer_count()) return 0.f;
    const Layer& l = layers_[static_cast<size_t>(layer)];
    return l.current < 0 ? 0.f : states_[static_cast<size_t>(l.first_state + l.current)].time;
}

// Bools are stored as 0 or 1 in the same float as numbers, so one read serves all four modes. Both
// comparisons are strict: with a threshold of 0.5, a value of exactly 0.5 is neither greater nor
// less.
bool Animator::holds(const Transition& t) const {
    for (int i = t.first_cond; i < t.first_cond + t.cond_count; ++i) {
        const Cond& c = conds_[static_cast<size_t>(i)];
        const float v = params_[static_cast<size_t>(c.param)].value;
        bool ok = false;
        switch (c.mode) {
        case AnimConditionMode::if_true:
            ok = v != 0.f;
            break;
        case AnimConditionMode::if_false:
            ok = v == 0.f;
            break;
        case AnimConditionMode::greater:
            ok = v > c.threshold;
            break;
        case AnimConditionMode::less:
            ok = v < c.threshold;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

// The hop limit also ends cycles. If A leads to B and B to A while both sets of conditions hold,
// the four hops go B, A, B, A and stop there until the next parameter change.
void Animator::evaluate() {
    for (Layer& l : layers_) {
        if (l.state_count == 0) continue;
        // A few hops at most, so chains of state-to-state transitions settle in one frame.
        for (int hop = 0; hop < 4; ++hop) {
            const Transition* pick = nullptr;
            for (int i = l.first_transition; i < l.first_transition + l.transition_count; ++i) {
                const Transition& t = transitions_[static_cast<size_t>(i)];
                if ((t.from < 0 || t.from == l.current) && holds(t)) {
                    pick = &t;
                    break;
                }
            }
            if (!pick || pick->to == l.current) break;
            enter(l, pick->to, pick->duration);
        }
    }
}

// A duration of 0.25 gives a rate of 4 per second, so a full fade takes a quarter of a second.
// Zero or less cuts: the other states are switched off and rewound at once.
void Animator::enter(Layer& l, int state, float duration) {
    State& next = states_[static_cast<size_t>(l.first_state + state)];
    const float rate = duration > 0.f ? 1.f / duration : 0.f;
    for (int i = 0; i < l.state_count; ++i) {
        State& s = states_[static_cast<size_t>(l.first_state + i)];
        if (&s == &next || !s.active) continue;
        if (rate > 0.f) {
            // Weight is left where it is, so a state caught halfway through an earlier fade goes
            // down from there: from 0.5 at rate 4 it is gone after 0.125 seconds.
            s.target = 0.f;
            s.rate = rate;
        } else {
            s.active = false;
            s.weight = s.target = 0.f;
            s.time = 0.f;
        }
    }
    // A state that is still fading out keeps its time and weight and climbs back, which avoids a
    // jump in the pose. Only an inactive one starts from zero.
    if (!next.active) {
        next.active = true;
        next.time = 0.f;
        next.weight = 0.f;
    }
    next.target = 1.f;
    if (rate > 0.f) {
        next.rate = rate;
    } else {
        next.weight = 1.f;
        next.rate = 0.f;
    }
    l.current = state;
}

void Animator::update() {
    ensure_bound();
    if (dirty_) {
        // Transitions run before the weights and times move, so a state entered now already
        // advances in this same update.
        dirty_ = false;
        evaluate();
    }
    const float dt = time().delta;
    for (State& s : states_) {
        if (!s.active) continue;
        if (s.weight != s.target) {
            const float step = s.rate * dt;
            // Clamping at the target lands exactly on it, which the inequality test above relies
            // on. At rate 4 and 0.1 seconds per frame, a fade in goes 0.4, 0.8, 1.
            s.weight = s.weight < s.target ? std::min(s.weight + step, s.target)
                                           : std::max(s.weight - step, s.target);
        }
        // Testing the target as well spares a state that was just entered at weight 0. A state
        // merely passed through during evaluate has both at 0 and is dropped here.
        if (s.target <= 0.f && s.weight <= 0.f) {
            s.active = false;
            s.time = 0.f;
            continue;
        }
        s.time += dt * s.speed;
    }
    pose();
}

void Animator::pose() {
    rig_.begin();
    // The highest layer goes to the rig first and the base layer last.
    for (size_t li = layers_.size(); li-- > 0;) {
        const Layer& l = layers_[li];
        float sum = 0.f;
        for (int i = 0; i < l.state_count; ++i) {
            const State& s = states_[static_cast<size_t>(l.first_state + i)];
            if (s.active && s.clip >= 0) sum += s.weight;
        }
        if (sum <= 0.f || l.weight <= 0.f) continue;
        // Interrupted fades can add up to more than 1: weights 0.8, 0.5 and 0.2 make 1.5 and are
        // scaled by two thirds. A smaller sum is kept, so a clip fading in from a state without
        // one has only partial weight.
        const float norm = sum > 1.f ? 1.f / sum : 1.f;
        rig_.begin_layer(l.weight);
        for (int i = 0; i < l.state_count; ++i) {
            const State& s = states_[static_cast<size_t>(l.first_state + i)];
            if (s.active && s.clip >= 0)
                rig_.add(s.clip, wrap_time(s.wrap, s.time, s.length), s.weight * norm);
        }
        rig_.end_layer();
    }
    rig_.apply();
}

namespace {
const RecordRegistration<AnimParameter> param_reg("AnimParameter", [](auto& t) {
    t.field("name", &AnimParameter::name)
        .field("type", &AnimParameter::type)
        .field("value", &AnimParameter::value);
});
const RecordRegistration<AnimCondition> cond_reg("AnimCondition", [](auto& t) {
    t.field("parameter", &AnimCondition::parameter)
        .field("mode", &AnimCondition::mode)
        .field("threshold", &AnimCondition::threshold);
});
const RecordRegistration<AnimTransition> transition_reg("AnimTransition", [](auto& t) {
    t.field("from", &AnimTransition::from)
        .field("to", &AnimTransition::to)
        .field("conditions", &AnimTransition::conditions)
        .field("duration", &AnimTransition::duration);
});
const RecordRegistration<AnimStateDef> state_reg("AnimStateDef", [](auto& t) {
    t.field("name", &AnimStateDef::name)
        .field("clip", &AnimStateDef::clip)
        .field("speed", &AnimStateDef::speed);
});
const RecordRegistration<AnimLayer> layer_reg("AnimLayer", [](auto& t) {
    t.field("name", &AnimLayer::name)
        .field("weight", &AnimLayer::weight)
        .field("default_state", &AnimLayer::default_state)
        .field("states", &AnimLayer::states)
        .field("transitions", &AnimLayer::transitions);
});
// The "play" operation goes through play_named because a member pointer to play would lose its
// default layer argument.
const ComponentRegistration<Animator> reg("Animator", [](auto& t) {
    t.field("clips", &Animator::clips)
        .field("parameters", &Animator::parameters)
        .field("layers", &Animator::layers)
        .op("play", &Animator::play_named);
});
} // namespace

} // namespace eng
