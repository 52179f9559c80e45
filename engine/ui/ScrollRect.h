#pragma once
// A list taller than its rectangle (the quest list): its children are laid out as usual and
// then moved up by `offset` canvas units; only the children lying wholly inside the
// rectangle are drawn and take touches. The wheel over it and a drag across its empty parts
// (a press that no widget of it took) scroll it, never past its first or last child. Each
// time it is shown again it starts from the top.
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class ScrollRect : public Component {
public:
    float offset = 0.f;      // canvas units, 0 shows the top of the list
    float wheel_step = 60.f; // canvas units per wheel step

    // Moves by `delta` canvas units (positive scrolls down the list), within 0..`limit`.
    void scroll_by(float delta, float limit);
    // How far the list can scroll: its lowest child's bottom below `viewport`, in canvas
    // units, where `viewport` is this rectangle and the children are at offset 0.
    float limit(const Rect& viewport, float lowest_child_bottom) const;

    void on_enable() override { offset = 0.f; }
};

} // namespace eng
