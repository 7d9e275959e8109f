#pragma once
// Budgets of the glTF fuzz targets, below the viewer's: the loader's checks are the same, and a
// run near them stays within the fuzzer's time and memory limits under the sanitizers.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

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

// Loads one input as a model file: the loader reads files, so each target keeps one per process,
// rewritten for each input, in memory where there is a memory file system. A sixteenth of the
// viewer's pixel budget: the same checks refuse past it, and a run stays far below the fuzzer's
// memory limit with the sanitizer's overhead on top.
inline bool LoadFuzzModel(const uint8_t* data, size_t size, const char* target, render::ModelData& model) {
    static const std::string path = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/vitrine_fuzz_" + target + "_" + std::to_string(::getpid()) + ".gltf";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::string error;
    return render::LoadModel(path, model, error, render::kMaxModelPixels / 16);
}

} // namespace vt::test
