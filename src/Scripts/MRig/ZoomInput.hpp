#pragma once
#include "engine/camera/free_look_camera.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// Pinch and wheel zoom: scales the three orbit radii within fractions of their starting radii,
// each radius following its target with smoothing.
class ZoomInput : public Component {
  public:
    float zoomSpeed = 0.2f;
    float mouseZoomMultiplier = 0.05f;
    float touchZoomMultiplier = 1;
    float minZoomPercentage = 0.75f;
    float maxZoomPercentage = 1.25f;
    float smoothTime = 0.3f;

    void StorePinchZoomInput(const Touch& touch0, const Touch& touch1);
    void StoreMouseWheelZoomInput(float scrollValue);
    void ApplyZoomMovement();
    // Ends a pinch: the next one starts again from the radius on the camera.
    void StopZoom() { pinching_ = pinchSample_ = false; }

    Vec3 originalOrbit() const { return originalOrbit_; }
    float targetRadius(int i) const { return targetRadius_[i]; }
    bool hasInput() const { return hasInput_; }
    float storedZoomFactor() const { return storedZoomFactor_; }

    void OnStart() override;

  private:
    void AdjustZoom(float zoomFactor);
    Ref<FreeLookCamera> freeLookCamera_;
    Vec3 originalOrbit_;
    float targetRadius_[3] = {0, 0, 0};
    float velocity_[3] = {0, 0, 0};
    float storedZoomFactor_ = 0;
    bool hasInput_ = false;
    bool started_ = false;
    bool pinchSample_ = false; // the stored sample is a pinch
    bool pinching_ = false;    // an earlier sample of the same pinch set the targets
};

} // namespace vt
