#pragma once
// Numbered quality presets. The game's settings screen picks level 3 (fast: the default
// on a new profile, for phones) or level 4 (fuller); the others exist for tools and very
// weak or very strong devices. What a level contains is engine configuration, kept in one
// table (Quality.cpp).
#include <cstddef>

namespace eng {

struct QualityPreset {
    const char* name;
    float render_scale; // the 3D picture's resolution as a fraction of the window's
    int max_lights;     // point and spot lights that reach the picture
    bool fog;
    bool surface_detail;   // procedural patterns of the surface looks (wood grain, stone)
    bool specular;         // highlights on metal, glass, water
    bool image_effects;    // camera image effects (colour correction)
    int msaa;              // samples per pixel of the 3D picture (1: none)
    float particle_amount; // fraction of each particle system's particles that are drawn
};

constexpr int quality_level_count = 6;
constexpr int default_quality_level = 3;

// The preset of `level`, clamped into 0..quality_level_count-1.
const QualityPreset& quality_preset(int level);

} // namespace eng
