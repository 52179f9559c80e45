#pragma once
// A marker on the minimap: the map draws one icon per enabled, visible marker at its
// object's position (x, z), in its colour. Hiding keeps the marker for later; removing it is
// destroying the component (or its object). Markers register themselves while enabled, so
// the map walks a list of live markers and never a whole scene.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <vector>

namespace eng {

class MinimapMarker : public Component {
public:
    Color color{1.f, 0.f, 0.f, 1.f};
    float size = 1.f; // icon size, metres on the map
    bool visible = true;

    void hide() { visible = false; }
    void show() { visible = true; }
    // The marker's own removal; its object stays.
    void remove();

    // Enabled markers, in the order they were enabled.
    static const std::vector<MinimapMarker*>& markers();

    void on_enable() override;
    void on_disable() override;
};

} // namespace eng
