// The viewer draws the particles of the airflow mode: soft sprites where the emitters are, and
// nothing while the mode is off.
#include "headless_fixture.hpp"

#include "app/render/scene_sprites.hpp"
#include "components.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particles.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/controls.hpp"

namespace {

using namespace vt;

constexpr int kW = 320, kH = 240;

struct Frame {
    test::Image withParticles, meshesOnly;
};

// Draws the world twice from the main camera's pose and lens, first with particles and then
// without, so the two images differ only by what DrawParticles adds. The camera is dereferenced
// unchecked, so the world must already have a main camera. Nothing steps the world between the two
// passes, which keeps the meshes identical.
Frame RenderBoth(test::Headless& h, const World& world) {
    render::Camera cam;
    const Camera* c = Camera::main();
    cam.position = c->object().position();
    cam.rotation = c->object().rotation();
    cam.fovY = c->fieldOfView;
    cam.nearZ = c->nearClipPlane;
    cam.farZ = c->farClipPlane;
    render::Lighting lighting;
    Frame f;
    for (bool particles : {true, false}) {
        h.renderer.BeginFrame(kW, kH, cam, lighting);
        world.ForEach<MeshRenderer>([&](MeshRenderer* r) {
            if (r->isActiveAndEnabled() && r->mesh)
                h.renderer.Draw(r->mesh, r->materials, r->object().localToWorldMatrix());
        });
        if (particles) render::DrawParticles(world, h.renderer);
        h.renderer.RenderScene();
        h.renderer.FinishFrame();
        test::Image& img = particles ? f.withParticles : f.meshesOnly;
        img = {kW, kH, {}};
        h.renderer.ReadPixels(img.rgba);
    }
    return f;
}

// Pixels that differ by more than a little, within `radius` of a screen point (y up).
int ChangedNear(const test::Image& a, const test::Image& b, Vec3 screen, int radius) {
    int n = 0;
    for (int y = -radius; y <= radius; ++y)
        for (int x = -radius; x <= radius; ++x) {
            // Image rows count down from the top while screen y counts up, so y is flipped: screen
            // y 0 is row 239. Points outside the frame are skipped rather than counted as changed.
            int px = int(screen.x) + x, py = kH - 1 - (int(screen.y) + y);
            if (px >= 0 && py >= 0 && px < kW && py < kH && a.Diff(b, px, py) > 12) ++n;
        }
    return n;
}

TEST(Particles, AirflowModeShowsSpritesAtTheEmitters) {
    test::Headless& h = test::Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    RegisterAllComponents();
    World world;
    world.screenWidth = kW;
    world.screenHeight = kH;
    std::string error;
    ASSERT_TRUE(LoadSceneFromFile(world, VT_SCENES_DIR "/modes_showroom.json", true, &error)) << error;
    // Each round opens an input frame and then advances 1/60 s, so run(60) simulates one second.
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            world.input.BeginFrame();
            world.Step(1.0f / 60);
        }
    };
    run(60);
    ASSERT_NE(Camera::main(), nullptr);
    auto* outlet = world.FindByPath("Product/Airflow/Outlet");
    ASSERT_NE(outlet, nullptr);

    Frame off = RenderBoth(h, world);
    int differing = 0;
    // This counts colour bytes, not pixels, and has no tolerance: a single byte off by one fails
    // the test.
    for (size_t i = 0; i < off.withParticles.rgba.size(); ++i)
        differing += off.withParticles.rgba[i] != off.meshesOnly.rgba[i];
    EXPECT_EQ(differing, 0) << "particles drawn while the airflow mode is off";

    world.FindByPath("Canvas/Toggle_Airflow")->GetComponent<Toggle>()->Click();
    // The emitters need simulated time after the click before there are particles to draw.
    run(60);
    auto* emitter = outlet->GetComponent<ParticleEmitter>();
    // Checked before drawing, so an emitter that produced nothing is told apart from particles
    // that were not drawn.
    ASSERT_GT(emitter->particleCount(), 10);
    Frame on = RenderBoth(h, world);
    // The outlet blows upward: the stream starts at the emitter and rises above it.
    Vec3 at = Camera::main()->WorldToScreenPoint(outlet->position());
    Vec3 above = Camera::main()->WorldToScreenPoint(outlet->position() + Vec3{0, 0.3f, 0});
    ASSERT_GT(at.z, 0);
    // A radius of 12 covers a block of 25 by 25, or 625 pixels, and at least 6 of them must have
    // changed.
    EXPECT_GT(ChangedNear(on.withParticles, on.meshesOnly, above, 12), 5);
    EXPECT_GT(ChangedNear(on.withParticles, on.meshesOnly, at, 12), 5);
    // Far from every emitter the picture is the same.
    EXPECT_EQ(ChangedNear(on.withParticles, on.meshesOnly, {8, 8, 0}, 6), 0);
}

} // namespace
