#pragma once
// Budgets of the glTF fuzz targets, below the viewer's: the loader's checks are the same, and a
// run near them stays within the fuzzer's time and memory limits under the sanitizers.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "app/model/model.hpp"

namespace vt::test {

// The keys a model's clips resample to, as the loader counts them against its budget of 10^7;
// building and playing that many takes longer than the fuzzer's timeout.
inline size_t ClipKeys(const render::ModelData& model) {
    double keys = 0;
    for (const auto& a : model.animations)
        for (const auto& c : a.channels)
            keys +=
                std::max(double(c.times.size()), std::ceil(double(a.duration) * render::kResampleRate) + 1);
    return keys > 1e18 ? size_t(-1) : size_t(keys);
}
inline constexpr size_t kFuzzClipKeys = 1000000;

} // namespace vt::test
