/*
 * Tracks the enabled on-screen buttons, sticks and zones and reports what fingers do to them as
 * named inputs. Controls join a list in on_enable() and leave it in on_disable(). Touches only
 * change a control's own state through begin(), drag() and end(); TouchControls::poll() later
 * compares that with what was last written and passes on the difference. The lists and the hidden
 * flag are globals, shared by everything in the process.
 */
#include "engine/input/TouchControls.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace eng {
namespace {

// These constants exist for their constructors, which do the registering during static
// initialisation.
const ComponentRegistration<TouchButton> button_reg("TouchButton", [](auto& t) {
    t.field("input", &TouchButton::input)
        .field("label", &TouchButton::label)
        .field("color", &TouchButton::color);
});
const ComponentRegistration<TouchStick> stick_reg("TouchStick", [](auto& t) {
    t.field("axis_x", &TouchStick::axis_x)
        .field("axis_y", &TouchStick::axis_y)
        .field("radius", &TouchStick::radius)
        .field("floating", &TouchStick::floating)
        .field("color", &TouchStick::color);
});
const ComponentRegistration<TouchZone> zone_reg("TouchZone", [](auto& t) {
    t.field("axis_x", &TouchZone::axis_x)
        .field("axis_y", &TouchZone::axis_y)
        .field("sensitivity", &TouchZone::sensitivity);
});

bool g_hidden = false;
// An entry can go empty while it is listed, so each loop tests a Ref before using it.
std::vector<Ref<TouchButton>> g_buttons;
std::vector<Ref<TouchStick>> g_sticks;
std::vector<Ref<TouchZone>> g_zones;

template <class T>
void enlist(std::vector<Ref<T>>& list, T* c) {
    // Removing the control before adding it keeps it listed once even if it is enabled twice.
    // Empty entries are swept out on the way.
    std::erase_if(list, [c](const Ref<T>& r) { return !r || r.get() == c; });
    list.push_back(Ref<T>(c));
}
template <class T>
void delist(std::vector<Ref<T>>& list, T* c) {
    std::erase_if(list, [c](const Ref<T>& r) { return !r || r.get() == c; });
}

} // namespace

// A disabled control lets go of its input at once; Input keeps a written state until
// something writes it again, so that is done here rather than waiting for a poll that
// would no longer see the control.
void TouchButton::on_enable() {
    enlist(g_buttons, this);
}
void TouchButton::on_disable() {
    fingers_ = 0;
    delist(g_buttons, this);
    // Only a name last reported as held needs a release, and only while there is an engine to take
    // it.
    if (written_ && Engine::exists()) Engine::current().input().set_button(input, false);
    written_ = false;
}

void TouchStick::begin(glm::vec2 p, glm::vec2 rest_centre) {
    active_ = true;
    base_ = floating ? p : rest_centre;
    // A floating stick has its base under the finger, so this gives 0. A fixed one touched off
    // centre is deflected at once.
    drag(p);
}

void TouchStick::drag(glm::vec2 p) {
    if (!active_) return;
    // A radius below 1 counts as 1, which also rules out dividing by zero.
    glm::vec2 d = (p - base_) / std::max(radius, 1.f);
    float len = glm::length(d);
    // Caps the length at 1 and keeps the direction: with radius 50, a drag of (60, 80) gives (1.2,
    // 1.6), length 2, and so (0.6, 0.8).
    value_ = len > 1.f ? d / len : d;
}

void TouchStick::end() {
    active_ = false;
    value_ = glm::vec2(0.f);
}

void TouchStick::on_enable() {
    enlist(g_sticks, this);
}
void TouchStick::on_disable() {
    end();
    delist(g_sticks, this);
    if (written_ != glm::vec2(0.f) && Engine::exists()) {
        Engine::current().input().set_axis(axis_x, 0.f);
        Engine::current().input().set_axis(axis_y, 0.f);
    }
    written_ = glm::vec2(0.f);
}

void TouchZone::begin(glm::vec2 p) {
    active_ = true;
    last_ = p;
}

void TouchZone::drag(glm::vec2 p) {
    if (!active_) return;
    // Sums the moves between polls. As last_ follows the finger, each stretch counts once: 10 to
    // 14 to 19 adds 4 and then 5.
    pending_ += p - last_;
    last_ = p;
}

// pending_ is kept, so movement just before the finger lifts still reaches the next poll().
void TouchZone::end() {
    active_ = false;
}

void TouchZone::on_enable() {
    enlist(g_zones, this);
}
void TouchZone::on_disable() {
    end();
    // Leftover movement must not show up when the zone is enabled again.
    pending_ = glm::vec2(0.f);
    delist(g_zones, this);
    if (written_ != glm::vec2(0.f) && Engine::exists()) {
        Engine::current().input().set_axis(axis_x, 0.f);
        Engine::current().input().set_axis(axis_y, 0.f);
    }
    written_ = glm::vec2(0.f);
}

void TouchControls::set_hidden(bool hidden) {
    if (hidden == g_hidden) return;
    g_hidden = hidden;
    if (!hidden) return;
    // Lets go of everything without writing to Input; the next poll() finds the controls at rest
    // and reports that. Later drags of a stick or zone are ignored until a new begin().
    for (auto& b : g_buttons)
        if (b) b->fingers_ = 0;
    for (auto& s : g_sticks)
        if (s) s->end();
    for (auto& z : g_zones)
        if (z) z->end();
}

bool TouchControls::hidden() {
    return g_hidden;
}
const std::vector<Ref<TouchButton>>& TouchControls::buttons() {
    return g_buttons;
}
const std::vector<Ref<TouchStick>>& TouchControls::sticks() {
    return g_sticks;
}
const std::vector<Ref<TouchZone>>& TouchControls::zones() {
    return g_zones;
}

void TouchControls::poll(Input& input) {
    // Two buttons may share a name; the name is held while either is.
    for (auto& ref : g_buttons) {
        TouchButton* b = ref.get();
        if (!b || b->input.empty()) continue;
        bool any = false;
        for (auto& other : g_buttons)
            if (other && other->input == b->input && other->held()) any = true;
        if (any != b->written_) {
            input.set_button(b->input, any);
            // Marks every button of this name, so the others find nothing changed when the outer
            // loop reaches them and the name is written once.
            for (auto& other : g_buttons)
                if (other && other->input == b->input) other->written_ = any;
        }
    }
    for (auto& ref : g_sticks) {
        TouchStick* s = ref.get();
        // Both axes are written even if one changed, since written_ holds them as a pair.
        if (!s || s->value_ == s->written_) continue;
        // Screen up is +Y in canvas units, which is forward for the stick.
        input.set_axis(s->axis_x, s->value_.x);
        input.set_axis(s->axis_y, s->value_.y);
        s->written_ = s->value_;
    }
    for (auto& ref : g_zones) {
        TouchZone* z = ref.get();
        if (!z) continue;
        glm::vec2 v = z->pending_ * z->sensitivity;
        // Movement is used up by one poll. A finger at rest then gives 0, which differs from
        // written_ and is sent, so the axis does not stay at its last value.
        z->pending_ = glm::vec2(0.f);
        if (v == z->written_) continue;
        input.set_axis(z->axis_x, v.x);
        input.set_axis(z->axis_y, v.y);
        z->written_ = v;
    }
}

} // namespace eng
