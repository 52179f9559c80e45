#pragma once
// The colour-correction image effect of a camera: desaturates the picture towards grey and
// tints it. Drawn only while the component is enabled (the low-quality setting turns it off).
#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace eng {

class ColorCorrection : public Component {
public:
    float saturation = 0.2f; // 0 grey, 1 unchanged, above 1 stronger colour
    Color tint = Color::white();
};

} // namespace eng
