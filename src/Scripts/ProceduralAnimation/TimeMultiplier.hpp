#pragma once
#include "engine/scene/component.hpp"

namespace vt {

// Holds the engine's time scale at `timeMultiplier` every frame while active.
class TimeMultiplier : public Component {
  public:
    float timeMultiplier = 1; // 1..30 on the slider
    // Not clamped: meant for a slider. A value that is not a number is refused with a warning.
    void SetTimeMultiplier(float v);
    void OnFrame() override;
};

} // namespace vt
