#pragma once
#include "engine/scene/component.hpp"
#include "engine/ui/panel_group.hpp"

namespace vt {

// Fades a panel group in or out, a fade-in optionally after a delay; raycast blocking follows the
// requested state at once.
class FadeInWindow : public Component {
  public:
    float animDuration = 0.2f;
    float delay = 0;
    Ref<PanelGroup> thisCanvas;
    bool shouldBlockRaycast = true;
    bool animateOnAwake = false;
    bool shouldShow = false;

    void ShowCanvas(bool show);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnAddedOrReset() override;

  private:
    Routine ChangeAlpha(float target, float time);
    RoutineHandle showRoutine;
    float originalAlpha = 0;
};

} // namespace vt
