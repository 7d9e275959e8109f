#pragma once
#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// Poses the local position between two points by a progress from 0 to 1.
class LinearDrive : public Component {
  public:
    float progress = 0; // the last value given, unclamped
    Vec3 SetProgress(float v);

  private:
    friend void RegisterModesComponents(class Registry&);
    Vec3 startPosition;
    Vec3 endPosition;
};

} // namespace vt
