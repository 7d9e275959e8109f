#pragma once
#include "engine/scene/component.hpp"
#include "engine/ui/raycaster.hpp"

namespace vt {

// Answers whether the finger touches a graphic of this canvas.
class CanvasTouchDetector : public Component {
  public:
    static CanvasTouchDetector* Instance() { return _instance.get(); }
    // False while no finger is down.
    bool IsFingerOverUI();

    void OnCreate() override;
    void OnStart() override;

  private:
    Ref<GraphicRaycaster> _graphicRaycaster;
    static Ref<CanvasTouchDetector> _instance;
    std::vector<RaycastResult> results_;
};

} // namespace vt
