/*
 * Computes two-dimensional gradient noise from a permutation table built at compile time.
 * PerlinNoise finds the lattice cell around a point, hashes its four corners through the table,
 * takes a gradient value from each and blends them with smoothed weights. No state is kept between
 * calls.
 */
#include "game/player/PlayerMath.h"

#include <array>
#include <cstdint>

namespace PlayerMath {

namespace {

// A fixed permutation, so the bob's wobble is the same on every run.
constexpr std::array<uint8_t, 256> kPerm = [] {
    std::array<uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i)
        p[i] = static_cast<uint8_t>(i);
    uint32_t s = 0x2545F491u;
    // Entries are only swapped, so the table stays a permutation of 0..255; the modulus keeps j
    // within 0..i.
    for (int i = 255; i > 0; --i) {
        s = s * 1664525u + 1013904223u;
        int j = static_cast<int>((s >> 8) % static_cast<uint32_t>(i + 1));
        uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
    return p;
}();

int Hash(int x, int y) {
    // The masks keep negative cells in range (-1 becomes 255) and repeat the pattern every 256
    // cells.
    return kPerm[(kPerm[x & 255] + y) & 255];
}

float Grad(int h, float x, float y) {
    switch (h & 7) {
    case 0:
        return x + y;
    case 1:
        return -x + y;
    case 2:
        return x - y;
    case 3:
        return -x - y;
    case 4:
        return x;
    case 5:
        return -x;
    case 6:
        return y;
    default:
        return -y;
    }
}

float Fade(float t) {
    return t * t * t * (t * (t * 6.f - 15.f) + 10.f);
}

} // namespace

float PerlinNoise(float x, float y) {
    // A plain cast would round -0.25 to cell 0; floor gives cell -1 and fraction 0.75.
    const int xi = static_cast<int>(std::floor(x));
    const int yi = static_cast<int>(std::floor(y));
    const float xf = x - static_cast<float>(xi);
    const float yf = y - static_cast<float>(yi);
    const float u = Fade(xf), v = Fade(yf);
    const float n00 = Grad(Hash(xi, yi), xf, yf);
    const float n10 = Grad(Hash(xi + 1, yi), xf - 1.f, yf);
    const float n01 = Grad(Hash(xi, yi + 1), xf, yf - 1.f);
    const float n11 = Grad(Hash(xi + 1, yi + 1), xf - 1.f, yf - 1.f);
    const float nx0 = n00 + (n10 - n00) * u;
    const float nx1 = n01 + (n11 - n01) * u;
    const float n = nx0 + (nx1 - nx0) * v; // about -1..1
    return std::clamp(n * 0.5f + 0.5f, 0.f, 1.f);
}

} // namespace PlayerMath
