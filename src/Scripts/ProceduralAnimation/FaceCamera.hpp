#pragma once
#include "engine/math/quat.hpp"
#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// A billboard: turns the object so its forward points away from the main camera, keeping only
// the components of the look rotation that `trackingAxes` lets through.
class FaceCamera : public Component {
  public:
    Vec3 trackingAxes{0, 1, 0};
    void OnFrame() override;

  private:
    Quat lookRotation;
};

} // namespace vt
