#pragma once
// Text standing in the world (a bomb's countdown, a sign): drawn in the interface font on
// its object's XY plane, facing -Z (towards a camera that looks along +Z at it), `size`
// metres per line, centred on the object by default. Its layer decides which cameras see it.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <string>

namespace eng {

class TextMesh : public Component {
public:
    std::string text;
    Color color = Color::white();
    float size = 0.25f; // metres per line
    int alignment = 4;  // as Text: 0 upper left .. 4 middle centre .. 8 lower right

    void set_text(std::string t) { text = std::move(t); }
    void on_enable() override;
    void on_disable() override;

    uint32_t render_slot = UINT32_MAX;
};

} // namespace eng
