// Steady-state viewer frames allocate nothing on the heap: drawing every mesh renderer of the
// sample product, gizmo lines, sprites and the resolve; and the viewer itself running the showroom
// with every pass while a person uses it. (Its own binary: the counter replaces the allocator.)
#include "headless_fixture.hpp"

#include "app/viewer/viewer.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/canvas_scaler.hpp"
#include "engine/ui/rect_transform.hpp"

#include "support/allocation_counter.hpp"
#include "support/screen_ui.hpp"

namespace {

using namespace vt;

TEST(ViewerFrames, SteadyStateAllocatesNothing) {
    if (vt::testing::AllocationCount() < 0) GTEST_SKIP() << "not counted under the sanitizers";
    test::Headless& h = test::Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    std::string error;
    auto assets = test::Load(VT_PURIFIER_GLB, error);
    ASSERT_TRUE(assets) << error;
    World world;
    render::Instantiate(assets, *world.CreateObject("Product"));
    std::vector<render::Pose> poses;
    std::vector<Mat4> nodeWorld;
    render::RestPose(*assets->model, poses);
    render::WorldMatrices(*assets->model, poses, nodeWorld);
    render::Bounds bounds = render::ModelBounds(*assets->model, nodeWorld);
    render::Camera cam;
    render::Lighting lighting;
    std::vector<uint8_t> pixels;
    float yaw = 30;
    auto frame = [&] {
        world.input.BeginFrame();
        world.Step(1.0f / 60);
        cam = render::FrameBounds(bounds, yaw += 1, 15, 35, 320.0f / 240.0f);
        h.renderer.BeginFrame(320, 240, cam, lighting);
        world.ForEach<MeshRenderer>([&](MeshRenderer* r) {
            if (r->isActiveAndEnabled() && r->mesh)
                h.renderer.Draw(r->mesh, r->materials, r->object().localToWorldMatrix());
        });
        h.renderer.Lines().Box({0, 0.3f, 0}, {0.3f, 0.6f, 0.3f}, Color::Yellow());
        h.renderer.Lines().Sphere({0, 0.7f, 0}, 0.05f, Color::Red(), true);
        for (int k = 0; k < 300; ++k)
            h.renderer.Sprites().push_back(
                {{0.001f * float(k), 0.7f + 0.001f * float(k), 0}, 0.02f, {0.6f, 0.8f, 1, 0.8f}});
        h.renderer.RenderScene();
        h.renderer.FinishFrame();
        h.renderer.ReadPixels(pixels);
    };
    for (int i = 0; i < 5; ++i)
        frame(); // uploads and buffer growth happen here
    vt::testing::CountAllocations(true);
    for (int i = 0; i < 20; ++i)
        frame();
    vt::testing::CountAllocations(false);
    EXPECT_EQ(vt::testing::AllocationCount(), 0) << vt::testing::FirstAllocationSite();
}

TEST(ViewerFrames, TheShowroomInUseAllocatesNothing) {
    if (vt::testing::AllocationCount() < 0) GTEST_SKIP() << "not counted under the sanitizers";
    constexpr int kW = 320, kH = 180;
    app::Options o;
    o.input = VT_SCENES_DIR "/showroom.json";
    o.mode = app::RunMode::Headless;
    o.width = kW;
    o.height = kH;
    std::string error;
    auto ctx = platform::CreateHeadlessContext(kW, kH, error);
    if (!ctx) GTEST_SKIP() << "no headless GL: " << error;
    app::Viewer viewer;
    ASSERT_EQ(viewer.Load(o), app::kExitOk);
    ASSERT_EQ(viewer.Start("Headless"), app::kExitOk);
    World& world = viewer.world();
    // A screen smaller than any phone: without the floor the UI shrinks and leaves the product free.
    world.FindFirst<CanvasScaler>()->minScale = 0;
    auto frame = [&](auto&& feed) {
        feed(viewer.input());
        viewer.Frame(o.dt, kW, kH);
    };
    auto idle = [&](int n) {
        for (int i = 0; i < n; ++i)
            frame([](Input&) {});
    };
    auto mouseDrag = [&](int button, Vec2 from, Vec2 by) {
        frame([&](Input& in) { in.FeedMouseMove(from); });
        frame([&](Input& in) { in.FeedMouseButton(button, true); });
        for (int i = 1; i <= 4; ++i)
            frame([&](Input& in) { in.FeedMouseMove(from + by * (float(i) / 4)); });
        frame([&](Input& in) { in.FeedMouseButton(button, false); });
    };
    // Orbit and pan with the mouse, the wheel both ways, a pinch, then a short rest; all over the
    // product, between the panels.
    auto use = [&] {
        mouseDrag(0, {150, 90}, {30, 6});
        mouseDrag(1, {160, 90}, {10, -5});
        frame([](Input& in) { in.FeedScroll({0, 1}); });
        frame([](Input& in) { in.FeedScroll({0, -1}); });
        frame([](Input& in) {
            in.FeedTouch(1, TouchPhase::Began, {140, 90});
            in.FeedTouch(2, TouchPhase::Began, {180, 90});
        });
        for (int i = 1; i <= 4; ++i)
            frame([&](Input& in) {
                in.FeedTouch(1, TouchPhase::Moved, {140 - 3.0f * float(i), 90});
                in.FeedTouch(2, TouchPhase::Moved, {180 + 3.0f * float(i), 90});
            });
        frame([](Input& in) {
            in.FeedTouch(1, TouchPhase::Ended, {128, 90});
            in.FeedTouch(2, TouchPhase::Ended, {192, 90});
        });
        idle(10);
    };
    // Airflow on, tapped on screen, so its streams and the turning impeller are drawn too.
    Vec3 c[4];
    world.FindByPath("Canvas/ModeBar/Toggle_Airflow")->GetComponent<RectTransform>()->GetWorldCorners(c);
    Vec2 airflow{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    idle(10);
    frame([&](Input& in) { in.FeedTouch(7, TouchPhase::Began, airflow); });
    frame([&](Input& in) { in.FeedTouch(7, TouchPhase::Ended, airflow); });
    idle(20);
    for (Vec2 p : {Vec2{150, 90}, Vec2{180, 96}, Vec2{128, 90}, Vec2{192, 90}})
        EXPECT_EQ(vt::testing::TopmostAt(world, p), nullptr)
            << "UI under the gesture at " << p.x << ", " << p.y;
    use(); // uploads, buffers reach their sizes
    const Vec3 before = Camera::main()->object().position();
    vt::testing::CountAllocations(true);
    use();
    use();
    vt::testing::CountAllocations(false);
    EXPECT_EQ(vt::testing::AllocationCount(), 0) << vt::testing::FirstAllocationSite();
    EXPECT_GT(Vec3::Distance(Camera::main()->object().position(), before), 0.05f); // the drags turned it
    EXPECT_EQ(viewer.Stop(), app::kExitOk);
}

// A bare model playing its clip: skins and morph targets move every frame without allocating.
TEST(ViewerFrames, MovingModelsAllocateNothing) {
    if (vt::testing::AllocationCount() < 0) GTEST_SKIP() << "not counted under the sanitizers";
    constexpr int kW = 320, kH = 180;
    std::string error;
    auto ctx = platform::CreateHeadlessContext(kW, kH, error);
    if (!ctx) GTEST_SKIP() << "no headless GL: " << error;
    for (const char* file : {"bar_skinned.glb", "cube_morph.glb"}) {
        app::Options o;
        o.input = std::string(VT_FIXTURES_DIR) + "/" + file;
        o.mode = app::RunMode::Headless;
        o.width = kW;
        o.height = kH;
        app::Viewer viewer;
        ASSERT_EQ(viewer.Load(o), app::kExitOk);
        ASSERT_EQ(viewer.Start("Headless"), app::kExitOk);
        for (int i = 0; i < 30; ++i)
            viewer.Frame(o.dt, kW, kH);
        vt::testing::CountAllocations(true);
        for (int i = 0; i < 30; ++i)
            viewer.Frame(o.dt, kW, kH);
        vt::testing::CountAllocations(false);
        EXPECT_EQ(vt::testing::AllocationCount(), 0) << file << ": " << vt::testing::FirstAllocationSite();
        EXPECT_EQ(viewer.Stop(), app::kExitOk);
    }
}

} // namespace
