#pragma once
#include <cstdint>

namespace vt {

// The global pseudo-random generator; seedable so runs and tests repeat.
class Random {
  public:
    static void Seed(uint64_t seed);
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform in [min, max): the maximum is excluded; returns min when max <= min.
    static int Range(int min, int max);
    // Uniform in [0, 1].
    static float Value();
};

} // namespace vt
