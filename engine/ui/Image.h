#pragma once
// A coloured or textured rectangle. `fill_amount` shows a fraction of it (a health bar,
// a countdown ring): 0 shows nothing, 1 all of it. Whether it is drawn at all is the
// component's enabled flag.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace eng {

class Image : public Component {
public:
    Color color = Color::white();
    AssetRef sprite;
    float fill_amount = 1.f;

    // Keeps the fill within 0..1, as drawing expects.
    void set_fill_amount(float f) { fill_amount = f < 0.f ? 0.f : (f > 1.f ? 1.f : f); }
};

} // namespace eng
