#pragma once
// A sound. Clips are made by the audio system: read from a WAV file under the assets folder
// (its header gives the length) or synthesised at start-up. The headless build keeps only
// what timing needs: the name and the length.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct AudioClip {
    std::string name;   // the asset path, or the name given to a synthesised clip
    float length = 1.f; // seconds
    int frequency = 44100;
    int channels = 1;
    // With a sound device only: the samples (interleaved, 16 bits) and the device's buffer.
    std::vector<int16_t> samples;
    unsigned buffer = 0;
    bool loaded = false; // samples were read or made (or tried to be)
};

// Reads the length and format of a RIFF/WAVE file. False when the file is missing or is not
// a PCM WAV file this engine can play.
bool read_wav_info(const std::string& file, AudioClip& out);
// Reads the samples too (8, 16 or 24-bit integer or 32-bit float PCM, turned into 16 bits).
bool read_wav(const std::string& file, AudioClip& out);

} // namespace eng
