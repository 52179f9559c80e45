/*
 * Computes a widget's rectangle from its parent's, and finds that parent by walking up the scene
 * to a canvas or another RectTransform.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace eng {
namespace {

const ComponentRegistration<RectTransform> reg("RectTransform", [](auto& t) {
    t.field("anchor_min", &RectTransform::anchor_min)
        .field("anchor_max", &RectTransform::anchor_max)
        .field("pivot", &RectTransform::pivot)
        .field("anchored_position", &RectTransform::anchored_position)
        .field("size_delta", &RectTransform::size_delta);
});

glm::vec2 xy(const glm::vec3& v) {
    return {v.x, v.y};
}

} // namespace

// In a 1280 by 720 parent at the origin, the default centre anchors and 100 by 100 size give a
// minimum corner of (590, 310). Anchors 0 to 1 with size_delta -20 give 1260 by 700 at (10, 10).
Rect RectTransform::rect_in(const Rect& parent) const {
    glm::vec2 lo = parent.min + parent.size * xy(anchor_min);
    glm::vec2 hi = parent.min + parent.size * xy(anchor_max);
    glm::vec2 size = (hi - lo) + xy(size_delta);
    glm::vec2 p = xy(pivot);
    glm::vec2 pivot_at = lo + (hi - lo) * p + xy(anchored_position);
    return Rect{pivot_at - size * p, size};
}

Rect RectTransform::canvas_rect() const {
    Rect parent;
    for (SceneObject* o = object().parent(); o; o = o->parent()) {
        // Canvas is tested before RectTransform, so an object with both counts as the canvas.
        // Ancestors with neither are passed over.
        if (auto* canvas = o->get_component<Canvas>()) {
            parent = canvas->rect();
            break;
        }
        if (auto* rt = o->get_component<RectTransform>()) {
            parent = rt->canvas_rect();
            break;
        }
    }
    return rect_in(parent);
}

} // namespace eng
