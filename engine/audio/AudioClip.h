#pragma once
// A sound. Clips are made by the audio system: read from a WAV file under the assets folder
// (its header gives the length) or synthesised at start-up. The headless build keeps only
// what timing needs: the name and the length.
#include <string>

namespace eng {

struct AudioClip {
    std::string name;   // the asset path, or the name given to a synthesised clip
    float length = 1.f; // seconds
    int frequency = 44100;
    int channels = 1;
};

// Reads the length and format of a RIFF/WAVE file. False when the file is missing or is not
// a PCM WAV file this engine can play.
bool read_wav_info(const std::string& file, AudioClip& out);

} // namespace eng
