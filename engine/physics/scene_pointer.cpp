/*
 * Turns mouse or touch state into enter, exit and click calls on scene objects. OnFrame chooses
 * one input path per frame; that path picks the receiver under the pointer, updates the hover
 * through SetHovered, and then handles presses and releases. The hovered object, the pressed
 * objects and the press positions persist between frames, and both paths share them, with a finger
 * using slot 0, the left mouse button's slot. Disabling the component forgets presses and ends the
 * hover.
 */
#include "engine/physics/scene_pointer.hpp"

#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui_input.hpp"

namespace vt {
namespace {

// One enabled component with any of the three handler interfaces is enough; destroyed components
// still in the list are skipped.
bool IsReceiver(const SceneObject& o) {
    for (const auto& c : o.components())
        if (!c->IsDestroyed() && c->isActiveAndEnabled() &&
            (dynamic_cast<PointerEnterHandler*>(c.get()) || dynamic_cast<PointerExitHandler*>(c.get()) ||
             dynamic_cast<PointerClickHandler*>(c.get())))
            return true;
    return false;
}

} // namespace

SceneObject* ScenePointerPicker::Pick(Vec2 screen) const {
    Camera* cam = GetComponent<Camera>();
    // A disabled camera on this object counts as none, so the main camera takes over.
    if (!cam || !cam->isActiveAndEnabled()) cam = Camera::main();
    if (!cam) return nullptr;
    RaycastHit hit;
    if (!Physics::Raycast(world(), cam->ScreenPointToRay(screen), hit, maxDistance, layerMask))
        return nullptr;
    // Only the nearest collider is considered: if neither its object nor an ancestor is a
    // receiver, the pick is null, even with a receiver behind it.
    for (SceneObject* o = hit.object(); o; o = o->parent())
        if (IsReceiver(*o)) return o;
    return nullptr;
}

void ScenePointerPicker::SetHovered(SceneObject* target, PointerEvent& e) {
    SceneObject* old = hovered_.get();
    if (old == target) return;
    // The new target is stored before any handler runs, so hovered() already returns it inside the
    // exit and enter calls. Exit goes out before enter.
    hovered_ = target;
    e.hovered = target;
    ExecutePointerEvent<PointerExitHandler>(old, [&](PointerExitHandler& h) { h.HandlePointerExit(e); });
    ExecutePointerEvent<PointerEnterHandler>(target,
                                             [&](PointerEnterHandler& h) { h.HandlePointerEnter(e); });
}

void ScenePointerPicker::OnFrame() {
    const Input& in = world().input;
    if (in.pointerIsTouch() || in.primaryTouch()) {
        TouchFrame();
    } else if (in.mouse()) {
        MouseFrame();
    } else {
        PointerEvent e;
        SetHovered(nullptr, e);
    }
}

void ScenePointerPicker::MouseFrame() {
    const Input& in = world().input;
    const MouseState& m = *in.mouse();
    PointerEvent e;
    e.pointerId = EventSystem::kMousePointer;
    e.position = m.position;
    e.delta = m.delta;
    SceneObject* target =
        world().eventSystem.IsPointerOverUI(in, EventSystem::kMousePointer) ? nullptr : Pick(m.position);
    // Hover is brought up to date before the buttons, because the click test below compares
    // against hovered_.
    SetHovered(target, e);
    const bool pressed[3] = {m.leftPressed, m.rightPressed, m.middlePressed};
    const bool released[3] = {m.leftReleased, m.rightReleased, m.middleReleased};
    for (int b = 0; b < 3; ++b) {
        // Press is handled before release, so a button that does both within one frame can still
        // click.
        if (pressed[b]) {
            pressed_[b] = target;
            pressPos_[b] = m.position;
        }
        if (!released[b]) continue;
        SceneObject* down = pressed_[b].get();
        pressed_[b] = nullptr;
        // Moving exactly clickSlop still clicks: with the default of 10, an offset of (6, 8)
        // passes.
        if (!down || down != hovered_.get() || (m.position - pressPos_[b]).Length() > clickSlop) continue;
        e.button = b;
        e.pressPosition = pressPos_[b];
        e.pressed = down;
        ExecutePointerEvent<PointerClickHandler>(down,
                                                 [&](PointerClickHandler& h) { h.HandlePointerClick(e); });
    }
}

void ScenePointerPicker::TouchFrame() {
    const Input& in = world().input;
    const Touch* t = in.primaryTouch();
    PointerEvent e;
    if (!t) {
        // No finger is down, so the next touch counts as new even if it reuses the last id.
        touchId_ = -1;
        pressed_[0] = nullptr;
        SetHovered(nullptr, e);
        return;
    }
    e.pointerId = t->id;
    e.position = t->position;
    e.delta = t->delta;
    SceneObject* target = world().eventSystem.IsPointerOverUI(in, t->id) ? nullptr : Pick(t->position);
    if (t->id != touchId_) {
        // A new finger: what it lands on is what a tap would select.
        touchId_ = t->id;
        pressed_[0] = target;
        pressPos_[0] = t->position;
    }
    SetHovered(target, e);
    if (t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) return;
    // The press is taken out of the member state before the click handler runs. A canceled touch
    // gets this far but never clicks.
    SceneObject* down = pressed_[0].get();
    pressed_[0] = nullptr;
    touchId_ = -1;
    if (t->phase == TouchPhase::Ended && down && down == target &&
        (t->position - pressPos_[0]).Length() <= clickSlop) {
        e.pressPosition = pressPos_[0];
        e.pressed = down;
        ExecutePointerEvent<PointerClickHandler>(down,
                                                 [&](PointerClickHandler& h) { h.HandlePointerClick(e); });
    }
    // A lifted finger no longer hovers, so exit follows the click.
    SetHovered(nullptr, e);
}

void ScenePointerPicker::OnDisable() {
    for (auto& p : pressed_)
        p = nullptr;
    touchId_ = -1;
    PointerEvent e;
    SetHovered(nullptr, e);
}

} // namespace vt
