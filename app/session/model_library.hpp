#pragma once
#include "engine/core/ref.hpp"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace vt {
class World;
class SceneObject;
} // namespace vt

namespace vt::render {
struct ModelAssets;
}

namespace vt::app {

// Loads models for the world's scene files (one copy per file, whatever path names it) and builds
// them as scene objects.
// A model that is not found where the scene says is looked up by file name among the build's
// generated assets, so scenes can name "purifier.glb".
class ModelLibrary {
  public:
    void Install(World& world);
    std::shared_ptr<const render::ModelAssets> Get(const std::string& path, std::string& error);
    std::string Resolve(const std::string& path) const;
    // Reads the model at `path` again the next time it is asked for (it changed on disk).
    void Forget(const std::string& path);
    // Gives an animator on an object that hosts a model the model's clips it does not define
    // itself. Runs for models built since the last call (scene loads build them).
    void BindClips();
    // Clips given to animators loop (a bare model's presentation); scene files keep them as
    // they are, played once.
    bool loopClips = false;
    // Reads the models again for the pixels of textures a renderer released (a lost GL context
    // took the uploads). False with a one-line reason.
    bool RefillTextures(std::string& error);
    // Files decoded by every library in the process, for tests that check a file loads once.
    static int FilesLoaded() { return filesLoaded_; }

  private:
    struct Hosted {
        Ref<SceneObject> host;
        std::shared_ptr<const render::ModelAssets> assets;
    };
    std::vector<Hosted> pending_;
    size_t pixels_ = 0; // decoded by the models loaded so far
    struct Entry {
        std::string key;  // the canonical path
        std::string path; // as first named, which its own files are relative to
        std::shared_ptr<const render::ModelAssets> assets;
    };
    std::vector<Entry> cache_;
    static std::atomic<int> filesLoaded_;
};

} // namespace vt::app
