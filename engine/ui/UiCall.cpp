/*
 * Runs a call that a scene file wires to a widget event. UiCall::invoke resolves the target, looks
 * the operation up by name in the target's type, settles the argument and only then calls. The
 * argument comes from the wired text through convert_call_arg, or from the event's own value
 * through convert_event_value when the text is empty. A failure along the way prints one line and
 * returns before the operation runs, except that an event value that does not convert is replaced
 * by an empty one.
 */
#include "engine/ui/UiCall.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

#include <charconv>
#include <cstdio>

namespace eng {
namespace {

// The quoted names are the keys scene files use, so renaming one stops existing scenes from
// loading that field.
const RecordRegistration<UiCall> reg("UiCall", [](auto& t) {
    t.field("target", &UiCall::target).field("op", &UiCall::op).field("arg", &UiCall::arg);
});

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The whole text must be one number: " +12 " gives 12, while "12px" fails because parsing stops
// before the end. from_chars rejects a leading plus, hence the strip, and reports a number too
// large for N as an error.
template <class N>
bool parse_number(std::string_view s, N& out) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// The value an event passes on when nothing is wired, converted to the argument's kind.
bool convert_event_value(const TypeDesc& type, const Value& event_value, Value& out) {
    switch (type.kind) {
    case Kind::Float: {
        float f;
        if (!event_value.to_float(f)) return false;
        out = Value(f);
        return true;
    }
    case Kind::Int: {
        float f;
        if (!event_value.to_float(f)) return false;
        // The cast drops the fraction, so 2.9 becomes 2.
        out = Value(static_cast<int>(f));
        return true;
    }
    case Kind::Bool:
        if (auto b = event_value.as<bool>()) return out = Value(*b), true;
        return false;
    default:
        return false;
    }
}

} // namespace

bool convert_call_arg(const OpInfo& op, const std::string& text, Value& out, std::string& error) {
    out = Value();
    if (!op.arg) return true; // the operation takes nothing; any wired text is ignored
    // Numbers, bools and object paths are read from the trimmed view; strings and assets take
    // `text` with its spaces.
    std::string_view s = trimmed(text);
    switch (op.arg->kind) {
    case Kind::Int:
    case Kind::Enum: {
        int i;
        if (!parse_number(s, i)) return error = "\"" + text + "\" is not an integer", false;
        out = Value(i);
        return true;
    }
    case Kind::Float: {
        float f;
        if (!parse_number(s, f)) return error = "\"" + text + "\" is not a number", false;
        out = Value(f);
        return true;
    }
    case Kind::Bool:
        if (s == "true" || s == "1") return out = Value(true), true;
        if (s == "false" || s == "0") return out = Value(false), true;
        return error = "\"" + text + "\" is not true or false", false;
    case Kind::String:
        out = Value(text);
        return true;
    case Kind::ObjectRef: {
        if (s.empty() || s == "null") return out = Value(Ref<SceneObject>()), true;
        // Without an engine there is no scene to search, so a path then fails like an unknown one.
        SceneObject* obj = Engine::exists() ? Engine::current().find(s) : nullptr;
        if (!obj) return error = "no object at \"" + text + "\"", false;
        out = Value(Ref<SceneObject>(obj));
        return true;
    }
    case Kind::Asset:
        out = Value(AssetRef{text});
        return true;
    default:
        return error = std::string("arguments of kind ") + op.arg->name + " cannot be wired", false;
    }
}

void UiCall::invoke(const Value& event_value, const SceneObject* from) const {
    // The widget's path is only worked out for the line printed on a miswired call.
    auto where = [from] { return from ? object_path(from) : std::string("ui"); };
    Component* c = target.get();
    if (!c) {
        std::fprintf(stderr, "%s: call \"%s\" has no target\n", where().c_str(), op.c_str());
        return;
    }
    const OpInfo* info = c->type().find_op(op);
    if (!info) {
        std::fprintf(stderr, "%s: %s has no operation \"%s\"\n", where().c_str(), c->type().name.c_str(),
                     op.c_str());
        return;
    }
    Value value;
    // Wired text wins over the event: a slider wired with "5" passes 5 wherever it stands.
    if (arg.empty() && info->arg && !event_value.is_none()) {
        if (!convert_event_value(*info->arg, event_value, value)) value = Value();
    } else {
        std::string error;
        if (!convert_call_arg(*info, arg, value, error)) {
            std::fprintf(stderr, "%s: call \"%s\": %s\n", where().c_str(), op.c_str(), error.c_str());
            return;
        }
    }
    info->call(*c, value);
}

} // namespace eng
