#pragma once
#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// A constant turn of speedMultiplier x currentSpeed degrees per frame about a local axis.
class SingleRotator : public Component {
  public:
    float currentSpeed = 0;
    float speedMultiplier = 10;
    Ref<SceneObject> thisTransform; // set at creation
    Vec3 rotationAxis{0, 0, 0};

    void OnCreate() override;
    void OnFrame() override;
};

} // namespace vt
