#pragma once
#include <vector>

#include "engine/input/gesture.hpp"
#include "engine/input/input.hpp"

namespace vt {

class World;

// Simulated devices for tests: feeds the world's input layer and steps the world one frame at a
// time with a fixed frame time. Feed calls between Step calls all land in the next frame.
// Gestures run whole frames, as Gesture makes them: a touch goes down in its own frame (no
// movement), moves evenly over `frames` frames, and is lifted in a further frame where it reports
// no movement; the frame after that has no touch. A mouse drag first moves the pointer to its
// start in a frame of its own.
class SimInput {
  public:
    explicit SimInput(World& world, float dt = 1.0f / 60.0f);

    World& world() const { return *world_; }
    Input& input() const;
    float dt;

    // Runs `frames` frames.
    void Step(int frames = 1);

    // Single events for the coming frame.
    void TouchDown(int id, Vec2 position);
    void TouchMove(int id, Vec2 position);
    void TouchUp(int id);
    void MouseMove(Vec2 position);
    void MouseButton(int button, bool down); // 0 left, 1 right, 2 middle
    void KeyDown(Key key);
    void KeyUp(Key key);
    void Wheel(float steps) { input().FeedScroll({0, steps}); }

    // Whole gestures. `release` false leaves the fingers or button down after the last move.
    void Drag(Vec2 from, Vec2 to, int frames, bool release = true, int id = 0);
    void MouseDrag(int button, Vec2 from, Vec2 to, int frames, bool release = true);
    // Two fingers on a horizontal line through `center`, from `startDistance` to `endDistance`
    // apart.
    void Pinch(Vec2 center, float startDistance, float endDistance, int frames, bool release = true);
    // Two fingers at `a` and `b` both moving by `delta` in total.
    void TwoFingerPan(Vec2 a, Vec2 b, Vec2 delta, int frames, bool release = true);
    // One wheel step in each of `frames` frames.
    void WheelSteps(float steps, int frames = 1);
    // Holds the key for `frames` frames (press in the first, release after the last).
    void PressKey(Key key, int frames = 1);
    void Release(int id) { TouchUp(id); }
    // Any gesture: its lead frames, `frames` frames of movement, and the lift when `release`.
    void Play(const Gesture& gesture, int frames, bool release = true);

  private:
    void Deliver(const GestureEvent* events, int count);
    struct Finger {
        int id;
        Vec2 position;
    };
    World* world_;
    std::vector<Finger> fingers_; // touch tracking may be off, so positions are kept here
};

} // namespace vt
