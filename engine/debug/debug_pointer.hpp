#pragma once
#include "engine/math/vec.hpp"

namespace vt {

class Input;

// The pointer as a backend of the immediate-mode pass sees it, once per frame after the frame's
// input. A quick click, or a tap, can press and release between two passes; reading only whether
// the button is down at pass time would drop it, so presses and releases are taken from the
// input layer's events of the frame: the mouse's pressed and released flags, a touch that began
// or ended (or both) this frame. Positions are the pass's pixels: top-left origin, y down.
class DebugPointer {
  public:
    void Update(const Input& input, float screenHeight);

    Vec2 position() const { return position_; }
    // Down at the end of the frame.
    bool held() const { return held_; }
    // A press began this frame (it may also have ended).
    bool pressed() const { return pressed_; }
    // A press ended this frame.
    bool released() const { return released_; }
    // A press and its release both landed inside `r`, and the release was this frame.
    bool Clicked(Rect r) const;
    // Held after a press inside `r`.
    bool Pressing(Rect r) const;
    bool Over(Rect r) const { return Contains(r, position_); }

  private:
    static bool Contains(Rect r, Vec2 p);
    void Press(Vec2 at);
    Vec2 position_, pressPosition_;
    bool held_ = false, pressed_ = false, released_ = false;
    bool pressValid_ = false; // pressPosition_ belongs to the press being ended or held
    int touchId_ = -1;        // the touch being followed, or -1 for the mouse
};

} // namespace vt
