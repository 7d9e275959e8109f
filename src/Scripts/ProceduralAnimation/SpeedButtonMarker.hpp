#pragma once
#include "engine/ui/button_light.hpp"

namespace vt {

// Sits on a speed button: colours its image by whether the engine runs at the button's speed, so
// a person sees which speed is on.
class SpeedButtonMarker : public ButtonLight {
  public:
    float speed = 1;

    void OnStart() override;
    void OnLateFrame() override;
};

} // namespace vt
