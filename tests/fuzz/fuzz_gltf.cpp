// glTF and binary glTF files through the model loader, then into the assets and clips a scene
// would build from them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "app/model/assets.hpp"
#include "app/model/model.hpp"
#include "engine/anim/clip.hpp"
#include "fuzz_budgets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The loader reads files: one per process, rewritten for each input, in memory where there is
    // a memory file system.
    static const std::string path = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/vitrine_fuzz_gltf_" + std::to_string(::getpid()) + ".gltf";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    auto model = std::make_shared<vt::render::ModelData>();
    std::string error;
    // A sixteenth of the viewer's pixel budget: the same checks refuse past it, and a run stays far
    // below the fuzzer's memory limit with the sanitizer's overhead on top.
    constexpr size_t kFuzzPixels = vt::render::kMaxModelPixels / 16;
    if (vt::render::LoadModel(path, *model, error, kFuzzPixels)) {
        auto assets = vt::render::BuildAssets(model);
        if (vt::test::ClipKeys(*model) <= vt::test::kFuzzClipKeys)
            for (const auto& a : model->animations)
                vt::render::ConvertClip(*model, a);
    }
    return 0;
}
