// The window's input backend: events pushed through SDL's own queue (dummy video driver) and read
// back from the engine's input layer, as the window's frame loop hands them over. The window here
// is 200x100 screen units on a display of density 2: its drawable is 400x200 pixels.
#include "sdl_events.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vt;
using namespace vt::testing;

namespace {

constexpr int kWinW = 200, kWinH = 100, kScale = 2;

std::vector<std::string> HeldKeys(const Input& in) {
    std::vector<std::string> held;
    for (int k = 1; k < int(Key::Count); ++k)
        if (in.KeyHeld(Key(k))) held.push_back(KeyName(Key(k)));
    return held;
}

struct Case {
    const char* name;
    std::vector<std::vector<SDL_Event>> frames; // each frame's events, a new frame between them
    std::function<void(const Input&)> check;
};

struct SdlInputTest : ::testing::Test {
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // Runs one case on a fresh backend and input layer, as the window's loop does: each frame's
    // events go into SDL's queue and come out of it into the backend.
    static void Run(const Case& c, int scale = kScale) {
        SCOPED_TRACE(c.name);
        hosts::SdlInput sdl;
        Input in;
        in.EnableTouchTracking();
        for (size_t f = 0; f < c.frames.size(); ++f) {
            if (f > 0) in.BeginFrame();
            for (SDL_Event e : c.frames[f])
                ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
            SDL_Event e;
            int polled = 0;
            while (SDL_PollEvent(&e)) {
                sdl.Handle(e, in, kWinW * scale, kWinH * scale, kWinW, kWinH);
                ++polled;
            }
            ASSERT_EQ(polled, int(c.frames[f].size()));
        }
        c.check(in);
    }
};

TEST_F(SdlInputTest, MouseButtonsWheelAndPositions) {
    const Case cases[] = {
        {"left button",
         {{Button(true, SDL_BUTTON_LEFT, 10, 20)}},
         [](const Input& in) {
             EXPECT_TRUE(in.mouse()->leftHeld && in.mouse()->leftPressed);
             EXPECT_FALSE(in.mouse()->rightHeld || in.mouse()->middleHeld);
             EXPECT_EQ(in.mouse()->position, (Vec2{20, 160})); // the press moves the pointer there
         }},
        {"right button",
         {{Button(true, SDL_BUTTON_RIGHT, 10, 20)}},
         [](const Input& in) {
             EXPECT_TRUE(in.mouse()->rightHeld && in.mouse()->rightPressed);
             EXPECT_FALSE(in.mouse()->leftHeld || in.mouse()->middleHeld);
         }},
        {"middle button",
         {{Button(true, SDL_BUTTON_MIDDLE, 10, 20)}},
         [](const Input& in) {
             EXPECT_TRUE(in.mouse()->middleHeld && in.mouse()->middlePressed);
             EXPECT_FALSE(in.mouse()->leftHeld || in.mouse()->rightHeld);
         }},
        {"side buttons are not mapped",
         {{Button(true, SDL_BUTTON_X1, 10, 20), Button(true, SDL_BUTTON_X2, 10, 20)}},
         [](const Input& in) {
             EXPECT_FALSE(in.mouse()->leftHeld || in.mouse()->rightHeld || in.mouse()->middleHeld);
         }},
        {"a click within one frame",
         {{Button(true, SDL_BUTTON_RIGHT, 10, 20), Button(false, SDL_BUTTON_RIGHT, 10, 20)}},
         [](const Input& in) {
             EXPECT_TRUE(in.mouse()->rightPressed && in.mouse()->rightReleased);
             EXPECT_FALSE(in.mouse()->rightHeld);
         }},
        {"a button held over frames, released in the last",
         {{Button(true, SDL_BUTTON_MIDDLE, 10, 20)}, {}, {Button(false, SDL_BUTTON_MIDDLE, 30, 40)}},
         [](const Input& in) {
             EXPECT_FALSE(in.mouse()->middleHeld || in.mouse()->middlePressed);
             EXPECT_TRUE(in.mouse()->middleReleased);
             EXPECT_EQ(in.mouse()->position, (Vec2{60, 120}));
         }},
        {"wheel away from the user",
         {{Wheel(0, 1)}},
         [](const Input& in) {
             EXPECT_EQ(in.mouse()->scroll, (Vec2{0, 1}));
         }},
        {"wheel toward the user, two notches",
         {{Wheel(0, -2)}},
         [](const Input& in) {
             EXPECT_EQ(in.mouse()->scroll, (Vec2{0, -2}));
         }},
        {"notches in one frame add up",
         {{Wheel(0, 1), Wheel(0, 1), Wheel(0, 1)}},
         [](const Input& in) {
             EXPECT_EQ(in.mouse()->scroll, (Vec2{0, 3}));
         }},
        {"a flipped (natural) wheel turned away from the user",
         {{Wheel(0, -1, true)}},
         [](const Input& in) {
             EXPECT_EQ(in.mouse()->scroll, (Vec2{0, 1}));
         }},
        {"a wheel tilted right",
         {{Wheel(1, 0)}},
         [](const Input& in) {
             EXPECT_EQ(in.mouse()->scroll, (Vec2{1, 0}));
         }},
        {"a trackpad's fraction of a notch",
         {{Wheel(0, 0.25f), Wheel(0, 0.5f)}},
         [](const Input& in) {
             EXPECT_EQ(in.mouse()->scroll, (Vec2{0, 0.75f}));
         }},
        {"scroll is per frame",
         {{Wheel(0, 1)}, {}},
         [](const Input& in) {
             EXPECT_EQ(in.mouse()->scroll, (Vec2{0, 0}));
         }},
        {"positions in drawable pixels, y up",
         {{Motion(0, 0)}, {Motion(50, 25)}},
         [](const Input& in) {
             EXPECT_EQ(in.mouse()->position, (Vec2{100, 150}));
             EXPECT_EQ(in.mouse()->delta, (Vec2{100, -50}));
         }},
        {"movements within a frame add up",
         {{Motion(0, 100)}, {Motion(10, 90), Motion(20, 80), Motion(200, 0)}},
         [](const Input& in) {
             EXPECT_EQ(in.mouse()->position, (Vec2{400, 200}));
             EXPECT_EQ(in.mouse()->delta, (Vec2{400, 200}));
             EXPECT_FALSE(in.pointerIsTouch());
         }},
        {"the mouse a touch screen makes up is not a second pointer",
         {{Motion(50, 50, SDL_TOUCH_MOUSEID), Button(true, SDL_BUTTON_LEFT, 50, 50, SDL_TOUCH_MOUSEID),
           Wheel(0, 1, false, SDL_TOUCH_MOUSEID)}},
         [](const Input& in) {
             EXPECT_EQ(in.mouse()->position, (Vec2{0, 0}));
             EXPECT_FALSE(in.mouse()->leftHeld);
             EXPECT_EQ(in.mouse()->scroll, (Vec2{0, 0}));
         }},
    };
    for (const Case& c : cases)
        Run(c);
}

TEST_F(SdlInputTest, PositionsOnAPlainDisplayAreScreenUnits) {
    Run({"density 1",
         {{Motion(50, 25), Finger(SDL_FINGERDOWN, 3, 0.25f, 0.25f)}},
         [](const Input& in) {
             EXPECT_EQ(in.mouse()->position, (Vec2{50, 75}));
             ASSERT_EQ(in.activeTouches().size(), 1u);
             EXPECT_EQ(in.activeTouches()[0].position, (Vec2{50, 75}));
         }},
        1);
}

TEST_F(SdlInputTest, KeysByName) {
    struct Named {
        SDL_Scancode scancode;
        const char* name;
    };
    const Named keys[] = {
        {SDL_SCANCODE_A, "A"},
        {SDL_SCANCODE_W, "W"},
        {SDL_SCANCODE_Z, "Z"},
        {SDL_SCANCODE_0, "0"},
        {SDL_SCANCODE_1, "1"},
        {SDL_SCANCODE_9, "9"},
        {SDL_SCANCODE_SPACE, "Space"},
        {SDL_SCANCODE_RETURN, "Enter"},
        {SDL_SCANCODE_ESCAPE, "Escape"},
        {SDL_SCANCODE_TAB, "Tab"},
        {SDL_SCANCODE_BACKSPACE, "Backspace"},
        {SDL_SCANCODE_LSHIFT, "LeftShift"},
        {SDL_SCANCODE_RSHIFT, "RightShift"},
        {SDL_SCANCODE_LCTRL, "LeftCtrl"},
        {SDL_SCANCODE_RCTRL, "RightCtrl"},
        {SDL_SCANCODE_LALT, "LeftAlt"},
        {SDL_SCANCODE_RALT, "RightAlt"},
        {SDL_SCANCODE_UP, "Up"},
        {SDL_SCANCODE_DOWN, "Down"},
        {SDL_SCANCODE_LEFT, "Left"},
        {SDL_SCANCODE_RIGHT, "Right"},
        {SDL_SCANCODE_F1, "F1"},
        {SDL_SCANCODE_F12, "F12"},
    };
    for (const Named& k : keys)
        Run({k.name, {{KeyEvent(true, k.scancode)}}, [&](const Input& in) {
                 EXPECT_EQ(HeldKeys(in), std::vector<std::string>{k.name});
                 EXPECT_TRUE(in.KeyPressed(KeyFromName(k.name)));
             }});

    const Case cases[] = {
        {"keys without a name are ignored",
         {{KeyEvent(true, SDL_SCANCODE_KP_1), KeyEvent(true, SDL_SCANCODE_F13),
           KeyEvent(true, SDL_SCANCODE_CAPSLOCK)}},
         [](const Input& in) { EXPECT_TRUE(HeldKeys(in).empty()); }},
        {"a release",
         {{KeyEvent(true, SDL_SCANCODE_D)}, {KeyEvent(false, SDL_SCANCODE_D)}},
         [](const Input& in) {
             EXPECT_TRUE(HeldKeys(in).empty());
             EXPECT_TRUE(in.KeyReleased(Key::D));
             EXPECT_FALSE(in.KeyPressed(Key::D));
         }},
        {"a repeat after the release presses nothing",
         {{KeyEvent(true, SDL_SCANCODE_D)},
          {KeyEvent(false, SDL_SCANCODE_D), KeyEvent(true, SDL_SCANCODE_D, true)}},
         [](const Input& in) { EXPECT_TRUE(HeldKeys(in).empty()); }},
        {"keys held together",
         {{KeyEvent(true, SDL_SCANCODE_LSHIFT)}, {KeyEvent(true, SDL_SCANCODE_W)}},
         [](const Input& in) {
             EXPECT_EQ(HeldKeys(in), (std::vector<std::string>{"W", "LeftShift"}));
             EXPECT_FALSE(in.KeyPressed(Key::LeftShift));
             EXPECT_TRUE(in.KeyPressed(Key::W));
         }},
    };
    for (const Case& c : cases)
        Run(c);
}

TEST_F(SdlInputTest, FingersGetSmallIdsPositionsAndPhases) {
    constexpr SDL_FingerID kBig = 9000000000LL, kSmall = 7, kLater = 12;
    const Case cases[] = {
        {"two fingers down",
         {{Finger(SDL_FINGERDOWN, kBig, 0.25f, 0.5f), Finger(SDL_FINGERDOWN, kSmall, 0.75f, 0.25f)}},
         [](const Input& in) {
             ASSERT_EQ(in.activeTouches().size(), 2u);
             const Touch &a = in.activeTouches()[0], &b = in.activeTouches()[1];
             EXPECT_EQ(a.id, 0);
             EXPECT_EQ(a.position, (Vec2{100, 100}));
             EXPECT_EQ(a.phase, TouchPhase::Began);
             EXPECT_EQ(b.id, 1);
             EXPECT_EQ(b.position, (Vec2{300, 150}));
             EXPECT_EQ(in.primaryTouch()->id, 0);
             EXPECT_TRUE(in.pointerIsTouch());
         }},
        {"a finger moving and one resting",
         {{Finger(SDL_FINGERDOWN, kBig, 0.25f, 0.5f), Finger(SDL_FINGERDOWN, kSmall, 0.75f, 0.25f)},
          {Finger(SDL_FINGERMOTION, kSmall, 0.8f, 0.5f)}},
         [](const Input& in) {
             ASSERT_EQ(in.activeTouches().size(), 2u);
             const Touch &a = in.activeTouches()[0], &b = in.activeTouches()[1];
             EXPECT_EQ(a.phase, TouchPhase::Stationary);
             EXPECT_EQ(b.phase, TouchPhase::Moved);
             EXPECT_NEAR(b.position.x, 320, 1e-3);
             EXPECT_NEAR(b.position.y, 100, 1e-3);
             EXPECT_NEAR(b.delta.x, 20, 1e-3);
             EXPECT_NEAR(b.delta.y, -50, 1e-3); // down the screen
         }},
        {"a lifted finger ends, and its id is the next finger's",
         {{Finger(SDL_FINGERDOWN, kBig, 0.25f, 0.5f), Finger(SDL_FINGERDOWN, kSmall, 0.75f, 0.25f)},
          {Finger(SDL_FINGERUP, kBig, 0.3f, 0.5f)},
          {Finger(SDL_FINGERDOWN, kLater, 0.5f, 0.5f)}},
         [](const Input& in) {
             ASSERT_EQ(in.activeTouches().size(), 2u);
             const Touch &a = in.activeTouches()[0], &b = in.activeTouches()[1];
             EXPECT_EQ(a.id, 1);
             EXPECT_EQ(a.phase, TouchPhase::Stationary);
             EXPECT_EQ(b.id, 0);
             EXPECT_EQ(b.phase, TouchPhase::Began);
             EXPECT_EQ(b.position, (Vec2{200, 100}));
         }},
        {"a lift is seen ended in its frame",
         {{Finger(SDL_FINGERDOWN, kSmall, 0.5f, 0.5f)}, {Finger(SDL_FINGERUP, kSmall, 0.5f, 0.75f)}},
         [](const Input& in) {
             ASSERT_EQ(in.activeTouches().size(), 1u);
             EXPECT_EQ(in.activeTouches()[0].phase, TouchPhase::Ended);
             EXPECT_EQ(in.activeTouches()[0].position, (Vec2{200, 50}));
         }},
        {"a finger never seen down is ignored",
         {{Finger(SDL_FINGERMOTION, kLater, 0.5f, 0.5f), Finger(SDL_FINGERUP, kSmall, 0.5f, 0.5f)}},
         [](const Input& in) { EXPECT_TRUE(in.activeTouches().empty()); }},
    };
    for (const Case& c : cases)
        Run(c);
}

} // namespace
