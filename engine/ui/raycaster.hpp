#pragma once
#include <vector>

#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"

namespace vt {

class SceneObject;
class Canvas;

struct RaycastResult {
    SceneObject* object = nullptr; // the graphic's object
    int sortingOrder = 0;          // of its canvas
    int depth = 0;                 // drawing order within the canvas
};

// Tests the graphics (images and texts that are raycast targets) of its canvas against screen
// points. Graphics count while their object is active, the graphic enabled, every panel group
// above lets raycasts through and no rect mask above clips the point. While enabled it answers
// the event system's over-UI query.
class GraphicRaycaster : public Component {
  public:
    // Appends the hits at `screenPoint`, topmost first.
    void Raycast(Vec2 screenPoint, std::vector<RaycastResult>& out) const;
    bool HitsAnything(Vec2 screenPoint) const;
    Canvas* canvas() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    int queryId_ = 0;
};

} // namespace vt
