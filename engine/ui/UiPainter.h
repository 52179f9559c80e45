#pragma once
// Turns the enabled canvases into the frame's interface geometry (UiDrawList), in the
// order they are drawn: canvases by sort_order, and within one the hierarchy depth first,
// so later siblings cover earlier ones. Each object with a RectTransform draws, from
// bottom to top: its Image, its Slider or Toggle, a plain Button's own plate (a button
// with an Image on its object uses that instead), its on-screen control and its Text.
//
// Images with the sprites "builtin:disc", "builtin:ring", "builtin:scope" (a black frame
// round a clear circle with a reticle) and "builtin:crosshair" are drawn as those shapes;
// other sprites draw as their colour. fill_amount fills from the left.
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

private:
    void paint_object(SceneObject& obj, const CanvasView& view, UiAtlas& atlas, UiDrawList& out,
                      const UiPointer* pointer);
    std::vector<std::pair<size_t, size_t>> lines_; // reused by text()
};

} // namespace eng
