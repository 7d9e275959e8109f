#pragma once
#include "engine/scene/component.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/scroll_view.hpp"

namespace vt {

// Makes a scroll view stop hard at its edges while scrolled with the wheel and spring back while
// dragged.
class ScrollRectBehavior : public Component, public ScrollHandler, public BeginDragHandler {
  public:
    void HandleScroll(const PointerEvent& e) override;
    void HandleBeginDrag(const PointerEvent& e) override;
    void OnCreate() override;

  private:
    Ref<ScrollView> scrollRect;
};

} // namespace vt
