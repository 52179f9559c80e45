/*
 * Steps a 64-bit state and scrambles the old state into 32 bits, from which floats and ranged
 * integers are derived.
 */
#include "engine/core/Random.h"

namespace eng {

void Random::set_seed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    next_u32();
    state_ += seed;
    next_u32();
}

uint32_t Random::next_u32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // Masking with 31 keeps the left shift below 32 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

float Random::value() { return static_cast<float>(next_u32() >> 8) * (1.0f / 16777216.0f); }

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

int Random::range(int lo, int hi_exclusive) {
    // Also avoids a modulo by zero, and draws nothing from the sequence.
    if (hi_exclusive <= lo) return lo;
    auto span = static_cast<uint32_t>(hi_exclusive - lo);
    return lo + static_cast<int>(next_u32() % span);
}

} // namespace eng
