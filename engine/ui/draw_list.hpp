#pragma once
#include <string>
#include <vector>

#include "engine/math/vec.hpp"
#include "engine/ui/text_anchor.hpp"

namespace vt {

class World;
class Canvas;
class SceneObject;
struct Sprite;

// One thing to draw on the screen. Corners are screen pixels (y up), in the order lower-left,
// upper-left, upper-right, lower-right, so rotated and scaled elements come out right.
struct UiDrawItem {
    enum class Kind { Rect, Image, Text };
    Kind kind = Kind::Rect;
    Vec2 corners[4];
    // The element's colour with its alpha multiplied by every panel group above it.
    Color color;
    const Sprite* sprite = nullptr;    // Image: the sprite to draw
    const std::string* text = nullptr; // Text: the string, wrapped inside the corners
    int fontSize = 0;                  // Text: canvas units
    float scale = 1;                   // Text: screen pixels per canvas unit, the element's scale included
    TextAnchor alignment = TextAnchor::UpperLeft; // Text: where the lines sit inside the corners
    bool clipped = false;                         // when set, draw only inside `clip`
    Rect clip;                                    // screen pixels
    const SceneObject* object = nullptr;
};

// The screen UI of a world as a flat list, back to front: canvases by sorting order, and within
// a canvas in hierarchy order (parents before children, children in order). Images without a
// sprite are coloured rectangles. Fully transparent elements and inactive or disabled ones are
// left out. The viewer builds it after the frame and draws it over the 3D view; the pointers
// inside stay valid until the scene changes. Rebuilding reuses the list's memory.
class UiDrawList {
  public:
    void Build(const World& world);
    const std::vector<UiDrawItem>& items() const { return items_; }

  private:
    void Walk(const SceneObject& o, bool clipped, Rect clip);
    std::vector<UiDrawItem> items_;
    std::vector<Canvas*> canvases_;
};

} // namespace vt
