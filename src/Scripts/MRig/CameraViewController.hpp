#pragma once
#include "engine/camera/free_look_camera.hpp"
#include "engine/camera/state_driven_camera.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/component.hpp"

namespace vt {

class FreeLookInput;
class ZoomInput;
class PanInput;

// Per-frame input router of one view camera: while its camera is the live child it classifies
// the touches and the mouse into a drag, a pinch or wheel turn, or a pan, feeds the matching
// input component, and has the components apply their samples in the late pass.
class CameraRigController : public Component {
  public:
    bool isFreelooking() const { return isFreelooking_; }
    bool isZooming() const { return isZooming_; }
    bool isPanning() const { return isPanning_; }
    bool IsLive();

    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;

  private:
    enum class Gesture { FreeLook, Zoom, Pan };
    void Enter(Gesture g);
    void HandleInput();
    void HandleFreeLookTouch(const Touch& touch);
    void HandleTwoFingerTouch(const Touch& touch0, const Touch& touch1);
    void HandleMouseInput(const MouseState& mouse);
    void ResetStates();
    void ApplyCameraMovements();

    Ref<FreeLookInput> freeLookInput_;
    Ref<ZoomInput> zoomInput_;
    Ref<PanInput> panInput_;
    Ref<FreeLookCamera> freeLookCamera_;
    Ref<StateDrivenCamera> stateDrivenCameraComponent_;
    bool isFreelooking_ = false;
    bool isZooming_ = false;
    bool isPanning_ = false;
    bool tracking_ = false;
};

} // namespace vt
