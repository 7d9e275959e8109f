// glTF files loaded, built into scene objects and played: each clip in turn poses the nodes for
// a few frames and skins and morph targets deform the meshes, as a scene showing the model would.
#include <cstddef>
#include <cstdint>

#include "app/model/assets.hpp"
#include "app/model/model.hpp"
#include "engine/anim/animator.hpp"
#include "engine/scene/world.hpp"
#include "fuzz_budgets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto model = std::make_shared<vt::render::ModelData>();
    if (!vt::test::LoadFuzzModel(data, size, "gltf_frames", *model)) return 0;
    if (vt::test::ClipKeys(*model) > vt::test::kFuzzClipKeys) return 0;
    vt::World world;
    vt::SceneObject* host = world.CreateObject("Model");
    auto* animator = host->AddComponent<vt::Animator>();
    for (const auto& a : model->animations) {
        animator->clips.push_back(vt::render::ConvertClip(*model, a));
        vt::AnimatorState state(a.name);
        state.clip = a.name;
        animator->states.push_back(state);
    }
    vt::render::Instantiate(vt::render::BuildAssets(model), *host);
    for (const auto& state : animator->states) {
        animator->Play(state.name);
        for (int frame = 0; frame < 4; ++frame)
            world.Step(0.25f);
    }
    world.Step(0);
    return 0;
}
