/*
 * Tells the registry the names under which scene data can reach these components: fields to fill
 * in and operations to call. The strings are the contract with that data, so renaming a member in
 * C++ must leave its string alone.
 */
#include "register_general.hpp"

#include "GameManager.hpp"
#include "QualitySettings.hpp"
#include "UtilitiesExample.hpp"
#include "engine/scene/registry.hpp"

namespace vt {

void RegisterGeneralComponents(Registry& r) {
    // The numbers repeat the values of the C++ enum and must change along with it.
    r.Enum<GameManager::QualityLevel>({{"Low", 0}, {"Medium", 1}, {"High", 2}});
    r.Enum<GameQualitySettings::QualityLevel>({{"Low", 0}, {"Medium", 1}, {"High", 2}});
    r.Component<GameManager>("GameManager")
        .Field("loadingScreen", &GameManager::loadingScreen)
        .Field("qualityToggles", &GameManager::qualityToggles)
        .Op("SetLevel", &GameManager::SetLevel)
        .Op("SelectScene", &GameManager::SelectScene)
        .Op("QuitGame", &GameManager::QuitGame);
    r.Component<HiddenExample>("HiddenExample");
    // shuffledList, reversedList and hiddenObjectExample are not registered, because OnStart
    // computes them.
    r.Component<UtilitiesExample>("UtilitiesExample")
        .Field("unshuffledList", &UtilitiesExample::unshuffledList)
        .Field("objs1", &UtilitiesExample::objs1)
        .Field("objs2", &UtilitiesExample::objs2)
        .Field("objs3", &UtilitiesExample::objs3)
        .Field("objs4", &UtilitiesExample::objs4)
        .Field("trans", &UtilitiesExample::trans)
        .Op("QuitApp", &UtilitiesExample::QuitApp);
    r.Component<GameQualitySettings>("GameQualitySettings")
        .Field("qualityLevel", &GameQualitySettings::qualityLevel)
        .Op("SetLevel", &GameQualitySettings::SetLevel);
}

} // namespace vt
