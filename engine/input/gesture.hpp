#pragma once
// The frames of a gesture as a person makes it, the one generator behind the engine's simulated
// devices (tests) and the viewer's input scripts: fingers go down in a frame of their own with no
// movement (a mouse drag first moves the pointer to its start in a frame of its own, then
// presses), move along their paths over the following frames, and lift in a further frame that
// reports no movement, where the last move left them.
//
// Two fingers move as a pair: their centre travels from one point to another while each sits
// `offset` from it (the first at centre - offset, the second at centre + offset), the offset
// changing evenly too: a pan keeps it, a pinch grows or shrinks it.
#include "engine/input/input.hpp"

namespace vt {

struct GestureEvent {
    enum class Kind { Touch, MouseMove, MouseButton };
    Kind kind = Kind::Touch;
    int id = 0; // the finger, or the mouse button (0 left, 1 right, 2 middle)
    TouchPhase phase = TouchPhase::Began;
    bool down = false; // a button's new state
    Vec2 position;
};

class Gesture {
  public:
    static constexpr int kMaxEvents = 2; // events in one frame

    static Gesture MouseDrag(int button, Vec2 from, Vec2 to);
    static Gesture Finger(int id, Vec2 from, Vec2 to);
    // Fingers `firstId` and `firstId` + 1.
    static Gesture TwoFingers(int firstId, Vec2 centreFrom, Vec2 centreTo, Vec2 offsetFrom, Vec2 offsetTo);

    // Frames before the movement: 2 for a mouse drag (to the start, press), 1 for fingers.
    int leadFrames() const { return mouse_ ? 2 : 1; }
    // Each writes the frame's events into `out` (kMaxEvents at most) and returns their number.
    int Lead(int frame, GestureEvent* out) const; // frame 0 .. leadFrames() - 1
    int Move(float u, GestureEvent* out) const;   // `u` of the way along, 0 to 1
    int Lift(GestureEvent* out) const;

  private:
    int Fingers(float u, TouchPhase phase, GestureEvent* out) const;
    bool mouse_ = false;
    int id_ = 0, fingers_ = 1;
    Vec2 from_, to_, offsetFrom_, offsetTo_;
};

// Delivers a frame's events into the input layer.
void FeedGestureEvents(Input& input, const GestureEvent* events, int count);

} // namespace vt
