#include "engine/input/gesture.hpp"

namespace vt {

Gesture Gesture::MouseDrag(int button, Vec2 from, Vec2 to) {
    Gesture g;
    g.mouse_ = true;
    g.id_ = button;
    g.from_ = from;
    g.to_ = to;
    return g;
}

Gesture Gesture::Finger(int id, Vec2 from, Vec2 to) {
    Gesture g;
    g.id_ = id;
    g.from_ = from;
    g.to_ = to;
    return g;
}

Gesture Gesture::TwoFingers(int firstId, Vec2 centreFrom, Vec2 centreTo, Vec2 offsetFrom, Vec2 offsetTo) {
    Gesture g = Finger(firstId, centreFrom, centreTo);
    g.fingers_ = 2;
    g.offsetFrom_ = offsetFrom;
    g.offsetTo_ = offsetTo;
    return g;
}

int Gesture::Fingers(float u, TouchPhase phase, GestureEvent* out) const {
    Vec2 centre = Vec2::Lerp(from_, to_, u);
    if (fingers_ == 1) {
        out[0] = {GestureEvent::Kind::Touch, id_, phase, false, centre};
        return 1;
    }
    Vec2 offset = Vec2::Lerp(offsetFrom_, offsetTo_, u);
    out[0] = {GestureEvent::Kind::Touch, id_, phase, false, centre - offset};
    out[1] = {GestureEvent::Kind::Touch, id_ + 1, phase, false, centre + offset};
    return 2;
}

int Gesture::Lead(int frame, GestureEvent* out) const {
    if (!mouse_) return frame == 0 ? Fingers(0, TouchPhase::Began, out) : 0;
    if (frame == 0) out[0] = {GestureEvent::Kind::MouseMove, id_, TouchPhase::Began, false, from_};
    if (frame == 1) out[0] = {GestureEvent::Kind::MouseButton, id_, TouchPhase::Began, true, from_};
    return frame == 0 || frame == 1 ? 1 : 0;
}

int Gesture::Move(float u, GestureEvent* out) const {
    if (!mouse_) return Fingers(u, TouchPhase::Moved, out);
    out[0] = {GestureEvent::Kind::MouseMove, id_, TouchPhase::Moved, false, Vec2::Lerp(from_, to_, u)};
    return 1;
}

int Gesture::Lift(GestureEvent* out) const {
    // Where a last move at u = 1 left them, so the lift reports no movement.
    if (!mouse_) return Fingers(1, TouchPhase::Ended, out);
    out[0] = {GestureEvent::Kind::MouseButton, id_, TouchPhase::Ended, false, Vec2::Lerp(from_, to_, 1)};
    return 1;
}

void FeedGestureEvents(Input& input, const GestureEvent* events, int count) {
    for (int i = 0; i < count; ++i) {
        const GestureEvent& e = events[i];
        switch (e.kind) {
        case GestureEvent::Kind::Touch:
            input.FeedTouch(e.id, e.phase, e.position);
            break;
        case GestureEvent::Kind::MouseMove:
            input.FeedMouseMove(e.position);
            break;
        case GestureEvent::Kind::MouseButton:
            input.FeedMouseButton(e.id, e.down);
            break;
        }
    }
}

} // namespace vt
