/*
 * Computes how far a list can scroll and keeps its offset within that distance.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Reflection.h"

#include <algorithm>

namespace eng {
namespace {

const ComponentRegistration<ScrollRect> reg("ScrollRect", [](auto& t) {
    t.field("offset", &ScrollRect::offset).field("wheel_step", &ScrollRect::wheel_step);
});

} // namespace

void ScrollRect::scroll_by(float delta, float limit) {
    // A negative limit becomes 0, because std::clamp needs its bounds in order.
    offset = std::clamp(offset + delta, 0.f, std::max(limit, 0.f));
}

float ScrollRect::limit(const Rect& viewport, float lowest_child_bottom) const {
    // A viewport bottom at 100 and a lowest child at -50 give 150; a list that fits gives 0.
    return std::max(0.f, viewport.min.y - lowest_child_bottom);
}

} // namespace eng
