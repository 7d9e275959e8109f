#pragma once
#include "engine/physics/collider.hpp"
#include "engine/ui/pointer_events.hpp"

namespace vt {

// Casts the pointer into the scene once per frame and sends pointer enter, exit and click
// notifications (the UI's receiver interfaces) to the objects its colliders belong to: the
// receiver is the nearest object from the hit collider upward with any of the three. Put it on a
// camera object; without a camera of its own it uses the main camera. The mouse hovers; a finger
// hovers only while it is down. A click is a press and release on the same receiver that moved
// at most `clickSlop` pixels, so a drag that orbits the camera across a part does not select it.
// The pointer over the UI hits nothing.
class ScenePointerPicker : public Component {
  public:
    int layerMask = Physics::kAllLayers;
    float maxDistance = 1000;
    float clickSlop = 10;

    SceneObject* hovered() const { return hovered_.get(); }
    void OnFrame() override;
    void OnDisable() override;

  private:
    SceneObject* Pick(Vec2 screen) const;
    void SetHovered(SceneObject* target, PointerEvent& e);
    void MouseFrame();
    void TouchFrame();

    Ref<SceneObject> hovered_;
    Ref<SceneObject> pressed_[3];
    Vec2 pressPos_[3];
    int touchId_ = -1;
};

} // namespace vt
