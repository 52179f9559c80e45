#pragma once
// The game's sounds, synthesised at start-up instead of shipped as files. Each has an asset
// name, so scene files refer to it like any clip ("sounds/shot_rifle"), and a fixed length,
// so the headless device (which makes no samples) times it exactly as a real one plays it.
//
//   sounds/shot_rifle, shot_pistol, shot_sniper, shot_shotgun, shot_smg
//   sounds/reload, sounds/empty_click
//   sounds/footstep_dirt, _metal, _wood, _stone, _glass, _water, _flesh
//   sounds/explosion, sounds/ricochet, sounds/pain
//   sounds/ui_click, sounds/ui_tick, sounds/typing
//   sounds/music_menu, sounds/music_mission (seamless loops)
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

struct SynthSound {
    const char* name;
    float length; // seconds
};

// Every synthesised sound, in a fixed order.
const std::vector<SynthSound>& synth_sounds();
constexpr int synth_rate = 22050; // samples per second, mono

// Makes the samples of a synthesised sound (length × synth_rate of them, 16 bits, mono).
// False for a name that is not one of them. The same name always gives the same samples.
bool synthesise(std::string_view name, std::vector<int16_t>& out);

} // namespace eng
