#pragma once
// A scene's look as a whole: the ambient light, the sky's gradient and the fog. One per
// scene is expected; the first enabled one found is used, and a scene without one gets
// these defaults (a clear day with a light haze).
#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace eng {

class RenderSettings : public Component {
public:
    Color ambient{0.38f, 0.40f, 0.45f, 1.f};
    Color sky_top{0.24f, 0.45f, 0.78f, 1.f};
    Color sky_horizon{0.70f, 0.78f, 0.86f, 1.f};
    Color sky_ground{0.32f, 0.30f, 0.27f, 1.f};
    bool fog = true;
    Color fog_color{0.70f, 0.76f, 0.82f, 1.f};
    float fog_start = 40.f; // metres from the camera where haze begins
    float fog_end = 350.f;  // metres where it is complete

    void on_enable() override;
    void on_disable() override;
};

} // namespace eng
