#include "model_library.hpp"

#include "app/render/assets.hpp"
#include "engine/anim/animator.hpp"
#include "engine/anim/clip.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace vt::app {

std::string ModelLibrary::Resolve(const std::string& path) const {
    std::error_code ec;
    if (fs::exists(path, ec)) return path;
    // Only the file name survives: "models/purifier.glb" is tried as purifier.glb in the asset
    // directory. If that is missing too, the path comes back unchanged, so the load error names
    // what the scene asked for.
    fs::path generated = fs::path(VITRINE_ASSET_DIR) / fs::path(path).filename();
    if (fs::exists(generated, ec)) return generated.string();
    return path;
}

std::shared_ptr<const render::ModelAssets> ModelLibrary::Get(const std::string& requested,
                                                             std::string& error) {
    std::string path = Resolve(requested);
    // Keyed by resolved path, so different spellings that fall back to one generated file share an
    // entry. Failed loads are not stored and are tried again on the next request.
    for (const auto& e : cache_)
        if (e.path == path) return e.assets;
    auto model = std::make_shared<render::ModelData>();
    if (!render::LoadModel(path, *model, error)) {
        error = "cannot load model " + path + ": " + error;
        return nullptr;
    }
    for (const auto& w : model->warnings)
        Log::Warning(path + ": " + w);
    auto assets = render::BuildAssets(model);
    for (const auto& w : assets->warnings)
        Log::Warning(path + ": " + w);
    cache_.push_back({path, assets});
    return assets;
}

void ModelLibrary::Install(World& world) {
    world.modelLoader = [this](SceneObject& into, const std::string& path, std::string& error) {
        auto assets = Get(path, error);
        if (!assets) return false;
        render::Instantiate(*assets, into);
        pending_.push_back({&into, assets});
        return true;
    };
}

void ModelLibrary::BindClips() {
    for (const Hosted& h : pending_) {
        SceneObject* host = h.host.get();
        if (!host) continue;
        auto* animator = host->GetComponent<Animator>();
        if (!animator) continue;
        for (const auto& a : h.assets->model->animations) {
            bool defined = std::any_of(animator->clips.begin(), animator->clips.end(),
                                       [&](const AnimationClip& c) { return c.name == a.name; });
            if (defined) continue;
            animator->clips.push_back(render::ConvertClip(*h.assets->model, a));
            Log::Info(host->name + ": clip " + a.name + " from " + h.assets->model->path);
        }
    }
    pending_.clear();
}

} // namespace vt::app
