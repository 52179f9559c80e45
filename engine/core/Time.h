#pragma once
// Every clock of the frame. Game time follows `scale`; nothing scaled advances while the
// scale is 0. Headless runs use a fixed frame step so a run is repeatable.
#include <cstdint>

namespace eng {

struct Time {
    float delta = 0;            // scaled frame time, seconds
    float unscaled_delta = 0;   // real frame time, seconds
    double now = 0;             // scaled seconds since the engine started
    double unscaled_now = 0;    // real seconds since the engine started
    double level_load_time = 0; // `now` when the current scene was loaded
    float smooth_delta = 0;     // delta smoothed over recent frames
    uint64_t frame_count = 0;
    uint64_t fixed_step_count = 0;
    float scale = 1;            // settable; 0 stops game time
    float fixed_delta = 0.02f;  // physics step, settable (slow motion sets 0.02 * scale)
    float max_delta = 1.f / 3;  // a long hitch never runs more game time than this in a frame
    double audio_time = 0;      // the audio clock (real time since start, headless)
    bool in_fixed_step = false; // true while fixed_update runs

    double since_level_load() const { return now - level_load_time; }
};

} // namespace eng
