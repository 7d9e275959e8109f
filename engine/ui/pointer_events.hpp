#pragma once
#include "engine/core/ref.hpp"
#include "engine/math/vec.hpp"

namespace vt {

class SceneObject;

// What a pointer notification carries. Positions are screen pixels, y up.
struct PointerEvent {
    int pointerId = -1; // a touch id, or -1 for the mouse
    Vec2 position;
    Vec2 delta;         // movement since the previous frame
    Vec2 pressPosition; // where the press began
    Vec2 scrollDelta;   // wheel steps, y up is away from the user
    int button = 0;     // 0 left, 1 right, 2 middle
    bool dragging = false;
    SceneObject* hovered = nullptr; // the object hit now
    SceneObject* pressed = nullptr; // the object that took the press
};

// Components receive pointer notifications by implementing these. A notification goes to the
// first object from the hit element upward that has a receiver for it, and then to every
// receiver on that object, in component order.
struct PointerEnterHandler {
    virtual ~PointerEnterHandler() = default;
    virtual void HandlePointerEnter(const PointerEvent& e) = 0;
};
struct PointerExitHandler {
    virtual ~PointerExitHandler() = default;
    virtual void HandlePointerExit(const PointerEvent& e) = 0;
};
struct PointerDownHandler {
    virtual ~PointerDownHandler() = default;
    virtual void HandlePointerDown(const PointerEvent& e) = 0;
};
struct PointerUpHandler {
    virtual ~PointerUpHandler() = default;
    virtual void HandlePointerUp(const PointerEvent& e) = 0;
};
struct PointerClickHandler {
    virtual ~PointerClickHandler() = default;
    virtual void HandlePointerClick(const PointerEvent& e) = 0;
};
struct BeginDragHandler {
    virtual ~BeginDragHandler() = default;
    virtual void HandleBeginDrag(const PointerEvent& e) = 0;
};
struct DragHandler {
    virtual ~DragHandler() = default;
    virtual void HandleDrag(const PointerEvent& e) = 0;
};
struct EndDragHandler {
    virtual ~EndDragHandler() = default;
    virtual void HandleEndDrag(const PointerEvent& e) = 0;
};
struct ScrollHandler {
    virtual ~ScrollHandler() = default;
    virtual void HandleScroll(const PointerEvent& e) = 0;
};

} // namespace vt
