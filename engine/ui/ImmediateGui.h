#pragma once
// The immediate-mode drawing pass: components draw boxes and labels from their update,
// for that frame only, over every canvas. Positions are in the units of a 1280 × 720
// canvas (origin at the lower left, +Y up), scaled to the window as canvases are. What is
// asked for in a frame is drawn at its end and then forgotten, headless included.
#include "engine/core/Value.h"
#include "engine/ui/RectTransform.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class UiAtlas;
class UiPainter;
struct UiDrawList;

class ImmediateGui {
public:
    ImmediateGui();
    void box(const Rect& rect, const Color& color);
    // Text in the rectangle; `alignment` as Text's (0 upper left .. 8 lower right).
    void label(const Rect& rect, std::string_view text, int font_size, const Color& color, int alignment = 0);
    size_t pending() const { return commands_.size(); }

    // Called by the renderer.
    void draw(UiDrawList& out, UiAtlas& atlas, UiPainter& painter, int width, int height) const;
    void clear();

private:
    struct Command {
        Rect rect;
        Color color;
        int font_size = 0; // 0 for a box
        int alignment = 0;
        size_t text_at = 0, text_size = 0;
    };
    std::vector<Command> commands_;
    std::string text_; // every label's text, back to back
};

} // namespace eng
