#pragma once
// The root of a user interface. Widgets below it are laid out in its reference resolution
// and scaled to the screen as a whole; `input_enabled` is the switch that lets pointer and
// touch events reach them.
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec3.hpp>
#include <vector>

namespace eng {

class Canvas : public Component {
public:
    glm::vec3 reference_resolution{1280.f, 720.f, 0.f}; // canvas units; x and y are used
    bool input_enabled = true;
    int sort_order = 0; // higher draws (and takes touches) above lower

    Rect rect() const { return Rect{{0.f, 0.f}, {reference_resolution.x, reference_resolution.y}}; }
    void enable_input() { input_enabled = true; }
    void disable_input() { input_enabled = false; }

    // Every active, enabled canvas, lowest sort_order first (equal orders: the order they
    // were enabled in), which is the order they are drawn in.
    static void enabled(std::vector<Canvas*>& out);

    void on_enable() override;
    void on_disable() override;
};

} // namespace eng
