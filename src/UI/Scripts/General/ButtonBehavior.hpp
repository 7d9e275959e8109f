#pragma once
#include "engine/scene/component.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_transform.hpp"

namespace vt {

// Grows an element to `scaleFactor` times its scale while the pointer hovers over it.
class ButtonBehavior : public Component, public PointerEnterHandler, public PointerExitHandler {
  public:
    Ref<RectTransform> targetGraphics;
    float scaleFactor = 1.1f;
    float duration = 0.5f;

    void HandlePointerEnter(const PointerEvent& e) override;
    void HandlePointerExit(const PointerEvent& e) override;
    void OnStart() override;

  private:
    Routine ScaleTo(Vec3 target, float duration);
    Vec3 originalScale{1, 1, 1};
    RoutineHandle currentRoutine;
};

} // namespace vt
