#pragma once
#include "engine/math/quat.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// What a virtual camera asks of the main camera: pose and lens.
struct CameraState {
    Vec3 position;
    Quat rotation;
    float fieldOfView = 60;
    Vec2 lensShift;
    // The point the camera turns around, for cameras that orbit one.
    bool hasPivot = false;
    Vec3 pivot;
};

// Eased blend weights and interpolation of two states; t in [0, 1]. Between two states that
// orbit a pivot the camera swings around it (heading, elevation and distance blend) instead of
// cutting across, so the product keeps its size on screen through a turn.
CameraState BlendStates(const CameraState& a, const CameraState& b, float t);

struct LensSettings {
    float fieldOfView = 60; // vertical, degrees
    Vec2 lensShift;
};

// A camera that does not render: it computes a state that the camera driver hands to the main
// camera while it is live. Among virtual cameras that are not children of a state-driven camera,
// the enabled one with the highest priority is live (the most recently enabled wins a tie).
class VirtualCamera : public Component {
  public:
    int priority = 10;
    // The camera whose state reaches the screen when this one is live: itself, or for a parent
    // camera its live child's leaf; null when there is none.
    virtual VirtualCamera* LiveLeaf() { return this; }
    // Parent cameras have no state of their own.
    virtual bool ComputeState(CameraState& out) = 0;
    // Blend to use when the driver switches into `to` while this camera is the live top-level one;
    // negative: the driver's default.
    virtual float BlendTimeTo(const VirtualCamera* to) const {
        (void)to;
        return -1;
    }
    long long enableSerial() const { return enableSerial_; }
    void OnEnable() override;

  private:
    long long enableSerial_ = 0;
};

} // namespace vt
