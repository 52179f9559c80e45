/*
 * Brings a slider's value into its range and notifies wired calls, then code subscribers, when the
 * result differs from the stored value.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Reflection.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

const ComponentRegistration<Slider> reg("Slider", [](auto& t) {
    t.field("min_value", &Slider::min_value)
        .field("max_value", &Slider::max_value)
        .field("value", &Slider::value)
        .field("whole_numbers", &Slider::whole_numbers)
        .field("interactable", &Slider::interactable)
        .field("on_value_changed", &Slider::on_value_changed)
        .op("set_value", &Slider::set_value);
});

} // namespace

float Slider::constrain(float v) const {
    // The ends may be given in either order. NaN is replaced first, as clamping would let it
    // through.
    float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (whole_numbers) v = std::round(v);
    return v;
}

void Slider::set_value(float v) {
    v = constrain(v);
    if (v == value) return;
    // Stored before notifying, so a call that reads the slider sees the new value, and one that
    // sets the same value again returns at once.
    value = v;
    for (const UiCall& call : on_value_changed)
        call.invoke(Value(v), &object());
    listeners_.notify(v);
}

float Slider::normalized_value() const {
    // Avoids dividing by zero. A reversed range still works: from 10 to 0, the value 7.5 gives
    // 0.25.
    if (max_value == min_value) return 0.f;
    return std::clamp((value - min_value) / (max_value - min_value), 0.f, 1.f);
}

} // namespace eng
