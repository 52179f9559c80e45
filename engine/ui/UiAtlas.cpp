/*
 * Builds a single-channel texture holding a solid patch, a few distance-field shapes and the
 * font's glyphs, and answers text measurements from the same font. The shapes are baked at
 * construction; the font is loaded at the first request that needs it, and each glyph is baked
 * when first asked for. All of them take their space from one shelf allocator, and version_ rises
 * whenever new pixels have been written.
 */
#include "engine/ui/UiAtlas.h"

#include <glm/geometric.hpp>

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace eng {

// stb_truetype keeps a pointer into the file's bytes, so data must stay alive and unchanged for as
// long as info is used.
struct UiAtlas::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1.f; // font units to bake pixels
    float ascent = 0.f, descent = 0.f, gap = 0.f;
};

namespace {

constexpr int glyph_padding = 5;
// The edge is baked as 128, so at 25.6 per pixel the distance falls to 0 exactly at the 5 pixels
// of padding.
constexpr float glyph_dist_scale = 128.f / glyph_padding; // distance values per bake pixel

const char* const font_candidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

} // namespace

// Decodes one UTF-8 character and moves i past it; i must be inside s on entry. The bytes C3 A9
// give 3, then 3 * 64 + 41 = 233. A stray continuation byte or a cut-off sequence yields U+FFFD.
uint32_t next_codepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so decoding resumes with it and a valid character
        // after a broken one survives.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

UiAtlas::UiAtlas() : pixels_(static_cast<size_t>(size_) * size_, 0) {
    make_shapes();
}
UiAtlas::~UiAtlas() = default;

// Fills the texture in rows: a rectangle goes to the right of the last one, or starts a new row
// above the tallest so far when the width runs out. Space is never given back. The extra texel in
// each direction keeps neighbours apart.
bool UiAtlas::reserve(int w, int h, int& x, int& y) {
    if (shelf_x_ + w > size_) {
        shelf_x_ = 0;
        shelf_y_ += shelf_h_;
        shelf_h_ = 0;
    }
    if (shelf_y_ + h > size_ || w > size_) return false;
    x = shelf_x_;
    y = shelf_y_;
    shelf_x_ += w + 1;
    shelf_h_ = std::max(shelf_h_, h + 1);
    return true;
}

void UiAtlas::make_shapes() {
    const float inv = 1.f / static_cast<float>(size_);
    int x = 0, y = 0;
    reserve(8, 8, x, y);
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
            pixels_[static_cast<size_t>(y + j) * size_ + x + i] = 255;
    // Both corners are the same point in the middle of the patch, so filtering reads only full
    // texels however large the quad is.
    solid_.uv0 = solid_.uv1 = glm::vec2(x + 4, y + 4) * inv;

    // Distance shapes, 8 texels of distance either side of the edge.
    constexpr int n = 96;
    auto bake = [&](AtlasRegion& region, auto distance_inside) {
        int bx = 0, by = 0;
        reserve(n, n, bx, by);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                glm::vec2 p{static_cast<float>(i) + 0.5f - n / 2.f, static_cast<float>(j) + 0.5f - n / 2.f};
                float d = distance_inside(p);
                // The edge lands on 128 and each texel of distance adds or removes 16, so the
                // value saturates about 8 texels away on either side.
                pixels_[static_cast<size_t>(by + j) * size_ + bx + i] =
                    static_cast<uint8_t>(std::clamp(128.f + d * 16.f, 0.f, 255.f));
            }
        // Half a texel in from the border, so filtering never reaches the neighbour's texels.
        region.uv0 = (glm::vec2(bx, by) + 0.5f) * inv;
        region.uv1 = (glm::vec2(bx + n, by + n) - 0.5f) * inv;
    };
    // With n at 96 this is 40, which leaves the 8 texels of outside distance room before the
    // border.
    const float r = n / 2.f - 8.f;
    bake(disc_, [r](glm::vec2 p) { return r - glm::length(p); });
    // A band of half-width 5 around radius 35, so the ring runs from 30 to 40 and shares the
    // disc's outer edge.
    bake(ring_, [r](glm::vec2 p) { return 5.f - std::abs(glm::length(p) - (r - 5.f)); });
    bake(hole_, [r](glm::vec2 p) { return glm::length(p) - r; });
    bake(star_, [r](glm::vec2 p) {
        // A five-pointed star, point up, folded into one arm's half and measured to its edge.
        const glm::vec2 k1{0.809017f, -0.587785f}, k2{-k1.x, k1.y};
        p = {std::abs(p.x), -p.y};
        // Each reflection folds the plane across one symmetry axis of the star, so a single edge
        // is enough to measure all ten.
        p -= 2.f * std::max(glm::dot(k1, p), 0.f) * k1;
        p -= 2.f * std::max(glm::dot(k2, p), 0.f) * k2;
        p.x = std::abs(p.x);
        p.y -= r;
        const glm::vec2 ba = 0.45f * glm::vec2(-k1.y, k1.x) - glm::vec2(0.f, 1.f);
        float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.f, r);
        // The sign of the cross product tells which side of the edge the point is on; the result
        // is positive inside, as bake expects.
        float side = p.y * ba.x - p.x * ba.y;
        return -glm::length(p - ba * h) * (side < 0.f ? -1.f : 1.f);
    });
    bake(tick_, [r](glm::vec2 p) {
        auto segment = [](glm::vec2 q, glm::vec2 a, glm::vec2 b) {
            glm::vec2 qa = q - a, ba = b - a;
            return glm::length(qa - ba * std::clamp(glm::dot(qa, ba) / glm::dot(ba, ba), 0.f, 1.f));
        };
        // Rows run downwards in the texture, so y is negated to let the tick's corners be written
        // with y up.
        glm::vec2 q{p.x, -p.y};
        glm::vec2 a{-0.62f * r, 0.f}, b{-0.2f * r, -0.45f * r}, c{0.7f * r, 0.5f * r};
        // Distance to the nearer of the two strokes, taken from a half-thickness of 5.6 texels.
        return 0.14f * r - std::min(segment(q, a, b), segment(q, b, c));
    });
    ++version_;
}

// Tries the environment's path first, then the fixed candidates, and keeps the first file that
// parses. The search happens once; later calls repeat its outcome, so the warning is printed at
// most once.
bool UiAtlas::load_font() {
    if (font_tried_) return font_ != nullptr;
    font_tried_ = true;
    std::vector<std::string> paths;
    if (const char* env = std::getenv("SHOOTER_FONT"); env && *env) paths.emplace_back(env);
    for (const char* p : font_candidates)
        paths.emplace_back(p);
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        auto font = std::make_unique<Font>();
        font->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!stbtt_InitFont(&font->info, font->data.data(),
                            stbtt_GetFontOffsetForIndex(font->data.data(), 0)))
            continue;
        font->scale = stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(bake_size));
        int a = 0, d = 0, g = 0;
        stbtt_GetFontVMetrics(&font->info, &a, &d, &g);
        font->ascent = static_cast<float>(a) * font->scale;
        font->descent = static_cast<float>(d) * font->scale;
        font->gap = static_cast<float>(g) * font->scale;
        font_ = std::move(font);
        return true;
    }
    std::fprintf(stderr,
                 "ui: no font found (install fonts-dejavu-core or set SHOOTER_FONT); text is not drawn\n");
    return false;
}

bool UiAtlas::has_font() {
    return load_font();
}

float UiAtlas::ascent() {
    return load_font() ? font_->ascent : 0.f;
}
float UiAtlas::descent() {
    return load_font() ? font_->descent : 0.f;
}
float UiAtlas::line_height() {
    // Descent is negative below the baseline, so subtracting it adds to the height.
    return load_font() ? font_->ascent - font_->descent + font_->gap : 0.f;
}

const Glyph* UiAtlas::glyph(uint32_t cp) {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second;
    if (!load_font()) return nullptr;
    Glyph g;
    int index = stbtt_FindGlyphIndex(&font_->info, static_cast<int>(cp));
    // U+FFFD itself is excluded, which ends the recursion when the font lacks it too. Spaces and
    // control characters do not turn into the mark. The copy stored under cp makes the next lookup
    // direct.
    if (index == 0 && cp != 0xFFFD && cp > ' ') {
        // Not in the font: show the replacement mark rather than nothing.
        const Glyph* r = glyph(0xFFFD);
        if (r) glyphs_[cp] = *r;
        return r;
    }
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&font_->info, index, &adv, &lsb);
    g.advance = static_cast<float>(adv) * font_->scale;
    int w = 0, h = 0, xo = 0, yo = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&font_->info, font_->scale, index, glyph_padding, 128,
                                           glyph_dist_scale, &w, &h, &xo, &yo);
    // A glyph without an outline, such as a space, has no bitmap but is still cached for its
    // advance.
    if (sdf && w > 0 && h > 0) {
        int x = 0, y = 0;
        if (!reserve(w, h, x, y)) {
            stbtt_FreeSDF(sdf, nullptr);
            return nullptr; // the atlas is full; such text is unusual enough to go without
        }
        for (int j = 0; j < h; ++j)
            std::copy_n(sdf + static_cast<size_t>(j) * w, w,
                        pixels_.begin() + static_cast<long>((y + j) * size_ + x));
        const float inv = 1.f / static_cast<float>(size_);
        g.region.uv0 = glm::vec2(x, y) * inv;
        g.region.uv1 = glm::vec2(x + w, y + h) * inv;
        g.size = glm::vec2(w, h);
        g.offset = glm::vec2(xo, yo);
        g.empty = false;
        ++version_;
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    return &(glyphs_[cp] = g);
}

float UiAtlas::kerning(uint32_t left, uint32_t right) {
    if (!load_font()) return 0.f;
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&font_->info, static_cast<int>(left), static_cast<int>(right))) *
           font_->scale;
}

// Width of the first line only, summed in bake pixels and then scaled: 50 bake pixels at half of
// bake_size measure 25. Characters without a glyph add nothing and leave the kerning pair as it
// was.
float UiAtlas::measure(std::string_view s, float pixel_size) {
    float w = 0.f;
    uint32_t prev = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = next_codepoint(s, i);
        if (cp == '\n') break;
        const Glyph* g = glyph(cp);
        if (!g) continue;
        if (prev) w += kerning(prev, cp);
        w += g->advance;
        prev = cp;
    }
    return w * pixel_size / static_cast<float>(bake_size);
}

} // namespace eng
