#include "engine/math/scalar.hpp"
#include "orbit_fixture.hpp"

namespace vt::test {
namespace {

struct Gestures : OrbitFixture {
    FreeLookCamera* cam = nullptr;
    void SetUp() override {
        Load();
        cam = Cam(0);
    }
};

TEST_F(Gestures, DragsOrbitByPointerSpeedPerScreenWhateverThePixelSize) {
    struct Case {
        int width, height;
        bool mouse;
    } cases[] = {{1000, 500, false}, {2000, 1000, false}, {640, 1136, true}};
    for (const Case& c : cases) {
        world.screenWidth = c.width;
        world.screenHeight = c.height;
        catalogue->ChangeCameraView(1);
        sim.Step();
        catalogue->ChangeCameraView(0); // back to the preset pose
        float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        // Half the width right and a quarter of the height up, over 10 frames, still held.
        Vec2 from{w * 0.25f, h * 0.5f}, to{w * 0.75f, h * 0.75f};
        float y0 = cam->yAxisValue;
        if (c.mouse)
            sim.MouseDrag(0, from, to, 10, false);
        else
            sim.Drag(from, to, 10, false);
        EXPECT_NEAR(cam->xAxisValue, 50, 1e-3) << c.width;
        EXPECT_NEAR(cam->yAxisValue, y0 - 0.125f, 1e-4) << c.width;
        if (c.mouse)
            sim.MouseButton(0, false);
        else
            sim.TouchUp(0);
        sim.Step(60);
    }
}

TEST_F(Gestures, FirstSampleMovesByTheDevicesOwnMovement) {
    sim.TouchDown(0, {100, 250});
    sim.TouchMove(0, {150, 250}); // reported as movement in the touch's first frame
    sim.Step();
    EXPECT_NEAR(cam->xAxisValue, 5, 1e-4);
    EXPECT_TRUE(Router(0)->isFreelooking());
}

// Two quick drags the same way, the second finger down in the frame after the first lifted: each
// turns by its own movement, with no jump back to where the first finger left.
TEST_F(Gestures, AFingerDownRightAfterAnotherLiftedStartsADragOfItsOwn) {
    On<FreeLookInput>(0)->dampingTime = 0; // no fling between the drags
    float x0 = cam->xAxisValue;
    sim.Drag({300, 250}, {500, 250}, 4); // 20 degrees
    sim.Drag({300, 250}, {500, 250}, 4); // and 20 more, starting where the first did
    EXPECT_NEAR(cam->xAxisValue - x0, 40, 1e-3);
}

TEST_F(Gestures, ReleaseFlingsWithTheLastMovingVelocityAndEndsAtOnePercent) {
    FreeLookInput* input = On<FreeLookInput>(0);
    sim.Drag({100, 250}, {200, 250}, 5, false); // 20 px per frame
    sim.Step(3);                                // held still
    EXPECT_NEAR(input->currentVelocity().x, 20.0f / 1000 * 100 * 60, 1e-2);
    float x0 = cam->xAxisValue;
    sim.TouchUp(0);
    sim.Step(); // lifted: one still sample
    sim.Step(); // no touch: reset starts the damping
    EXPECT_TRUE(input->isDamping());
    int frames = 1;
    while (input->isDamping() && frames < 100) {
        sim.Step();
        ++frames;
    }
    // f = (1 - t / 0.5)^2 reaches 0.01 at t = 0.45 s: the 27th late pass at 60 frames per second.
    EXPECT_GE(frames, 27);
    EXPECT_LE(frames, 28);
    EXPECT_EQ(input->currentVelocity(), (Vec2{}));
    // The fling is the integral of f times the velocity: about 0.5 / 3 s worth of it.
    EXPECT_NEAR(cam->xAxisValue - x0, 120 * 0.5f / 3, 1.5f);

    // At 30 frames per second the same 20 px per frame is twice as slow.
    sim.dt = 1.0f / 30;
    sim.Drag({100, 250}, {200, 250}, 5, false);
    EXPECT_NEAR(input->currentVelocity().x, 20.0f / 1000 * 100 * 30, 1e-2);
    sim.TouchUp(0);
    sim.Step(30);
}

TEST_F(Gestures, ZeroDampingExponentKeepsTurning) {
    On<FreeLookInput>(0)->dampingExponent = 0;
    sim.Drag({100, 250}, {200, 250}, 5);
    sim.Step(120);
    EXPECT_TRUE(On<FreeLookInput>(0)->isDamping());
    float x = cam->xAxisValue;
    sim.Step();
    EXPECT_NEAR(cam->xAxisValue - x, 2, 1e-3); // 120 degrees per second, one frame
}

TEST_F(Gestures, AngularLimitPullsBackSoftly) {
    auto* input = On<FreeLookInput>(0);
    input->maxAngle = 120;
    input->OnStart(); // half angle from the new limit
    // 70 degrees right in one sample: 700 px of 1000.
    sim.TouchDown(0, {100, 250});
    sim.TouchMove(0, {800, 250});
    sim.Step();
    // The first apply already pulls one sixth of the 10 degree excess back.
    EXPECT_NEAR(cam->xAxisValue, 70 - 10.0f / 6, 1e-3);
    sim.Step(60); // finger held still: the limit keeps acting on the still samples
    EXPECT_NEAR(cam->xAxisValue, 60, 0.01);
    // A fling outwards from the boundary (about 100 degrees' worth) is held near it while it decays.
    sim.TouchMove(0, {900, 250});
    sim.Step();
    sim.TouchUp(0);
    sim.Step(60);
    EXPECT_FALSE(input->isDamping());
    EXPECT_GT(cam->xAxisValue, 60);
    EXPECT_LT(cam->xAxisValue, 66); // a sixth of the excess each step; the decay leaves a little
    // Unlimited without a limit.
    input->maxAngle = 0;
    sim.TouchDown(0, {100, 250});
    sim.TouchMove(0, {300, 250});
    float x = cam->xAxisValue;
    sim.Step();
    EXPECT_NEAR(cam->xAxisValue, x + 20, 1e-3);
}

TEST_F(Gestures, WheelAndPinchZoomCompoundAndClampPerOrbit) {
    ZoomInput* zoom = On<ZoomInput>(0);
    cam->topOrbit.radius = 8; // original top 8, middle 10
    sim.WheelSteps(1);
    EXPECT_NEAR(zoom->targetRadius(0), 8 * 0.99f, 1e-4);
    EXPECT_NEAR(zoom->targetRadius(1), 10 * 0.99f, 1e-4);
    float reached = cam->orbit(1).radius;
    EXPECT_LT(reached, 10);
    EXPECT_GT(reached, 9.9f);
    sim.WheelSteps(1); // on the pending target, not on the radius reached: a burst adds up
    EXPECT_NEAR(zoom->targetRadius(1), 10 * 0.99f * 0.99f, 1e-4);
    sim.WheelSteps(1000); // k < 0: every target at its lower bound
    EXPECT_FLOAT_EQ(zoom->targetRadius(0), 6);
    EXPECT_FLOAT_EQ(zoom->targetRadius(1), 7.5f);
    sim.WheelSteps(-1000);
    EXPECT_FLOAT_EQ(zoom->targetRadius(0), 10);
    EXPECT_FLOAT_EQ(zoom->targetRadius(1), 12.5f);
    sim.Step(120); // glides and settles
    EXPECT_NEAR(cam->orbit(1).radius, 12.5f, 1e-3);

    // Spreading by a tenth of the diagonal in one frame: k = 0.98.
    float diag = std::sqrt(1000.0f * 1000 + 500 * 500);
    sim.TouchDown(0, {400, 250});
    sim.TouchDown(1, {600, 250});
    sim.Step();
    sim.TouchMove(0, {400 - diag / 20, 250});
    sim.TouchMove(1, {600 + diag / 20, 250});
    float r = cam->orbit(1).radius;
    sim.Step();
    EXPECT_TRUE(Router(0)->isZooming());
    EXPECT_NEAR(zoom->targetRadius(1), r * 0.98f, 1e-3);
    // The rest of the same pinch compounds on the targets, so a long pinch zooms all the way.
    float target = zoom->targetRadius(1);
    for (int i = 1; i <= 10; ++i) {
        sim.TouchMove(0, {400 - diag / 20 - i * 10.0f, 250});
        sim.TouchMove(1, {600 + diag / 20 + i * 10.0f, 250});
        sim.Step();
    }
    EXPECT_LT(zoom->targetRadius(1), target * 0.97f);
    sim.TouchUp(0);
    sim.TouchUp(1);
    sim.Step(200);
    EXPECT_NEAR(cam->orbit(1).radius, zoom->targetRadius(1), 1e-3);
    // A new pinch starts again from the radius on the camera.
    sim.TouchDown(0, {400, 250});
    sim.TouchDown(1, {600, 250});
    sim.Step();
    sim.TouchMove(0, {400 - diag / 20, 250});
    sim.TouchMove(1, {600 + diag / 20, 250});
    r = cam->orbit(1).radius;
    sim.Step();
    EXPECT_NEAR(zoom->targetRadius(1), std::max(r * 0.98f, 7.5f), 1e-3);
}

// A pinch keeps what it asked for across frames in which the fingers rest, and one held finger
// with the other moving away zooms as well: each case zooms view 0 or 1, both from radius 10.
TEST_F(Gestures, PinchKeepsItsPendingZoomAcrossRestingFramesAndWorksWithOneFingerHeld) {
    struct Case {
        const char* what;
        int view;
        bool restMidway, holdFinger0;
    } cases[] = {{"both moving, no rest", 0, false, false},
                 {"both moving, a resting frame midway", 1, true, false},
                 {"finger 0 held", 2, false, true}};
    float settled[3] = {};
    for (const Case& c : cases) {
        catalogue->ChangeCameraView(c.view);
        sim.Step();
        sim.TouchDown(0, {400, 250});
        sim.TouchDown(1, {600, 250});
        sim.Step();
        for (int i = 1; i <= 10; ++i) {
            // The held finger leaves the spread to the other: the same distance per frame.
            float left = c.holdFinger0 ? 400 : 400 - i * 10.0f,
                  right = c.holdFinger0 ? 600 + i * 20.0f : 600 + i * 10.0f;
            sim.TouchMove(0, {left, 250});
            sim.TouchMove(1, {right, 250});
            sim.Step();
            EXPECT_TRUE(Router(c.view)->isZooming()) << c.what << " frame " << i;
            if (c.restMidway && i == 5) sim.Step(); // both fingers still for a frame
        }
        sim.TouchUp(0);
        sim.TouchUp(1);
        sim.Step(200);
        settled[c.view] = Cam(c.view)->orbit(1).radius;
        EXPECT_LT(settled[c.view], 9.8f) << c.what;
    }
    EXPECT_NEAR(settled[1], settled[0], 1e-3);
    EXPECT_NEAR(settled[2], settled[0], 1e-3);
}

TEST_F(Gestures, PansMoveTheLensShiftAndGlideBack) {
    PanInput* pan = On<PanInput>(0);
    pan->panSpeed = {1, 1};
    // Right by 10 and 30 pixels: 20 pixels' worth.
    sim.TouchDown(0, {100, 100});
    sim.TouchDown(1, {300, 100});
    sim.Step();
    sim.TouchMove(0, {110, 100});
    sim.TouchMove(1, {330, 100});
    sim.Step();
    EXPECT_TRUE(Router(0)->isPanning());
    EXPECT_NEAR(cam->lens.lensShift.x, 0.02f, 1e-6);
    sim.TouchUp(0);
    sim.TouchUp(1);
    sim.Step(); // lifted, both still: reset starts the return
    EXPECT_TRUE(pan->isReturning());
    // 0.2 s at 60 frames per second, eased: the first step is the start value.
    EXPECT_NEAR(cam->lens.lensShift.x, 0.02f, 1e-6);
    sim.Step(3); // a quarter of the way in time, where eased and linear differ
    EXPECT_NEAR(cam->lens.lensShift.x, 0.02f * (1 - SmoothStep01(3.0f / 12)), 1e-5);
    sim.Step(9);
    EXPECT_FALSE(pan->isReturning());
    EXPECT_EQ(cam->lens.lensShift, (Vec2{0, 0}));
    // At rest the late pass writes the pan offset over whatever else set the live lens.
    cam->lens.lensShift = {0.3f, 0};
    Cam(1)->lens.lensShift = {0.3f, 0};
    sim.Step();
    EXPECT_EQ(cam->lens.lensShift, (Vec2{0, 0}));
    EXPECT_EQ(Cam(1)->lens.lensShift, (Vec2{0.3f, 0})); // not live: left alone
    Cam(1)->lens.lensShift = {};

    // A right-button pan starts with the device's own movement; panning again mid-return freezes it.
    sim.MouseMove({500, 250});
    sim.Step();
    sim.MouseButton(1, true);
    sim.MouseMove({600, 250});
    sim.Step();
    EXPECT_NEAR(cam->lens.lensShift.x, 0.1f, 1e-6);
    sim.MouseButton(1, false);
    sim.Step(4);
    Vec2 mid = cam->lens.lensShift;
    EXPECT_LT(mid.x, 0.1f);
    EXPECT_GT(mid.x, 0);
    sim.MouseButton(1, true);
    sim.Step(5);
    EXPECT_EQ(cam->lens.lensShift, mid);
    sim.MouseButton(1, false);
    sim.Step(14);
    EXPECT_EQ(cam->lens.lensShift, (Vec2{0, 0}));
}

TEST_F(Gestures, ZeroReturnDurationLandsAtOnce) {
    On<PanInput>(0)->panResetDuration = 0;
    sim.MouseDrag(1, {500, 250}, {600, 250}, 2);
    sim.Step();
    EXPECT_EQ(cam->lens.lensShift, (Vec2{0, 0}));
}

TEST_F(Gestures, RoutingTable) {
    auto* router = Router(0);
    // Three fingers end a drag: the damping starts.
    sim.Drag({100, 250}, {200, 250}, 3, false, 0);
    EXPECT_TRUE(router->isFreelooking());
    sim.TouchDown(1, {500, 250});
    sim.TouchDown(2, {600, 250});
    sim.Step();
    EXPECT_FALSE(router->isFreelooking());
    EXPECT_TRUE(On<FreeLookInput>(0)->isDamping());
    sim.TouchUp(0);
    sim.TouchUp(1);
    sim.TouchUp(2);
    sim.Step(60);

    struct Case {
        const char* what;
        Vec2 d0, d1;
        bool pan, zoom;
    } cases[] = {
        {"same way", {10, 0}, {12, 1}, true, false},
        {"apart", {-10, 0}, {10, 0}, false, true},
        {"right angles", {10, 0}, {0, 10}, false, false},
        {"cosine 0.81: the same way", {10, 0}, {8.1f, 5.8643f}, true, false},
        {"cosine 0.79: neither", {10, 0}, {7.9f, 6.1312f}, false, false},
        {"cosine -0.81: apart", {-10, 0}, {8.1f, 5.8643f}, false, true},
        {"cosine -0.79: neither", {-10, 0}, {7.9f, 6.1312f}, false, false},
        {"one finger held, the other towards it", {10, 0}, {0, 0}, false, true},
        {"one finger held, the other sideways", {0, 0}, {0, 10}, false, false},
        {"one finger held, the other at cosine 0.81 towards it", {-8.1f, 5.8643f}, {0, 0}, false, true},
        {"one finger held, the other at cosine 0.79: neither", {-7.9f, 6.1312f}, {0, 0}, false, false}};
    for (const Case& c : cases) {
        sim.TouchDown(0, {300, 250});
        sim.TouchDown(1, {700, 250});
        sim.Step();
        sim.TouchMove(0, Vec2{300, 250} + c.d0);
        sim.TouchMove(1, Vec2{700, 250} + c.d1);
        sim.Step();
        EXPECT_EQ(router->isPanning(), c.pan) << c.what;
        EXPECT_EQ(router->isZooming(), c.zoom) << c.what;
        EXPECT_FALSE(router->isFreelooking()) << c.what;
        sim.TouchUp(0);
        sim.TouchUp(1);
        sim.Step(30);
    }

    // Wheel while the left button is held zooms; both buttons pan.
    sim.MouseMove({500, 250});
    sim.MouseButton(0, true);
    sim.Wheel(1);
    sim.Step();
    EXPECT_TRUE(router->isZooming());
    sim.MouseButton(1, true);
    sim.Step();
    EXPECT_TRUE(router->isPanning());
    sim.MouseButton(1, false);
    sim.Step();
    EXPECT_TRUE(router->isFreelooking());

    // A touch over the UI ends the gesture even with a button held.
    world.eventSystem.AddQuery([](Vec2 p) { return p.x < 50; });
    sim.TouchDown(0, {10, 10});
    sim.Step();
    EXPECT_FALSE(router->isFreelooking() || router->isPanning() || router->isZooming());
    sim.TouchUp(0);
    sim.MouseButton(0, false);
    sim.Step();
}

TEST_F(Gestures, TakeoverEndsTheInterruptedGesture) {
    // A drag that turns into a pinch, then back to the remaining finger: no jump to the other
    // finger's position, and the drag's fling started when the pinch took over.
    sim.Drag({100, 250}, {150, 250}, 5, false, 0);
    float x = cam->xAxisValue;
    sim.TouchDown(1, {900, 250});
    sim.Step();
    sim.TouchMove(0, {140, 250});
    sim.TouchMove(1, {910, 250});
    sim.Step();
    EXPECT_TRUE(Router(0)->isZooming());
    EXPECT_TRUE(On<FreeLookInput>(0)->isDamping());
    sim.Step(60);
    x = cam->xAxisValue;
    sim.TouchUp(0);
    sim.Step(); // finger 1 alone, still
    sim.Step();
    EXPECT_TRUE(Router(0)->isFreelooking());
    EXPECT_NEAR(cam->xAxisValue, x, 1e-4);
}

TEST_F(Gestures, ARightButtonPanTakingOverAMouseDragEndsItAndTheDragThatTakesBackEndsThePan) {
    PanInput* pan = On<PanInput>(0);
    // Left drag 100 px right, then the right button too and 200 px more: a pan.
    sim.MouseDrag(0, {100, 250}, {200, 250}, 5, false);
    sim.MouseButton(1, true);
    for (int i = 1; i <= 5; ++i) {
        sim.MouseMove({200 + 40.0f * static_cast<float>(i), 250});
        sim.Step();
    }
    EXPECT_TRUE(Router(0)->isPanning());
    EXPECT_TRUE(On<FreeLookInput>(0)->isDamping()); // the drag's fling started
    sim.Step(40);                                   // the fling ends; the pan holds its shift
    Vec2 shifted = cam->lens.lensShift;
    EXPECT_GT(shifted.x, 0.1f);
    // Releasing the right button hands back to the left: the drag restarts where the pointer is
    // (the drag left open would jump by the pan's 200 px) and the pan glides home.
    float x = cam->xAxisValue;
    sim.MouseButton(1, false);
    sim.Step();
    EXPECT_TRUE(Router(0)->isFreelooking());
    EXPECT_NEAR(cam->xAxisValue, x, 1e-3);
    EXPECT_TRUE(pan->isReturning());
    sim.Step(60);
    EXPECT_EQ(cam->lens.lensShift, (Vec2{0, 0}));
    sim.MouseButton(0, false);
    sim.Step();
}

TEST_F(Gestures, RouterOfAViewThatIsNotLiveIgnoresInput) {
    sim.Drag({100, 250}, {200, 250}, 3, false);
    catalogue->ChangeCameraView(1);
    float x0 = Cam(0)->xAxisValue, x1 = Cam(1)->xAxisValue;
    sim.TouchMove(0, {400, 250});
    sim.Step();
    EXPECT_FLOAT_EQ(Cam(0)->xAxisValue, x0);
    EXPECT_TRUE(Router(0)->isFreelooking()); // keeps its flags while not live
    EXPECT_TRUE(Router(1)->isFreelooking());
    EXPECT_NE(Cam(1)->xAxisValue, x1); // the live one took the sample
}

TEST_F(Gestures, AMouseThatGoesAwayEndsItsGesture) {
    // A drag: its fling starts. A pan: its return starts.
    sim.MouseDrag(0, {100, 250}, {200, 250}, 5, false);
    world.input.SetMousePresent(false);
    sim.Step();
    EXPECT_FALSE(Router(0)->isFreelooking());
    EXPECT_TRUE(On<FreeLookInput>(0)->isDamping());
    world.input.SetMousePresent(true);
    sim.MouseButton(0, false);
    sim.Step(60);
    sim.MouseDrag(1, {100, 250}, {200, 250}, 5, false);
    EXPECT_TRUE(Router(0)->isPanning());
    world.input.SetMousePresent(false);
    sim.Step();
    EXPECT_FALSE(Router(0)->isPanning());
    EXPECT_TRUE(On<PanInput>(0)->isReturning());
    sim.Step(3); // nothing left to end
    EXPECT_FALSE(Router(0)->isFreelooking() || Router(0)->isPanning() || Router(0)->isZooming());
}

} // namespace
} // namespace vt::test
