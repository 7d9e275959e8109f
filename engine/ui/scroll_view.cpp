/*
 * Moves a content rectangle within a view in response to drags and the wheel. Drag and wheel
 * handlers work out a target position, ask OffsetAfter how far that would leave the content out of
 * bounds, and correct it as the movement type demands. MoveContent then applies the result on the
 * enabled axes. Elastic content left out of bounds is eased back in the late frame, once no drag
 * is active.
 */
#include "engine/ui/scroll_view.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/rect_transform.hpp"

namespace vt {
namespace {
// How far an over-stretched content shows: less and less the further it is pulled.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    // Approaches viewSize without reaching it: in a view of 100, a pull of 100 shows about 35.5.
    float s = (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize;
    return overStretch < 0 ? -s : s;
}
} // namespace

RectTransform* ScrollView::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

Vec2 ScrollView::PointerInView(Vec2 screen) const {
    RectTransform* v = View();
    return v ? v->object().InverseTransformPoint({screen, v->object().position().z}).xy() : screen;
}

// Compares the content's bounding box, measured in the view's local space and shifted by `delta`,
// with the view's rectangle. If the view's top is at 50 and taller content's top would be at 30,
// offset.y is 20. Disabled axes give 0, as does a missing content or view.
Vec2 ScrollView::OffsetAfter(Vec2 delta) const {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return {};
    Vec3 corners[4];
    c->GetWorldCorners(corners);
    Vec2 cmin{1e30f, 1e30f}, cmax{-1e30f, -1e30f};
    for (Vec3 w : corners) {
        Vec2 l = v->object().InverseTransformPoint(w).xy();
        cmin = {std::min(cmin.x, l.x), std::min(cmin.y, l.y)};
        cmax = {std::max(cmax.x, l.x), std::max(cmax.y, l.y)};
    }
    cmin += delta;
    cmax += delta;
    Rect r = v->rect();
    Vec2 vmin{r.x, r.y}, vmax{r.x + r.width, r.y + r.height};
    Vec2 offset{};
    if (horizontal) {
        if (cmax.x - cmin.x <= vmax.x - vmin.x || cmin.x > vmin.x)
            offset.x = vmin.x - cmin.x; // short content sits at the left edge
        else if (cmax.x < vmax.x)
            offset.x = vmax.x - cmax.x;
    }
    if (vertical) {
        if (cmax.y - cmin.y <= vmax.y - vmin.y || cmax.y < vmax.y)
            offset.y = vmax.y - cmax.y; // short content sits at the top
        else if (cmin.y > vmin.y)
            offset.y = vmin.y - cmin.y;
    }
    return offset;
}

Vec2 ScrollView::BoundsOffset() const {
    return OffsetAfter({});
}

void ScrollView::MoveContent(Vec2 position) {
    if (RectTransform* c = content.get()) {
        Vec2 now = c->anchoredPosition();
        // A disabled axis keeps its present value, whatever target the caller worked out.
        if (!horizontal) position.x = now.x;
        if (!vertical) position.y = now.y;
        if (position != now) c->SetAnchoredPosition(position);
    }
}

void ScrollView::HandleBeginDrag(const PointerEvent& e) {
    if (!content || e.button != 0) return;
    dragging_ = true;
    velocity_ = {};
    // Both starting points stay fixed for the whole drag. Later targets are measured from them
    // rather than added up, so corrections at an edge do not build up.
    pointerStart_ = PointerInView(e.position);
    contentStart_ = content->anchoredPosition();
}

void ScrollView::HandleDrag(const PointerEvent& e) {
    RectTransform* c = content.get();
    if (!dragging_ || !c) return;
    Vec2 target = contentStart_ + (PointerInView(e.position) - pointerStart_);
    // OffsetAfter starts from where the content is now, so the target is passed as a difference
    // from the current position.
    Vec2 offset = OffsetAfter(target - c->anchoredPosition());
    if (movementType == MovementType::Clamped) {
        target += offset;
    } else if (movementType == MovementType::Elastic) {
        Rect r = View()->rect();
        // Takes the content back to the edge, then lets it out by the damped amount. A raw
        // overshoot of 100 in a view 100 wide ends about 35.5 past the edge.
        if (offset.x != 0) target.x += offset.x + RubberDelta(-offset.x, r.width);
        if (offset.y != 0) target.y += offset.y + RubberDelta(-offset.y, r.height);
    }
    MoveContent(target);
}

void ScrollView::HandleEndDrag(const PointerEvent&) {
    dragging_ = false;
}

void ScrollView::HandleScroll(const PointerEvent& e) {
    RectTransform* c = content.get();
    if (!c) return;
    // The wheel turned away from the user shows what lies above: the content moves down.
    Vec2 delta{e.scrollDelta.x * scrollSensitivity, -e.scrollDelta.y * scrollSensitivity};
    // A view that scrolls just vertically also follows a sideways wheel.
    if (vertical && !horizontal && delta.y == 0) delta.y = -delta.x;
    Vec2 target = c->anchoredPosition() + delta;
    // Elastic content may pass the edge here; OnLateFrame brings it back.
    if (movementType == MovementType::Clamped) target += OffsetAfter(target - c->anchoredPosition());
    MoveContent(target);
}

void ScrollView::OnLateFrame() {
    RectTransform* c = content.get();
    if (!c || dragging_ || movementType != MovementType::Elastic) return;
    Vec2 offset = BoundsOffset();
    if (offset == Vec2{}) {
        velocity_ = {};
        return;
    }
    float dt = world().time.unscaledDeltaTime;
    Vec2 p = c->anchoredPosition();
    Vec2 target = p + offset;
    Vec2 next = p;
    for (int axis = 0; axis < 2; ++axis) {
        float& v = axis == 0 ? velocity_.x : velocity_.y;
        float cur = axis == 0 ? p.x : p.y, goal = axis == 0 ? target.x : target.y;
        // Within 0.01 of the goal the value snaps, which ends the easing. SmoothDamp updates `v`
        // in place, so velocity_ carries the speed from frame to frame.
        float r = std::fabs(goal - cur) < 0.01f ? goal : SmoothDamp(cur, goal, v, elasticity, dt);
        (axis == 0 ? next.x : next.y) = r;
    }
    MoveContent(next);
}

} // namespace vt
