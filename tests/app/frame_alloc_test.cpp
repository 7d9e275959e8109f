// Steady-state viewer frames allocate nothing on the heap: drawing every mesh renderer of the
// sample product, gizmo lines, sprites and the resolve. (Its own binary: the counter replaces
// operator new.)
#include "headless_fixture.hpp"

#include "engine/render/camera.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

#include "support/allocation_counter.hpp"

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

} // namespace
