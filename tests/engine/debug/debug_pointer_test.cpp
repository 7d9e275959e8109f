#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/debug/debug_pointer.hpp"
#include "engine/input/input.hpp"

namespace vt {
namespace {

// A 100 x 40 button at (10, 10) in the pass's top-left pixels, on a 400-pixel-high screen; input
// positions are y up, so the button's middle is (60, 370).
constexpr Rect kButton{10, 10, 100, 40};
constexpr float kHeight = 400;
constexpr Vec2 kInside{60, 370}, kInside2{100, 380}, kOutside{300, 100};

struct Frame {
    std::function<void(Input&)> feed;
};

// Runs frames as the viewer does: feed, the pass reads, the next frame begins. Returns the frames
// (by index) in which the button was clicked.
std::vector<int> Clicks(const std::vector<std::function<void(Input&)>>& frames, bool mouse = true) {
    Input in;
    in.SetMousePresent(mouse);
    in.EnableTouchTracking();
    DebugPointer pointer;
    std::vector<int> clicked;
    for (size_t i = 0; i < frames.size(); ++i) {
        in.BeginFrame();
        frames[i](in);
        pointer.Update(in, kHeight);
        if (pointer.Clicked(kButton)) clicked.push_back(static_cast<int>(i));
    }
    return clicked;
}

TEST(DebugPointer, QuickClicksAndTapsLandAndPressesThatLeaveDoNot) {
    auto move = [](Vec2 p) { return [p](Input& in) { in.FeedMouseMove(p); }; };
    auto button = [](bool down) { return [down](Input& in) { in.FeedMouseButton(0, down); }; };
    auto click = [](Input& in) {
        in.FeedMouseButton(0, true);
        in.FeedMouseButton(0, false);
    };
    auto idle = [](Input&) {};
    auto touch = [](TouchPhase ph, Vec2 p) { return [ph, p](Input& in) { in.FeedTouch(0, ph, p); }; };
    auto tapNow = [](Vec2 p) {
        return [p](Input& in) {
            in.FeedTouch(0, TouchPhase::Began, p);
            in.FeedTouch(0, TouchPhase::Ended, p);
        };
    };
    using F = std::function<void(Input&)>;
    struct Case {
        const char* what;
        std::vector<F> frames;
        std::vector<int> want;
        bool mouse = true;
    };
    const Case cases[] = {
        {"press and release within one frame", {move(kInside), click}, {1}},
        {"three fast clicks", {move(kInside), click, click, click}, {1, 2, 3}},
        {"held over frames", {move(kInside), button(true), idle, button(false)}, {3}},
        {"pressed inside, released outside",
         {move(kInside), button(true), move(kOutside), button(false)},
         {}},
        {"pressed outside, released inside",
         {move(kOutside), button(true), move(kInside), button(false)},
         {}},
        {"moved inside the button", {move(kInside), button(true), move(kInside2), button(false)}, {3}},
        {"a touch tap", {touch(TouchPhase::Began, kInside), touch(TouchPhase::Ended, kInside)}, {1}, false},
        {"a touch tap within one frame", {tapNow(kInside), idle, tapNow(kInside2)}, {0, 2}, false},
        {"a cancelled touch",
         {touch(TouchPhase::Began, kInside), touch(TouchPhase::Canceled, kInside)},
         {},
         false},
        {"a finger that slides off",
         {touch(TouchPhase::Began, kInside), touch(TouchPhase::Moved, kOutside),
          touch(TouchPhase::Ended, kOutside)},
         {},
         false},
        // With a mouse resting elsewhere, a tap still lands where the finger is.
        {"a tap with the mouse elsewhere",
         {move(kOutside), touch(TouchPhase::Began, kInside), touch(TouchPhase::Ended, kInside)},
         {2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Clicks(c.frames, c.mouse), c.want) << c.what;
}

TEST(DebugPointer, AFinishedTouchLeavesThePointerWhereTheFingerLifted) {
    Input in;
    in.FeedMouseMove(kOutside);
    in.BeginFrame();
    in.FeedTouch(0, TouchPhase::Began, kInside);
    in.BeginFrame();
    in.FeedTouch(0, TouchPhase::Ended, kInside2);
    DebugPointer pointer;
    pointer.Update(in, kHeight);
    EXPECT_FALSE(pointer.held());
    in.BeginFrame(); // the finger is gone
    EXPECT_EQ(in.pointerPosition(), kInside2);
    pointer.Update(in, kHeight);
    EXPECT_EQ(pointer.position(), (Vec2{kInside2.x, kHeight - kInside2.y}));
    EXPECT_FALSE(pointer.Pressing(kButton));
    // Until the mouse moves.
    in.FeedMouseMove(kOutside);
    EXPECT_EQ(in.pointerPosition(), kOutside);
}

} // namespace
} // namespace vt
