#pragma once
// Surface looks: how a material's colour is dressed by the shaders, chosen by the same tag
// names the game uses for footsteps and impacts ("Dirt", "Metal", "Wood", "Stone", "Glass",
// "Water", "Flesh"). Every look is procedural, so no texture files are needed.
#include <cstdint>
#include <string_view>

namespace eng {

enum class Surface : uint8_t { Plain, Dirt, Metal, Wood, Stone, Glass, Water, Flesh, Count };

// The tag's look; Plain for an empty or unknown tag (case matters, as with tags).
Surface parse_surface(std::string_view tag);
const char* surface_name(Surface s);
// Glass and water let the scene behind show through.
inline bool surface_is_transparent(Surface s) {
    return s == Surface::Glass || s == Surface::Water;
}

} // namespace eng
