/*
 * Turns the enabled canvases into the triangles of one draw list. UiPainter::paint sets up a view
 * for each canvas and paint_object walks its tree depth first, converting each rectangle to window
 * pixels once and adding quads for the components it finds there. Quads are only ever appended, so
 * their order is the stacking order: a parent lies under its children, and a widget's text over
 * its own picture. Pictures are built by icon from atlas shapes, and text breaks and places
 * strings.
 */
#include "engine/ui/UiPainter.h"

#include "engine/core/SceneObject.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiPointer.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// `alpha_scale` may exceed 1, as pack_rgba clamps the product: 0.6 at a scale of 1.8 packs as
// fully opaque.
uint32_t rgba_of(const Color& c, float alpha_scale = 1.f) {
    return pack_rgba(c.r, c.g, c.b, c.a * alpha_scale);
}

struct Px {
    glm::vec2 min, max; // window pixels, upper left to lower right
};

// The vertical axis flips, so the canvas top edge gives the smaller window y. At scale 2 in a
// window 600 high, canvas y 100 to 150 becomes window y 300 to 400.
Px to_px(const CanvasView& v, const Rect& r) {
    glm::vec2 a = v.to_window({r.min.x, r.max().y}), b = v.to_window({r.max().x, r.min.y});
    return {a, b};
}

void solid(UiDrawList& out, const UiAtlas& atlas, glm::vec2 a, glm::vec2 b, uint32_t rgba) {
    // Callers rely on empty or inverted rectangles vanishing here, for example an image with a
    // fill of 0.
    if (b.x <= a.x || b.y <= a.y) return;
    out.quad(a, b, atlas.solid().uv0, atlas.solid().uv1, rgba);
}

void shape(UiDrawList& out, const AtlasRegion& region, glm::vec2 centre, float diameter, uint32_t rgba) {
    // Shapes are baked with a margin of 8 of 96 texels for their soft edge.
    float full = diameter * 96.f / 80.f;
    // A diameter of 80 gives a quad 96 wide, so the quad reaches beyond the visible shape by a
    // tenth of the diameter on each side.
    out.quad(centre - full * 0.5f, centre + full * 0.5f, region.uv0, region.uv1, rgba);
}

// The top and bottom bars take the corners and the side bars fit between them, so a translucent
// frame does not blend twice there.
void frame(UiDrawList& out, const UiAtlas& atlas, Px p, float t, uint32_t rgba) {
    solid(out, atlas, p.min, {p.max.x, p.min.y + t}, rgba);
    solid(out, atlas, {p.min.x, p.max.y - t}, p.max, rgba);
    solid(out, atlas, {p.min.x, p.min.y + t}, {p.min.x + t, p.max.y - t}, rgba);
    solid(out, atlas, {p.max.x - t, p.min.y + t}, {p.max.x, p.max.y - t}, rgba);
}

void scope(UiDrawList& out, const UiAtlas& atlas, Px p, const Color& c) {
    // A clear circle as large as the shorter side, black everywhere else, and a reticle.
    glm::vec2 size = p.max - p.min, centre = (p.min + p.max) * 0.5f;
    float d = std::min(size.x, size.y);
    uint32_t black = rgba_of(c);
    // Four bars fill what the square around the circle leaves over. At 1600x900 the circle is 900
    // wide, the side bars cover x 0 to 350 and 1250 to 1600, and the top and bottom bars come out
    // empty.
    solid(out, atlas, p.min, {centre.x - d * 0.5f, p.max.y}, black);
    solid(out, atlas, {centre.x + d * 0.5f, p.min.y}, p.max, black);
    solid(out, atlas, {centre.x - d * 0.5f, p.min.y}, {centre.x + d * 0.5f, centre.y - d * 0.5f}, black);
    solid(out, atlas, {centre.x - d * 0.5f, centre.y + d * 0.5f}, {centre.x + d * 0.5f, p.max.y}, black);
    shape(out, atlas.hole(), centre, d, black);
    // This is half the thickness, since the lines extend by it to both sides of the centre.
    float line = std::max(1.f, d * 0.004f);
    solid(out, atlas, {centre.x - d * 0.5f, centre.y - line}, {centre.x + d * 0.5f, centre.y + line}, black);
    solid(out, atlas, {centre.x - line, centre.y - d * 0.5f}, {centre.x + line, centre.y + d * 0.5f}, black);
}

// Four arms around an open centre. In a 100x100 rectangle they run from 17.5 to 50 pixels out and
// are 12 thick, `t` being half of that.
void crosshair(UiDrawList& out, const UiAtlas& atlas, Px p, uint32_t rgba) {
    glm::vec2 c = (p.min + p.max) * 0.5f, h = (p.max - p.min) * 0.5f;
    float t = std::max(1.f, std::min(h.x, h.y) * 0.12f);
    float gap = std::min(h.x, h.y) * 0.35f;
    solid(out, atlas, {c.x - h.x, c.y - t}, {c.x - gap, c.y + t}, rgba);
    solid(out, atlas, {c.x + gap, c.y - t}, {c.x + h.x, c.y + t}, rgba);
    solid(out, atlas, {c.x - t, c.y - h.y}, {c.x + t, c.y - gap}, rgba);
    solid(out, atlas, {c.x - t, c.y + gap}, {c.x + t, c.y + h.y}, rgba);
}

} // namespace

// Reduces a sprite path to the name icon compares: "ui/star.png" and "builtin:star" both give
// "star". The result is a view into `path` and must not outlive it.
std::string_view UiPainter::sprite_name(std::string_view path) {
    if (path.starts_with("builtin:")) return path.substr(8);
    if (size_t slash = path.rfind('/'); slash != std::string_view::npos) path = path.substr(slash + 1);
    if (size_t dot = path.rfind('.'); dot != std::string_view::npos) path = path.substr(0, dot);
    return path;
}

// Returns false, with nothing added, for a name it does not know; paint_object then draws a plain
// rectangle instead. Round shapes use the shorter side, centred, so they are not stretched.
bool UiPainter::icon(UiDrawList& out, UiAtlas& atlas, std::string_view name, glm::vec2 min, glm::vec2 max,
                     const Color& c) {
    const Px p{min, max};
    const uint32_t rgba = rgba_of(c);
    const glm::vec2 size = p.max - p.min, centre = (p.min + p.max) * 0.5f;
    const float d = std::min(size.x, size.y);
    // A darker shade of the same colour, for marks that lie on top of a filled shape.
    const uint32_t ink = pack_rgba(c.r * 0.3f, c.g * 0.3f, c.b * 0.3f, c.a);
    if (name == "scope") {
        scope(out, atlas, p, c);
    } else if (name == "disc") {
        shape(out, atlas.disc(), centre, d, rgba);
    } else if (name == "ring") {
        shape(out, atlas.ring(), centre, d, rgba);
    } else if (name == "crosshair") {
        crosshair(out, atlas, p, rgba);
    } else if (name == "star") {
        shape(out, atlas.star(), centre, d, rgba);
    } else if (name == "tick") {
        shape(out, atlas.tick(), centre, d, rgba);
    } else if (name.starts_with("stars_") && name.size() == 7 && name[6] >= '0' && name[6] <= '9') {
        // Three stars across the rectangle; picture k lights k + 1 of them.
        const int lit = name[6] - '0' + 1;
        // In a 300x80 rectangle each star gets a 100 wide cell and is 80 across. Digits from 2 up
        // light all three.
        const float step = size.x / 3.f, sd = std::min(step, size.y);
        for (int i = 0; i < 3; ++i)
            shape(out, atlas.star(), {p.min.x + step * (static_cast<float>(i) + 0.5f), centre.y}, sd,
                  i < lit ? rgba : rgba_of(c, 0.25f));
    } else if (name == "lock") {
        // A padlock: the shackle's ring above, the body over its lower half.
        shape(out, atlas.ring(), {centre.x, centre.y - d * 0.12f}, d * 0.55f, rgba);
        solid(out, atlas, {centre.x - d * 0.38f, centre.y - d * 0.05f},
              {centre.x + d * 0.38f, centre.y + d * 0.45f}, rgba);
    } else if (name == "cash" || name == "coin") {
        shape(out, atlas.disc(), centre, d, rgba);
        text(out, atlas, "$", p.min, p.max, d * 0.8f, Text::middle_center, ink);
    } else if (name == "medal") {
        shape(out, atlas.disc(), centre, d, rgba);
        shape(out, atlas.star(), centre, d * 0.7f, ink);
    } else if (name == "grenade") {
        shape(out, atlas.disc(), {centre.x, centre.y + d * 0.08f}, d * 0.8f, rgba);
        // The neck ends at 0.25 d above the centre while the disc's top is at 0.32 d, so the two
        // overlap and leave no gap.
        solid(out, atlas, {centre.x - d * 0.12f, centre.y - d * 0.45f},
              {centre.x + d * 0.12f, centre.y - d * 0.25f}, rgba);
    } else if (name == "armor" || name == "shield") {
        // The block is as wide as the disc and ends at its centre, which gives a flat top and a
        // round bottom.
        solid(out, atlas, {centre.x - d * 0.4f, centre.y - d * 0.45f}, {centre.x + d * 0.4f, centre.y}, rgba);
        shape(out, atlas.disc(), {centre.x, centre.y}, d * 0.8f, rgba);
    } else if (name == "video") {
        solid(out, atlas, p.min, p.max, rgba);
        text(out, atlas, "\u25B6", p.min, p.max, d * 0.7f, Text::middle_center, ink);
    } else if (name == "choice_selected") {
        solid(out, atlas, p.min, p.max, rgba);
        // The frame keeps its own colour and takes only the alpha from `c`.
        frame(out, atlas, p, std::max(2.f, d * 0.06f), pack_rgba(1.f, 0.85f, 0.3f, c.a));
    } else {
        return false;
    }
    return true;
}

// Appends to `out` without clearing it, so the caller empties the list between frames. The
// canvas's own object is not painted, only its children.
void UiPainter::paint(int w, int h, UiAtlas& atlas, UiDrawList& out, const UiPointer* pointer) {
    static thread_local std::vector<Canvas*> canvases;
    Canvas::enabled(canvases);
    for (Canvas* c : canvases) {
        CanvasView view = canvas_view(*c, w, h);
        for (SceneObject* child : c->object().children())
            paint_object(*child, view, atlas, out, pointer, nullptr);
    }
}

void UiPainter::paint_object(SceneObject& obj, const CanvasView& view, UiAtlas& atlas, UiDrawList& out,
                             const UiPointer* pointer, const Rect* clip) {
    // An inactive object hides its whole subtree.
    if (!obj.active_in_hierarchy()) return;
    Rect r;
    const bool has_rect = widget_rect(obj, view, r);
    // Returning here also skips the children, even those that would fit inside the clip. An object
    // without a rectangle is not tested and hands the clip on.
    if (has_rect && clip_out(clip, r)) return;
    // From here the clip applies to the children, the ScrollRect itself having been tested against
    // the outer one. It points at the local `r`, which stays alive until the recursion below
    // returns.
    if (has_rect && obj.get_component<ScrollRect>()) clip = &r;
    if (has_rect) {
        Px p = to_px(view, r);
        auto* image = obj.get_component<Image>();
        auto* button = obj.get_component<Button>();
        bool pressed = button && pointer && pointer->pressed(button);
        if (image && image->enabled()) {
            Color c = image->color;
            if (pressed) c = Color{c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, c.a};
            uint32_t rgba = rgba_of(c);
            float fill = std::clamp(image->fill_amount, 0.f, 1.f);
            // The fill amount only shortens the plain rectangle, from the right: 0.25 of a 200
            // wide image leaves 50. Named icons are drawn whole.
            if (!icon(out, atlas, sprite_name(image->sprite.path), p.min, p.max, c))
                solid(out, atlas, p.min, {p.min.x + (p.max.x - p.min.x) * fill, p.max.y}, rgba);
        }
        if (auto* s = obj.get_component<Slider>(); s && s->enabled()) {
            // `t` is half the track's thickness: a slider 40 high has a track 14.4 thick and a
            // knob 36 across. The knob is centred on the value, so at either end half of it passes
            // the rectangle.
            float hgt = p.max.y - p.min.y, mid = (p.min.y + p.max.y) * 0.5f, t = std::max(2.f, hgt * 0.18f);
            float x = p.min.x + (p.max.x - p.min.x) * s->normalized_value();
            float alpha = s->interactable ? 1.f : 0.5f;
            solid(out, atlas, {p.min.x, mid - t}, {p.max.x, mid + t},
                  pack_rgba(0.1f, 0.1f, 0.12f, 0.8f * alpha));
            solid(out, atlas, {p.min.x, mid - t}, {x, mid + t}, pack_rgba(0.95f, 0.65f, 0.15f, alpha));
            shape(out, atlas.disc(), {x, mid}, hgt * 0.9f, pack_rgba(0.95f, 0.95f, 0.95f, alpha));
        }
        // A switch with pictures of its own (children) shows its state through them.
        if (auto* t = obj.get_component<Toggle>(); t && t->enabled() && obj.children().empty()) {
            // The box is a square at the left edge, centred vertically; 100x30 gives a 30 pixel
            // box, with a 15 pixel mark when on.
            float side = std::min(p.max.x - p.min.x, p.max.y - p.min.y);
            glm::vec2 a{p.min.x, (p.min.y + p.max.y - side) * 0.5f};
            solid(out, atlas, a, a + side, pack_rgba(0.1f, 0.1f, 0.12f, 0.85f));
            frame(out, atlas, {a, a + side}, std::max(1.f, side * 0.08f),
                  pack_rgba(0.85f, 0.85f, 0.85f, 1.f));
            if (t->is_on)
                solid(out, atlas, a + side * 0.25f, a + side * 0.75f, pack_rgba(0.95f, 0.65f, 0.15f, 1.f));
        }
        // A button whose image is drawn needs no panel. Pressing brightens this panel, whereas it
        // darkens an image.
        if (button && button->enabled() && !(image && image->enabled())) {
            float k = pressed ? 1.6f : 1.f, alpha = button->interactable ? 0.85f : 0.4f;
            solid(out, atlas, p.min, p.max, pack_rgba(0.12f * k, 0.14f * k, 0.18f * k, alpha));
            frame(out, atlas, p, std::max(1.f, view.scale * 2.f), pack_rgba(0.95f, 0.65f, 0.15f, alpha));
        }
        if (!TouchControls::hidden()) {
            if (auto* tb = obj.get_component<TouchButton>(); tb && tb->enabled()) {
                glm::vec2 centre = (p.min + p.max) * 0.5f;
                float d = std::min(p.max.x - p.min.x, p.max.y - p.min.y);
                Color c = tb->color;
                shape(out, atlas.disc(), centre, d, rgba_of(c, tb->held() ? 1.8f : 1.f));
                shape(out, atlas.ring(), centre, d, rgba_of(Color{c.r, c.g, c.b, std::min(1.f, c.a * 2.f)}));
                if (!tb->label.empty()) {
                    // As large as reads well, but never wider than the button.
                    float px = d * 0.26f, w = atlas.has_font() ? atlas.measure(tb->label, px) : 0.f;
                    // Text width grows in proportion to its size, so one division is enough: with
                    // d 100, a label 120 wide at 26 pixels shrinks to 18.2 and fits 84.
                    if (w > d * 0.84f) px *= d * 0.84f / w;
                    text(out, atlas, tb->label, p.min, p.max, px, Text::middle_center,
                         pack_rgba(1.f, 1.f, 1.f, 0.9f));
                }
            }
            if (auto* st = obj.get_component<TouchStick>(); st && st->enabled()) {
                // The stick is worked out in canvas units with +Y up, from `r` rather than `p`,
                // and converted only when drawn. An idle floating stick rests 1.6 radii in from
                // the lower left corner.
                glm::vec2 base = st->active()
                                     ? st->base()
                                     : (st->floating ? r.min + glm::vec2(st->radius * 1.6f) : r.center());
                glm::vec2 knob = base + st->value() * st->radius;
                float k = st->active() ? 1.f : 0.6f;
                shape(out, atlas.ring(), view.to_window(base), st->radius * 2.f * view.scale,
                      rgba_of(st->color, k * 2.f));
                shape(out, atlas.disc(), view.to_window(knob), st->radius * 0.9f * view.scale,
                      rgba_of(st->color, k * 1.5f));
            }
        }
        if (auto* t = obj.get_component<Text>(); t && t->enabled() && !t->text.empty())
            text(out, atlas, t->text, p.min, p.max, static_cast<float>(t->font_size) * view.scale,
                 t->alignment, rgba_of(t->color));
    }
    for (SceneObject* child : obj.children())
        paint_object(*child, view, atlas, out, pointer, clip);
}

// Works in two passes: the first stores byte ranges of `s` in lines_, the second places them,
// because vertical alignment needs the number of lines. Nothing is cut at the rectangle, so text
// that is too long runs over.
void UiPainter::text(UiDrawList& out, UiAtlas& atlas, std::string_view s, glm::vec2 min, glm::vec2 max,
                     float px, int alignment, uint32_t rgba) {
    if (px <= 0.f || !atlas.has_font()) return;
    const float k = px / static_cast<float>(UiAtlas::bake_size);
    const float width = max.x - min.x;
    // Break into lines: at newlines, and before a word that would cross the right edge.
    lines_.clear();
    size_t line_start = 0, last_space = std::string_view::npos;
    float x = 0.f, x_at_space = 0.f;
    uint32_t prev = 0;
    for (size_t i = 0; i < s.size();) {
        size_t at = i;
        uint32_t cp = next_codepoint(s, i);
        if (cp == '\n') {
            lines_.emplace_back(line_start, at);
            line_start = i;
            last_space = std::string_view::npos;
            x = 0.f;
            prev = 0;
            continue;
        }
        const Glyph* g = atlas.glyph(cp);
        // A code point without a glyph takes no width, and the placing pass skips it in the same
        // way.
        if (!g) continue;
        float adv = (g->advance + (prev ? atlas.kerning(prev, cp) : 0.f)) * k;
        if (cp == ' ') {
            last_space = at;
            x_at_space = x;
        } else if (x + adv > width && last_space != std::string_view::npos && width > 0.f) {
            lines_.emplace_back(line_start, last_space);
            // A space is one byte in UTF-8, so adding 1 steps past it and it belongs to neither
            // line.
            line_start = last_space + 1;
            // Keeps only the width of the word being moved down: with the space at 50, its advance
            // 6 and x at 90, the new line starts with 34 already used.
            x -= x_at_space + atlas.glyph(' ')->advance * k;
            last_space = std::string_view::npos;
        }
        x += adv;
        prev = cp;
    }
    // The rest is added even when empty, so a trailing newline counts as a line in the total
    // height.
    lines_.emplace_back(line_start, s.size());

    const float line_h = atlas.line_height() * k;
    const float total = line_h * static_cast<float>(lines_.size());
    // The alignment counts row by row from the upper left: 5 is row 1, column 2, which is middle
    // right.
    const int row = alignment / 3, col = alignment % 3;
    float y = row == 0 ? min.y : row == 1 ? (min.y + max.y - total) * 0.5f : max.y - total;
    for (auto [a, b] : lines_) {
        std::string_view line = s.substr(a, b - a);
        float lw = atlas.measure(line, px);
        float pen = col == 0 ? min.x : col == 1 ? (min.x + max.x - lw) * 0.5f : max.x - lw;
        // `y` is the top of the line; glyph offsets are measured from the baseline, one ascent
        // lower.
        float baseline = y + atlas.ascent() * k;
        uint32_t before = 0;
        for (size_t i = 0; i < line.size();) {
            uint32_t cp = next_codepoint(line, i);
            const Glyph* g = atlas.glyph(cp);
            if (!g) continue;
            // Kerning moves the pen before the glyph is placed; `before` starts at 0 on each line,
            // so its first glyph is not shifted.
            if (before) pen += atlas.kerning(before, cp) * k;
            if (!g->empty) {
                glm::vec2 a0{pen + g->offset.x * k, baseline + g->offset.y * k};
                out.quad(a0, a0 + g->size * k, g->region.uv0, g->region.uv1, rgba);
            }
            pen += g->advance * k;
            before = cp;
        }
        y += line_h;
    }
}

} // namespace eng
