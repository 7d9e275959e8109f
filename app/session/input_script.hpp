#pragma once
// Timed input scripts: what a person does with mouse, wheel, keyboard and fingers, replayed into
// the input layer frame by frame, so headless runs and tests see exactly what a window would.
//
// One command per line; '#' starts a comment. Times and durations are seconds of unscaled time
// from the start of the run, as the frames advance it, whether their time is fixed or measured.
// Points are pixels from the bottom-left corner (y up, as the input layer reports them), or
// percentages of the screen: "50%,50%".
//
//   at T move X,Y                              mouse pointer moves
//   at T drag X,Y -> X,Y over D [left|right|middle]   mouse drag (left by default)
//   at T wheel N [at X,Y]                      N wheel steps (positive: away from the user)
//   at T key NAME [for D]                      press and release a key (held D seconds)
//   at T tap X,Y                               one finger taps
//   at T swipe X,Y -> X,Y over D               one finger drags
//   at T pan X,Y -> X,Y over D [apart P]       two fingers drag together (P pixels apart, 80)
//   at T pinch X,Y from A to B over D          two fingers move from A to B pixels apart
//
// A command starts in the frame that begins nearest its time. Gestures are made as the simulated
// devices of the engine's tests make them (engine/input/gesture.hpp): a finger or button goes
// down in a frame of its own, moves evenly over the gesture's time, reaching its end in the frame
// that begins nearest it, and lifts in a frame after that.
#include "engine/input/gesture.hpp"
#include "engine/input/input.hpp"

#include <string>
#include <vector>

namespace vt::app {

class InputScript {
  public:
    // Parses a script; false with "line N: reason" on the first bad line.
    bool Parse(const std::string& text, std::string& error);
    bool Load(const std::string& path, std::string& error);

    // Feeds everything that happens in the next frame into `input`, for a screen of the given
    // size: a frame of `dt` seconds that starts where the previous one ended (the first at 0).
    // Call after Input::BeginFrame and before stepping the world.
    void Feed(float dt, float width, float height, Input& input);
    // Last frame with an event when every frame lasts `dt`, or -1 for an empty script.
    int LastFrame(float dt) const;
    bool empty() const { return commands_.empty(); }

  private:
    struct Point {
        float x = 0, y = 0;
        bool percentX = false, percentY = false;
        Vec2 Resolve(float w, float h) const {
            return {percentX ? x * w / 100 : x, percentY ? y * h / 100 : y};
        }
    };
    enum class Kind { Move, Drag, Wheel, Key, Tap, Swipe, Pan, Pinch };
    struct Command {
        Kind kind = Kind::Move;
        float at = 0, over = 0;
        Point from, to;
        int button = 0;
        float amount = 0;  // wheel steps, pan spacing, pinch start distance
        float amount2 = 0; // pinch end distance
        bool hasPoint = false;
        Key key = Key::None;
    };
    // How far a command has got; frames are counted from the start of the run.
    struct Progress {
        int start = -1;        // the frame it started in
        int end = -1;          // the frame its movement or hold reached its end in
        double anchorTime = 0; // when the frame its duration counts from began
    };
    void Rewind();
    static Gesture GestureOf(const Command& c, Vec2 a, Vec2 b);

    std::vector<Command> commands_;
    std::vector<Progress> progress_;
    int frame_ = 0;
    double time_ = 0; // when the next frame begins
};

} // namespace vt::app
