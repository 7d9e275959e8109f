#include "rig_fixture.hpp"

namespace vt {
namespace {

using Idle = RigTest;

TEST_F(Idle, NoIdleRotationAtSpeedZero) {
    Build();
    Run(20);
    EXPECT_EQ(QueltCamRigProbe::AutoRotateOffset(*rig), 0);
    EXPECT_EQ(rig->LeftRightTargetAngle, 0);
    // The timer stops counting at the waiting time.
    EXPECT_NEAR(rig->GetTimeSinceLastInput(), 3, kDt * 1.5f);
}

TEST_F(Idle, RotationRampsUpAfterTheWaitAndATouchStopsItAtOnce) {
    Build([](Quelt_CamRig& r) {
        // The speed is in degrees per frame and grows by the acceleration per second, so 0.1 is
        // reached 0.01 * 10 s after the wait.
        r.AutoRotateSpeed = 0.1f;
        r.AutoRotAcceleration = 0.01f;
        r.AutoRotateWaitingTime = 3;
    });
    Run(2.9f);
    EXPECT_EQ(QueltCamRigProbe::AutoRotateOffset(*rig), 0);
    Run(0.2f);
    EXPECT_GT(QueltCamRigProbe::AutoRotateOffset(*rig), 0);
    Run(5);
    // At 8.1 s the ramp has run for 5.1 s, which gives about 0.051 and lies within the tolerance.
    EXPECT_NEAR(QueltCamRigProbe::AutoRotateOffset(*rig), 0.05f, 0.003f);
    Run(5.1f);
    EXPECT_FLOAT_EQ(QueltCamRigProbe::AutoRotateOffset(*rig), 0.1f);
    // 0.1 degrees per frame at 60 frames per second: 6 degrees per second.
    float before = rig->LeftRightTargetAngle;
    Run(1);
    EXPECT_NEAR(rig->LeftRightTargetAngle - before, 6, 0.01f);

    Frame([](Input& in) { in.FeedTouch(1, TouchPhase::Began, {500, 300}); });
    Frame([](Input& in) { in.FeedTouch(1, TouchPhase::Ended, {500, 300}); });
    EXPECT_EQ(QueltCamRigProbe::AutoRotateOffset(*rig), 0);
    float target = rig->LeftRightTargetAngle;
    Run(2);
    EXPECT_EQ(rig->LeftRightTargetAngle, target);
    EXPECT_NEAR(rig->LeftRightActual, target, 0.5f); // slowing to a stop
}

TEST_F(Idle, AfterAFlightIdleRotationStartsTheWaitingTimeAfterItsStart) {
    Build([](Quelt_CamRig& r) {
        r.AutoRotateSpeed = 0.1f;
        r.SavedPositions.push_back(Pos("A", {}, 40));
    });
    Run(5);
    ASSERT_GT(QueltCamRigProbe::AutoRotateOffset(*rig), 0);
    rig->LoadPosition(0);
    EXPECT_EQ(QueltCamRigProbe::TimeSinceLastTouch(*rig), 0);
    // The wait counts from the start of the flight. The arrival after about 1.2 s does not restart
    // it, or the turn would begin only after 4.2 s.
    Run(2.95f);
    EXPECT_EQ(QueltCamRigProbe::AutoRotateOffset(*rig), 0);
    EXPECT_EQ(events.arrivals, 1);
    Run(0.1f);
    EXPECT_GT(QueltCamRigProbe::AutoRotateOffset(*rig), 0);
}

TEST_F(Idle, NoiseStaysWithinItsAmplitudeOnThePositiveSide) {
    Build([](Quelt_CamRig& r) {
        r.NoiseAmplitude = 0.05f;
        r.NoiseFreq = 0.1f;
        r.TargetPosTarget = {1, 1, 1};
    });
    // The bounds start the wrong way round, low at 1 and high at 0, so that the first sample
    // replaces both.
    Vec3 lo{1, 1, 1}, hi{0, 0, 0}, previous;
    // Two simulated minutes at 60 frames per second give the noise time to wander through its
    // range.
    for (int i = 0; i < 60 * 120; ++i) {
        previous = rig->NoiseVec;
        Frame();
        Vec3 n = rig->NoiseVec;
        lo = {std::min(lo.x, n.x), std::min(lo.y, n.y), std::min(lo.z, n.z)};
        hi = {std::max(hi.x, n.x), std::max(hi.y, n.y), std::max(hi.z, n.z)};
    }
    for (float v : {lo.x, lo.y, lo.z})
        EXPECT_GE(v, 0);
    for (float v : {hi.x, hi.y, hi.z})
        EXPECT_LE(v, 0.05f);
    EXPECT_GT(hi.x - lo.x, 0.005f); // it drifts
    Vec3 offset = rig->object().position() - rig->TargetPosActual;
    EXPECT_NEAR(offset.x, previous.x, 1e-6f); // placed before this frame's noise step
}

TEST_F(Idle, FaderWaitsForTheIntroThenFollowsTheTarget) {
    Build([](Quelt_CamRig& r) { r.fadeAtStart = true; });
    EXPECT_EQ(rig->FadeColor.a, 1);
    EXPECT_EQ(rig->FadeTarget, 0);
    Run(1.95f);
    EXPECT_EQ(rig->FadeColor.a, 1);
    // The first 0.1 s crosses the end of the two second intro. After 2.4 smoothing times about 5
    // percent of the fade is left.
    Run(0.1f + 2.4f * rig->FadeTime);
    EXPECT_NEAR(rig->FadeColor.a, 0.05f, 0.02f);

    // FadeDown then FadeUp half-way: no jump.
    rig->FadeDown();
    Run(3);
    EXPECT_GT(rig->FadeColor.a, 0.9f);
    rig->FadeUp();
    float prev = rig->FadeColor.a, biggestStep = 0;
    for (int i = 0; i < 120; ++i) {
        Frame();
        // Tracks the largest change between two frames. Turning the fade round must continue from
        // the current alpha, so one step stays below 0.05.
        biggestStep = std::max(biggestStep, std::fabs(rig->FadeColor.a - prev));
        prev = rig->FadeColor.a;
    }
    EXPECT_LT(biggestStep, 0.05f);
    EXPECT_LT(rig->FadeColor.a, 0.5f);
}

TEST_F(Idle, TheFadeMovesOnlyOnceTheClockHasPassedTheIntroTime) {
    Build([](Quelt_CamRig& r) {
        r.fadeAtStart = true;
        r.IntroWaitingtime = 0.5f;
    });
    Frame(0.25f);
    Frame(0.25f); // the clock stands at the intro time: not past it
    EXPECT_EQ(rig->FadeColor.a, 1);
    Frame(0.25f);
    EXPECT_LT(rig->FadeColor.a, 1);
}

TEST_F(Idle, FadeDownBeforeTheIntroWaitsAndAClearStartStaysClear) {
    Build();
    EXPECT_EQ(rig->FadeColor.a, 0);
    Run(1);
    EXPECT_EQ(rig->FadeColor.a, 0);
    rig->FadeDown();
    // Now 1.9 s have passed and the intro still holds the fade back. The next 0.3 s go past 2 s,
    // and it starts.
    Run(0.9f);
    EXPECT_EQ(rig->FadeColor.a, 0);
    Run(0.3f);
    EXPECT_GT(rig->FadeColor.a, 0);
}

TEST_F(Idle, ASceneLoadedAfterTheIntroFadesFromItsFirstFrame) {
    // The world runs for five seconds before the rig exists. The intro is measured on the world's
    // clock, so a rig built later does not wait for it.
    Run(5);
    Build([](Quelt_CamRig& r) { r.fadeAtStart = true; });
    Frame();
    EXPECT_LT(rig->FadeColor.a, 1);
}

TEST_F(Idle, QuitLogsQuitting) {
    Build();
    world.Quit();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Quitting"));
}

} // namespace
} // namespace vt
