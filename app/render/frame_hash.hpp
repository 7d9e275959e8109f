#pragma once
#include <cstddef>
#include <cstdint>

namespace vt::render {

// FNV-1a over the bytes of what a frame draws, to tell whether it changed.
struct FrameHash {
    uint64_t h = 1469598103934665603ull;
    void Mix(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T> void Add(const T& v) { Mix(&v, sizeof v); }
    uint64_t Value() const { return h | 1; } // never 0, which means "nothing yet"
};

} // namespace vt::render
