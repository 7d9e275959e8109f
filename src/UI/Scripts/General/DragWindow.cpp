#include "UI/Scripts/General/DragWindow.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"

namespace vt {

bool DragWindow::WindowIsMoving = false;

void DragWindow::OnStart() {
    if (SceneObject* c = world().FindWithTag("MainCanvas")) _mainCanvas = c->GetComponent<RectTransform>();
    if (!_mainCanvas)
        Log::Error("DragWindow '" + object().name + "': no \"MainCanvas\" with a rect transform.");
    if (!panelToMove) Log::Error("DragWindow '" + object().name + "': panelToMove is not set.");
    ResetPivot(panelToMove.get(), {0, 0});
    UpdateSpeedUp();
    KeepOnScreen();
}

void DragWindow::OnLateFrame() {
    KeepOnScreen();
}

void DragWindow::KeepOnScreen() {
    // A window laid out for a larger screen, or left near an edge before the screen shrank, is
    // pushed inside the canvas as a release would, so its header stays within reach.
    RectTransform* canvas = _mainCanvas.get();
    if (!canvas || canvas->size() == canvasSize_) return;
    canvasSize_ = canvas->size();
    MoveWindowBack();
}

void DragWindow::UpdateSpeedUp() {
    // Canvas units per pixel where the panel lives, so the pressed point stays under the pointer
    // whatever the canvas scale (the reference resolution would move it 2x at 1920 x 1080).
    RectTransform* panel = panelToMove.get();
    SceneObject* parent = panel ? panel->object().parent() : nullptr;
    float pixelsPerUnit = parent ? parent->lossyScale().x : 1;
    _speedUp = std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0 ? 1 / pixelsPerUnit : 1;
}

void DragWindow::ResetPivot(RectTransform* rectTransform, Vec2 pivot) {
    if (!rectTransform) return;
    // Sets the anchors, not the pivot. The position is saved first and restored after, so the
    // panel stays in place, and the home position is read last because it is measured from the new
    // anchors.
    Vec3 world = rectTransform->position();
    rectTransform->SetAnchorMin(pivot);
    rectTransform->SetAnchorMax(pivot);
    rectTransform->SetPosition(world);
    _startPosition = rectTransform->anchoredPosition();
}

void DragWindow::OnEnable() {
    world().input.EnableTouchTracking();
}

void DragWindow::OnDisable() {
    world().input.DisableTouchTracking();
}

void DragWindow::HandlePointerDown(const PointerEvent&) {
    RectTransform* panel = panelToMove.get();
    if (!panel) return;
    WindowIsMoving = true;
    UpdateSpeedUp(); // the canvas scale follows the screen, which may have changed
    _startPos = world().input.pointerPosition();
    _currentPanelPos = panel->anchoredPosition();
    StopRoutine(onDrag);
    onDrag = StartRoutine(OnDrag());
}

Routine DragWindow::OnDrag() {
    WindowIsMoving = true;
    while (true) {
        Vec2 p = world().input.pointerPosition();
        // Computed from the press point rather than added up frame by frame, so rounding does not
        // build up.
        _deltaPos = _currentPanelPos + (p - _startPos) * _speedUp;
        if (RectTransform* panel = panelToMove.get()) panel->SetAnchoredPosition(_deltaPos);
        co_await NextFrame{};
        // Tested after the wait and before the next write, so a drag that has ended does not move
        // the panel again.
        if (!WindowIsMoving) co_return;
    }
}

void DragWindow::HandlePointerUp(const PointerEvent&) {
    WindowIsMoving = false;
    RectTransform* panel = panelToMove.get();
    if (panel && snapsToOrigin && Vec2::Distance(_startPosition, panel->anchoredPosition()) < SnapRadius())
        panel->SetAnchoredPosition(_startPosition);
    MoveWindowBack();
    StopRoutine(onDrag);
}

// "Let go near home" is a small share of the canvas: a fixed 500 units, set for a 3840 x 2160
// design, is most of a phone-sized canvas, so no drop would stay where it was dropped.
float DragWindow::SnapRadius() const {
    const RectTransform* canvas = _mainCanvas.get();
    return canvas ? kSnapShare * canvas->size().Length() : 500.0f;
}

void DragWindow::MoveWindowBack() {
    RectTransform* panel = panelToMove.get();
    RectTransform* canvas = _mainCanvas.get();
    if (!panel || !canvas) return;
    Vec2 c = canvas->size();
    auto move = [&](float dx, float dy) {
        panel->SetAnchoredPosition(panel->anchoredPosition() + Vec2{dx, dy});
    };
    // An edge is corrected once it is past the border, and then lands 30 units inside: a left edge
    // at -20 moves by 50 to 30, while one at 10 stays. The offsets are read again after each move,
    // so for a panel wider than the canvas the right-hand check has the last word.
    if (float l = panel->offsetMin().x; l < 0) move(-(l - 30), 0);
    if (float l = panel->offsetMin().y; l < 0) move(0, -(l - 30));
    if (float u = panel->offsetMax().x; u > c.x) move(-(u - c.x + 30), 0);
    if (float u = panel->offsetMax().y; u > c.y) move(0, -(u - c.y + 30));
}

} // namespace vt
