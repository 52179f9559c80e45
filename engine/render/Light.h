#pragma once
// A light; `kind` says which. "directional" shines along its object's forward axis (+Z) from infinitely far
// (the sun; the first enabled one lights the sky too), "point" from its position out to
// `range` metres, "spot" from its position along forward inside a cone of `spot_angle`
// degrees (full angle). `intensity` multiplies the colour. How many point and spot lights
// reach the picture is a quality setting: the nearest to the camera win.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <string>

namespace eng {

class Light : public Component {
public:
    enum class Type : uint8_t { Directional, Point, Spot };

    std::string kind = "point"; // "directional", "point" or "spot"
    Color color = Color::white();
    float intensity = 1.f;
    float range = 10.f;      // metres
    float spot_angle = 30.f; // degrees

    Type light_type() const;

    void on_enable() override;
    void on_disable() override;

    uint32_t render_slot = UINT32_MAX;
};

} // namespace eng
