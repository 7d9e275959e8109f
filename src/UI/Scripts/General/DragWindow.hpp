#pragma once
#include "engine/scene/component.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_transform.hpp"

namespace vt {

// Drags `panelToMove` with the pointer that pressed this element, converting pixels to canvas
// units by the scale of the panel's canvas, so the pressed point stays under the pointer; on
// release the panel may snap home (let go within a small share of the canvas) and is kept 30 units inside the
// main canvas, as it is at start and whenever the canvas changes size.
class DragWindow : public Component, public PointerDownHandler, public PointerUpHandler {
  public:
    Ref<RectTransform> panelToMove;
    Vec2 _startPos;
    Vec2 _deltaPos;
    Vec2 _currentPanelPos;
    float _speedUp = 1;
    // Read by scene files only: the canvas scale now sets the conversion.
    int optimalScreenWidth = 3840;
    int optimalScreenHeight = 2160;
    // True from a press on any window until a release on any window.
    static bool WindowIsMoving;
    Vec2 _startPosition;
    bool snapsToOrigin = false;
    Ref<RectTransform> _mainCanvas;
    RoutineHandle onDrag;

    void MoveWindowBack();
    // A window let go closer to home than this (canvas units) snaps back, if it snaps at all: a
    // twentieth of the main canvas's diagonal.
    static constexpr float kSnapShare = 0.05f;
    float SnapRadius() const;

    void HandlePointerDown(const PointerEvent& e) override;
    void HandlePointerUp(const PointerEvent& e) override;
    void OnStart() override;
    void OnLateFrame() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ResetPivot(RectTransform* rectTransform, Vec2 pivot);
    void UpdateSpeedUp();
    void KeepOnScreen();
    Vec2 canvasSize_{-1, -1};
    Routine OnDrag();
};

} // namespace vt
