/*
 * Animates the width and anchored position of a rect transform over 0.2 s. OnCreate records the
 * laid-out size and position first, and these serve as the expanded width and the place to return
 * to. Width and position have separate routines, so both can run together, while a new request of
 * one kind replaces the one before it.
 */
#include "UI/Scripts/General/RectTransformManager.hpp"

#include "engine/core/log.hpp"
#include "engine/math/scalar.hpp"
#include "engine/scene/world.hpp"

namespace vt {

void RectTransformManager::OnAddedOrReset() {
    thisRectTransform = GetComponent<RectTransform>();
}

void RectTransformManager::OnCreate() {
    if (!object().activeInHierarchy()) return;
    if (!thisRectTransform) thisRectTransform = GetComponent<RectTransform>();
    RectTransform* rt = thisRectTransform.get();
    if (!rt) {
        Log::Error("RectTransformManager '" + object().name + "': no rect transform to animate.");
        return;
    }
    // Both must be recorded before the calls below, whose routines change the very values being
    // saved.
    prevDimensions = rt->size();
    prevPosition = rt->anchoredPosition();
    if (!isExpanded) ExpandWidth(false);
    if (!isMoved) MovePosition(false);
}

void RectTransformManager::ExpandWidth(bool shouldExpand) {
    isExpanded = shouldExpand;
    StopRoutine(expandRoutine);
    // Collapsing goes to width 0, expanding to the recorded width.
    expandRoutine = StartRoutine(ChangeWidth(shouldExpand ? prevDimensions.x : 0, 0.2f));
}

void RectTransformManager::MovePosition(bool shouldMove) {
    StopRoutine(moveRoutine);
    // True returns to the recorded position, false goes to targetPosition.
    moveRoutine = StartRoutine(ChangePosition(shouldMove ? prevPosition : targetPosition, 0.2f));
}

void RectTransformManager::SetDimensions(float v) {
    // Used by the next expansion; an animation already running keeps the target it was given.
    prevDimensions.x = v;
}

Routine RectTransformManager::ChangeWidth(float target, float time) {
    RectTransform* rt = thisRectTransform.get();
    if (!rt) co_return;
    float elapsed = 0;
    float start = rt->size().x;
    // The height is taken once and written back with each step, so a height set elsewhere during
    // the animation is overwritten.
    Vec2 size = rt->size();
    while (elapsed < time) {
        float s = SmoothStep01(Clamp01(elapsed / time));
        // Eased at both ends: from 0 to 300, half the time gives s = 0.5 and a width of 150.
        size.x = start * (1 - s) + target * s;
        if ((rt = thisRectTransform.get())) rt->SetSize(size);
        elapsed += world().time.deltaTime;
        co_await NextFrame{};
    }
    size.x = target;
    if ((rt = thisRectTransform.get())) rt->SetSize(size);
}

Routine RectTransformManager::ChangePosition(Vec2 target, float time) {
    RectTransform* rt = thisRectTransform.get();
    if (!rt) co_return;
    float elapsed = 0;
    Vec2 start = rt->anchoredPosition();
    while (elapsed < time) {
        // Linear, unlike the width: 0.05 s into 0.2 s is a quarter of the way.
        float t = Clamp01(elapsed / time);
        if ((rt = thisRectTransform.get())) rt->SetAnchoredPosition(start + (target - start) * t);
        elapsed += world().time.deltaTime;
        co_await NextFrame{};
    }
    // Covers the remainder the last step leaves, and does nothing if the transform is gone by
    // then.
    if ((rt = thisRectTransform.get())) rt->SetAnchoredPosition(target);
}

} // namespace vt
