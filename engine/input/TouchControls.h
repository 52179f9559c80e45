#pragma once
// The on-screen controls: buttons held by a finger, a floating movement stick and a look
// zone. Each is a component with a RectTransform on a canvas, so its place is scene data;
// the interface's pointer routing (UiPointer) presses them, the painter draws them, and
// the TouchControls source turns their state into named inputs at the start of each frame.
//
// A control writes its names only when its state changes, so the keyboard, a gamepad and
// the screen can share names ("Fire", "Joystick Move X") without undoing one another
// every frame.
#include "engine/core/Component.h"
#include "engine/core/Value.h"
#include "engine/input/Input.h"

#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace eng {

// A round button that holds the input `input` while at least one finger is on it.
class TouchButton : public Component {
public:
    std::string input = "Fire";
    std::string label;
    Color color{1.f, 1.f, 1.f, 0.35f};

    bool held() const { return fingers_ > 0; }
    void pointer_down() { ++fingers_; }
    void pointer_up() {
        if (fingers_ > 0) --fingers_;
    }
    void on_enable() override;
    void on_disable() override;

private:
    friend class TouchControls;
    int fingers_ = 0;
    bool written_ = false;
};

// A movement stick. With `floating` its base centres where the thumb lands anywhere in
// its rectangle; otherwise it sits at the rectangle's centre. The axes run -1..1, reaching
// 1 when the thumb is `radius` canvas units from the base.
class TouchStick : public Component {
public:
    std::string axis_x = "Joystick Move X";
    std::string axis_y = "Joystick Move Y";
    float radius = 90.f; // canvas units
    bool floating = true;
    Color color{1.f, 1.f, 1.f, 0.35f};

    bool active() const { return active_; }
    glm::vec2 value() const { return value_; }
    glm::vec2 base() const { return base_; } // canvas units, while active
    void begin(glm::vec2 canvas_point, glm::vec2 rest_centre);
    void drag(glm::vec2 canvas_point);
    void end();
    void on_enable() override;
    void on_disable() override;

private:
    friend class TouchControls;
    bool active_ = false;
    glm::vec2 base_{0.f}, value_{0.f}, written_{0.f};
};

// A look area: dragging across it moves the axes by `sensitivity` per canvas unit for the
// frame it happened in, like a mouse's motion.
class TouchZone : public Component {
public:
    std::string axis_x = "Mouse X";
    std::string axis_y = "Mouse Y";
    float sensitivity = 0.05f;

    bool active() const { return active_; }
    void begin(glm::vec2 canvas_point);
    void drag(glm::vec2 canvas_point);
    void end();
    void on_enable() override;
    void on_disable() override;

private:
    friend class TouchControls;
    bool active_ = false;
    glm::vec2 last_{0.f}, pending_{0.f}, written_{0.f};
};

// The source that reports every enabled on-screen control into Input.
class TouchControls : public InputSource {
public:
    void poll(Input& input) override;

    // Hidden while a gamepad is in use: not drawn, and they let go of what they held.
    static void set_hidden(bool hidden);
    static bool hidden();
    // A control that is being held, for the painter and tests.
    static const std::vector<Ref<TouchButton>>& buttons();
    static const std::vector<Ref<TouchStick>>& sticks();
    static const std::vector<Ref<TouchZone>>& zones();
};

} // namespace eng
