#pragma once
#include <vector>

#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/raycaster.hpp"

namespace vt {

// Turns the input layer's mouse and touches into pointer notifications for UI elements, once per
// frame in its per-frame update: enter and exit as the pointer moves over elements (a finger
// enters at its press and exits at its release), down and up, click when the release lands on
// the element that took the press, begin-drag, drag and end-drag once a pressed pointer has moved
// `dragThreshold` pixels (a drag handed to another element than the pressed one cancels the
// click), and scroll for the mouse wheel. The left button is the mouse's UI button. The pressed
// element becomes the event system's current selection. One module per scene.
class UiInputModule : public Component {
  public:
    float dragThreshold = 10;

    // Handles the input of this frame now.
    void Process();
    // The topmost graphic under a screen point across all canvases, or null.
    SceneObject* RaycastTop(Vec2 screenPoint);

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

  private:
    struct Pointer {
        int id = 0;
        bool seen = false;
        bool down = false;
        bool dragging = false;
        bool eligibleForClick = false;
        Vec2 position, pressPosition;
        Ref<SceneObject> hovered, pressed, click, drag;
    };
    Pointer& PointerFor(int id);
    void Hover(Pointer& p, SceneObject* hit, PointerEvent& e);
    void Press(Pointer& p, SceneObject* hit, PointerEvent& e);
    void Move(Pointer& p, PointerEvent& e);
    void Release(Pointer& p, SceneObject* hit, PointerEvent& e);
    PointerEvent MakeEvent(const Pointer& p, Vec2 delta) const;

    std::vector<Pointer> pointers_;
    std::vector<RaycastResult> hits_;
    std::vector<GraphicRaycaster*> raycasters_; // found again when the world's structure changed
    uint64_t raycastersAt_ = 0;
};

// Sends a notification to every live receiver of type H on `object`; false when there is none.
template <class H, class F> bool ExecutePointerEvent(SceneObject* object, F&& call);
// The first object from `start` upward with a live receiver of type H, or null.
template <class H> SceneObject* FindPointerHandler(SceneObject* start);

} // namespace vt

#include "engine/scene/scene_object.hpp"

namespace vt {

template <class H, class F> bool ExecutePointerEvent(SceneObject* object, F&& call) {
    if (!object) return false;
    bool any = false;
    // By index: a receiver may add components.
    for (size_t i = 0; i < object->components().size(); ++i) {
        Component* c = object->components()[i].get();
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c)) {
            any = true;
            call(*h);
            if (object->IsDestroyed()) break;
        }
    }
    return any;
}

template <class H> SceneObject* FindPointerHandler(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->parent())
        for (const auto& c : o->components())
            if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return o;
    return nullptr;
}

} // namespace vt
