/*
 * Reads RIFF/WAVE files by walking their chunks until the sample data, turning the samples into
 * signed 16-bit values on request. Both public readers share read_wav_file; the info one stops at
 * the data chunk's header, so it never loads the samples. The format chunk has to come before the
 * data chunk, whose length and decoding depend on it.
 */
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace eng {
namespace {

uint32_t le32(const unsigned char* p) {
    // The top byte is widened first, because shifting a promoted int by 24 could run into its sign
    // bit. Bytes 44 AC 00 00 in hex give 44100.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

bool read_wav_file(const std::string& file, AudioClip& out, bool samples);

bool read_wav_info(const std::string& file, AudioClip& out) {
    return read_wav_file(file, out, false);
}
bool read_wav(const std::string& file, AudioClip& out) {
    return read_wav_file(file, out, true);
}

bool read_wav_file(const std::string& file, AudioClip& out, bool samples) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12)) return false;
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return false;

    // Zero also marks that no format chunk has been read yet, which makes a data chunk fail below.
    uint32_t byte_rate = 0;
    uint16_t channels = 0, format = 0, bits = 0;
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
            bits = le16(fmt + 14);
            // Skips any format extension and the padding byte: a size of 18 skips 2 bytes, and 16
            // skips none.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            // 1 is integer PCM, 3 floating point, 0xFFFE the extensible header around either.
            if (byte_rate == 0 || (format != 1 && format != 3 && format != 0xFFFE)) return false;
            // Length comes from bytes per second, so 88200 bytes at 176400 per second last 0.5
            // seconds. These fields stay written even if reading the samples fails later.
            out.length = static_cast<float>(static_cast<double>(size) / byte_rate);
            out.frequency = static_cast<int>(rate);
            out.channels = channels;
            if (!samples) return true;
            std::vector<unsigned char> raw(size);
            if (!in.read(reinterpret_cast<char*>(raw.data()), size)) return false;
            const bool is_float = format == 3 || (format == 0xFFFE && bits == 32);
            const size_t step = bits / 8;
            if (step == 0 || (is_float && bits != 32) || bits > 32) return false;
            // Counts samples over all channels together; a trailing partial sample is dropped.
            out.samples.resize(size / step);
            for (size_t i = 0; i < out.samples.size(); ++i) {
                const unsigned char* p = raw.data() + i * step;
                float v = 0.f;
                if (is_float) {
                    float f;
                    std::memcpy(&f, p, 4);
                    v = f;
                } else if (bits == 8) {
                    // 8-bit samples are unsigned with silence at 128, so 0 becomes -1 and 255
                    // about 0.992.
                    v = (static_cast<float>(p[0]) - 128.f) / 128.f;
                } else if (bits == 16) {
                    v = static_cast<float>(static_cast<int16_t>(le16(p))) / 32768.f;
                } else if (bits == 24) {
                    // The 24 bits go to the top of the word so that their sign bit becomes its
                    // sign bit; the divisor is then the same as for 32 bits.
                    int32_t x = (p[0] << 8) | (p[1] << 16) | (p[2] << 24);
                    v = static_cast<float>(x) / 2147483648.f;
                } else {
                    v = static_cast<float>(static_cast<int32_t>(le32(p))) / 2147483648.f;
                }
                // Floating-point samples may lie beyond full scale, and would not fit 16 bits
                // without this clamp.
                v = v < -1.f ? -1.f : v > 1.f ? 1.f : v;
                out.samples[i] = static_cast<int16_t>(v * 32767.f);
            }
            return true;
        } else {
            in.seekg(size + (size & 1), std::ios::cur); // chunks are padded to even sizes
        }
        if (!in) return false;
    }
    return false;
}

} // namespace eng
