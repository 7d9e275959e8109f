#include "register_general.hpp"

#include "GameManager.hpp"
#include "QualitySettings.hpp"
#include "engine/scene/registry.hpp"

namespace vt {

void RegisterGeneralComponents(Registry& r) {
    r.Enum<GameManager::QualityLevel>({{"Low", 0}, {"Medium", 1}, {"High", 2}});
    r.Enum<GameQualitySettings::QualityLevel>({{"Low", 0}, {"Medium", 1}, {"High", 2}});
    r.Component<GameManager>("GameManager")
        .Field("loadingScreen", &GameManager::loadingScreen)
        .Field("qualityToggles", &GameManager::qualityToggles)
        .Op("SetLevel", &GameManager::SetLevel)
        .Op("SelectScene", &GameManager::SelectScene)
        .Op("QuitGame", &GameManager::QuitGame);
    r.Component<GameQualitySettings>("GameQualitySettings")
        .Field("qualityLevel", &GameQualitySettings::qualityLevel)
        .Op("SetLevel", &GameQualitySettings::SetLevel);
}

} // namespace vt
