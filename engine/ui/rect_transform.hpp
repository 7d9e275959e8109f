#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"

namespace vt {

class Registry;
void RegisterUiTypes(Registry& registry);
class Canvas;
class ContentSizeFitter;
class VerticalLayoutGroup;
class Text;
class Image;
class RectMask;

// A UI element's rectangle, placed relative to its parent's rectangle by anchors (fractions of the
// parent's size), a pivot (fraction of its own size) and an anchored position (the pivot's offset
// from the anchor reference point). It keeps its object's local position in step, so the object's
// world position on a screen-space canvas is its pivot's screen position in pixels. Moving the
// object directly (for example SetPosition) is picked up as a new anchored position.
class RectTransform : public Component {
  public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const;
    void SetAnchorMin(Vec2 a);
    void SetAnchorMax(Vec2 a);
    void SetPivot(Vec2 p);
    void SetSizeDelta(Vec2 d);
    void SetAnchoredPosition(Vec2 p);

    // The rectangle in its own local space: the pivot is at the origin.
    Rect rect() const;
    Vec2 size() const { return {rect().width, rect().height}; }
    // Sets the size (width, height) whatever the anchors.
    void SetSize(Vec2 size);
    void SetWidth(float w) { SetSize({w, size().y}); }
    void SetHeight(float h) { SetSize({size().x, h}); }
    // Corners relative to the anchor rectangle's lower-left and upper-right corners.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;

    Vec3 position() const;
    void SetPosition(Vec3 worldPosition);
    // Lower-left, upper-left, upper-right, lower-right, in world space (screen pixels on a canvas).
    void GetWorldCorners(Vec3 out[4]) const;
    // Whether a world-space point (a screen pixel on a canvas) lies inside the rectangle.
    bool ContainsWorldPoint(Vec2 point) const;

    // The rect transform of the parent object, or null.
    RectTransform* parentRect() const { return parts().parent; }

    // The UI components on the same object and the parent's rect transform, looked up again
    // only when the world's structure changed: layout, drawing and raycasts read them each frame.
    struct Parts {
        RectTransform* parent = nullptr;
        Canvas* canvas = nullptr;
        ContentSizeFitter* fitter = nullptr;
        VerticalLayoutGroup* group = nullptr;
        Text* text = nullptr;
        Image* image = nullptr;
        RectMask* mask = nullptr;
        std::vector<RectTransform*> children; // of the child objects that have one, in order
    };
    const Parts& parts() const;

    // Counts changes of any rect transform's placement or size (and of texts' contents), so a
    // canvas lays out again only after something changed.
    static uint64_t layoutVersion() { return layoutVersion_; }
    static void LayoutChanged() { ++layoutVersion_; }

    void OnCreate() override;

  private:
    friend void RegisterUiTypes(Registry& registry);
    friend class Canvas;
    Vec2 AnchorReference() const;
    void Resolve() const;
    void WriteLocal();
    void Changed();
    void SyncChildren();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 anchoredPosition_{};
    mutable Vec2 lastLocal_{};
    mutable bool synced_ = false;
    mutable Parts parts_;
    mutable uint64_t partsAt_ = 0;
    // The rectangle as of a layout and a structure version: every write of the settings it
    // depends on counts as a layout change, and a new parent as a structure change.
    mutable Rect rect_;
    mutable uint64_t rectAt_ = 0, rectStructure_ = 0;
    static inline uint64_t layoutVersion_ = 1;
};

// The root of a screen-space UI. Its rectangle covers the screen, in canvas units of
// scaleFactor pixels (chosen by a canvas scaler on the same object, when there is one); the
// object carries a rect transform. Each late pass it follows the screen
// size and lays out its elements (layout groups and content-size fitters).
class Canvas : public Component {
  public:
    float scaleFactor = 1;
    // Higher orders draw on top and receive the pointer first.
    int sortingOrder = 0;

    RectTransform* rectTransform() const;
    // Follows the screen size and scale factor now.
    void UpdateScreen();

    void OnCreate() override;
    void OnLateFrame() override;

  private:
    int width_ = -1, height_ = -1;
    float scale_ = 0;
    uint64_t laidOutAt_ = 0, laidOutStructure_ = 0; // versions the last layout left behind
};

} // namespace vt
