#pragma once
#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// A spinning impeller: spins up over 1.5 s of frame time, turns steadily while `isRotating`, then
// spins down over 1.5 s. Angles are per frame, so the apparent speed follows the frame rate.
class RotateObject : public Component {
  public:
    float rotationSpeed = 1; // degrees per frame at steady speed; 6 from the first frame on
    Vec3 rotationAxis{0, 1, 0};
    bool isRotating = false;

    void StartRotation();
    void StopRotation();

    void OnStart() override;

  private:
    Routine Spin();
    void Turn(float degrees);
};

} // namespace vt
