#include <filesystem>
#include <optional>

#include "engine/debug/debug_draw.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "orbit_fixture.hpp"
#include "support/allocation_counter.hpp"
#include "support/scene_strings.hpp"
#include "support/screen_ui.hpp"

namespace vt::test {
namespace {

std::string ShowroomPath() {
    return (std::filesystem::path(VT_SCENES_DIR) / "orbit_showroom.json").lexically_normal().string();
}

// The showroom loaded with its string tables on a screen of a size, as a run starts it.
struct OpenShowroom {
    bool registered = (RegisterAllComponents(), true);
    World world;
    testing::SceneStrings strings;
    bool loaded = false;
    OpenShowroom(int width, int height) {
        world.screenWidth = width;
        world.screenHeight = height;
        loaded = LoadSceneFromFile(world, ShowroomPath(), true);
    }
};

TEST(ShowroomScene, LoadsAndRunsWithGesturesViewSwitchesAndAutoRotation) {
    RegisterAllComponents();
    World world;
    world.screenWidth = 1280;
    world.screenHeight = 720;
    ScriptedDebugBackend backend;
    DebugDraw::Install(world).SetBackend(&backend);
    LogCapture log;
    testing::SceneStrings strings;
    std::string error;
    ASSERT_TRUE(LoadSceneFromFile(world, ShowroomPath(), true, &error)) << error;
    SimInput sim(world);
    sim.Step(10);
    auto* catalogue = CameraController::Instance();
    ASSERT_NE(catalogue, nullptr);
    ASSERT_EQ(catalogue->cameraViews().size(), 4u);
    Vec3 front = Camera::main()->object().position();
    EXPECT_NEAR(front.z, -2.314f, 1e-2);

    // Each gesture on the product does what a person expects of it.
    FreeLookCamera* view = catalogue->cameraViews()[0].get();
    float heading = view->xAxisValue;
    sim.Drag({640, 200}, {900, 260}, 20); // orbit: 260 px right turns the heading up
    EXPECT_GT(view->xAxisValue - heading, 10);
    sim.Step(60);
    float radius = view->orbit(1).radius;
    sim.Pinch({640, 360}, 200, 320, 15); // spread: closer
    sim.Step(60);
    EXPECT_LT(view->orbit(1).radius, radius * 0.97f);
    radius = view->orbit(1).radius;
    sim.input().SetMousePresent(true);
    sim.MouseMove({640, 360});
    sim.WheelSteps(-2, 5); // wheel towards the user: farther
    sim.Step(60);
    EXPECT_GT(view->orbit(1).radius, radius * 1.03f);
    sim.TwoFingerPan({600, 300}, {700, 300}, {80, 40}, 10, false); // pan: the framing slides
    EXPECT_GT(view->lens.lensShift.Length(), 0.01f);
    sim.TouchUp(0);
    sim.TouchUp(1);
    sim.Step(90); // and glides back
    EXPECT_LT(view->lens.lensShift.Length(), 1e-4f);
    ASSERT_TRUE(testing::TapControl(sim, "Canvas/ViewBar/View_Detail"));
    sim.Step(90); // blend of 1 s
    EXPECT_EQ(catalogue->stateDrivenCameraComponent()->LiveChild(), catalogue->cameraViews()[3].get());
    ASSERT_TRUE(testing::TapControl(sim, "Canvas/ViewBar/Offset", testing::Pointer::Mouse));
    sim.Step(30);
    EXPECT_TRUE(catalogue->isOffsetActive());
    sim.Step(15 * 60); // a reader keeps the view for a while
    EXPECT_FALSE(catalogue->isAutoRotating());
    sim.Step(6 * 60); // then, idle for 20 s: auto-rotation on the first view
    EXPECT_TRUE(catalogue->isAutoRotating());
    sim.MouseMove({10, 10});
    sim.Step(30);
    EXPECT_FALSE(catalogue->isAutoRotating());
    EXPECT_GE(world.time.frameCount, 300);

    for (const LogEntry& e : log.Entries())
        EXPECT_EQ(e.level, LogLevel::Info) << e.message;
    EXPECT_EQ(log.Count("Auto-rotate started."), 1);
    EXPECT_EQ(log.Count("Auto-rotate stopped."), 1);
    Vec3 p = Camera::main()->object().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

// A comfortable spread of two fingers on a phone, 100 to 300 px apart, zooms in through about
// half of the zoom range (in scale: from the view's radius most of the way to the closest).
TEST(ShowroomScene, APhonePinchReachesAboutHalfTheZoomRange) {
    OpenShowroom showroom(390, 844);
    ASSERT_TRUE(showroom.loaded);
    World& world = showroom.world;
    SimInput sim(world);
    sim.Step(10);
    FreeLookCamera* view = CameraController::Instance()->cameraViews()[0].get();
    float start = view->orbit(1).radius;
    sim.Pinch({195, 422}, 100, 300, 30);
    sim.Step(120);
    float ratio = view->orbit(1).radius / start;
    // The range is 0.6 to 1.4 of the radius: half of it in scale is x0.655.
    EXPECT_GT(ratio, 0.62f);
    EXPECT_LT(ratio, 0.70f);
}

// A view change swings the camera around the product: through the whole blend from Front to Side
// and back the camera stays as far from the product as the two views are, and keeps it in the
// middle of the picture.
TEST(ShowroomScene, AViewChangeSwingsAroundTheProduct) {
    OpenShowroom showroom(1280, 720);
    ASSERT_TRUE(showroom.loaded);
    World& world = showroom.world;
    SimInput sim(world);
    sim.Step(10);
    auto* catalogue = CameraController::Instance();
    SceneObject* product = catalogue->cameraViews()[0]->lookAt.get();
    ASSERT_NE(product, nullptr);
    Camera* cam = Camera::main();
    auto distance = [&] { return (cam->object().position() - product->position()).Length(); };
    for (const char* button : {"Canvas/ViewBar/View_Side", "Canvas/ViewBar/View_Front"}) {
        float from = distance();
        ASSERT_TRUE(testing::TapControl(sim, button, testing::Pointer::Mouse));
        float nearest = 1e9f, farthest = 0, offCentre = 0;
        for (int i = 0; i < 70; ++i) {
            sim.Step();
            nearest = std::min(nearest, distance());
            farthest = std::max(farthest, distance());
            Vec3 c = cam->WorldToScreenPoint(product->position());
            offCentre = std::max(offCentre, std::fabs(c.x - 640));
        }
        float to = distance();
        EXPECT_GT(nearest, std::min(from, to) * 0.99f) << button;
        EXPECT_LT(farthest, std::max(from, to) * 1.01f) << button;
        EXPECT_LT(offCentre, 20) << button;
    }
}

// The view bar shows which view is on screen (its button lit as a switched-on toggle is), names
// the quality row, and words the offset for a shopper in every language.
TEST(ShowroomScene, TheViewBarShowsTheViewAndSaysWhatItsControlsDo) {
    OpenShowroom showroom(1280, 720);
    ASSERT_TRUE(showroom.loaded);
    World& world = showroom.world;
    SimInput sim(world);
    sim.Step(10);
    auto colour = [&](const std::string& path) {
        return world.FindByPath(path)->GetComponent<Image>()->color;
    };
    const Color lit = colour("Canvas/LangBar/En"), unlit = colour("Canvas/LangBar/De");
    const char* const views[] = {"Front", "Side", "Top", "Detail"};
    for (const char* tapped : {"Side", "Detail", "Front"}) {
        ASSERT_TRUE(
            testing::TapControl(sim, std::string("Canvas/ViewBar/View_") + tapped, testing::Pointer::Mouse));
        sim.Step(2);
        for (const char* view : views)
            EXPECT_EQ(colour(std::string("Canvas/ViewBar/View_") + view),
                      std::string(view) == tapped ? lit : unlit)
                << view << " after " << tapped;
    }

    std::optional<Rect> caption = testing::ScreenRectOf(world, "Canvas/Quality");
    std::optional<Rect> low = testing::ScreenRectOf(world, "Canvas/Quality/Quality0");
    ASSERT_TRUE(caption && low);
    for (const char* lang : {"En", "De", "Zh"}) {
        ASSERT_TRUE(testing::TapControl(sim, std::string("Canvas/LangBar/") + lang));
        sim.Step(2);
        const Text* label = world.FindByPath("Canvas/Quality")->GetComponent<Text>();
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->text.empty()) << lang;
        // The caption's words sit left of the first quality button, on its row.
        EXPECT_LT(caption->x + label->preferredWidth() * label->object().lossyScale().x, low->x) << lang;
        EXPECT_NEAR(caption->y, low->y, 0.5f);
        const std::string& offset =
            world.FindByPath("Canvas/ViewBar/Offset/Label")->GetComponent<Text>()->text;
        for (const char* jargon : {"Offset", "Versatz", "偏移"})
            EXPECT_EQ(offset.find(jargon), std::string::npos) << offset;
    }
}

TEST(ShowroomScene, SteadyFramesWithGesturesAllocateNothing) {
    RegisterAllComponents();
    World world;
    world.screenWidth = 1280;
    world.screenHeight = 720;
    DebugDraw::Install(world);
    ASSERT_TRUE(LoadSceneFromFile(world, ShowroomPath(), true));
    SimInput sim(world);
    auto* catalogue = CameraController::Instance();
    ASSERT_NE(catalogue, nullptr);
    // Every gesture of the orbit views, each ending in a pan return or a coast.
    auto gestures = [&] {
        sim.MouseDrag(0, {640, 200}, {900, 260}, 12);
        sim.MouseDrag(1, {640, 360}, {700, 300}, 8);
        sim.WheelSteps(1, 3);
        sim.WheelSteps(-1, 3);
        sim.Drag({500, 300}, {300, 320}, 10);
        sim.Pinch({640, 360}, 200, 300, 8);
        sim.Pinch({640, 360}, 300, 200, 8);
        sim.TwoFingerPan({600, 300}, {700, 300}, {60, 30}, 8);
        sim.Step(30);
    };
    sim.Step(10);
    gestures(); // buffers reach their sizes
    const float heading = catalogue->cameraViews()[0]->xAxisValue;
    testing::CountAllocations(true);
    for (int i = 0; i < 3; ++i)
        gestures();
    testing::CountAllocations(false);
    EXPECT_GT(std::fabs(catalogue->cameraViews()[0]->xAxisValue - heading), 10); // the drags orbited
    if (testing::AllocationCount() < 0) GTEST_SKIP() << "not counted under the sanitizers";
    EXPECT_EQ(testing::AllocationCount(), 0) << testing::FirstAllocationSite();
}

} // namespace
} // namespace vt::test
