#pragma once
// One wired call of a widget event, as scene files write it:
//
//     { "target": "/GP_Manager:GP_manager", "op": "Resume", "arg": "" }
//
// `arg` is text and is converted to the operation's argument type when the call runs:
// an int, float or bool is parsed, a string is passed as it stands, an object argument is
// an object path. An empty `arg` passes nothing, except that value-change events hand
// their new value to an operation that takes one (a slider wired to a float operation).
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

#include <string>

namespace eng {

class Component;
class SceneObject;
struct OpInfo;

struct UiCall {
    Ref<Component> target;
    std::string op;
    std::string arg;

    // Calls `op` on `target`. A missing target, an unknown operation or an argument that
    // does not convert prints one line and calls nothing.
    void invoke() const { invoke({}, nullptr); }
    // `event_value` is the event's own value (a slider's float, a toggle's bool), used when
    // `arg` is empty; `from` names the widget in the printed line.
    void invoke(const Value& event_value, const SceneObject* from) const;
};

// Converts wired argument text to a value of the operation's argument type. False, with a
// reason, when the text does not read as that type.
bool convert_call_arg(const OpInfo& op, const std::string& text, Value& out, std::string& error);

} // namespace eng
