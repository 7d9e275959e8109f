// glTF and binary glTF files through the model loader, then into the assets and clips a scene
// would build from them.
#include <cstddef>
#include <cstdint>

#include "app/model/assets.hpp"
#include "app/model/model.hpp"
#include "engine/anim/clip.hpp"
#include "fuzz_budgets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto model = std::make_shared<vt::render::ModelData>();
    if (vt::test::LoadFuzzModel(data, size, "gltf", *model)) {
        auto assets = vt::render::BuildAssets(model);
        if (vt::test::ClipKeys(*model) <= vt::test::kFuzzClipKeys)
            for (const auto& a : model->animations)
                vt::render::ConvertClip(*model, a);
    }
    return 0;
}
