#include "random.hpp"

#include <random>

namespace vt {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine(0x5eed);
    return engine;
}
} // namespace

void Random::Seed(uint64_t seed) {
    Engine().seed(seed);
}

float Random::Value() {
    // 24 bits so that 1.0 is reachable exactly and every value is a float.
    uint64_t bits = Engine()() >> 40;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Engine()() % span));
}

} // namespace vt
