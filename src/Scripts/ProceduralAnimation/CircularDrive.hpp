#pragma once
#include "engine/math/quat.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// Poses the local rotation between two rotations by a progress from 0 to 1.
class CircularDrive : public Component {
  public:
    float progress = 0; // the last value given, unclamped
    Quat SetProgress(float v);

    // Added or reset while editing: the end rotation is the object's current one.
    void OnAddedOrReset() override;

  private:
    friend void RegisterModesComponents(class Registry&);
    Quat startAngle = Quat::Identity();
    Quat endAngle{0, 0, 0, 0};
};

} // namespace vt
