/*
 * Flips the scroll view between two movement types as input arrives: a wheel scroll turns Elastic
 * into Clamped, and the start of a drag turns Clamped into Elastic. Other movement types stay
 * untouched, because each handler tests for its counterpart first.
 */
#include "UI/Scripts/General/ScrollRectBehavior.hpp"

#include "engine/scene/scene_object.hpp"

namespace vt {

void ScrollRectBehavior::OnCreate() {
    // The behaviour requires a scroll view on its object.
    scrollRect = GetComponent<ScrollView>();
    if (!scrollRect) scrollRect = object().AddComponent<ScrollView>();
}

void ScrollRectBehavior::HandleScroll(const PointerEvent&) {
    if (ScrollView* s = scrollRect.get(); s && s->movementType == ScrollView::MovementType::Elastic)
        s->movementType = ScrollView::MovementType::Clamped;
}

void ScrollRectBehavior::HandleBeginDrag(const PointerEvent&) {
    if (ScrollView* s = scrollRect.get(); s && s->movementType == ScrollView::MovementType::Clamped)
        s->movementType = ScrollView::MovementType::Elastic;
}

} // namespace vt
