#pragma once
// Named buttons and axes, as the game reads them ("Fire", "Jump", "Joystick Move X"):
// held, went down this frame, went up this frame, a smoothed axis and its raw value. A name
// that no source defines answers "not held" and 0.
//
// Sources write the state (the on-screen controls, keyboard and mouse, gamepads, console
// scripts); begin_frame, at the start of every frame, turns what happened since the last
// frame into this frame's edges, so a press is seen on exactly one frame however many
// components ask, and a press and release between two frames still shows as a press.
//
// Lookups take the name's text and cost one hash lookup, with no allocation. Hot paths can
// keep a Name.
#include "engine/core/Name.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class Input;

// A device that reports into Input. poll is called at the start of each frame, before
// the edges are worked out; it calls set_button / set_axis with the device's current state.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void poll(Input& input) = 0;
};

class Input {
public:
    // Smoothing of an axis, in units per second: how fast the smoothed value follows the
    // raw one (`sensitivity`) and falls back to 0 once released (`gravity`). With `snap`, a
    // reversal jumps through 0 instead of sliding. A sensitivity of 0 turns smoothing off.
    struct AxisSettings {
        float sensitivity = 3.f;
        float gravity = 3.f;
        bool snap = true;
    };

    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // ---- reading ---------------------------------------------------------------------
    bool held(std::string_view name) const { return held(Name::find(name)); }
    bool pressed(std::string_view name) const { return pressed(Name::find(name)); }
    bool released(std::string_view name) const { return released(Name::find(name)); }
    float axis(std::string_view name) const { return axis(Name::find(name)); }
    float axis_raw(std::string_view name) const { return axis_raw(Name::find(name)); }
    bool held(Name name) const;
    bool pressed(Name name) const;
    bool released(Name name) const;
    float axis(Name name) const;
    float axis_raw(Name name) const;

    // The device back key (Escape on the desktop), the button "Escape". ("Back" is the
    // game's backward-movement button.)
    bool back_pressed() const { return pressed(back_); }
    bool back_released() const { return released(back_); }
    static constexpr std::string_view back_name = "Escape";

    // ---- the script source (the console, tests) ---------------------------------------
    void press(std::string_view name) { set_button(name, true); }
    void release(std::string_view name) { set_button(name, false); }
    // A raw axis value, -1..1; it stays until set again.
    void set_axis(std::string_view name, float value); // a stick position, kept within -1..1
    void set_axis_delta(std::string_view name, float value); // a motion this frame, uncapped

    // ---- for sources -----------------------------------------------------------------
    // Makes a name known without changing its state (a layout declaring its controls).
    void define_button(std::string_view name);
    void define_axis(std::string_view name, AxisSettings settings);
    void define_axis(std::string_view name) { define_axis(name, AxisSettings{}); }
    void set_button(std::string_view name, bool down);
    bool defines(std::string_view name) const;

    // Sources are not owned; remove one before it goes away.
    void add_source(InputSource& source);
    void remove_source(InputSource& source);

    // Called by the engine's loop at the start of each frame with the real frame time.
    void begin_frame(float unscaled_delta);
    // Releases everything (a scene change, losing focus); no release edges are reported.
    void reset();

private:
    struct Button {
        bool held = false;
        bool pressed = false;   // this frame
        bool released = false;  // this frame
        bool went_down = false; // since the last begin_frame
        bool went_up = false;
        bool queued = false; // on changed_
    };
    struct Axis {
        float raw = 0.f;
        float value = 0.f;
        AxisSettings settings;
    };
    uint32_t button_slot(std::string_view name);
    Axis& axis_entry(std::string_view name, const AxisSettings* settings);

    std::unordered_map<Name, uint32_t> button_index_;
    std::unordered_map<Name, uint32_t> axis_index_;
    std::vector<Button> buttons_;
    std::vector<Axis> axes_;
    std::vector<uint32_t> changed_; // buttons with something new since the last frame
    std::vector<uint32_t> edged_;   // buttons with an edge this frame
    std::vector<InputSource*> sources_;
    Name back_;
};

} // namespace eng
