#pragma once
#include <functional>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/math/vec.hpp"

namespace vt {

class Input;
class SceneObject;

// The UI event system's pointer queries. UI layers say where they cover the screen: rectangles
// registered per frame (debug windows) and persistent queries (the UI toolkit).
class EventSystem {
  public:
    static constexpr int kMousePointer = -1;

    // Screen rectangles in pixels, y up, that block the pointer until the next ClearFrameRects.
    void AddFrameRect(Rect r) { frameRects_.push_back(r); }
    void ClearFrameRects() { frameRects_.clear(); }
    // A query answering whether a screen point is over UI; returns an id for removal.
    int AddQuery(std::function<bool(Vec2)> query);
    void RemoveQuery(int id);

    bool IsOverUI(Vec2 screenPoint) const;
    // Whether the given pointer (a touch id, or kMousePointer) is over a UI element.
    bool IsPointerOverUI(const Input& input, int pointerId = kMousePointer) const;
    // The default pointer: the mouse, or the primary touch when touch was used last.
    bool IsDefaultPointerOverUI(const Input& input) const;

    Ref<SceneObject> currentSelected;

  private:
    std::vector<Rect> frameRects_;
    struct Query {
        int id;
        std::function<bool(Vec2)> fn;
    };
    std::vector<Query> queries_;
    int nextId_ = 1;
};

} // namespace vt
