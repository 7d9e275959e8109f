/*
 * Plays scripted touch, mouse, wheel and key input into a world's input layer and advances the
 * world with a fixed frame time. Feed calls queue events, and Step then runs the world on them and
 * begins the next input frame. Gestures are built from those same single events and steps. The
 * finger list holds the last position of each finger that is down, which lifting a finger needs.
 */
#include "engine/input/sim_input.hpp"

#include "engine/scene/world.hpp"

namespace vt {

SimInput::SimInput(World& world, float frameTime) : dt(frameTime), world_(&world) {
    // Puts the input layer in the state Step leaves it in, so events fed before the first Step
    // start from a begun frame too.
    world.input.BeginFrame();
}

Input& SimInput::input() const {
    return world_->input;
}

void SimInput::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        world_->Step(dt);
        // Must follow the world's step: beginning the input frame earlier would come between the
        // fed events and the step that should see them.
        input().BeginFrame();
    }
}

void SimInput::TouchDown(int id, Vec2 p) {
    // Lifts a finger already down under this id, so the list holds at most one entry per id. For a
    // new id this does nothing.
    TouchUp(id);
    fingers_.push_back({id, p});
    input().FeedTouch(id, TouchPhase::Began, p);
}
void SimInput::TouchMove(int id, Vec2 p) {
    // An id that is not down matches no entry, so its move is dropped.
    for (Finger& f : fingers_)
        if (f.id == id) {
            f.position = p;
            input().FeedTouch(id, TouchPhase::Moved, p);
        }
}
void SimInput::TouchUp(int id) {
    for (auto it = fingers_.begin(); it != fingers_.end(); ++it)
        if (it->id == id) {
            // Ends the touch where it last was, so lifting adds no movement. The position must be
            // read before the erase below invalidates the iterator.
            input().FeedTouch(id, TouchPhase::Ended, it->position);
            fingers_.erase(it);
            return;
        }
}
void SimInput::MouseMove(Vec2 p) {
    input().FeedMouseMove(p);
}
void SimInput::MouseButton(int button, bool down) {
    input().FeedMouseButton(button, down);
}
void SimInput::KeyDown(Key key) {
    input().FeedKey(key, true);
}
void SimInput::KeyUp(Key key) {
    input().FeedKey(key, false);
}

void SimInput::Drag(Vec2 from, Vec2 to, int frames, bool release, int id) {
    TouchDown(id, from);
    Step();
    for (int i = 1; i <= frames; ++i) {
        // Counting from 1 to `frames` makes the last move land on `to`: 4 frames from x = 0 to x =
        // 100 give 25, 50, 75 and 100. With 0 frames the loop is skipped, so nothing divides by
        // zero and the finger stays at `from`.
        TouchMove(id, Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
        Step();
    }
    if (release) {
        TouchUp(id);
        Step();
    }
}

void SimInput::MouseDrag(int button, Vec2 from, Vec2 to, int frames, bool release) {
    // Getting to the start is a frame of its own, so the press frame reports no movement.
    MouseMove(from);
    Step();
    MouseButton(button, true);
    Step();
    for (int i = 1; i <= frames; ++i) {
        MouseMove(Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
        Step();
    }
    if (release) {
        MouseButton(button, false);
        Step();
    }
}

void SimInput::Pinch(Vec2 center, float startDistance, float endDistance, int frames, bool release) {
    // Each finger sits half the distance from the center, `side` being -1 or 1. A pinch from 100
    // to 200 in 2 frames has offsets of 50, then 75, then 100.
    auto at = [&](float d, int side) { return center + Vec2{d * 0.5f * static_cast<float>(side), 0}; };
    TouchDown(0, at(startDistance, -1));
    TouchDown(1, at(startDistance, 1));
    Step();
    for (int i = 1; i <= frames; ++i) {
        float d = startDistance +
                  (endDistance - startDistance) * static_cast<float>(i) / static_cast<float>(frames);
        TouchMove(0, at(d, -1));
        TouchMove(1, at(d, 1));
        Step();
    }
    if (release) {
        TouchUp(0);
        TouchUp(1);
        Step();
    }
}

void SimInput::TwoFingerPan(Vec2 a, Vec2 b, Vec2 delta, int frames, bool release) {
    TouchDown(0, a);
    TouchDown(1, b);
    Step();
    for (int i = 1; i <= frames; ++i) {
        // The offset is taken from the start positions rather than added up per frame, so rounding
        // does not accumulate, and both fingers share it, which keeps their spacing.
        Vec2 d = delta * (static_cast<float>(i) / static_cast<float>(frames));
        TouchMove(0, a + d);
        TouchMove(1, b + d);
        Step();
    }
    if (release) {
        TouchUp(0);
        TouchUp(1);
        Step();
    }
}

void SimInput::WheelSteps(float steps, int frames) {
    for (int i = 0; i < frames; ++i) {
        // The full `steps` amount is fed in each frame: WheelSteps(2, 3) feeds 6 in total.
        Wheel(steps);
        Step();
    }
}

void SimInput::PressKey(Key key, int frames) {
    KeyDown(key);
    // With 0 frames the press and the release both land in the single frame stepped below.
    Step(frames);
    KeyUp(key);
    Step();
}

} // namespace vt
