#pragma once
#include "engine/camera/virtual_camera.hpp"
#include "engine/core/ref.hpp"

namespace vt {

// Sits next to the main camera and, at the end of every frame (after input was applied in the
// late pass), gives it the pose and lens of the live virtual camera. When the live camera
// changes it glides from the pose on screen to the new camera, eased in and out, over the blend
// time of the parent camera that switched (or `defaultBlend` for a change of top-level camera).
class CameraDriver : public Component {
  public:
    float defaultBlend = 0; // seconds; 0 cuts

    // Runs one placement now; the end-of-frame routine calls it each frame.
    void Drive();
    VirtualCamera* liveCamera() const { return lastLeaf_.get(); }
    bool isBlending() const { return blending_; }
    const CameraState& output() const { return output_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    Routine DriveLoop();
    VirtualCamera* TopLevel() const;
    RoutineHandle loop_;
    Ref<VirtualCamera> lastLeaf_, lastTop_;
    CameraState output_, blendFrom_;
    bool hasOutput_ = false;
    bool blending_ = false;
    bool warned_ = false;
    float blendElapsed_ = 0, blendDuration_ = 0;
};

} // namespace vt
