#include "engine/ui/ui_input.hpp"

#include "engine/scene/world.hpp"
#include "engine/ui/rect_transform.hpp"

namespace vt {

void UiInputModule::OnEnable() {
    world().input.EnableTouchTracking();
}

void UiInputModule::OnDisable() {
    world().input.DisableTouchTracking();
}

void UiInputModule::OnFrame() {
    Process();
}

SceneObject* UiInputModule::RaycastTop(Vec2 p) {
    if (raycastersAt_ != world().structureVersion()) {
        raycastersAt_ = world().structureVersion();
        raycasters_.clear();
        world().ForEach<GraphicRaycaster>([&](GraphicRaycaster* r) { raycasters_.push_back(r); });
    }
    hits_.clear();
    for (GraphicRaycaster* r : raycasters_)
        r->Raycast(p, hits_);
    const RaycastResult* top = nullptr;
    for (const RaycastResult& h : hits_)
        if (!top || h.sortingOrder > top->sortingOrder ||
            (h.sortingOrder == top->sortingOrder && h.depth > top->depth))
            top = &h;
    return top ? top->object : nullptr;
}

UiInputModule::Pointer& UiInputModule::PointerFor(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return p;
    // Growing the vector can move the records, so a returned reference holds only until PointerFor
    // is next called with a new id.
    pointers_.push_back({});
    pointers_.back().id = id;
    return pointers_.back();
}

PointerEvent UiInputModule::MakeEvent(const Pointer& p, Vec2 delta) const {
    PointerEvent e;
    e.pointerId = p.id;
    e.position = p.position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.dragging = p.dragging;
    e.hovered = p.hovered.get();
    e.pressed = p.pressed.get();
    return e;
}

void UiInputModule::Hover(Pointer& p, SceneObject* hit, PointerEvent& e) {
    SceneObject* old = p.hovered.get();
    if (old == hit) return;
    // The lowest object that both lie under keeps the pointer.
    SceneObject* common = nullptr;
    for (SceneObject* a = old; a && !common; a = a->parent())
        for (SceneObject* b = hit; b; b = b->parent())
            if (a == b) {
                common = a;
                break;
            }
    // The record is updated before handlers run, so exit handlers already see the new hovered
    // object in the event. Moving between two siblings exits the old one and enters the new one;
    // their parent is the common object and hears nothing.
    p.hovered = hit;
    e.hovered = hit;
    for (SceneObject* o = old; o && o != common; o = o->parent())
        ExecutePointerEvent<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.HandlePointerExit(e); });
    for (SceneObject* o = hit; o && o != common; o = o->parent())
        ExecutePointerEvent<PointerEnterHandler>(o, [&](PointerEnterHandler& h) { h.HandlePointerEnter(e); });
}

void UiInputModule::Press(Pointer& p, SceneObject* hit, PointerEvent& e) {
    p.down = true;
    p.dragging = false;
    p.eligibleForClick = true;
    p.pressPosition = p.position;
    e.pressPosition = p.position;
    SceneObject* pressed = FindPointerHandler<PointerDownHandler>(hit);
    SceneObject* click = FindPointerHandler<PointerClickHandler>(hit);
    // An element that handles only clicks still counts as pressed and selected, though it gets no
    // down call. When neither handler is found, the selection is cleared.
    p.pressed = pressed ? pressed : click;
    p.click = click;
    p.drag = FindPointerHandler<DragHandler>(hit);
    e.pressed = p.pressed.get();
    world().eventSystem.currentSelected = p.pressed.get();
    if (pressed)
        ExecutePointerEvent<PointerDownHandler>(pressed,
                                                [&](PointerDownHandler& h) { h.HandlePointerDown(e); });
}

void UiInputModule::Move(Pointer& p, PointerEvent& e) {
    SceneObject* drag = p.drag.get();
    if (!drag) return;
    // Distance is measured from the press point, not per frame. With a threshold of 10, a press at
    // (100, 100) starts dragging at (106, 108).
    if (!p.dragging && (p.position - p.pressPosition).Length() >= dragThreshold) {
        p.dragging = true;
        e.dragging = true;
        ExecutePointerEvent<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.HandleBeginDrag(e); });
        if (SceneObject* pressed = p.pressed.get(); pressed && pressed != drag) {
            // The drag takes the pointer from the pressed element: no click.
            ExecutePointerEvent<PointerUpHandler>(pressed,
                                                  [&](PointerUpHandler& h) { h.HandlePointerUp(e); });
            p.eligibleForClick = false;
            p.pressed = nullptr;
        }
    }
    // The drag target is fetched again because the handlers above have run since it was first
    // read. A still pointer sends no drag.
    if (p.dragging && e.delta != Vec2{} && (drag = p.drag.get()))
        ExecutePointerEvent<DragHandler>(drag, [&](DragHandler& h) { h.HandleDrag(e); });
}

void UiInputModule::Release(Pointer& p, SceneObject* hit, PointerEvent& e) {
    if (SceneObject* pressed = p.pressed.get())
        ExecutePointerEvent<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.HandlePointerUp(e); });
    SceneObject* click = p.click.get();
    // The search from the release point must lead to the same click handler as the press did, so
    // sliding between children of one button still clicks it. A null hit never clicks.
    if (p.eligibleForClick && click && click == FindPointerHandler<PointerClickHandler>(hit))
        ExecutePointerEvent<PointerClickHandler>(click,
                                                 [&](PointerClickHandler& h) { h.HandlePointerClick(e); });
    if (SceneObject* drag = p.drag.get(); drag && p.dragging)
        ExecutePointerEvent<EndDragHandler>(drag, [&](EndDragHandler& h) { h.HandleEndDrag(e); });
    p.down = p.dragging = p.eligibleForClick = false;
    p.pressed = p.click = p.drag = nullptr;
}

void UiInputModule::Process() {
    Input& input = world().input;
    for (Pointer& p : pointers_)
        p.seen = false;

    if (const MouseState* m = input.mouse()) {
        Pointer& p = PointerFor(EventSystem::kMousePointer);
        p.seen = true;
        p.position = m->position;
        SceneObject* hit = RaycastTop(m->position);
        PointerEvent e = MakeEvent(p, m->delta);
        Hover(p, hit, e);
        if (m->leftPressed && !p.down) Press(p, hit, e);
        if (p.down) Move(p, e);
        if (m->scroll != Vec2{}) {
            e.scrollDelta = m->scroll;
            if (SceneObject* s = FindPointerHandler<ScrollHandler>(hit))
                ExecutePointerEvent<ScrollHandler>(s, [&](ScrollHandler& h) { h.HandleScroll(e); });
        }
        if (p.down && (m->leftReleased || !m->leftHeld)) Release(p, hit, e);
    }

    for (const Touch& t : input.activeTouches()) {
        Pointer& p = PointerFor(t.id);
        p.seen = true;
        p.position = t.position;
        SceneObject* hit = RaycastTop(t.position);
        PointerEvent e = MakeEvent(p, t.delta);
        bool ending = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (!p.down) {
            // A finger seen for the first time; one that ends already tapped within the frame.
            Hover(p, hit, e);
            Press(p, hit, e);
        } else {
            Hover(p, hit, e);
            Move(p, e);
        }
        if (ending && p.down) {
            Release(p, hit, e);
            Hover(p, nullptr, e);
        }
    }

    // Pointers that vanished without a release (a lost touch, a removed mouse).
    for (Pointer& p : pointers_) {
        if (p.seen) continue;
        PointerEvent e = MakeEvent(p, {});
        if (p.down) Release(p, nullptr, e);
        Hover(p, nullptr, e);
    }
    std::erase_if(pointers_, [](const Pointer& p) { return !p.seen && !p.down && !p.hovered; });
}

} // namespace vt
