#pragma once
#include "engine/scene/component.hpp"

namespace vt {

// Spins its element about the axis out of the screen, in unscaled time, so it keeps turning
// while the game is paused.
class Rotate2D : public Component {
  public:
    float rotationSpeed = 50;

    void OnStart() override;
    void OnDestroy() override;

  private:
    void StartRotation();
    void StopRotation();
    Routine Rotate();
    RoutineHandle rotationRoutine;
};

} // namespace vt
