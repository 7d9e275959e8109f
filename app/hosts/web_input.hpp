#pragma once
// Feeds the browser's touch, mouse, wheel and keyboard events on one canvas into the engine's
// input layer, in drawable pixels with y growing upward.
#include "engine/input/finger_ids.hpp"
#include "engine/input/input.hpp"

#include <string>

namespace vt::hosts {

class WebInput {
  public:
    // Listens on the canvas named by the CSS selector `target`, keys while it has the focus (or
    // from the window, where the viewer is all the page shows). A device whose pointers cannot
    // hover (a phone, a tablet) reports no mouse. `wake` runs on every event, before it is fed.
    void Install(const std::string& target, Input& input, void (*wake)(), bool keysFromWindow = false);
    // Canvas size in drawable pixels and CSS pixels, for converting event positions.
    void SetScale(int drawableW, int drawableH, double cssW, double cssH);

    Vec2 Pixel(double cssX, double cssY) const;
    // A point of the page's viewport (CSS pixels) relative to the canvas's top left; true when it
    // lies on the canvas.
    bool CanvasPoint(double clientX, double clientY, double& x, double& y) const;
    FingerIds fingers;

    Input* input = nullptr;
    void (*wake)() = nullptr;

  private:
    std::string target_;
    float sx_ = 1, sy_ = 1, height_ = 0;
    double cssW_ = 0, cssH_ = 0;
};

} // namespace vt::hosts
