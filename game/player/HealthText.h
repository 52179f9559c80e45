#pragma once
// One health read-out of the player's health overlay: it shows `healthGui` in a label, in
// the colour the player picks (red when low, yellow when hurt, `textColor` otherwise).
#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace eng {
class Text;
}

class HealthText : public eng::Component {
public:
    float healthGui = 0;
    eng::Color textColor = eng::Color::white();
    eng::Ref<eng::Text> text; // the label; its own object's Text when unset

    // Writes `healthGui` as a whole number into the label, in `color`.
    void Show(eng::Color color);
};
