#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace eng {
namespace {

uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

bool read_wav_info(const std::string& file, AudioClip& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12)) return false;
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return false;

    uint32_t byte_rate = 0;
    uint16_t channels = 0, format = 0;
    uint32_t rate = 0;
    // Walk the chunks: "fmt " gives the format, "data" the sample bytes.
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), 8)) return false;
        uint32_t size = le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return false;
            format = le16(fmt);
            channels = le16(fmt + 2);
            rate = le32(fmt + 4);
            byte_rate = le32(fmt + 8);
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            // 1 is integer PCM, 3 floating point, 0xFFFE the extensible header around either.
            if (byte_rate == 0 || (format != 1 && format != 3 && format != 0xFFFE)) return false;
            out.length = static_cast<float>(static_cast<double>(size) / byte_rate);
            out.frequency = static_cast<int>(rate);
            out.channels = channels;
            return true;
        } else {
            in.seekg(size + (size & 1), std::ios::cur); // chunks are padded to even sizes
        }
        if (!in) return false;
    }
    return false;
}

} // namespace eng
