#pragma once
#include "engine/render/camera.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/scene_object.hpp"

namespace vt {

// Keeps a UI element on the screen point of a scene object, late in each frame, and hidden (scaled
// to nothing) while that point is behind the camera.
class FollowObjectInScreenSpace : public Component {
  public:
    Ref<SceneObject> objectToFollow;
    Vec3 offset;

    // A UI element: moves onto it once. Anything else: follows it from now on.
    void SetTarget(SceneObject* position);

    void OnCreate() override;
    void OnLateFrame() override;

  private:
    void Place();
    Ref<Camera> _mainCam;
    Vec3 _currentPos;
    bool warned_ = false;
    bool hidden_ = false;
    Vec3 shownScale_{1, 1, 1};
};

} // namespace vt
