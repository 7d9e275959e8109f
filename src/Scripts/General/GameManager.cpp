/*
 * Keeps the quality level in a static value that each new manager applies at start and shows on
 * the matching toggle. Scene changes run as a routine that first brings up the loading screen.
 */
#include "GameManager.hpp"

#include <string>

#include "Scripts/General/Utilities.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"

namespace vt {

GameManager::QualityLevel GameManager::qualityLevel = GameManager::QualityLevel::High;

void GameManager::OnStart() {
    SetLevel(static_cast<int>(qualityLevel));
    int level = static_cast<int>(qualityLevel);
    // Without a toggle for the stored level there is nothing to switch on.
    if (level >= 0 && level < static_cast<int>(qualityToggles.size()) &&
        qualityToggles[static_cast<size_t>(level)])
        qualityToggles[static_cast<size_t>(level)]->SetIsOn(true);
    else
        Log::Warning("GameManager: no quality toggle for level " + std::to_string(level) + ".");
    // Listeners are attached after the stored level's toggle is switched on, so that first switch
    // cannot reach them.
    for (size_t i = 0; i < qualityToggles.size(); ++i) {
        if (!qualityToggles[i]) continue;
        int index = static_cast<int>(i);
        Ref<GameManager> self(this);
        qualityToggles[i]->AddListener([self, index](bool on) {
            // Only the toggle going on sets a level; the reference is tested because a toggle may
            // outlive this manager.
            if (on && self) self->SetLevel(index);
        });
    }
}

void GameManager::SetLevel(int level) {
    qualityLevel = static_cast<QualityLevel>(level);
    if (level >= 0 && level <= 2) world().SetQualityLevel(level, true);
}

void GameManager::SelectScene(int buildIndex) {
    // A second choice during the half-second wait replaces the first, so only the later scene
    // loads.
    if (loadRoutine) loadRoutine.Stop();
    loadRoutine = StartRoutine(SceneChange(buildIndex));
}

Routine GameManager::SceneChange(int buildIndex) {
    if (loadingScreen) loadingScreen->SetActive(true);
    co_await WaitSeconds(0.5);
    world().LoadSceneAsync(buildIndex);
}

void GameManager::QuitGame() {
    world().RequestQuit();
}

} // namespace vt
