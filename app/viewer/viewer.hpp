#pragma once
#include "cli/options.hpp"

#include "engine/scene/ref.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vt {
class World;
class SceneObject;
} // namespace vt

namespace vt::render {
struct ModelAssets;
struct Bounds;
} // namespace vt::render

namespace vt::app {

// Runs a scene or a model in a window or headless; returns an exit code.
int RunRendered(const Options& o);

// Loads models for the world's scene files (cached by path) and builds them as scene objects.
// A model that is not found where the scene says is looked up by file name among the build's
// generated assets, so scenes can name "purifier.glb".
class ModelLibrary {
  public:
    void Install(World& world);
    std::shared_ptr<const render::ModelAssets> Get(const std::string& path, std::string& error);
    std::string Resolve(const std::string& path) const;
    // Gives an animator on an object that hosts a model the model's clips it does not define
    // itself. Runs for models built since the last call (scene loads build them).
    void BindClips();

  private:
    struct Hosted {
        Ref<SceneObject> host;
        std::shared_ptr<const render::ModelAssets> assets;
    };
    std::vector<Hosted> pending_;
    struct Entry {
        std::string path;
        std::shared_ptr<const render::ModelAssets> assets;
    };
    std::vector<Entry> cache_;
};

// A presentation around any model: the orbit showroom's views, framed from the model's bounds.
nlohmann::json ModelPresentation(const std::string& templatePath, const std::string& modelPath,
                                 const render::Bounds& bounds);

} // namespace vt::app
