#pragma once
#include "engine/camera/free_look_camera.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// Turns a one-finger or left-button drag into heading and height changes of the view camera,
// with a decaying fling after release and an optional soft limit around the starting heading.
class FreeLookInput : public Component {
  public:
    Vec2 pointerSpeed{100, 0.5f};
    float maxAngle = 0;
    float dampingTime = 0.5f;
    float dampingExponent = 2;

    void StoreFreeLookInput(const Touch& touch);
    void StoreMouseFreeLookInput(const MouseState& mouse);
    void ApplyFreeLookMovement();
    void HandleSmoothDamping();
    void StopFreeLook();

    bool isLooking() const { return isLooking_; }
    bool isDamping() const { return isDamping_; }
    bool hasInput() const { return hasInput_; }
    Vec2 currentVelocity() const { return currentVelocity_; }
    float origAngle() const { return origAngle_; }

    void OnStart() override;

  private:
    void ProcessPointerInput(Vec2 delta, Vec2 currentPosition);
    void CheckForMaxAngle();
    FreeLookCamera* Cam();

    Ref<FreeLookCamera> freeLookCamera_;
    bool isLooking_ = false;
    bool isDamping_ = false;
    Vec2 previousPointerPosition_;
    Vec2 pointerDelta_;
    Vec2 currentVelocity_;
    float dampingElapsedTime_ = 0;
    float halfAngle_ = 0;
    float origAngle_ = 0;
    Vec2 storedNormalizedDelta_;
    bool hasInput_ = false;
    bool warnedScreen_ = false;
};

} // namespace vt
