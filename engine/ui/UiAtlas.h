#pragma once
// The interface's one texture: single-channel signed distances (128 on an edge, more
// inside) for the glyphs of the interface font and a few shapes. Glyphs are baked on first
// use from Debian's DejaVu Sans (or the TrueType file $SHOOTER_FONT names); a missing font
// is reported once and text is then simply not drawn.
//
// Everything is measured in "bake pixels": a glyph is baked at `bake_size` pixels per em
// and scaled to the size asked for when drawn.
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

struct AtlasRegion {
    glm::vec2 uv0{0.f}, uv1{0.f}; // corners in the atlas, 0..1
};

struct Glyph {
    AtlasRegion region;
    glm::vec2 size{0.f};   // bitmap size, bake pixels
    glm::vec2 offset{0.f}; // from the pen position on the baseline to the bitmap's upper left (+Y down)
    float advance = 0.f;   // bake pixels
    bool empty = true;     // a space: advance only
};

class UiAtlas {
public:
    static constexpr int bake_size = 40;

    UiAtlas();
    ~UiAtlas();
    UiAtlas(const UiAtlas&) = delete;
    UiAtlas& operator=(const UiAtlas&) = delete;

    int size() const { return size_; }
    const uint8_t* pixels() const { return pixels_.data(); }
    // Changes whenever pixels change, so a backend knows to upload the texture again.
    uint32_t version() const { return version_; }

    // Shapes. Solid samples fully inside; the disc and ring are round with soft edges.
    const AtlasRegion& solid() const { return solid_; }
    const AtlasRegion& disc() const { return disc_; }
    const AtlasRegion& ring() const { return ring_; }
    // Covers everything outside the disc (a window with a round opening).
    const AtlasRegion& hole() const { return hole_; }
    // A five-pointed star (point up) and a check mark, for the interface's icons.
    const AtlasRegion& star() const { return star_; }
    const AtlasRegion& tick() const { return tick_; }

    bool has_font();
    // The glyph of a code point, baked on first use; null when there is no font or no room.
    const Glyph* glyph(uint32_t codepoint);
    float kerning(uint32_t left, uint32_t right);
    // Font lines in bake pixels.
    float ascent();
    float descent(); // negative: below the baseline
    float line_height();
    // Width of one line of UTF-8 text at `pixel_size`, and the same for a range.
    float measure(std::string_view utf8, float pixel_size);

private:
    bool load_font();
    bool reserve(int w, int h, int& x, int& y);
    void make_shapes();

    int size_ = 1024;
    std::vector<uint8_t> pixels_;
    uint32_t version_ = 1;
    int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
    AtlasRegion solid_, disc_, ring_, hole_, star_, tick_;
    struct Font;
    std::unique_ptr<Font> font_;
    bool font_tried_ = false;
    std::unordered_map<uint32_t, Glyph> glyphs_;
};

// Decodes one code point from UTF-8 at `i`, moving `i` past it; bad bytes read as U+FFFD.
uint32_t next_codepoint(std::string_view s, size_t& i);

} // namespace eng
