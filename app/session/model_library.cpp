#include "model_library.hpp"

#include "app/model/assets.hpp"
#include "app/product/product.hpp"
#include "app/session/product_load.hpp"
#include "engine/anim/animator.hpp"
#include "engine/anim/clip.hpp"
#include "engine/content/content.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace vt::app {

namespace {

// Gives the model's clips to an animator on the same object. Added when the model is built, so
// during a scene load it is created just before the animator that the scene adds after it.
class ModelClipBinder : public Component {
  public:
    std::shared_ptr<const render::ModelAssets> assets;
    bool loop = false;
    void OnCreate() override { Bind(object(), *assets, loop); }

    static void Bind(SceneObject& host, const render::ModelAssets& assets, bool loop) {
        auto* animator = host.GetComponent<Animator>();
        if (!animator) return;
        for (const auto& a : assets.model->animations) {
            bool defined = std::any_of(animator->clips.begin(), animator->clips.end(),
                                       [&](const AnimationClip& c) { return c.name == a.name; });
            if (defined) continue;
            animator->clips.push_back(render::ConvertClip(*assets.model, a));
            animator->clips.back().loop = loop;
            Log::Info(host.name + ": clip " + a.name + " from " + assets.model->path);
        }
    }
};

// One key per file however it is named: "a.glb", "./a.glb" and its absolute path load once.
std::string CanonicalKey(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return path;
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal().string() : canonical.string();
}

} // namespace

std::atomic<int> ModelLibrary::filesLoaded_{0};

void ModelLibrary::Forget(const std::string& path) {
    std::string key = CanonicalKey(Resolve(path));
    cache_.erase(std::remove_if(cache_.begin(), cache_.end(), [&](const Entry& e) { return e.key == key; }),
                 cache_.end());
}

std::string ModelLibrary::Resolve(const std::string& path) const {
    std::error_code ec;
    if (fs::exists(path, ec)) return path;
    // Only a file name is looked up there; a path that names a folder has none.
    fs::path name = fs::path(path).filename();
    if (name.empty()) return path;
    fs::path generated = fs::path(VITRINE_ASSET_DIR) / name;
    if (fs::is_regular_file(generated, ec)) return generated.string();
    return path;
}

std::shared_ptr<const render::ModelAssets> ModelLibrary::Get(const std::string& requested,
                                                             std::string& error) {
    std::string path = Resolve(requested);
    std::string key = CanonicalKey(path);
    for (const auto& e : cache_)
        if (e.key == key) return e.assets;
    auto model = std::make_shared<render::ModelData>();
    // The scene's models share one budget of decoded pixels: each may take what is left.
    if (!render::LoadModel(path, *model, error, render::kMaxModelPixels - pixels_)) {
        error = "cannot load model " + path + ": " + error;
        return nullptr;
    }
    for (const auto& img : model->images)
        pixels_ += size_t(img.width) * size_t(img.height);
    for (const auto& w : model->warnings)
        Log::Warning(path + ": " + w);
    auto assets = render::BuildAssets(model);
    for (const auto& w : assets->warnings)
        Log::Warning(path + ": " + w);
    ++filesLoaded_;
    cache_.push_back({key, path, assets});
    return assets;
}

bool ModelLibrary::RefillTextures(std::string& error) {
    for (const auto& e : cache_) {
        bool released = false;
        for (const auto& t : e.assets->textures)
            released |= t.texture->pixels.empty();
        if (!released) continue;
        render::ModelData fresh;
        if (!render::LoadModel(e.path, fresh, error) || !render::RefillTextures(*e.assets, fresh, error)) {
            error = "cannot read model " + e.path + " again: " + error;
            return false;
        }
    }
    return true;
}

void ModelLibrary::Install(World& world) {
    // Scenes may name the build's generated assets wherever the scene is.
    ContentRoots::Allow(VITRINE_ASSET_DIR);
    world.modelLoader = [this](SceneObject& into, const std::string& path, std::string& error) {
        auto assets = Get(path, error);
        if (!assets) return false;
        render::Instantiate(assets, into);
        if (!assets->model->animations.empty()) {
            auto* binder = into.AddComponent<ModelClipBinder>();
            binder->assets = assets;
            binder->loop = loopClips;
            pending_.push_back({&into, assets});
        }
        return true;
    };
    // Product files open wherever a scene file does (a start scene, a scene menu's entry).
    World* w = &world;
    world.documentExpander = [this, w](nlohmann::json& doc, const std::string& path, std::string& error) {
        if (!product::IsProductFile(doc)) return true;
        product::Expansion e;
        float aspect = w->screenHeight > 0 ? float(w->screenWidth) / float(w->screenHeight) : 0;
        if (!ExpandProductFile(doc, path, aspect, *this, e, error)) return false;
        doc = std::move(e.scene);
        return true;
    };
}

void ModelLibrary::BindClips() {
    for (const Hosted& h : pending_)
        if (SceneObject* host = h.host.get()) ModelClipBinder::Bind(*host, *h.assets, loopClips);
    pending_.clear();
}

} // namespace vt::app
