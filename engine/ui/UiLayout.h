#pragma once
// Where widgets are on the screen. A canvas is laid out in its reference resolution and
// scaled to the window as a whole: the scale is the geometric mean of the width and height
// ratios, so a window of another shape neither crops nor squashes the design; the canvas
// then spans the window in canvas units (window size / scale) and anchors follow its edges.
//
// Canvas units have the origin at the lower left and +Y up (RectTransform's convention);
// window pixels have it at the upper left and +Y down.
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

namespace eng {

class Canvas;
class SceneObject;

struct CanvasView {
    const Canvas* canvas = nullptr;
    float scale = 1.f; // window pixels per canvas unit
    Rect rect;         // the whole canvas in canvas units
    float window_height = 0.f;

    glm::vec2 to_window(glm::vec2 canvas_point) const {
        return {canvas_point.x * scale, window_height - canvas_point.y * scale};
    }
    glm::vec2 to_canvas(glm::vec2 window_point) const {
        return {window_point.x / scale, (window_height - window_point.y) / scale};
    }
};

CanvasView canvas_view(const Canvas& canvas, int window_width, int window_height);

// The rectangle of `obj` in canvas units: its RectTransform inside its parent's rectangle,
// up to the canvas. Objects without a RectTransform pass their parent's rectangle through
// (a plain group). False when `obj` itself has no RectTransform, since such an object has
// no place of its own to draw a widget in.
bool widget_rect(const SceneObject& obj, const CanvasView& view, Rect& out);
// The rectangle an object's children are laid out in (its own, or its parent's for a group;
// a ScrollRect's moved by its offset).
Rect content_rect(const SceneObject& obj, const CanvasView& view);
// Whether a widget at `r` lies outside the clipping rectangle of the ScrollRect above it (none
// when `clip` is null); such widgets are neither drawn nor touched.
bool clip_out(const Rect* clip, const Rect& r);
// The lowest bottom edge, in canvas units, of the active children of a ScrollRect's object
// laid out in `viewport` at offset 0 (the viewport's own bottom when none is lower).
float lowest_child_bottom(const SceneObject& scroll_obj, const Rect& viewport);

} // namespace eng
