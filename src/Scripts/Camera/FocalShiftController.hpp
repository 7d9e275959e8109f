#pragma once
#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// Animates the main camera's lens shift linearly over 0.2 s to its rest value plus an offset.
class FocalShiftController : public Component {
  public:
    Vec2 focalShiftOffset;

    void ActivateOffset(bool shouldActivate);
    Vec2 originalFocalShift() const { return originalFocalShift_; }

    void OnStart() override;

  private:
    Routine ChangeFocalShiftOffset(Vec2 target, float v);
    Vec2 originalFocalShift_;
    RoutineHandle offsetRoutine_;
};

} // namespace vt
