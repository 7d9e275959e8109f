#pragma once
#include "engine/camera/free_look_camera.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// Two-finger and right-button pans slide the view camera's lens shift; on release it glides back
// to the rest value with smoothstep easing.
class PanInput : public Component {
  public:
    Vec2 panSpeed{500, 500};
    float panResetDuration = 0.2f;
    // Rest value of the lens shift (the target of the pan return); set by the catalogue's offset.
    Vec2 originalFocalShift;

    void StorePanInput(Vec2 delta0, Vec2 delta1);
    void StoreMousePanInput(const MouseState& mouse);
    void ApplyPanMovement();
    void EndPanning();
    void HandleLateUpdate();
    // Glides the pan offset to the rest value over `duration`, unless a pan is under way: a new
    // rest value (the offset) then shows at once, also on the live view camera.
    void GlideToRest(float duration);

    bool isPanning() const { return isPanning_; }
    bool isReturning() const { return panRoutine_.IsRunning(); }
    Vec2 currentPanOffset() const { return currentPanOffset_; }

    void OnStart() override;

  private:
    void ResetPan();
    Routine AnimatePanReset(Vec2 targetShift, float duration);
    FreeLookCamera* Cam();

    Ref<FreeLookCamera> freeLookCamera_;
    bool isPanning_ = false;
    Vec2 previousPointerPosition_;
    Vec2 currentPanOffset_;
    RoutineHandle panRoutine_;
    Vec2 storedNormalizedDelta_;
    bool hasInput_ = false;
};

} // namespace vt
