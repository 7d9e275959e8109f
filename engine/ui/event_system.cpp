/*
 * Answers whether a pointer is over UI by finding its screen position and testing that against the
 * frame rectangles, then the registered queries, stopping at the first hit. A pointer without a
 * position, such as an absent mouse or unknown touch id, counts as not over UI.
 */
#include "engine/ui/event_system.hpp"

#include <algorithm>

#include "engine/input/input.hpp"

namespace vt {

int EventSystem::AddQuery(std::function<bool(Vec2)> query) {
    queries_.push_back({nextId_, std::move(query)});
    // Ids only count up, so a removed query's id is not handed to a later one.
    return nextId_++;
}

void EventSystem::RemoveQuery(int id) {
    queries_.erase(
        std::remove_if(queries_.begin(), queries_.end(), [&](const Query& q) { return q.id == id; }),
        queries_.end());
}

bool EventSystem::IsOverUI(Vec2 p) const {
    // The far edges are excluded: x = 10 with width 5 covers 10 up to but not including 15.
    for (const Rect& r : frameRects_)
        if (p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height) return true;
    for (const auto& q : queries_)
        if (q.fn(p)) return true;
    return false;
}

bool EventSystem::IsPointerOverUI(const Input& input, int pointerId) const {
    if (pointerId == kMousePointer) {
        const MouseState* m = input.mouse();
        return m && IsOverUI(m->position);
    }
    for (const Touch& t : input.activeTouches())
        if (t.id == pointerId) return IsOverUI(t.position);
    if (const Touch* t = input.primaryTouch(); t && t->id == pointerId) return IsOverUI(t->position);
    return false;
}

bool EventSystem::IsDefaultPointerOverUI(const Input& input) const {
    if (input.pointerIsTouch()) {
        const Touch* t = input.primaryTouch();
        return t && IsOverUI(t->position);
    }
    return IsPointerOverUI(input, kMousePointer);
}

} // namespace vt
