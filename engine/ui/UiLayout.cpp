/*
 * Computes widget rectangles in canvas units, from the window size down through the object tree.
 * canvas_view fixes the scale and the canvas's rectangle; widget_rect and content_rect then climb
 * the parents to that canvas on each call, keeping no cached result.
 */
#include "engine/ui/UiLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

namespace eng {

// With a reference of 800x600, a 1600x300 window has ratios 2 and 0.5, so the scale is 1 and the
// canvas spans 1600x300 units. Sizes below 1 are raised to 1 to avoid dividing by zero.
CanvasView canvas_view(const Canvas& canvas, int window_width, int window_height) {
    CanvasView v;
    v.canvas = &canvas;
    float ww = static_cast<float>(std::max(window_width, 1)),
          wh = static_cast<float>(std::max(window_height, 1));
    float rw = std::max(canvas.reference_resolution.x, 1.f),
          rh = std::max(canvas.reference_resolution.y, 1.f);
    v.scale = std::sqrt((ww / rw) * (wh / rh));
    v.rect = Rect{{0.f, 0.f}, {ww / v.scale, wh / v.scale}};
    v.window_height = wh;
    return v;
}

Rect content_rect(const SceneObject& obj, const CanvasView& view) {
    if (obj.get_component<Canvas>() == view.canvas) return view.rect;
    Rect parent = obj.parent() ? content_rect(*obj.parent(), view) : view.rect;
    if (auto* rt = obj.get_component<RectTransform>()) {
        Rect r = rt->rect_in(parent);
        // +Y is up, so a positive offset lifts the children and brings lower ones into view.
        if (auto* scroll = obj.get_component<ScrollRect>()) r.min.y += scroll->offset;
        return r;
    }
    return parent;
}

// Sticking out past one edge is enough: a widget is dropped whole, not cut.
bool clip_out(const Rect* clip, const Rect& r) {
    if (!clip) return false;
    constexpr float slack = 0.5f; // canvas units, for rounding at the edges
    return r.min.x < clip->min.x - slack || r.min.y < clip->min.y - slack ||
           r.max().x > clip->max().x + slack || r.max().y > clip->max().y + slack;
}

float lowest_child_bottom(const SceneObject& scroll_obj, const Rect& viewport) {
    float lowest = viewport.min.y;
    for (const SceneObject* child : scroll_obj.children()) {
        if (!child->active_self()) continue;
        if (auto* rt = child->get_component<RectTransform>())
            lowest = std::min(lowest, rt->rect_in(viewport).min.y);
    }
    return lowest;
}

bool widget_rect(const SceneObject& obj, const CanvasView& view, Rect& out) {
    auto* rt = obj.get_component<RectTransform>();
    if (!rt || obj.get_component<Canvas>() == view.canvas) return false;
    out = rt->rect_in(obj.parent() ? content_rect(*obj.parent(), view) : view.rect);
    return true;
}

} // namespace eng
