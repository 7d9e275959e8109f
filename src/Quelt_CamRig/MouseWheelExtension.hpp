#pragma once
#include "engine/input/input.hpp"
#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// Holds the flight rig's wheel action; sits on the rig's object.
class MouseWheelExtension : public Component {
  public:
    // Expected to be bound to the mouse scroll value; its y is the vertical scroll.
    InputAction mouseWheelAction;

    // The wheel's movement this frame in notches, or zero while the pointer is over the UI.
    Vec2 ReadMouseWheelValue();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace vt
