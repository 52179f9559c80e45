#pragma once
// The colour-correction image effect of a camera: desaturates the picture towards grey and
// tints it. Drawn while the component is enabled, at every quality level with image effects
// (2 and up, so both of the game's settings): it is how the game shows a death.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace eng {

class ColorCorrection : public Component {
public:
    float saturation = 0.2f; // 0 grey, 1 unchanged, above 1 stronger colour
    Color tint = Color::white();
};

} // namespace eng
