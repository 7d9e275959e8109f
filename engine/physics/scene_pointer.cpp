#include "engine/physics/scene_pointer.hpp"

#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

namespace vt {

SceneObject* ScenePointerPicker::Pick(Vec2 screen, RaycastHit& hit) const {
    Camera* cam = GetComponent<Camera>();
    if (!cam || !cam->isActiveAndEnabled()) cam = Camera::main();
    if (!cam) return nullptr;
    if (!Physics::Raycast(world(), cam->ScreenPointToRay(screen), hit, maxDistance, layerMask))
        return nullptr;
    // The receiver is the nearest object upward that has one.
    for (SceneObject* o = hit.object(); o; o = o->parent())
        if (o->GetComponent<ScenePointerTarget>()) return o;
    return nullptr;
}

template <class F> void ScenePointerPicker::Deliver(SceneObject* target, F&& f) {
    if (!target) return;
    targets_.clear();
    target->GetComponents(targets_);
    // Receivers may destroy one another; check each before the call.
    for (size_t i = 0; i < targets_.size(); ++i) {
        auto* c = dynamic_cast<Component*>(targets_[i]);
        if (c && !c->IsDestroyed() && c->isActiveAndEnabled()) f(*targets_[i]);
    }
}

void ScenePointerPicker::SetHovered(SceneObject* target, const ScenePointerEvent& e) {
    SceneObject* old = hovered_.get();
    if (old == target) return;
    hovered_ = target;
    ScenePointerEvent exit = e;
    exit.hit = {};
    Deliver(old, [&](ScenePointerTarget& t) { t.PointerExited(exit); });
    Deliver(target, [&](ScenePointerTarget& t) { t.PointerEntered(e); });
}

void ScenePointerPicker::OnFrame() {
    const Input& in = world().input;
    if (in.pointerIsTouch() || in.primaryTouch())
        TouchFrame();
    else if (in.mouse())
        MouseFrame();
    else
        SetHovered(nullptr, {});
}

void ScenePointerPicker::MouseFrame() {
    const Input& in = world().input;
    const MouseState& m = *in.mouse();
    ScenePointerEvent e;
    e.pointerId = EventSystem::kMousePointer;
    e.position = m.position;
    SceneObject* target = nullptr;
    if (!world().eventSystem.IsPointerOverUI(in, EventSystem::kMousePointer))
        target = Pick(m.position, e.hit);
    SetHovered(target, e);
    const bool pressed[3] = {m.leftPressed, m.rightPressed, m.middlePressed};
    const bool released[3] = {m.leftReleased, m.rightReleased, m.middleReleased};
    for (int b = 0; b < 3; ++b) {
        if (pressed[b]) {
            pressed_[b] = target;
            pressPos_[b] = m.position;
        }
        if (!released[b]) continue;
        SceneObject* down = pressed_[b].get();
        pressed_[b] = nullptr;
        if (!down || down != hovered_.get() || (m.position - pressPos_[b]).Length() > clickSlop) continue;
        e.button = static_cast<PointerButton>(b);
        Deliver(down, [&](ScenePointerTarget& t) { t.PointerClicked(e); });
    }
}

void ScenePointerPicker::TouchFrame() {
    const Input& in = world().input;
    const Touch* t = in.primaryTouch();
    if (!t) {
        touchId_ = -1;
        pressed_[0] = nullptr;
        SetHovered(nullptr, {});
        return;
    }
    ScenePointerEvent e;
    e.pointerId = t->id;
    e.position = t->position;
    SceneObject* target = nullptr;
    if (!world().eventSystem.IsPointerOverUI(in, t->id)) target = Pick(t->position, e.hit);
    if (t->id != touchId_) {
        // A new finger: what it lands on is what a tap would select.
        touchId_ = t->id;
        pressed_[0] = target;
        pressPos_[0] = t->position;
    }
    SetHovered(target, e);
    if (t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) return;
    SceneObject* down = pressed_[0].get();
    pressed_[0] = nullptr;
    touchId_ = -1;
    if (t->phase == TouchPhase::Ended && down && down == target &&
        (t->position - pressPos_[0]).Length() <= clickSlop)
        Deliver(down, [&](ScenePointerTarget& x) { x.PointerClicked(e); });
    SetHovered(nullptr, e);
}

void ScenePointerPicker::OnDisable() {
    for (auto& p : pressed_)
        p = nullptr;
    touchId_ = -1;
    SetHovered(nullptr, {});
}

} // namespace vt
