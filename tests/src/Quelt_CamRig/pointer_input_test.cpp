#include "rig_fixture.hpp"

namespace vt {
namespace {

// A settled rig; the UI covers the screen's left 100 pixels.
struct Pointer : RigTest {
    void SetUp() override {
        // The base set-up fixes the 1000 x 700 screen that the degrees and ratios below are worked
        // out from.
        RigTest::SetUp();
        Build();
        world.eventSystem.AddQuery([](Vec2 p) { return p.x < 100; });
        Run(3);
    }
    // The mouse pressed at `from` in one frame, then moved to `to` in the next.
    void MouseDrag(Vec2 from, Vec2 to) {
        // Two frames are needed, as the press by itself turns nothing. The button stays down
        // afterwards, so a test that goes on to another press calls MouseUp first.
        Frame([&](Input& in) {
            in.FeedMouseMove(from);
            in.FeedMouseButton(0, true);
        });
        Frame([&](Input& in) { in.FeedMouseMove(to); });
    }
    // The idle timer was reset in this frame's input step (the idle routine then added one frame).
    bool ResetThisFrame() { return QueltCamRigProbe::TimeSinceLastTouch(*rig) <= kDt * 1.001f; }
    void MouseUp() {
        Frame([](Input& in) { in.FeedMouseButton(0, false); });
    }
};

TEST_F(Pointer, MouseDragSpeedsAndDirections) {
    struct Case {
        const char* what;
        bool invert;
        float speed;
        Vec2 move;
        float yawChange, ratioChange;
    };
    // Screen 1000 x 700: 100 px across adds 500 * 100 / 1000 degrees; 70 px up takes 5 * 70 / 700.
    const Case cases[] = {
        {"right", false, 1, {100, 0}, 50, 0},        {"up lowers the camera", false, 1, {0, 70}, 0, -0.5f},
        {"speed 2", false, 2, {50, 0}, 50, 0},       {"inverted right", true, 1, {100, 0}, -50, 0},
        {"inverted up", true, 1, {0, 35}, 0, 0.25f},
    };
    // Yaw adds up from case to case, so it is compared as a change, while the height ratio is put
    // back to 0.5. At speed 2, 50 px gives 2 * 500 * 50 / 1000 = 50 degrees, the same as 100 px at
    // speed 1. Inverted, 35 px up gives +5 * 35 / 700 = +0.25.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig->InvertMouse = c.invert;
        rig->MouseSpeed = c.speed;
        rig->UpDownLerpTarget = 0.5f;
        float yaw = rig->LeftRightTargetAngle;
        // The press frame only records the position.
        Frame([](Input& in) {
            in.FeedMouseMove({500, 300});
            in.FeedMouseButton(0, true);
        });
        EXPECT_EQ(rig->LeftRightTargetAngle, yaw);
        Frame([&](Input& in) { in.FeedMouseMove(Vec2(500, 300) + c.move); });
        EXPECT_NEAR(rig->LeftRightTargetAngle - yaw, c.yawChange, 1e-3f);
        EXPECT_NEAR(rig->UpDownLerpTarget - 0.5f, c.ratioChange, 1e-5f);
        EXPECT_TRUE(ResetThisFrame());
        // Without the release the next case would start with the button already down, and its jump
        // back to (500, 300) could count as a drag.
        MouseUp();
    }
}

TEST_F(Pointer, OneFingerDragMatchesTheMouse) {
    Frame([](Input& in) { in.FeedTouch(1, TouchPhase::Began, {500, 300}); });
    float yaw = rig->LeftRightTargetAngle;
    // 100 px right and 70 px up add 50 degrees and lower the ratio by 5 * 70 / 700 = 0.5, to 0.
    // The stored delta is in screen fractions with the sign turned: -100 / 1000 and -70 / 700,
    // both -0.1.
    Frame([](Input& in) { in.FeedTouch(1, TouchPhase::Moved, {600, 370}); });
    EXPECT_NEAR(rig->LeftRightTargetAngle - yaw, 50, 1e-3f);
    EXPECT_NEAR(rig->UpDownLerpTarget, 0, 1e-6f);
    EXPECT_EQ(QueltCamRigProbe::Mousedelta(*rig), Vec2(-0.1f, -0.1f));
}

TEST_F(Pointer, APressOnTheUiLocksUntilReleasedAndClicksEveryFrame) {
    rig->DrawDebug = true;
    // Mouse: pressed on the panel, then dragged off it while held.
    Frame([](Input& in) {
        in.FeedMouseMove({50, 300});
        in.FeedMouseButton(0, true);
    });
    EXPECT_TRUE(QueltCamRigProbe::LockedByMouse(*rig));
    float yaw = rig->LeftRightTargetAngle, dist = rig->DistanceLerpTarget;
    // x runs from 150 to 550, so the pointer is off the panel from the first of these frames. The
    // scroll is then held back by the lock and not by the pointer's place.
    for (int i = 1; i <= 5; ++i)
        Frame([&](Input& in) {
            in.FeedMouseMove({50.0f + 100.0f * static_cast<float>(i), 300});
            in.FeedScroll({0, 1});
        });
    EXPECT_EQ(rig->LeftRightTargetAngle, yaw);
    EXPECT_EQ(rig->DistanceLerpTarget, dist);
    EXPECT_TRUE(QueltCamRigProbe::LockedByMouse(*rig));
    EXPECT_EQ(events.clicks, 1); // only the frame over the panel
    MouseUp();
    EXPECT_FALSE(QueltCamRigProbe::LockedByMouse(*rig));

    // Touch: held on the panel, a second finger pinches elsewhere; nothing moves until all are up.
    events.clicks = 0;
    Frame([](Input& in) { in.FeedTouch(1, TouchPhase::Began, {50, 300}); });
    Frame([](Input& in) { in.FeedTouch(2, TouchPhase::Began, {500, 300}); });
    // Finger 2 goes from 500 to 620 px, away from finger 1, which would be a spread if the lock
    // did not hold. One frame with finger 1 alone, one where finger 2 lands and four moves, all
    // with finger 1 on the panel, make the 6 clicks.
    for (int i = 1; i <= 4; ++i)
        Frame([&](Input& in) {
            in.FeedTouch(2, TouchPhase::Moved, {500.0f + 30.0f * static_cast<float>(i), 300});
        });
    EXPECT_EQ(events.clicks, 6);
    EXPECT_TRUE(QueltCamRigProbe::LockedByTouch(*rig));
    EXPECT_EQ(rig->DistanceLerpTarget, dist);
    EXPECT_EQ(rig->LeftRightTargetAngle, yaw);
    // Lifting the finger on the panel is not enough: the lock holds while any finger is down.
    Frame([](Input& in) { in.FeedTouch(1, TouchPhase::Ended, {50, 300}); });
    // From 620 to 700 px the finger that is left would turn the camera by 40 degrees if lifting
    // the other one had opened the lock.
    Frame([](Input& in) { in.FeedTouch(2, TouchPhase::Moved, {700, 300}); });
    EXPECT_TRUE(QueltCamRigProbe::LockedByTouch(*rig));
    EXPECT_EQ(rig->LeftRightTargetAngle, yaw);
    Frame([](Input& in) { in.FeedTouch(2, TouchPhase::Ended, {700, 300}); });
    // The lock is checked after one more frame, in which no touch is fed.
    Frame();
    EXPECT_FALSE(QueltCamRigProbe::LockedByTouch(*rig));
    // A new finger off the panel turns the camera again by the usual 50 degrees for 100 px, so the
    // old lock has left nothing behind.
    Frame([](Input& in) { in.FeedTouch(3, TouchPhase::Began, {500, 300}); });
    Frame([](Input& in) { in.FeedTouch(3, TouchPhase::Moved, {600, 300}); });
    EXPECT_NEAR(rig->LeftRightTargetAngle - yaw, 50, 1e-3f);
}

TEST_F(Pointer, ADragThatPassesOntoTheUiLocksUntilReleased) {
    MouseDrag({500, 300}, {400, 300});
    float yaw = rig->LeftRightTargetAngle;
    Frame([](Input& in) { in.FeedMouseMove({50, 300}); }); // over the panel, still held
    EXPECT_TRUE(QueltCamRigProbe::LockedByMouse(*rig));
    EXPECT_EQ(events.clicks, 1);
    EXPECT_EQ(rig->LeftRightTargetAngle, yaw);
    Frame([](Input& in) { in.FeedMouseMove({400, 300}); }); // back on the scene
    EXPECT_EQ(rig->LeftRightTargetAngle, yaw);
    MouseUp();
    EXPECT_FALSE(QueltCamRigProbe::LockedByMouse(*rig));
}

TEST_F(Pointer, AMousePressInAFrameWithOneTouchRunsTheTouchDragAndTheMouseStep) {
    Frame([](Input& in) { in.FeedTouch(1, TouchPhase::Began, {500, 300}); });
    float yaw = rig->LeftRightTargetAngle;
    QueltCamRigProbe::TimeSinceLastTouch(*rig) = 2;
    Frame([](Input& in) {
        in.FeedMouseMove({200, 200});
        in.FeedMouseButton(0, true);
        in.FeedTouch(1, TouchPhase::Moved, {600, 300}); // the touch is the pointer now
    });
    EXPECT_NEAR(rig->LeftRightTargetAngle - yaw, 50, 1e-3f);
    EXPECT_EQ(QueltCamRigProbe::MouselastPos(*rig), Vec2(200, 200)); // the press took the mouse's own
    EXPECT_TRUE(ResetThisFrame());
}

TEST_F(Pointer, WheelStepsByItsNotchesAndIgnoresTheUiAndTheIdleTimer) {
    struct Case {
        float zoom, scroll, start, expected;
    };
    const Case cases[] = {
        {1, 0.1f, 0.7f, 0.5f}, {1, -3, 0.2f, 1}, {0.05f, 1, 0.5f, 0.4f}, {0.05f, -0.01f, 0.5f, 0.501f}};
    for (const Case& c : cases) {
        rig->ZoomSpeed = c.zoom;
        rig->DistanceLerpTarget = c.start;
        QueltCamRigProbe::TimeSinceLastTouch(*rig) = 2;
        Frame([&](Input& in) {
            in.FeedMouseMove({500, 300});
            in.FeedScroll({0, c.scroll});
        });
        EXPECT_NEAR(rig->DistanceLerpTarget, c.expected, 1e-5f) << c.zoom << " " << c.scroll;
        EXPECT_GT(QueltCamRigProbe::TimeSinceLastTouch(*rig), 2);
    }
    rig->DistanceLerpTarget = 0.5f;
    Frame([](Input& in) {
        in.FeedMouseMove({50, 300});
        in.FeedScroll({0, 1});
    });
    EXPECT_EQ(rig->DistanceLerpTarget, 0.5f);
}

TEST_F(Pointer, InputLockStopsDragAndWheelButNotPinchOrTheTimerReset) {
    rig->Input_Disable();
    float yaw = rig->LeftRightTargetAngle;
    // With input enabled these 200 px would be 100 degrees. The button is still held in the scroll
    // frame that follows, and that hold is what resets the timer, as the wheel alone does not.
    MouseDrag({500, 300}, {700, 300});
    Frame([](Input& in) { in.FeedScroll({0, 1}); });
    EXPECT_EQ(rig->LeftRightTargetAngle, yaw);
    EXPECT_EQ(rig->DistanceLerpTarget, 0.5f);
    EXPECT_TRUE(ResetThisFrame());
    MouseUp();

    rig->PinchMultiplier = 0.001f;
    // Set to 2 s so that the check below shows a reset by the fingers and not one left over from
    // the drag.
    QueltCamRigProbe::TimeSinceLastTouch(*rig) = 2;
    Frame([](Input& in) {
        in.FeedTouch(1, TouchPhase::Began, {400, 300});
        in.FeedTouch(2, TouchPhase::Began, {600, 300});
    });
    Frame([](Input& in) {
        in.FeedTouch(1, TouchPhase::Moved, {350, 300});
        in.FeedTouch(2, TouchPhase::Moved, {650, 300});
    });
    // Spread by 100 px: closer by 0.1.
    EXPECT_NEAR(rig->DistanceLerpTarget, 0.4f, 1e-5f);
    EXPECT_TRUE(ResetThisFrame());
    EXPECT_EQ(rig->LeftRightTargetAngle, yaw);
}

TEST_F(Pointer, PinchUsesTheFirstTwoFingersAndItsDirectionFlips) {
    struct Case {
        bool inverted;
        float multiplier, squeeze, expected;
    };
    // squeeze: how much closer the first two fingers get (negative: they spread).
    const Case cases[] = {
        {false, 0.001f, 100, 0.6f}, {true, 0.001f, 100, 0.4f}, {false, 0.5f, 10, 1}, {false, 0.5f, -10, 0}};
    for (const Case& c : cases) {
        rig->PinchInverted = c.inverted;
        rig->PinchMultiplier = c.multiplier;
        rig->DistanceLerpTarget = 0.5f;
        float yaw = rig->LeftRightTargetAngle;
        Frame([](Input& in) {
            in.FeedTouch(1, TouchPhase::Began, {300, 300});
            in.FeedTouch(2, TouchPhase::Began, {700, 300});
            in.FeedTouch(3, TouchPhase::Began, {500, 500});
        });
        Frame([&](Input& in) {
            // Both fingers take half of the change, so their gap goes from 400 px to 400 -
            // squeeze.
            in.FeedTouch(1, TouchPhase::Moved, {300 + c.squeeze / 2, 300});
            in.FeedTouch(2, TouchPhase::Moved, {700 - c.squeeze / 2, 300});
            in.FeedTouch(3, TouchPhase::Moved, {500, 100}); // ignored by the pinch
        });
        EXPECT_NEAR(rig->DistanceLerpTarget, c.expected, 1e-5f) << c.inverted << " " << c.squeeze;
        EXPECT_TRUE(rig->PinchLocksRotation);
        EXPECT_EQ(rig->LeftRightTargetAngle, yaw);
        // Flipping the direction must leave this setting alone; a sign written back into it would
        // carry over into later frames.
        EXPECT_EQ(rig->PinchMultiplier, c.multiplier);
        Frame([](Input& in) {
            for (int id = 1; id <= 3; ++id)
                in.FeedTouch(id, TouchPhase::Ended, {0, 0});
        });
        // The rotation lock is checked after a further frame without touch events, once the lifts
        // have been handled.
        Frame();
        EXPECT_FALSE(rig->PinchLocksRotation);
    }
}

// The drag is scaled by the screen's width and height, which are zero here. An infinite or NaN
// target would spread through the damping into the rig's position, so that is checked too after a
// second of frames.
TEST_F(Pointer, AZeroSizedScreenDoesNotPoisonTheTargets) {
    world.screenWidth = 0;
    world.screenHeight = 0;
    MouseDrag({500, 300}, {700, 400});
    EXPECT_TRUE(std::isfinite(rig->LeftRightTargetAngle));
    EXPECT_TRUE(std::isfinite(rig->UpDownLerpTarget));
    Run(1);
    EXPECT_TRUE(std::isfinite(rig->object().position().x));
}

TEST_F(Pointer, WheelExtensionWithoutABindingWarnsAndReadsZero) {
    world.BeginBuild();
    auto* w = world.CreateObject("Other")->AddComponent<MouseWheelExtension>();
    world.EndBuild();
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Add a Scroll[mouse] binding to the mouseWheelAction to enable scrolling"));
    EXPECT_FALSE(w->mouseWheelAction.enabled());
    Frame([](Input& in) { in.FeedScroll({0, 1}); });
    EXPECT_EQ(w->ReadMouseWheelValue(), Vec2());
    // A bound one is enabled while the component is, and reads the notches.
    EXPECT_TRUE(wheel->mouseWheelAction.enabled());
    world.input.BeginFrame();
    world.input.FeedMouseMove({500, 300});
    world.input.FeedScroll({0, -4});
    EXPECT_EQ(wheel->ReadMouseWheelValue(), Vec2(0, -4));
    wheel->SetEnabled(false);
    EXPECT_FALSE(wheel->mouseWheelAction.enabled());
}

} // namespace
} // namespace vt
