#pragma once
// A text label.
#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <string>

namespace eng {

class Text : public Component {
public:
    // Where the text sits in its rectangle: rows upper, middle, lower; columns left,
    // centre, right.
    enum Alignment {
        upper_left,
        upper_center,
        upper_right,
        middle_left,
        middle_center,
        middle_right,
        lower_left,
        lower_center,
        lower_right
    };

    std::string text;
    Color color = Color::white();
    int font_size = 24;
    int alignment = upper_left;

    void set_text(std::string t) { text = std::move(t); }
};

} // namespace eng
