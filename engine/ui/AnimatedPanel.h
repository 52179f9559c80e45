#pragma once
// A panel that slides onto and off the screen. The position it has in the scene is its
// on-screen place; off screen it sits `offscreen_offset` canvas units away (or scene units,
// for an object without a RectTransform). Slides run in real time, so menus and pause
// panels move while the time scale is 0.
//
// `progress` is 0 fully out and 1 fully in. move_in activates the object and slides it in
// from wherever it is; move_out slides it out and deactivates the object when it gets
// there. Calling the opposite move halfway reverses the slide from the current place.
// The "_with_children" forms also move every AnimatedPanel below this one (as does the
// plain form when `with_children` is set).
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace eng {

class AnimatedPanel : public Component {
public:
    bool with_children = false;
    float duration = 0.35f;                       // seconds of real time for a full slide
    glm::vec3 offscreen_offset{0.f, -800.f, 0.f}; // from the on-screen place
    bool play_on_start = false;                   // slide in when the panel starts

    // State.
    bool shown = true;    // where the panel is going (or is): in or out
    float progress = 1.f; // 0 out, 1 in

    void move_in();
    void move_out();
    void move_in_with_children();
    void move_out_with_children();
    bool moving() const { return direction_ != 0; }

    // The process-wide switch for the automatic start animations (play_on_start). A screen
    // controller that runs its own entrance turns it off when it wakes; panels read it when
    // they start.
    static void set_auto_start(bool on);
    static bool auto_start();

    void awake() override;
    void start() override;
    void update() override;
    void on_disable() override;

private:
    void begin(bool in, bool children);
    void finish();
    void apply();
    void capture_home();
    void finish_children_moving_out();

    int direction_ = 0; // +1 sliding in, -1 sliding out
    bool children_mode_ = false;
    bool home_captured_ = false;
    glm::vec3 home_{0.f};
};

} // namespace eng
