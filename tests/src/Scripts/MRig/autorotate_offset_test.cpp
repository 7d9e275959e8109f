#include "orbit_fixture.hpp"

namespace vt::test {
namespace {

struct AutoRotate : OrbitFixture {
    LogCapture log;
    void SetUp() override { Load(OrbitScene({{"autorotate", true}, {"autoRotateDelay", 5}})); }
};

TEST_F(AutoRotate, StartsAfterTheDelayFromTheLastInputAndReturnsToTheSavedView) {
    sim.Step(600); // no input yet: no countdown
    EXPECT_FALSE(catalogue->isAutoRotating());
    catalogue->ChangeCameraView("Side");
    sim.KeyDown(Key::Space); // any device's event
    sim.Step();
    sim.Step(5 * 60 - 2);
    EXPECT_FALSE(catalogue->isAutoRotating());
    sim.Step(2);
    EXPECT_TRUE(catalogue->isAutoRotating());
    EXPECT_EQ(log.Count("Auto-rotate started."), 1);
    StateDrivenCamera* sdc = catalogue->stateDrivenCameraComponent();
    EXPECT_EQ(sdc->LiveChild(), Cam(0));

    // Ramp up over 2 s to autoRotateSpeed 1 degree per second, then steady.
    OrbitCamera* orbit = catalogue->orbitCamera();
    sim.Step(120);
    EXPECT_FLOAT_EQ(orbit->currentSpeed(), 1);
    float x = Cam(0)->xAxisValue;
    // Each ramp step adds its frame before it sets the speed: sum over k = 1..120 of k / 120 / 60
    // during the ramp, then two steady frames.
    EXPECT_NEAR(x, 121.0f / 120 + 2.0f / 60, 2e-3f);
    sim.Step(60);
    EXPECT_NEAR(Cam(0)->xAxisValue - x, 1, 1e-3);

    // Input: stopped, back to Side in the same call, countdown again.
    sim.MouseMove({10, 10});
    EXPECT_FALSE(catalogue->isAutoRotating());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Auto-rotate stopped."));
    EXPECT_EQ(sdc->LiveChild(), Cam(1));
    EXPECT_FALSE(orbit->isRotating());
    sim.Step(5 * 60 + 2);
    EXPECT_TRUE(catalogue->isAutoRotating());
    EXPECT_EQ(log.Count("Auto-rotate started."), 2);
}

// Every device's events count as activity, each on its own: a touch starts the first countdown,
// and any event during auto-rotation stops it.
TEST_F(AutoRotate, EveryDevicesEventsCountAsActivity) {
    struct Case {
        const char* device;
        void (*act)(SimInput&);
    } cases[] = {{"a touch",
                  [](SimInput& s) {
                      s.TouchDown(0, {300, 200});
                  }},
                 {"a finger moving",
                  [](SimInput& s) {
                      s.TouchMove(0, {320, 200});
                  }},
                 {"a finger lifted", [](SimInput& s) { s.TouchUp(0); }},
                 {"the mouse moving",
                  [](SimInput& s) {
                      s.MouseMove({10, 10});
                  }},
                 {"a mouse button", [](SimInput& s) { s.MouseButton(0, true); }},
                 {"the wheel", [](SimInput& s) { s.Wheel(1); }},
                 {"a key", [](SimInput& s) { s.KeyDown(Key::Space); }}};
    cases[0].act(sim); // nothing counted before: a touch starts the first countdown
    sim.Step(5 * 60 + 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        ASSERT_TRUE(catalogue->isAutoRotating());
        c.act(sim);
        EXPECT_FALSE(catalogue->isAutoRotating());
        sim.Step(5 * 60 + 2);
    }
}

TEST_F(AutoRotate, FromTheFirstViewItCoastsDownWhereItIs) {
    sim.KeyDown(Key::Space);
    sim.Step(5 * 60 + 130);
    ASSERT_TRUE(catalogue->isAutoRotating());
    float x = Cam(0)->xAxisValue;
    sim.KeyUp(Key::Space);
    sim.Step(150);
    float coasted = Cam(0)->xAxisValue - x;
    EXPECT_NEAR(coasted, 1, 0.05f); // a 2 s linear ramp down from 1 degree per second
    EXPECT_FLOAT_EQ(catalogue->orbitCamera()->currentSpeed(), 0);
}

TEST_F(AutoRotate, TimeScaleZeroFreezesTheCountdownAndDisablingUnsubscribes) {
    world.time.timeScale = 0;
    sim.KeyDown(Key::Space);
    sim.Step(1000);
    EXPECT_FALSE(catalogue->isAutoRotating());
    world.time.timeScale = 1;
    catalogue->SetEnabled(false);
    sim.Step(600);
    catalogue->SetEnabled(true);
    sim.KeyUp(Key::Space);
    sim.Step(600);
    EXPECT_FALSE(catalogue->isAutoRotating());
}

TEST(OrbitCameraChecks, ReportsMissingCameraAndTargets) {
    World world;
    LogCapture log;
    world.CreateObject("Bare")->AddComponent<OrbitCamera>();
    world.CreateObject("NoTargets")->AddComponent<FreeLookCamera>()->object().AddComponent<OrbitCamera>();
    world.Step(0.016f);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "OrbitCamera on 'Bare': no free-look camera component found on this object."));
    EXPECT_TRUE(log.Contains(
        LogLevel::Error,
        "OrbitCamera on 'NoTargets': the free-look camera needs both a look-at and a follow target."));
}

using Offset = OrbitFixture;

TEST_F(Offset, AnimatesEveryViewAndMovesThePanRestValue) {
    Load(OrbitScene({}, {{"focalShift", {0, 0.1}}, {"focalShiftOffset", {-0.2, 0}}}));
    catalogue->ChangeCameraView("Side"); // Front is not live: it shows the animation at once
    sim.Step();
    catalogue->ActivateOffset(true);
    EXPECT_TRUE(catalogue->isOffsetActive());
    EXPECT_EQ(On<PanInput>(0)->originalFocalShift, (Vec2{-0.2f, 0.1f}));
    sim.Step(3); // a quarter of 0.2 s: 3t^2 - 2t^3 = 0.15625 of the way, not a linear 0.25
    EXPECT_NEAR(Cam(0)->lens.lensShift.x, -0.2f * 0.15625f, 1e-4);
    sim.Step(3);
    // Off half-way: back from where it got to.
    Vec2 half = Cam(0)->lens.lensShift;
    catalogue->ActivateOffset(false);
    EXPECT_EQ(On<PanInput>(0)->originalFocalShift, (Vec2{0, 0.1f}));
    EXPECT_NEAR(Cam(0)->lens.lensShift.x, half.x, 1e-5); // the first step writes the start
    sim.Step(13);
    EXPECT_EQ(Cam(0)->lens.lensShift, (Vec2{0, 0.1f}));

    // On the live camera the offset shows as soon as it is switched, and a pan return ends there.
    catalogue->ChangeCameraView("Front");
    sim.Step();
    catalogue->ActivateOffset(true);
    sim.Step(6);
    EXPECT_NEAR(Cam(0)->lens.lensShift.x, -0.1f, 0.02f);
    sim.Step(7);
    EXPECT_EQ(Cam(0)->lens.lensShift, (Vec2{-0.2f, 0.1f}));
    sim.MouseDrag(1, {500, 250}, {510, 250}, 2);
    sim.Step(20);
    EXPECT_EQ(Cam(0)->lens.lensShift, (Vec2{-0.2f, 0.1f}));
}

TEST_F(Offset, ZeroLerpTimeLandsInTheFirstStepAndNoViewsStillSwitchesTheFlag) {
    Load();
    On<FocalShiftOffsetInput>(1)->lerpTime = 0;
    On<FocalShiftOffsetInput>(1)->focalShiftOffset = {0.5f, 0};
    catalogue->ActivateOffset(true);
    EXPECT_EQ(Cam(1)->lens.lensShift, (Vec2{0.5f, 0}));

    World other;
    auto* empty = other.CreateObject("C")->AddComponent<CameraController>();
    empty->ActivateOffset(true);
    EXPECT_TRUE(empty->isOffsetActive());
}

} // namespace
} // namespace vt::test
