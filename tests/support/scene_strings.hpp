#pragma once
// The showrooms' texts from the string tables next to the scenes, in a new run's language; the
// state a run leaves is reset again afterwards.
#include <filesystem>

#include "UI/Scripts/Localization/LocalizationHandler.hpp"
#include "engine/localization/localization_system.hpp"
#include "support/process_start.hpp"

namespace vt::testing {

struct SceneStrings {
    SceneStrings() {
        LocalizationSystem::Instance().Reset();
        LocalizationSystem::Instance().SetStringsDirectory(
            (std::filesystem::path(VT_SCENES_DIR) / "strings").lexically_normal().string());
        vt::testing::RestoreProcessStart();
    }
    ~SceneStrings() {
        LocalizationSystem::Instance().Reset();
        vt::testing::RestoreProcessStart();
    }
    SceneStrings(const SceneStrings&) = delete;
    SceneStrings& operator=(const SceneStrings&) = delete;
};

} // namespace vt::testing
