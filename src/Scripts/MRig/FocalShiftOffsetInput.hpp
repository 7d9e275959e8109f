#pragma once
#include "engine/camera/free_look_camera.hpp"
#include "engine/math/curve.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// Animates one view camera's lens shift to its rest value plus an offset, or back.
class FocalShiftOffsetInput : public Component {
  public:
    float lerpTime = 0.2f;
    Vec2 focalShiftOffset;
    AnimationCurve animationCurve;
    // Rest lens shift, taken before the first frame.
    Vec2 originalFocalShift;

    void ActivateOffset(bool shouldActivate);
    bool isAnimating() const { return offsetRoutine_.IsRunning(); }

    void OnStart() override;

  private:
    Routine ChangeFocalShiftOffset(Vec2 target, float v);
    FreeLookCamera* Cam();
    RoutineHandle offsetRoutine_;
    Ref<FreeLookCamera> freeLookCamera_;
};

} // namespace vt
