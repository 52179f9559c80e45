#include "engine/render/Quality.h"

#include <array>

namespace eng {
namespace {

// Level 3 keeps the software renderer of a desktop test machine and a mid-range phone at
// frame rate: three-quarter resolution, no patterns, four lights. Level 4 is the full
// picture. Image effects stay on from level 2 up, because the game uses colour correction
// to say "you are dead", not as decoration.
constexpr std::array<QualityPreset, quality_level_count> presets = {{
    {"Fastest", 0.5f, 0, false, false, false, false, 1, 0.25f},
    {"Fast", 0.6f, 1, true, false, false, false, 1, 0.5f},
    {"Simple", 0.7f, 2, true, false, true, true, 1, 0.5f},
    {"Low", 0.75f, 4, true, false, true, true, 1, 0.75f},
    {"High", 1.f, 8, true, true, true, true, 1, 1.f},
    {"Ultra", 1.f, 8, true, true, true, true, 4, 1.f},
}};

} // namespace

const QualityPreset& quality_preset(int level) {
    if (level < 0) level = 0;
    if (level >= quality_level_count) level = quality_level_count - 1;
    return presets[static_cast<size_t>(level)];
}

} // namespace eng
