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

bool ExpandProductFile(const nlohmann::json& doc, const std::string& file, float aspect, ModelLibrary& models,
                       product::Expansion& e, std::string& error, double* expandMs) {
    std::string modelPath;
    if (!product::ModelPath(doc, file, modelPath, error)) {
        error = file + ": " + error;
        return false;
    }
    auto assets = models.Get(modelPath, error);
    if (!assets) {
        error = file + ": /model: " + error;
        return false;
    }
    auto t0 = std::chrono::steady_clock::now();
    e = product::Expand(doc, file, *assets->model, aspect);
    if (expandMs)
        *expandMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (const auto& p : e.problems)
        Log::Warning(product::Describe(file, p));
    for (auto& obj : e.scene["objects"])
        if (obj.value("name", "") == "Product") obj["model"] = product::ModelInScene(modelPath, file);
    // The product's texts are one collection made here.
    auto table = StringTableSet::FromJson(e.table, e.strings, error);
    if (!table) {
        error = file + ": texts: " + error;
        return false;
    }
    LocalizationSystem::Instance().AddCollection(table);
    return true;
}

int LoadProductScene(World& world, const Options& o, const nlohmann::json& doc, ModelLibrary& models) {
    // No strings folder is read: the product's texts are all in its own collection.
    LocalizationSystem& loc = LocalizationSystem::Instance();
    loc.SetStringsDirectory("");
    product::Expansion e;
    std::string error;
    double ms = 0;
    if (!ExpandProductFile(doc, o.input, float(o.width) / float(o.height), models, e, error, &ms)) {
        Log::Error(error);
        return kExitLoadFailed;
    }
    const StringTableSet* table = loc.FindCollection(e.table);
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
