#pragma once
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/ui/controls.hpp"

namespace vt {

// Scene changes behind a loading screen, the shared quality level, and quitting.
class GameManager : public Component {
  public:
    enum class QualityLevel { Low = 0, Medium = 1, High = 2 };

    Ref<SceneObject> loadingScreen;
    // Survives scene loads for the rest of the run.
    static QualityLevel qualityLevel;
    std::vector<Ref<Toggle>> qualityToggles;
    RoutineHandle loadRoutine;

    void SetLevel(int level);
    void SelectScene(int buildIndex);
    void QuitGame();

    void OnStart() override;

  private:
    Routine SceneChange(int buildIndex);
};

} // namespace vt
