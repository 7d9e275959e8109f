#include "engine/debug/debug_draw.hpp"
#include "orbit_fixture.hpp"

namespace vt::test {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

using Catalogue = OrbitFixture;

TEST_F(Catalogue, BuildsOneViewCameraPerViewFromItsDefinition) {
    Load(OrbitScene({}, {{"angularLimit", 120},
                         {"focalLength", 40},
                         {"focalShift", {0, 0.1}},
                         {"focalShiftOffset", {-0.2, 0}}}));
    ASSERT_EQ(catalogue->cameraViews().size(), 3u);
    EXPECT_EQ(CameraController::Instance(), catalogue);
    const char* names[] = {"Front", "Side", "Top"};
    const char* targets[] = {"Target_Front", "Target_SideView", "Target_Top"};
    for (int i = 0; i < 3; ++i) {
        FreeLookCamera* cam = Cam(i);
        EXPECT_EQ(cam->object().name, names[i]);
        EXPECT_EQ(cam->object().parent()->name, "Rig");
        ASSERT_TRUE(cam->lookAt);
        EXPECT_EQ(cam->lookAt.get(), cam->follow.get());
        EXPECT_EQ(cam->lookAt->name, targets[i]);
        ExpectNear(cam->lookAt->position(), {0, 0, 0});
        EXPECT_FLOAT_EQ(cam->topOrbit.radius, 8);
        EXPECT_FLOAT_EQ(cam->bottomOrbit.height, -6);
    }
    EXPECT_FLOAT_EQ(Cam(0)->lens.fieldOfView, 40);
    EXPECT_FLOAT_EQ(Cam(1)->lens.fieldOfView, 60); // a view that names no focal length
    EXPECT_EQ(Cam(0)->lens.lensShift, (Vec2{0, 0.1f}));
    EXPECT_EQ(On<FocalShiftOffsetInput>(0)->focalShiftOffset, (Vec2{-0.2f, 0}));
    EXPECT_FLOAT_EQ(On<FreeLookInput>(0)->maxAngle, 120);
    EXPECT_FLOAT_EQ(On<FreeLookInput>(1)->maxAngle, 0);
    // Forced into its pose: the axes give that pose back, and start-up took the view's heading.
    EXPECT_NEAR(Cam(1)->xAxisValue, -90, 1e-3);
    EXPECT_NEAR(On<FreeLookInput>(1)->origAngle(), -90, 1e-3);
    EXPECT_NEAR(Cam(2)->yAxisValue, 1, 1e-4); // on the top orbit
    ExpectNear(Cam(2)->object().position(), {0, 6, -8});
    // The first state is live and the main camera shows it.
    EXPECT_EQ(catalogue->stateDrivenCameraComponent()->LiveChild(), Cam(0));
    ExpectNear(Main()->object().position(), {0, 0, -10});
    EXPECT_FLOAT_EQ(Main()->fieldOfView, 40);
    EXPECT_NE(Cam(0)->GetComponent<OrbitCamera>(), nullptr);
    EXPECT_FLOAT_EQ(Cam(0)->GetComponent<OrbitCamera>()->maxRotationSpeed, 1);
}

TEST_F(Catalogue, TheStateDrivenCameraKeepsItsInstructionsAndRestartsAfterTheViewsJoin) {
    Json scene = OrbitScene();
    Json& rig = scene["objects"][2];
    ASSERT_EQ(rig["name"], "Rig");
    rig["components"][0]["settings"]["instructions"] = {{{"fullHash", 12345}, {"minDuration", 3}}};
    Load(scene);
    StateDrivenCamera* sdc = catalogue->stateDrivenCameraComponent();
    ASSERT_EQ(sdc->instructions.size(), 4u);
    EXPECT_EQ(sdc->instructions[0].fullHash, 12345);
    EXPECT_EQ(sdc->instructions[0].minDuration, 3);
    EXPECT_EQ(sdc->instructions[1].camera.get(), Cam(0));
    // Disabled and enabled again once its children are there: it starts over with them.
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(sdc->enableSerial(), Cam(i)->enableSerial()) << i;
}

TEST_F(Catalogue, SwitchesByNameAndIndex) {
    Load();
    StateDrivenCamera* sdc = catalogue->stateDrivenCameraComponent();
    // The cases build on each other: after a refused request, live is still the index of the last
    // accepted one. Names are case-sensitive and indices run from 0 to 2.
    struct Case {
        Json arg;
        bool result;
        int live;
    } cases[] = {{"Side", true, 1}, {"side", false, 1}, {"Nope", false, 1}, {2, true, 2},
                 {3, false, 2},     {-1, false, 2},     {0, true, 0}};
    for (const Case& c : cases) {
        bool r = c.arg.is_string() ? catalogue->ChangeCameraView(c.arg.get<std::string>())
                                   : catalogue->ChangeCameraView(c.arg.get<int>());
        EXPECT_EQ(r, c.result) << c.arg;
        sim.Step();
        EXPECT_EQ(sdc->LiveChild(), Cam(c.live)) << c.arg;
    }
    // The wired operation takes either form.
    const OperationInfo* op = Registry::Instance().FindOperation("CameraController", "ChangeCameraView");
    ASSERT_NE(op, nullptr);
    Json side = "Side";
    // No step follows before the check, so the live child has to change within the call itself.
    op->Invoke(*catalogue, &side);
    EXPECT_EQ(sdc->LiveChild(), Cam(1));
    Json two = 2;
    op->Invoke(*catalogue, &two);
    EXPECT_EQ(sdc->LiveChild(), Cam(2));
}

TEST_F(Catalogue, SwitchingStartsFromThePresetPoseExceptForTheLiveView) {
    Load();
    Cam(0)->xAxisValue = 30;
    catalogue->ChangeCameraView("Front"); // live: untouched
    EXPECT_FLOAT_EQ(Cam(0)->xAxisValue, 30);
    catalogue->ChangeCameraView("Side");
    // Front is no longer live here, so switching back to it discards this angle and restores its
    // preset heading of 0.
    Cam(0)->xAxisValue = 50;
    Cam(0)->orbit(1).radius = 9; // zoom is kept across switches
    catalogue->ChangeCameraView("Front");
    EXPECT_NEAR(Cam(0)->xAxisValue, 0, 1e-3);
    EXPECT_FLOAT_EQ(Cam(0)->orbit(1).radius, 9);
}

TEST_F(Catalogue, DuplicateNamesReachTheFirstAndATargetDistanceOfZeroSitsOnTheView) {
    // Renaming Front gives views 0 and 1 the same viewName, so a lookup by name has two
    // candidates.
    Json scene = OrbitScene({}, {{"viewName", "Side"}, {"targetDistance", 0}});
    Load(scene);
    EXPECT_EQ(Cam(0)->object().name, "Side");
    ExpectNear(Cam(0)->lookAt->position(), {0, 0, -10});
    // Moves away from view 0 first; it is live after loading, and the switch by name would
    // otherwise prove nothing.
    catalogue->ChangeCameraView(2);
    EXPECT_TRUE(catalogue->ChangeCameraView("Side"));
    EXPECT_EQ(catalogue->stateDrivenCameraComponent()->LiveChild(), Cam(0));
}

TEST_F(Catalogue, MissingSceneDataIsReportedNotFatal) {
    LogCapture log;
    RegisterAllComponents();
    // The null replaces the "Rig" reference. The test loads the scene itself, so the fixture's
    // catalogue pointer stays null and the controller is looked up below.
    Json scene = OrbitScene({{"stateDrivenCamera", nullptr}});
    ASSERT_TRUE(LoadSceneJson(world, scene, "orbit_test.json", true));
    sim.Step(3);
    EXPECT_TRUE(log.Contains(
        LogLevel::Error, "CameraController on 'Catalogue': stateDrivenCamera is not set; no views built."));
    auto* c = world.FindFirst<CameraController>();
    // With no views built, both overloads must refuse the request, even for index 0, which is
    // otherwise valid.
    EXPECT_FALSE(c->ChangeCameraView(0));
    EXPECT_FALSE(c->ChangeCameraView("Front"));
}

TEST(CalculateRigs, PutsTheOrbitsOnTheTargetSphere) {
    World world;
    auto* v = world.CreateObject("V")->AddComponent<MView>();
    v->targetDistance = 10;
    // The argument is the orbit height as a fraction of the target distance: 10 * 0.6 = 6, and the
    // radius follows as sqrt(100 - 36) = 8. The bottom orbit mirrors the top one.
    v->CalculateRigs(0.6f);
    EXPECT_FLOAT_EQ(v->topRig.height, 6);
    EXPECT_FLOAT_EQ(v->topRig.radius, 8);
    EXPECT_FLOAT_EQ(v->middleRig.radius, 10);
    EXPECT_FLOAT_EQ(v->bottomRig.height, -6);
    v->CalculateRigs(1.5f); // past the pole: radius 0, not NaN
    EXPECT_FLOAT_EQ(v->topRig.radius, 0);
    // Manual rigs are left alone by the calculation, so the height stays at 10 * 1.5 = 15 from the
    // call before instead of becoming 2.
    v->manualRigs = true;
    v->CalculateRigs(0.2f);
    EXPECT_FLOAT_EQ(v->topRig.height, 15);
}

TEST_F(Catalogue, DebugPanelListsViewsAndSwitchesThem) {
    Load(OrbitScene({{"drawDebugUi", true}}));
    ScriptedDebugBackend backend;
    DebugDraw::Install(world).SetBackend(&backend);
    sim.Step();
    const auto& calls = backend.lastCalls();
    // One button per view in catalogue order, then the offset toggle. The indexing below relies on
    // all four being there.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].text, "Front");
    EXPECT_EQ(calls[1].text, "Side");
    EXPECT_EQ(calls[2].text, "Top");
    EXPECT_EQ(calls[0].style.fontSize, 20);
    EXPECT_EQ(calls[1].rect.width, 300);
    EXPECT_EQ(calls[1].rect.height, 50);
    EXPECT_EQ(calls[3].text, "Activate Offset");
    EXPECT_EQ(calls[3].style.textColor, Color::Black());
    EXPECT_FALSE(calls[3].on);

    // A scripted click or toggle takes effect when the panel is drawn again, so each one needs a
    // step before its result is checked.
    backend.ClickButton("Top");
    sim.Step();
    EXPECT_EQ(catalogue->stateDrivenCameraComponent()->LiveChild(), Cam(2));
    backend.FlipToggle("Activate Offset");
    sim.Step();
    EXPECT_TRUE(catalogue->isOffsetActive());
    catalogue->ActivateOffset(false); // from elsewhere: the toggle follows
    sim.Step();
    EXPECT_FALSE(backend.FindLast(DebugCallKind::Toggle, "Activate Offset")->on);
}

} // namespace
} // namespace vt::test
