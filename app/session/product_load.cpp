#include "product_load.hpp"

#include "Scripts/General/GameManager.hpp"
#include "UI/Scripts/Localization/LocalizationHandler.hpp"
#include "app/model/assets.hpp"
#include "app/product/product.hpp"
#include "app/session/model_library.hpp"
#include "engine/core/log.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace vt::app {

int LoadProductScene(World& world, const Options& o, const nlohmann::json& doc, ModelLibrary& models) {
    std::string modelPath, error;
    if (!product::ModelPath(doc, o.input, modelPath, error)) {
        Log::Error(o.input + ": " + error);
        return kExitLoadFailed;
    }
    auto assets = models.Get(modelPath, error);
    if (!assets) {
        Log::Error(o.input + ": /model: " + error);
        return kExitLoadFailed;
    }
    auto t0 = std::chrono::steady_clock::now();
    product::Expansion e = product::Expand(doc, o.input, *assets->model, float(o.width) / float(o.height));
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (const auto& p : e.problems)
        Log::Warning(product::Describe(o.input, p));
    for (auto& obj : e.scene["objects"])
        if (obj.value("name", "") == "Product") obj["model"] = product::ModelInScene(modelPath, o.input);

    // The product's texts are one collection made here; no strings folder is read.
    LocalizationSystem& loc = LocalizationSystem::Instance();
    loc.SetStringsDirectory("");
    auto table = StringTableSet::FromJson(e.table, e.strings, error);
    if (!table) {
        Log::Error(o.input + ": texts: " + error);
        return kExitLoadFailed;
    }
    loc.AddCollection(table);
    // The first language leads unless the command line picks another (ApplyStartState says so
    // when there is no such language).
    auto it = std::find(table->locales.begin(), table->locales.end(), o.language);
    if (it == table->locales.end())
        it = std::find(table->locales.begin(), table->locales.end(), e.languages.front());
    LocalizationHandler::selectedLocale = int(it - table->locales.begin());
    if (e.quality >= 0) GameManager::qualityLevel = static_cast<GameManager::QualityLevel>(e.quality);

    if (!LoadSceneJson(world, e.scene, o.input, true)) return kExitLoadFailed;
    std::string modes;
    for (const auto& m : e.modes)
        modes += (modes.empty() ? "" : ", ") + m;
    char took[48];
    std::snprintf(took, sizeof took, "; expanded in %.1f ms)", ms);
    std::string info = " (" + std::to_string(e.views.size()) + " views; modes " + modes + took;
    Log::Info("Loaded product " + o.input + info);
    world.buildScenes.insert(world.buildScenes.begin(),
                             {std::filesystem::path(o.input).stem().string(), o.input});
    world.SetActiveSceneIndex(0);
    return kExitOk;
}

} // namespace vt::app
