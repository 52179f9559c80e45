#pragma once
// The 2D layout of a widget inside its parent's rectangle, in canvas units (the canvas's
// reference resolution; origin at the lower left, +Y up). The vectors are 3D for the
// reflection's sake; only x and y are used.
//
// Anchors are fractions of the parent rectangle. With both anchors at one point the widget
// has the size `size_delta` and sits `anchored_position` away from that point; with the
// anchors apart it stretches with its parent and `size_delta` is what it adds to the span.
// `pivot` is the point of the widget (as fractions of its own size) that the position and
// the anchors refer to.
#include "engine/core/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace eng {

struct Rect {
    glm::vec2 min{0.f};  // lower-left corner
    glm::vec2 size{0.f}; // width, height
    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
public:
    glm::vec3 anchor_min{0.5f, 0.5f, 0.f};
    glm::vec3 anchor_max{0.5f, 0.5f, 0.f};
    glm::vec3 pivot{0.5f, 0.5f, 0.f};
    glm::vec3 anchored_position{0.f};
    glm::vec3 size_delta{100.f, 100.f, 0.f};

    // This widget's rectangle inside `parent_rect`.
    Rect rect_in(const Rect& parent_rect) const;
    // The rectangle on its canvas: the layout of every RectTransform up to the nearest
    // Canvas, whose rectangle is its reference resolution. Without a canvas above, the
    // outermost rectangle is taken as 0 by 0 at the origin.
    Rect canvas_rect() const;
};

} // namespace eng
