#pragma once
// The engine's seedable random source (PCG32), so a run can be repeated exactly.
#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { set_seed(seed); }
    void set_seed(uint64_t seed);
    uint32_t next_u32();
    float value();                     // [0, 1)
    float range(float lo, float hi);   // [lo, hi]
    int range(int lo, int hi_exclusive); // [lo, hi); lo when the range is empty

private:
    uint64_t state_ = 0, inc_ = 0;
};

} // namespace eng
