#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Scripts/MRig/MView.hpp"
#include "Scripts/MRig/OrbitCamera.hpp"
#include "engine/anim/animator.hpp"
#include "engine/camera/free_look_camera.hpp"
#include "engine/camera/state_driven_camera.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/registry.hpp"

namespace vt {

// The camera catalogue: builds one view camera per view from the view template at creation,
// switches between them through the animator that drives the state-driven camera, runs the
// inactivity auto-rotation and switches the lens-shift offset of all views.
class CameraController : public Component {
  public:
    static CameraController* Instance() { return instance_.get(); }

    Ref<SceneObject> stateDrivenCamera;
    std::vector<Ref<MView>> views;
    bool drawDebugUi = false;
    // The debug panel also offers "Capture view", for a host that turns the live camera into a
    // view entry while a product file is edited; the host takes the request.
    bool captureButton = false;
    bool TakeCaptureRequest() { return std::exchange(captureRequested_, false); }
    Template viewTemplate;
    Ref<Animator> targetAnimator;
    bool autorotate = false;
    float autoRotateSpeed = 1;
    float autoRotateDelay = 5;

    bool ChangeCameraView(const std::string& name);
    bool ChangeCameraView(int index);
    // Scene wiring: a string picks by name, a number by index.
    void ChangeCameraViewArg(Json arg);
    void ActivateOffset(bool shouldActivate);

    const std::vector<Ref<FreeLookCamera>>& cameraViews() const { return cameraViews_; }
    bool isAutoRotating() const { return isAutoRotating_; }
    bool isOffsetActive() const { return isOffsetActive_; }
    OrbitCamera* orbitCamera() const { return orbitCamera_.get(); }
    StateDrivenCamera* stateDrivenCameraComponent() const { return stateDrivenCameraComponent_.get(); }

    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnDebugDraw() override;

  private:
    void SetStateDrivenCameraView(SceneObject* go, MView& view);
    void ChangeCamera(FreeLookCamera* view);
    void OnUserActivity(const InputEvent& event);
    void StartInactivityTimer();
    Routine InactivityCountdown();
    void StartAutoRotate();
    void StopAutoRotate();
    void Unsubscribe();

    static Ref<CameraController> instance_;
    Ref<StateDrivenCamera> stateDrivenCameraComponent_;
    std::vector<Ref<FreeLookCamera>> cameraViews_;
    // The view each camera was built from; a view that failed to build has no camera, so this
    // can differ from `views`.
    std::vector<Ref<MView>> viewOf_;
    bool isAutoRotating_ = false;
    bool isOffsetActive_ = false;
    bool captureRequested_ = false;
    RoutineHandle inactivityRoutine_;
    Ref<OrbitCamera> orbitCamera_;
    Ref<FreeLookCamera> savedView_;
    int hookId_ = 0;
};

} // namespace vt
