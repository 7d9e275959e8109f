#include <cmath>

#include "engine/gizmo/gizmos.hpp"
#include "engine/math/scalar.hpp"
#include "rig_fixture.hpp"

namespace vt {
namespace {

using Placement = RigTest;

TEST_F(Placement, SmoothingTimeStartsAtZeroSoFirstFramesJumpThenSettlesOnTheMainValue) {
    Build([](Quelt_CamRig& r) {
        r.TargetPosTarget = {2, 0, 0};
        r.FoVTarget = 40;
    });
    // The smoothing time itself grows from 0, so a new scene appears almost in place instead of
    // gliding in from the origin.
    EXPECT_EQ(rig->NowDampeningVal, 0);
    Frame();
    // Nearly no smoothing in the first frame: most of the way there at once.
    EXPECT_GT(rig->object().position().x, 1.9f);
    EXPECT_GT(rig->RealDistance, 4.8f);
    EXPECT_NEAR(cam->fieldOfView, 40, 1.0f);
    Run(1.5f);
    EXPECT_NEAR(rig->NowDampeningVal, 0.5f, 0.5f * 0.02f);
}

TEST_F(Placement, SettledPitchAndDistanceFollowRatiosBetweenLimits) {
    struct Case {
        const char* what;
        float low, high, ratio;
        float expectedPitch;
    };
    // The pitch is low + ratio * (high - low) with the ratio held between 0 and 1. The inverted
    // row gives 60 + 1 * (20 - 60) = 20, and a ratio of -2 counts as 0 and gives the low limit 10.
    const Case cases[] = {
        {"middle", 0, 90, 0.5f, 45},
        {"ratio above 1 is clamped", 0, 90, 1.5f, 90},
        {"ratio below 0 is clamped", 10, 80, -2, 10},
        {"inverted limits map inversely", 60, 20, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w; // a fresh rig per case

        w.screenWidth = 1000;
        w.screenHeight = 700;
        // The fields are set between the two build calls, so the rig starts with them. Each pitch
        // limit is written to both its current and its target value, which leaves nothing to
        // smooth.
        w.BeginBuild();
        SceneObject* pivot = w.CreateObject("Rig");
        SceneObject* camObj = w.CreateObject("Cam", pivot);
        camObj->AddComponent<Camera>();
        auto* r = pivot->AddComponent<Quelt_CamRig>();
        r->LowestPoint = r->LowestPointTarget = c.low;
        r->HighestPoint = r->HighestPointTarget = c.high;
        r->maxDistanceTarget = 10;
        r->UpDownLerpTarget = c.ratio;
        r->LeftRightTargetAngle = 30;
        w.EndBuild();
        for (int i = 0; i < 600; ++i)
            w.Step(kDt);
        EXPECT_NEAR(r->RealUpDown, c.expectedPitch, 1e-3f);
        EXPECT_EQ(r->UpDownLerpTarget, c.ratio); // the field keeps its value
        EXPECT_NEAR(r->RealDistance, 5, 1e-3f);
        // Camera at pivot + d * (-sin y cos p, sin p, -cos y cos p).
        float p = c.expectedPitch * Deg2Rad, y = 30 * Deg2Rad;
        // For the middle row, pitch 45, yaw 30 and distance 5 give about (-1.77, 3.54, -3.06).
        Vec3 expected = Vec3(-std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p)) * 5;
        Vec3 got = camObj->position() - pivot->position();
        EXPECT_NEAR(got.x, expected.x, 1e-3f);
        EXPECT_NEAR(got.y, expected.y, 1e-3f);
        EXPECT_NEAR(got.z, expected.z, 1e-3f);
    }
}

TEST_F(Placement, LimitsAreDampedAfterTheyArePlacedAndNoiseAndIdleTurnComeLast) {
    Build([](Quelt_CamRig& r) {
        r.NoiseAmplitude = 0.05f;
        r.AutoRotateSpeed = 0.1f;
        r.AutoRotAcceleration = 100; // saturates in one step
        r.AutoRotateWaitingTime = 0;
    });
    Run(3);
    // Change the limit targets: this frame places with the old limits, then damps them.
    rig->HighestPointTarget = 30;
    rig->maxDistanceTarget = 4;
    // These must be read before the frame, because the same frame overwrites them after it has
    // used them.
    const float lowBefore = rig->LowestPoint, highBefore = rig->HighestPoint;
    const float minBefore = rig->minDistance, maxBefore = rig->maxDistance;
    const float yawTargetBefore = rig->LeftRightTargetAngle;
    const Vec3 noiseBefore = rig->NoiseVec; // the noise routine runs after placement
    Frame();
    // Had the limits been smoothed first, the pitch would already follow the lowered upper limit
    // and this would fail.
    EXPECT_FLOAT_EQ(rig->RealUpDown, lowBefore + Clamp01(rig->UpDownLerpActual) * (highBefore - lowBefore));
    EXPECT_FLOAT_EQ(rig->RealDistance,
                    minBefore + Clamp01(rig->DistanceLerpActual) * (maxBefore - minBefore));
    EXPECT_LT(rig->HighestPoint, highBefore);
    EXPECT_LT(rig->maxDistance, maxBefore);
    EXPECT_EQ(cam->object().localPosition(), Vec3(0, 0, -rig->RealDistance));
    // Pivot = damped position plus the noise offset; the yaw target moved by the increment after use.
    Vec3 pivot = rig->object().position();
    Vec3 expected = rig->TargetPosActual + noiseBefore;
    EXPECT_NEAR(pivot.x, expected.x, 1e-6f);
    EXPECT_NEAR(pivot.y, expected.y, 1e-6f);
    EXPECT_NEAR(pivot.z, expected.z, 1e-6f);
    EXPECT_GT(rig->NoiseVec.y, 0);
    // The increment is added after the yaw was used, so the actual yaw lags behind the target by
    // at least this frame's step.
    EXPECT_FLOAT_EQ(rig->LeftRightTargetAngle, yawTargetBefore + 0.1f);
    EXPECT_LT(rig->LeftRightActual, rig->LeftRightTargetAngle);
}

TEST_F(Placement, FixOverSpinTakesTheShorterTurn) {
    // Each row is from, to and result. Whole turns are taken off until the result is within 180 of
    // the start: -540 + 360 = -180. A difference of exactly 180 is left as it is.
    const float cases[][3] = {{350, 10, 370}, {10, 350, -10}, {0, 180, 180}, {0, 720, 0}, {0, -540, -180}};
    for (const auto& c : cases)
        EXPECT_EQ(QueltCamRigProbe::FixOverSpin(c[0], c[1]), c[2]) << c[0] << " " << c[1];
    // Huge or non-finite values end instead of spinning forever.
    EXPECT_LE(std::fabs(QueltCamRigProbe::FixOverSpin(0, 1e12f)), 180 + 1e5f);
    EXPECT_TRUE(std::isnan(QueltCamRigProbe::FixOverSpin(0, NAN)));
    EXPECT_TRUE(std::isinf(QueltCamRigProbe::FixOverSpin(0, INFINITY)));
}

TEST_F(Placement, ChaseTurnsTowardTheTravelDirectionAndStopsWhenTheTargetStands) {
    SceneObject* car = world.CreateObject("Car");
    Build([&](Quelt_CamRig& r) {
        r.ChaseTransform = car;
        r.ChaseDampener = 0.5f;
    });
    // Driving along +x: the trailing point lies behind on -x, so the yaw target turns to +90.
    for (int i = 0; i < 120; ++i) {
        // The car moves 0.2 units per frame, fast enough for the trailing point to stay clearly
        // behind it and give a direction.
        car->SetPosition({static_cast<float>(i) * 0.2f, 1, 0});
        Frame();
    }
    EXPECT_EQ(rig->FollowGizmoColor, (Color{0, 0, 1, 1}));
    EXPECT_NEAR(rig->LeftRightTargetAngle, 90, 1.0f);
    EXPECT_EQ(rig->TargetPosTarget, car->position());
    // The trailing point keeps the car's height of 1, so the turn depends on horizontal travel.
    EXPECT_EQ(rig->ChaseRotationTarget.y, 1);
    // Standing still: the point closes in, the yaw target is left alone and the colour turns red.
    Run(5);
    EXPECT_EQ(rig->FollowGizmoColor, (Color{1, 0, 0, 1}));
    // An arbitrary value shows whether the chase still writes the yaw target. With the car
    // standing it must survive the frame.
    rig->LeftRightTargetAngle = 12;
    Frame();
    EXPECT_EQ(rig->LeftRightTargetAngle, 12);
}

TEST_F(Placement, ChaseWithoutTurningOnlyFollowsAndARemovedTargetCountsAsNone) {
    SceneObject* car = world.CreateObject("Car");
    Build([&](Quelt_CamRig& r) {
        r.ChaseTransform = car;
        // Without turning, the pivot target still follows the car, but the yaw target stays at 0
        // during the whole drive.
        r.ChaseRotates = false;
        r.ChaseDampener = 0.5f;
    });
    for (int i = 0; i < 120; ++i) {
        car->SetPosition({static_cast<float>(i) * 0.2f, 0, 0});
        Frame();
    }
    EXPECT_EQ(rig->LeftRightTargetAngle, 0);
    EXPECT_EQ(rig->TargetPosTarget, car->position());
    // The rig must notice that its target is gone and treat it as empty. The extra second
    // afterwards checks that later frames cope with that too.
    world.Destroy(car);
    Frame();
    EXPECT_FALSE(rig->ChaseTransform);
    Run(1);
}

TEST_F(Placement, ControlOperationsAndTheirLogLines) {
    Build();
    // One value drives both mouse and zoom speed, while the pinch multiplier keeps its 1.
    rig->SetControlSensibility(2);
    EXPECT_EQ(rig->MouseSpeed, 2);
    EXPECT_EQ(rig->ZoomSpeed, 2);
    EXPECT_EQ(rig->PinchMultiplier, 1);
    EXPECT_FALSE(rig->GetFlightState());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "FlightState: False"));
    rig->LoadPosition(Pos("A", {}, 0), false, -1);
    EXPECT_TRUE(rig->GetFlightState());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "FlightState: True"));
    rig->Input_Disable();
    EXPECT_TRUE(rig->InputLocked);
    rig->Input_Enable();
    EXPECT_FALSE(rig->InputLocked);
    // The probe hands out a reference, so the test can set the timer directly instead of waiting.
    QueltCamRigProbe::TimeSinceLastTouch(*rig) = 1.5f;
    EXPECT_EQ(rig->GetTimeSinceLastInput(), 1.5f);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Time since last Input: 1.5"));
}

TEST_F(Placement, SetUpWarnsWithoutAWheelAndStillWorks) {
    // The second argument builds the rig without the wheel component. Touch tracking is still
    // switched on.
    Build([](Quelt_CamRig&) {}, false);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Mouse wheel not supported, add MouseWheelExtention component to "
                             "CamRig to enable mouse wheel support!"));
    EXPECT_FALSE(QueltCamRigProbe::HasWheel(*rig));
    EXPECT_TRUE(world.input.touchTrackingEnabled());
    // The scroll arrives but has no component to pass it on, so the distance ratio stays at its
    // default of 0.5.
    Frame([](Input& in) { in.FeedScroll({0, 1}); });
    EXPECT_EQ(rig->DistanceLerpTarget, 0.5f);
}

TEST_F(Placement, ARigWithoutCameraWarnsAndStillFliesItsPivot) {
    world.BeginBuild();
    auto* r = world.CreateObject("Lonely")->AddComponent<Quelt_CamRig>();
    r->FoVTarget = 50;
    world.EndBuild();
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning,
        "Quelt_CamRig on 'Lonely' has no camera on its object or below it; it has nothing to place."));
    r->SavedPositions.push_back(Pos("A", {1, 0, 0}, 10, 0.5f, 0.5f, 40));
    r->LoadPosition(0);
    EXPECT_EQ(events.departs, 1);
    Run(3);
    EXPECT_EQ(events.arrivals, 1);
    EXPECT_NEAR(r->object().position().x, 1, 1e-3f);
    EXPECT_NEAR(r->LeftRightActual, 10, 1e-2f);
    // A capture takes the damped field of view, there being no camera to ask.
    r->SaveToPositionList("B");
    ASSERT_EQ(r->SavedPositions.size(), 2u);
    EXPECT_NEAR(r->SavedPositions[1]->FoV, 40, 1e-2f);
    EXPECT_NEAR(r->SavedPositions[1]->MainTargetPos.x, 1, 1e-3f);
    r->TargetPosTarget = {0, 0, 2};
    r->OnSettingsEdited();
    EXPECT_EQ(r->object().position(), Vec3(0, 0, 2));
    r->isSetup = true;
    world.RunGizmoPass();
    EXPECT_TRUE(Gizmo::recorded().empty()); // nothing to draw from
    for (const LogEntry& e : log.Entries())
        EXPECT_NE(e.level, LogLevel::Error) << e.message;
}

} // namespace
} // namespace vt
