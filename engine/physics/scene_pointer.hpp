#pragma once
#include <vector>

#include "engine/physics/collider.hpp"

namespace vt {

enum class PointerButton { Left, Right, Middle };

struct ScenePointerEvent {
    int pointerId = -1; // a touch id, or -1 for the mouse
    PointerButton button = PointerButton::Left;
    Vec2 position;  // screen pixels, y up
    RaycastHit hit; // empty for an exit
};

// Receives the pointer over the colliders of its object and of the objects below it that have no
// receiver of their own.
class ScenePointerTarget {
  public:
    virtual ~ScenePointerTarget() = default;
    virtual void PointerEntered(const ScenePointerEvent&) {}
    virtual void PointerExited(const ScenePointerEvent&) {}
    virtual void PointerClicked(const ScenePointerEvent&) {}
};

// Casts the pointer into the scene once per frame and tells receivers when it enters, leaves or
// clicks them. Put it on a camera object; without a camera of its own it uses the main camera.
// The mouse hovers; a finger hovers only while it is down. A click is a press and release on the
// same receiver that moved at most `clickSlop` pixels, so a drag that orbits the camera across a
// part does not select it. The pointer over the UI hits nothing.
class ScenePointerPicker : public Component {
  public:
    int layerMask = Physics::kAllLayers;
    float maxDistance = 1000;
    float clickSlop = 10;

    SceneObject* hovered() const { return hovered_.get(); }
    void OnFrame() override;
    void OnDisable() override;

  private:
    SceneObject* Pick(Vec2 screen, RaycastHit& hit) const;
    void SetHovered(SceneObject* target, const ScenePointerEvent& e);
    template <class F> void Deliver(SceneObject* target, F&& f);
    void MouseFrame();
    void TouchFrame();

    Ref<SceneObject> hovered_;
    Ref<SceneObject> pressed_[3];
    Vec2 pressPos_[3];
    int touchId_ = -1;
    std::vector<ScenePointerTarget*> targets_;
};

} // namespace vt
