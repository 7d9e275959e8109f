#pragma once
#include <vector>

#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"

namespace vt {

class RectTransform;
class SceneObject;
class ScrollView;
class Toggle;

// A compact arrangement for boxes too small for a canvas's full layout (a phone held sideways,
// a small embed): rather than shrinking the controls below a finger's size, the `panels` (children
// of the canvas) collapse behind the `button` toggle. While it is on they are laid out again at
// full size: each panel's controls wrapped into rows the canvas's width holds, the panels one after
// another in reading order from `top` down, the first row beside the button. When they need more
// height than the canvas has, `scroll` (a scroll view whose content is sized to them) moves them,
// and only the controls wholly inside the visible band are shown. `aside` objects are shown only
// while the menu is closed, narrowed to the box's width if they are wider. The arrangement is
// compact in a box smaller than `fullSize` canvas units, or where the scene's own layout does not
// fit: a control or panel leaves the box or overlaps another's; otherwise everything is as the
// scene laid it out and the button is hidden.
class CompactMenu : public Component {
  public:
    Vec2 fullSize{0, 0};
    Ref<Toggle> button;
    std::vector<Ref<RectTransform>> panels;
    std::vector<Ref<SceneObject>> aside;
    Ref<ScrollView> scroll;
    float top = 12;

    bool compact() const { return compact_; }

    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override;

  private:
    // A rect transform's placement as the scene set it, and whether it was shown.
    struct Saved {
        RectTransform* rt = nullptr;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
        bool active = true;
        // Where the arrangement puts it, relative to its parent's top left, and its size.
        Vec2 at, size;
        // A panel's own placement holds its flowed children; a child is shown by itself.
        bool shown = true;
    };
    void Save();
    void Restore();
    void Arrange(float width, float height, float scrolled);
    // Whether the scene's layout, as it stands, fits the canvas without overlaps.
    bool FullLayoutFits() const;
    // Lays out the panel's controls in rows no wider than `width`; returns the panel's size.
    Vec2 Flow(size_t panel, float width);

    std::vector<Saved> panels_;
    std::vector<std::vector<Saved>> children_;
    std::vector<Saved> asides_;
    bool saved_ = false, compact_ = false, open_ = false;
    int checks_ = 0;
    float width_ = -1, height_ = -1, scrolled_ = -1;
};

} // namespace vt
