#pragma once
// The 2D geometry of one frame's user interface, in window pixels (origin at the upper
// left, +Y down, as windows count), ready for any backend: textured, coloured triangles
// sampling one atlas that holds signed-distance shapes (glyphs, a disc, a ring, solid
// white). A shader turns the distance into coverage, so every size stays sharp and the
// whole interface is one draw call.
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

namespace eng {

struct UiVertex {
    glm::vec2 position; // window pixels
    glm::vec2 uv;       // atlas, 0..1
    uint32_t rgba;      // colour, 8 bits per channel, red in the lowest byte
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;

    void clear() {
        vertices.clear();
        indices.clear();
    }
    bool empty() const { return indices.empty(); }
    // A rectangle from `a` (upper left) to `b` with atlas coordinates `uv0`..`uv1`.
    void quad(glm::vec2 a, glm::vec2 b, glm::vec2 uv0, glm::vec2 uv1, uint32_t rgba) {
        auto base = static_cast<uint32_t>(vertices.size());
        vertices.push_back({a, uv0, rgba});
        vertices.push_back({{b.x, a.y}, {uv1.x, uv0.y}, rgba});
        vertices.push_back({b, uv1, rgba});
        vertices.push_back({{a.x, b.y}, {uv0.x, uv1.y}, rgba});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
};

inline uint32_t pack_rgba(float r, float g, float b, float a) {
    auto c = [](float v) {
        return static_cast<uint32_t>((v < 0.f ? 0.f : v > 1.f ? 1.f : v) * 255.f + 0.5f);
    };
    return c(r) | (c(g) << 8) | (c(b) << 16) | (c(a) << 24);
}

} // namespace eng
