#pragma once
#include "engine/camera/free_look_camera.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// Turns the free-look camera's heading with a linear speed ramp up and down.
class OrbitCamera : public Component {
  public:
    float maxRotationSpeed = 10;
    float accelerationTime = 2;
    float decelerationTime = 2;

    void StartRotation();
    void StopRotation();

    float currentSpeed() const { return currentSpeed_; }
    bool isRotating() const { return isRotating_; }

    void OnStart() override;

  private:
    Routine SmoothAccelerate(float targetSpeed, float duration);
    Routine SmoothDecelerate(float targetSpeed, float duration);
    // One frame of a ramp: advances `elapsed`, sets the speed and turns.
    void RampStep(float startSpeed, float targetSpeed, float duration, float& elapsed);
    void Turn(float dt);

    Ref<FreeLookCamera> freeLookCamera_;
    RoutineHandle rotationRoutine_;
    float currentSpeed_ = 0;
    bool isRotating_ = false;
};

} // namespace vt
