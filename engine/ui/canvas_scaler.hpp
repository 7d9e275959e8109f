#pragma once
#include "engine/math/vec.hpp"
#include "engine/scene/component.hpp"

namespace vt {

// Scales the canvas on its object with the screen, so that a layout designed for
// `referenceResolution` keeps its proportions on every screen: the canvas's scale factor becomes
// the screen's width over the reference width (`match` 0), its height over the reference height
// (`match` 1), or a geometric blend of the two in between. Anchors and pivots then place the
// elements inside the scaled canvas as usual. `minScale` keeps controls large enough to read and
// tap where one side of the screen is short (a phone held sideways); 0 sets no floor. Sizes count
// in the device's points, not its pixels: on a screen of pixel ratio 3 a layout is three times
// as many pixels, and as large to the eye as at ratio 1.
class CanvasScaler : public Component {
  public:
    Vec2 referenceResolution{1280, 720};
    float match = 0.5f;
    float minScale = 0;

    // Canvas pixels per canvas unit for a screen of `width` x `height` pixels at `pixelRatio`
    // pixels a point; 1 when the screen or the settings give no usable scale.
    float ScaleFor(int width, int height, float pixelRatio = 1) const;

    void OnCreate() override;

  private:
    mutable bool warned_ = false;
};

} // namespace vt
