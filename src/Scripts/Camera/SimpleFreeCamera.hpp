#pragma once
#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// Desktop fly camera: W, A, S, D move, left Shift boosts, the right mouse button turns.
class SimpleFreeCamera : public Component {
  public:
    float cameraMoveSpeed = 3;
    float moveSpeedMultiplier = 4;
    Vec2 cameraTurnSensitivity{1, 1};
    // If set to false, camera will retain it's original height.
    bool flyMode = true;

    float rotationY() const { return m_RotationY; }

    void OnFrame() override;

  private:
    void MoveCamera(Vec3 direction);
    float m_RotationY = 0;
};

} // namespace vt
