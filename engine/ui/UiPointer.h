#pragma once
// Pointer and touch routing for the interface. A press goes to the topmost widget under
// it that takes pointers (buttons, sliders, toggles and on-screen buttons, on canvases
// whose input is enabled, highest sort_order first, later in the hierarchy above earlier);
// the large on-screen areas (movement stick, look zone) only get presses that no widget
// took, so a press on a widget never also turns the view. The pointer then belongs to
// what it pressed until it is released.
//
// A button clicks when released over itself (sliding off cancels, as on a phone); a toggle
// flips the same way; a slider follows the pointer while it is down; a list (ScrollRect)
// follows a drag across its empty parts.
//
// Positions are window pixels (origin upper left); pointer 0 is the mouse, 1 and up are
// fingers.
#include "engine/core/Ref.h"
#include "engine/ui/UiLayout.h"

#include <glm/vec2.hpp>
#include <vector>

namespace eng {

class Component;
class ScrollRect;

class UiPointer {
public:
    // True when something on the screen took the press, so the game must not also see it
    // as a click of its own (the mouse's "Fire").
    bool press(int id, glm::vec2 window_point, int window_width, int window_height);
    void move(int id, glm::vec2 window_point);
    void release(int id, glm::vec2 window_point);
    // The mouse wheel at a window point: scrolls the topmost list under it (ScrollRect).
    // True when a list took it, so the game must not also see the wheel.
    bool wheel(glm::vec2 window_point, float steps, int window_width, int window_height);
    // Lets go of everything without clicking (focus lost, scene changed).
    void cancel_all();

    bool captures(int id) const;
    // Held down by a pointer that is still over it (drawn pressed).
    bool pressed(const Component* widget) const;
    size_t active_count() const { return captures_.size(); }

private:
    enum class Kind { Button, Slider, Toggle, TouchButton, Stick, Zone, Scroll };
    struct Capture {
        int id;
        Kind kind;
        Ref<Component> target;
        CanvasView view;
        Rect rect;
        bool inside;
        glm::vec2 last{0.f}; // a scrolled list: where the pointer was, canvas units
    };
    void drag_slider(Capture& c, glm::vec2 window_point);
    static void scroll_list(ScrollRect& list, const Rect& viewport, float delta);
    std::vector<Capture> captures_;
};

} // namespace eng
