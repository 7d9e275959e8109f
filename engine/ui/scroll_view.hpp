#pragma once
#include "engine/scene/component.hpp"
#include "engine/ui/pointer_events.hpp"

namespace vt {

class RectTransform;

// A scroll view: drags and the mouse wheel move `content` inside `viewport` (its own rectangle
// when unset). The movement type says what happens at the content's edges: unrestricted goes on,
// elastic lets the content go past the edge and springs it back over `elasticity` seconds once
// the pointer lets go, clamped stops hard at the edge. A wheel step moves `scrollSensitivity`
// canvas units.
class ScrollView : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    float scrollSensitivity = 20;

    // The correction that would bring the content back inside its bounds (0 when inside).
    Vec2 BoundsOffset() const;
    bool dragging() const { return dragging_; }

    void HandleBeginDrag(const PointerEvent& e) override;
    void HandleDrag(const PointerEvent& e) override;
    void HandleEndDrag(const PointerEvent& e) override;
    void HandleScroll(const PointerEvent& e) override;
    void OnLateFrame() override;

  private:
    RectTransform* View() const;
    Vec2 PointerInView(Vec2 screen) const;
    Vec2 OffsetAfter(Vec2 delta) const;
    void MoveContent(Vec2 position);
    bool dragging_ = false;
    Vec2 pointerStart_, contentStart_, velocity_;
};

} // namespace vt
