#pragma once
// Turns the enabled canvases into the frame's interface geometry (UiDrawList), in the
// order they are drawn: canvases by sort_order, and within one the hierarchy depth first,
// so later siblings cover earlier ones. Each object with a RectTransform draws, from
// bottom to top: its Image, its Slider or Toggle, a plain Button's own plate (a button
// with an Image on its object uses that instead), its on-screen control and its Text.
//
// Sprites are generated, not loaded: an image whose sprite is named (without folder and
// extension, "builtin:lock" and "sprites/lock.png" alike) "disc", "ring", "scope" (a black
// frame round a clear circle with a reticle), "crosshair", "star", "stars_0".."stars_2"
// (one to three of three stars lit), "tick", "lock", "cash", "medal", "grenade", "armor",
// "video" or "choice_selected" draws as that icon in its colour; any other sprite draws as
// its colour, and fill_amount fills it from the left.
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiLayout.h"

#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class SceneObject;
class UiAtlas;
class UiPointer;
class Text;
struct Color;

class UiPainter {
public:
    // `pointer` (optional) shows held widgets pressed.
    void paint(int window_width, int window_height, UiAtlas& atlas, UiDrawList& out,
               const UiPointer* pointer = nullptr);

    // Lays out `text` in `rect` (window pixels, upper-left origin) at `pixel_size`, with a
    // Text alignment, wrapping at word breaks to the rectangle's width.
    void text(UiDrawList& out, UiAtlas& atlas, std::string_view text, glm::vec2 min, glm::vec2 max,
              float pixel_size, int alignment, uint32_t rgba);

    // A sprite's name as the icons know it.
    static std::string_view sprite_name(std::string_view path);

private:
    // Draws the generated icon `name` into min..max (window pixels); false when there is no
    // such icon.
    bool icon(UiDrawList& out, UiAtlas& atlas, std::string_view name, glm::vec2 min, glm::vec2 max,
              const Color& c);
    void paint_object(SceneObject& obj, const CanvasView& view, UiAtlas& atlas, UiDrawList& out,
                      const UiPointer* pointer, const Rect* clip);
    std::vector<std::pair<size_t, size_t>> lines_; // reused by text()
};

} // namespace eng
