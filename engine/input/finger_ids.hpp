#pragma once
// Platforms number fingers with arbitrary (often 64-bit) ids; the input layer wants small stable
// ones, the smallest free, as touch screens number them.
#include <cstdint>

namespace vt {

class FingerIds {
  public:
    static constexpr int kMax = 16;
    // The id of the platform's finger; a new finger gets one only when `create`. -1 when it has
    // none (unknown, or kMax fingers already down).
    int Map(std::int64_t platformId, bool create);
    // The finger lifted: its id becomes free.
    void Release(std::int64_t platformId);

  private:
    struct Finger {
        std::int64_t platform;
        int id;
    };
    Finger fingers_[kMax] = {};
    int used_ = 0;
};

} // namespace vt
