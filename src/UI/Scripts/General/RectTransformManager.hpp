#pragma once
#include "engine/scene/component.hpp"
#include "engine/ui/rect_transform.hpp"

namespace vt {

// Animates a panel between its designed width and 0 (eased) and between its designed position
// and `targetPosition` (linear), 0.2 s each.
class RectTransformManager : public Component {
  public:
    Ref<RectTransform> thisRectTransform;
    bool isExpanded = false;
    bool isMoved = false;
    Vec2 targetPosition;
    Vec2 prevDimensions;
    Vec2 prevPosition;
    RoutineHandle expandRoutine;
    RoutineHandle moveRoutine;

    void ExpandWidth(bool shouldExpand);
    void MovePosition(bool shouldMove);
    void SetDimensions(float v);

    void OnCreate() override;
    void OnAddedOrReset() override;

  private:
    Routine ChangeWidth(float target, float time);
    Routine ChangePosition(Vec2 target, float time);
};

} // namespace vt
