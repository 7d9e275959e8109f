#pragma once
// Acting on the screen UI as a person does: find where a control is laid out, check that it is
// on screen and on top, and tap or drag it through the input layer (a finger or the mouse).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/sim_input.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_input.hpp"

namespace vt::testing {

enum class Pointer { Touch, Mouse };

inline Vec2 Centre(Rect r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// The screen rectangle of an element in pixels (y up), as drawn: its corners' bounds.
inline Rect ScreenRect(const RectTransform& rt) {
    Vec3 c[4];
    rt.GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The laid-out rectangle of the element at `path` (a scene path such as "Canvas/LangBar/En");
// a test failure and nothing when there is no such element.
inline std::optional<Rect> ScreenRectOf(const World& world, std::string_view path) {
    SceneObject* o = world.FindByPath(path);
    RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    if (!rt) {
        ADD_FAILURE() << "no UI element at '" << path << "'";
        return std::nullopt;
    }
    return ScreenRect(*rt);
}

// Whether `r` lies wholly on the world's screen.
inline bool OnScreen(const World& world, Rect r, float tolerance = 0.5f) {
    return r.x >= -tolerance && r.y >= -tolerance &&
           r.x + r.width <= static_cast<float>(world.screenWidth) + tolerance &&
           r.y + r.height <= static_cast<float>(world.screenHeight) + tolerance;
}

// The topmost graphic under a screen point, as the UI input module sees it; null when there is
// none (or no input module).
inline SceneObject* TopmostAt(World& world, Vec2 point) {
    UiInputModule* m = world.FindFirst<UiInputModule>();
    return m ? m->RaycastTop(point) : nullptr;
}

// Whether the topmost graphic at the centre of `path` is that control or lies inside it.
inline bool IsTopmostAtCentre(World& world, std::string_view path) {
    SceneObject* control = world.FindByPath(path);
    std::optional<Rect> r = ScreenRectOf(world, path);
    if (!control || !r) return false;
    for (SceneObject* o = TopmostAt(world, Centre(*r)); o; o = o->parent())
        if (o == control) return true;
    return false;
}

// A press in one frame and a release in the next at `point`. The mouse is made present and
// first moved there in a frame of its own.
inline void Tap(SimInput& sim, Vec2 point, Pointer pointer = Pointer::Touch) {
    if (pointer == Pointer::Touch) {
        sim.TouchDown(0, point);
        sim.Step();
        sim.TouchUp(0);
        sim.Step();
        return;
    }
    sim.input().SetMousePresent(true);
    sim.MouseMove(point);
    sim.Step();
    sim.MouseButton(0, true);
    sim.Step();
    sim.MouseButton(0, false);
    sim.Step();
}

// Taps the centre of the control at `path`; false (and a test failure) when it is not there.
inline bool TapControl(SimInput& sim, std::string_view path, Pointer pointer = Pointer::Touch) {
    std::optional<Rect> r = ScreenRectOf(sim.world(), path);
    if (!r) return false;
    Tap(sim, Centre(*r), pointer);
    return true;
}

// Drags from the centre of the control at `path` (or from `offset` pixels off it) by `delta`
// pixels over `frames` frames; `release` false leaves the finger or button down.
inline bool DragControl(SimInput& sim, std::string_view path, Vec2 delta, int frames,
                        Pointer pointer = Pointer::Touch, bool release = true, Vec2 offset = {}) {
    std::optional<Rect> r = ScreenRectOf(sim.world(), path);
    if (!r) return false;
    Vec2 from = Centre(*r) + offset;
    if (pointer == Pointer::Touch) {
        sim.Drag(from, from + delta, frames, release);
    } else {
        sim.input().SetMousePresent(true);
        sim.MouseDrag(0, from, from + delta, frames, release);
    }
    return true;
}

} // namespace vt::testing
