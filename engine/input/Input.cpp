/*
 * Stores buttons and axes by name and turns the writes between two frames into one-frame edges and
 * smoothed values. Each name maps to an index into buttons_ or axes_; neither vector shrinks, so
 * indices stay valid. Setters change the raw state at once, while begin_frame() polls the sources,
 * publishes the edges and then moves the axes. So held() and axis_raw() can change in mid-frame,
 * but pressed(), released() and axis() change only in begin_frame() or reset().
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace eng {

Input::Input() : back_(back_name) {
    buttons_.reserve(64);
    axes_.reserve(16);
    changed_.reserve(64);
    edged_.reserve(64);
    define_button(back_name);
}

Input::~Input() = default;

uint32_t Input::button_slot(std::string_view text) {
    Name name(text); // a known name is found, not copied
    // For a known name try_emplace changes nothing. For a new one the current size is the index of
    // the button appended next.
    auto [it, added] = button_index_.try_emplace(name, static_cast<uint32_t>(buttons_.size()));
    if (added) buttons_.emplace_back();
    return it->second;
}

// Null settings keep what the axis has, or the defaults if it is new. Use the returned reference
// before adding another axis, since axes_ may reallocate.
Input::Axis& Input::axis_entry(std::string_view text, const AxisSettings* settings) {
    Name name(text);
    auto [it, added] = axis_index_.try_emplace(name, static_cast<uint32_t>(axes_.size()));
    if (added) axes_.emplace_back();
    Axis& a = axes_[it->second];
    if (settings) a.settings = *settings;
    return a;
}

void Input::define_button(std::string_view name) {
    button_slot(name);
}
void Input::define_axis(std::string_view name, AxisSettings settings) {
    axis_entry(name, &settings);
}

bool Input::defines(std::string_view text) const {
    Name name = Name::find(text);
    return !name.empty() && (button_index_.count(name) || axis_index_.count(name));
}

void Input::set_button(std::string_view name, bool down) {
    uint32_t index = button_slot(name);
    Button& b = buttons_[index];
    if (b.held == down) return;
    b.held = down;
    (down ? b.went_down : b.went_up) = true;
    // A quick tap sets both went_down and went_up, but its index must go on changed_ only once.
    if (b.queued) return;
    b.queued = true;
    changed_.push_back(index);
}

void Input::set_axis(std::string_view name, float value) {
    // std::clamp lets NaN through, and it would spread into the smoothed value.
    if (std::isnan(value)) value = 0.f;
    axis_entry(name, nullptr).raw = std::clamp(value, -1.f, 1.f);
}

void Input::set_axis_delta(std::string_view name, float value) {
    if (std::isnan(value)) value = 0.f;
    axis_entry(name, nullptr).raw = value;
}

void Input::add_source(InputSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void Input::remove_source(InputSource& source) {
    std::erase(sources_, &source);
}

void Input::begin_frame(float dt) {
    // Polling comes first so that what sources report counts for this frame. A poll must not add
    // or remove sources, as that would upset this loop.
    for (InputSource* s : sources_)
        s->poll(*this);

    // Last frame's edges end; what happened since becomes this frame's.
    for (uint32_t i : edged_)
        buttons_[i].pressed = buttons_[i].released = false;
    edged_.clear();
    for (uint32_t i : changed_) {
        Button& b = buttons_[i];
        // After a tap between two frames, pressed and released are both true while held is false.
        b.pressed = b.went_down;
        b.released = b.went_up;
        b.went_down = b.went_up = b.queued = false;
        if (b.pressed || b.released) edged_.push_back(i);
    }
    changed_.clear();

    // A negative time would move values away from their target.
    dt = std::max(dt, 0.f);
    for (Axis& a : axes_) {
        const AxisSettings& s = a.settings;
        if (s.sensitivity <= 0.f) {
            a.value = a.raw;
            continue;
        }
        if (a.value == a.raw) continue;
        if (s.snap && a.raw != 0.f && a.value != 0.f && (a.raw > 0.f) != (a.value > 0.f)) a.value = 0.f;
        // Towards a held value at the sensitivity, back to rest at the gravity.
        float rate = a.raw == 0.f ? s.gravity : s.sensitivity;
        // Only gravity can be 0 or less here; the axis then drops to rest at once.
        if (rate <= 0.f) {
            a.value = a.raw;
            continue;
        }
        float step = rate * dt;
        float diff = a.raw - a.value;
        // Lands exactly on the target instead of overshooting. With sensitivity 3 and dt 0.1, a
        // raw 1 reads 0.3, 0.6, 0.9, then 1.
        a.value = std::abs(diff) <= step ? a.raw : a.value + (diff > 0.f ? step : -step);
    }
}

// Names and axis settings survive. The queued flags and changed_ must be cleared together, or a
// button could be left flagged but not listed.
void Input::reset() {
    for (Button& b : buttons_)
        b = Button{};
    for (Axis& a : axes_)
        a.raw = a.value = 0.f;
    changed_.clear();
    edged_.clear();
}

bool Input::held(Name name) const {
    if (name.empty()) return false;
    auto it = button_index_.find(name);
    return it != button_index_.end() && buttons_[it->second].held;
}

bool Input::pressed(Name name) const {
    if (name.empty()) return false;
    auto it = button_index_.find(name);
    return it != button_index_.end() && buttons_[it->second].pressed;
}

bool Input::released(Name name) const {
    if (name.empty()) return false;
    auto it = button_index_.find(name);
    return it != button_index_.end() && buttons_[it->second].released;
}

float Input::axis(Name name) const {
    if (name.empty()) return 0.f;
    auto it = axis_index_.find(name);
    return it == axis_index_.end() ? 0.f : axes_[it->second].value;
}

float Input::axis_raw(Name name) const {
    if (name.empty()) return 0.f;
    auto it = axis_index_.find(name);
    return it == axis_index_.end() ? 0.f : axes_[it->second].raw;
}

} // namespace eng
