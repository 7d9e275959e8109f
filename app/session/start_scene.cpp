#include "start_scene.hpp"

#include "app/product/product.hpp"
#include "product_load.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "Quelt_CamRig/Quelt_CamRig.hpp"
#include "engine/content/content.hpp"
#include "engine/core/log.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/font_coverage.hpp"

namespace vt::app {

int LoadStartScene(World& world, const Options& o, ModelLibrary& models) {
    namespace fs = std::filesystem;
    Quelt_CamRig::debugRequested = o.debug; // for this scene's rigs and those of scenes it leads to
    std::error_code ec;
    if (!fs::is_regular_file(o.input, ec)) {
        // Missing, a folder or a device: the content checks say which, without reading it.
        std::string bytes, why;
        if (!ReadContentFile(o.input, bytes, why)) {
            Log::Error(o.input + ": " + why);
            return kExitLoadFailed;
        }
    }
    {
        // A product file is expanded into its presentation; a file that does not read is left to
        // the scene loader, which says why.
        std::string text, why;
        nlohmann::json doc;
        if (ReadContentFile(o.input, text, why) && ParseContentJson(text, doc, why) &&
            product::IsProductFile(doc))
            return LoadProductScene(world, o, doc, models);
    }
    // String tables sit next to the scene, so a scene opened from any directory finds its texts.
    fs::path strings = fs::path(o.input).parent_path() / "strings";
    if (fs::is_directory(strings, ec)) LocalizationSystem::Instance().SetStringsDirectory(strings.string());
    if (!LoadSceneFromFile(world, o.input, true)) return kExitLoadFailed;
    CheckUiFontCoverage(world, LocalizationSystem::Instance().stringsDirectory());
    std::vector<SceneObject*> roots;
    world.RootObjects(roots);
    Log::Info("Loaded scene " + o.input + " (" + std::to_string(roots.size()) + " root objects)");
    // The start scene belongs to the scene list it declares; otherwise it is the only scene.
    fs::path self = fs::weakly_canonical(o.input, ec);
    int index = -1;
    for (size_t i = 0; i < world.buildScenes.size(); ++i)
        if (fs::weakly_canonical(world.buildScenes[i].path, ec) == self) index = static_cast<int>(i);
    if (index < 0) {
        world.buildScenes.insert(world.buildScenes.begin(), {fs::path(o.input).stem().string(), o.input});
        index = 0;
    }
    world.SetActiveSceneIndex(index);
    return kExitOk;
}

} // namespace vt::app
