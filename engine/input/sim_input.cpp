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

void SimInput::Deliver(const GestureEvent* events, int count) {
    for (int i = 0; i < count; ++i) {
        const GestureEvent& e = events[i];
        if (e.kind == GestureEvent::Kind::MouseMove)
            MouseMove(e.position);
        else if (e.kind == GestureEvent::Kind::MouseButton)
            MouseButton(e.id, e.down);
        else if (e.phase == TouchPhase::Began)
            TouchDown(e.id, e.position);
        else if (e.phase == TouchPhase::Moved)
            TouchMove(e.id, e.position);
        else
            TouchUp(e.id);
    }
}

void SimInput::Play(const Gesture& g, int frames, bool release) {
    GestureEvent events[Gesture::kMaxEvents];
    for (int k = 0; k < g.leadFrames(); ++k) {
        Deliver(events, g.Lead(k, events));
        Step();
    }
    for (int i = 1; i <= frames; ++i) {
        Deliver(events, g.Move(static_cast<float>(i) / static_cast<float>(frames), events));
        Step();
    }
    if (release) {
        Deliver(events, g.Lift(events));
        Step();
    }
}

void SimInput::Drag(Vec2 from, Vec2 to, int frames, bool release, int id) {
    Play(Gesture::Finger(id, from, to), frames, release);
}

void SimInput::MouseDrag(int button, Vec2 from, Vec2 to, int frames, bool release) {
    Play(Gesture::MouseDrag(button, from, to), frames, release);
}

void SimInput::Pinch(Vec2 center, float startDistance, float endDistance, int frames, bool release) {
    Play(Gesture::TwoFingers(0, center, center, {startDistance * 0.5f, 0}, {endDistance * 0.5f, 0}), frames,
         release);
}

void SimInput::TwoFingerPan(Vec2 a, Vec2 b, Vec2 delta, int frames, bool release) {
    Vec2 centre = (a + b) * 0.5f, offset = (b - a) * 0.5f;
    Play(Gesture::TwoFingers(0, centre, centre + delta, offset, offset), frames, release);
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
