#include "engine/debug/debug_pointer.hpp"

#include "engine/input/input.hpp"

namespace vt {

bool DebugPointer::Contains(Rect r, Vec2 p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

void DebugPointer::Press(Vec2 at) {
    pressed_ = true;
    pressValid_ = true;
    pressPosition_ = at;
}

void DebugPointer::Update(const Input& input, float screenHeight) {
    auto flip = [&](Vec2 p) { return Vec2{p.x, screenHeight - p.y}; };
    bool wasHeld = held_;
    pressed_ = released_ = false;
    if (!wasHeld) pressValid_ = false;
    if (input.pointerIsTouch()) {
        const Touch* t = input.primaryTouch();
        position_ = flip(input.pointerPosition());
        if (!t) {
            // No finger down (or it vanished without an end this pass saw): no click.
            held_ = false;
            pressValid_ = false;
            touchId_ = -1;
            return;
        }
        bool ending = t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled;
        bool fresh = !wasHeld || touchId_ != t->id;
        touchId_ = t->id;
        if (fresh) Press(position_); // a finger down this frame, maybe lifted again already
        held_ = !ending;
        released_ = ending && t->phase != TouchPhase::Canceled;
        if (t->phase == TouchPhase::Canceled) pressValid_ = false;
        return;
    }
    touchId_ = -1;
    const MouseState* m = input.mouse();
    if (!m) {
        held_ = false;
        pressValid_ = false;
        return;
    }
    position_ = flip(m->position);
    // A release this frame ends the press held before, or one begun in this frame.
    if (m->leftPressed && !wasHeld) Press(position_);
    released_ = m->leftReleased && (wasHeld || m->leftPressed);
    held_ = m->leftHeld;
}

bool DebugPointer::Clicked(Rect r) const {
    return released_ && pressValid_ && Contains(r, pressPosition_) && Contains(r, position_);
}

bool DebugPointer::Pressing(Rect r) const {
    return held_ && pressValid_ && Contains(r, pressPosition_);
}

} // namespace vt
