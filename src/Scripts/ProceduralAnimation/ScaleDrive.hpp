#pragma once
#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// Poses the local scale between two scales by a progress from 0 to 1.
class ScaleDrive : public Component {
  public:
    float progress = 0; // the last value given, unclamped
    Vec3 SetProgress(float v);

  private:
    friend void RegisterModesComponents(class Registry&);
    Vec3 startScale{1, 1, 1};
    Vec3 endScale{0, 0, 0};
};

} // namespace vt
