/*
 * Records boxes and labels as commands, then turns them into window-space quads and text in the
 * order they were asked for. Drawing leaves the queue untouched, so clear() must follow it before
 * the next frame's requests.
 */
#include "engine/ui/ImmediateGui.h"

#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiPainter.h"

#include <cmath>

namespace eng {

ImmediateGui::ImmediateGui() {
    commands_.reserve(64);
    text_.reserve(1024);
}

void ImmediateGui::box(const Rect& rect, const Color& color) {
    commands_.push_back({rect, color, 0, 0, 0, 0});
}

void ImmediateGui::label(const Rect& rect, std::string_view text, int font_size, const Color& color,
                         int alignment) {
    // A size of 0 marks a box, so a label gets at least 1. The text is kept as an offset and
    // length because appending to text_ may move its storage.
    commands_.push_back({rect, color, font_size > 0 ? font_size : 1, alignment, text_.size(), text.size()});
    text_.append(text);
}

void ImmediateGui::clear() {
    commands_.clear();
    text_.clear();
}

void ImmediateGui::draw(UiDrawList& out, UiAtlas& atlas, UiPainter& painter, int w, int h) const {
    if (commands_.empty()) return;
    // The same scale as a canvas of the reference size.
    const float scale = std::sqrt((static_cast<float>(w) / 1280.f) * (static_cast<float>(h) / 720.f));
    for (const Command& c : commands_) {
        // Flips y, as window rows count downwards: at 1920 by 1080 the scale is 1.5, so a box from
        // y 0 to 100 spans rows 930 to 1080.
        glm::vec2 a{c.rect.min.x * scale, static_cast<float>(h) - c.rect.max().y * scale};
        glm::vec2 b{c.rect.max().x * scale, static_cast<float>(h) - c.rect.min.y * scale};
        uint32_t rgba = pack_rgba(c.color.r, c.color.g, c.color.b, c.color.a);
        if (c.font_size == 0) {
            if (b.x > a.x && b.y > a.y) out.quad(a, b, atlas.solid().uv0, atlas.solid().uv1, rgba);
        } else {
            painter.text(out, atlas, std::string_view(text_).substr(c.text_at, c.text_size), a, b,
                         static_cast<float>(c.font_size) * scale, c.alignment, rgba);
        }
    }
}

} // namespace eng
