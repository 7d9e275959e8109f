// Adaptive anti-aliasing and quality levels, through frames as a viewer draws them.
#include "headless_fixture.hpp"

#include "app/render/quality.hpp"

#include <cmath>
#include <limits>

using namespace vt;
using vt::test::Headless;
using vt::test::Image;

namespace {

struct Orbit {
    Headless& h;
    const render::ModelAssets& assets;
    std::vector<Mat4> world;

    Orbit(Headless& headless, const render::ModelAssets& a) : h(headless), assets(a) {
        std::vector<render::Pose> poses;
        render::RestPose(*a.model, poses);
        render::WorldMatrices(*a.model, poses, world);
    }
    // One frame as the viewer draws it: no request for full quality.
    Image Frame(float yaw, float dt) {
        render::Camera cam = test::FrameModel(*assets.model, yaw, 20, 320.0f / 240.0f);
        h.renderer.BeginFrame(320, 240, cam, render::Lighting{}, dt);
        render::DrawModel(h.renderer, assets, world);
        h.renderer.RenderScene();
        h.renderer.FinishFrame();
        Image img{320, 240, {}};
        h.renderer.ReadPixels(img.rgba);
        return img;
    }
};

int MaxDiff(const Image& a, const Image& b) {
    int d = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            d = std::max(d, a.Diff(b, x, y));
    return d;
}

// Two upright panels through the product's middle: one translucent, one transmissive, so that
// blended surfaces and the copy of what lies behind cross the background as well as the product.
std::shared_ptr<const render::ModelAssets> Panels(const render::Bounds& b) {
    auto model = std::make_shared<render::ModelData>();
    Vec3 c = b.Center();
    float r = b.Radius();
    for (int i = 0; i < 2; ++i) {
        render::MaterialData m;
        m.metallic = 0;
        m.roughness = 0.4f;
        m.doubleSided = true;
        if (i == 0) {
            m.baseColor = Color{0.2f, 0.4f, 1, 0.5f};
            m.alphaMode = render::AlphaMode::Blend;
        } else {
            m.baseColor = Color{1, 0.8f, 0.6f, 1};
            m.layers.transmission = 1;
        }
        model->materials.push_back(m);
        render::PrimitiveData p;
        p.material = i;
        float x0 = i == 0 ? c.x - 1.2f * r : c.x, x1 = x0 + 1.2f * r;
        float y0 = c.y - 0.2f * r, y1 = c.y + 0.9f * r;
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
            float v[render::kVertexFloats] = {x, y, c.z, 0, 0, -1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1};
            p.vertices.insert(p.vertices.end(), v, v + render::kVertexFloats);
        }
        p.indices = {0, 1, 2, 0, 2, 3};
        p.boundsMin = {x0, y0, c.z};
        p.boundsMax = {x1, y1, c.z};
        model->meshes.push_back({"panel", {p}, {}});
        render::NodeData n;
        n.mesh = i;
        model->nodes.push_back(n);
        model->order.push_back(i);
    }
    return render::BuildAssets(model);
}

// Largest channel difference between a pixel and its eight neighbours: small where it is flat.
int Spread(const Image& img, int x, int y) {
    int d = 0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            for (int c = 0; c < 3; ++c)
                d = std::max(d, std::abs(int(img.At(x, y)[c]) - int(img.At(x + i, y + j)[c])));
    return d;
}

render::RenderQuality Level(int i) {
    World w;
    return render::QualityFor(w.qualityLevels[size_t(i)], 4);
}

} // namespace

TEST(AdaptiveAntiAliasing, MovingFramesAreSingleSampledAndASettledViewMatchesTheStillOne) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    std::string error;
    auto assets = test::Load(VT_PURIFIER_GLB, error);
    ASSERT_TRUE(assets) << error;
    h.renderer.SetQuality(Level(2));
    Orbit orbit(h, *assets);
    h.renderer.RequestFullQuality();
    Image still = orbit.Frame(30, 1.0f / 60);
    ASSERT_EQ(h.renderer.SamplesLastFrame(), 4);

    // A drag turns the camera; then it rests where it started.
    for (float yaw = 32; yaw < 40; yaw += 2) {
        orbit.Frame(yaw, 1.0f / 60);
        EXPECT_EQ(h.renderer.SamplesLastFrame(), 1) << "yaw " << yaw;
    }
    Image moving = orbit.Frame(30, 1.0f / 60);
    EXPECT_EQ(h.renderer.SamplesLastFrame(), 1);
    EXPECT_GT(MaxDiff(moving, still), 1) << "a single-sampled frame looks like the multisampled one";
    int frames = 1;
    while (h.renderer.SamplesLastFrame() == 1 && frames < 60) {
        orbit.Frame(30, 1.0f / 60);
        ++frames;
    }
    EXPECT_GE(frames, 10) << "settled before a moment of stillness";
    EXPECT_LE(frames, 20) << "still frames did not return to full quality";
    EXPECT_LE(MaxDiff(orbit.Frame(30, 1.0f / 60), still), 1);
}

TEST(AdaptiveAntiAliasing, ZeroOrInvalidFrameTimesStillSettle) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    std::string error;
    auto assets = test::Load(VT_PURIFIER_GLB, error);
    ASSERT_TRUE(assets) << error;
    h.renderer.SetQuality(Level(2));
    Orbit orbit(h, *assets);
    for (float dt : {0.0f, std::numeric_limits<float>::quiet_NaN(), -1.0f}) {
        orbit.Frame(100, dt);
        int frames = 0;
        while (h.renderer.SamplesLastFrame() == 1 && frames < 100) {
            orbit.Frame(0, dt);
            ++frames;
        }
        EXPECT_EQ(h.renderer.SamplesLastFrame(), 4) << "dt " << dt;
    }
}

TEST(QualityLevels, LowDrawsNoShadowAndNoMultisamplingHighBoth) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    std::string error;
    auto assets = test::Load(VT_PURIFIER_GLB, error);
    ASSERT_TRUE(assets) << error;
    Orbit orbit(h, *assets);
    Image img[3];
    int samples[3];
    for (int level : {2, 0, 1}) {
        h.renderer.SetQuality(Level(level));
        h.renderer.RequestFullQuality();
        img[level] = orbit.Frame(30, 1.0f / 60);
        samples[level] = h.renderer.SamplesLastFrame();
    }
    EXPECT_EQ(samples[0], 1);
    EXPECT_EQ(samples[1], 2);
    EXPECT_EQ(samples[2], 4);
    render::RenderQuality shadowOnly = Level(0);
    shadowOnly.shadowSize = 2048;
    h.renderer.SetQuality(shadowOnly);
    h.renderer.RequestFullQuality();
    Image shadowed = orbit.Frame(30, 1.0f / 60);
    // Without the key shadow many pixels (the ground below, the product's own shaded side) are
    // lighter, none darker.
    int lighter = 0, darker = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            int d = int(img[0].At(x, y)[1]) - int(shadowed.At(x, y)[1]);
            lighter += d > 6;
            darker += d < -6;
        }
    EXPECT_GT(lighter, 320 * 240 / 50);
    EXPECT_EQ(darker, 0);
    h.renderer.SetQuality(Level(2));
}

// Multisampling changes only the edges: wherever the single-sampled frame is flat (a pixel like
// its neighbours), the multisampled still frame, drawn over its separately shaded background, shows
// the same. The scene has every kind of pass that lands on the background: the ground's shade, a
// translucent and a transmissive panel, soft sprites and a band of translucent lines, seen from
// above and from below the ground (where the ground lies in front of the product).
TEST(AdaptiveAntiAliasing, StillFramesMatchSingleSampledOnesAwayFromEdges) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    std::string error;
    auto assets = test::Load(VT_PURIFIER_GLB, error);
    ASSERT_TRUE(assets) << error;
    Orbit orbit(h, *assets);
    render::Bounds bounds = render::ModelBounds(*assets->model, orbit.world);
    auto panels = Panels(bounds);
    std::vector<Mat4> panelWorld(2);
    render::RenderQuality single{1, false, 2048}, multi{4, true, 2048};
    constexpr int W = 320, H = 240;
    for (float pitch : {20.0f, -25.0f}) {
        render::Camera cam = test::FrameModel(*assets->model, 30, pitch, float(W) / float(H));
        if (pitch < 0) {
            ASSERT_LT(cam.position.y, bounds.min.y) << "the camera should be below the ground";
        }
        Mat4 toWorld = (cam.Projection(float(W) / float(H)) * cam.View()).Inverse();
        Image img[2];
        for (int k = 0; k < 2; ++k) {
            h.renderer.SetQuality(k == 0 ? single : multi);
            h.renderer.RequestFullQuality();
            h.renderer.BeginFrame(W, H, cam, render::Lighting{});
            render::DrawModel(h.renderer, *assets, orbit.world);
            render::DrawModel(h.renderer, *panels, panelWorld);
            for (int i = 0; i < 3; ++i)
                h.renderer.Sprites().push_back(
                    {bounds.Center() + Vec3{(float(i) - 1) * bounds.Radius(), bounds.Radius() * 0.8f, 0},
                     bounds.Radius() * 0.7f, Color{1, 0.5f, 0.2f, 0.8f}});
            // Lines along pixel rows cover their row's samples whole: the band's inside is flat.
            for (int row = 12; row < 40; ++row) {
                float y = 1.0f - 2.0f * (float(row) + 0.5f) / float(H);
                h.renderer.Lines().Line(toWorld.MultiplyPoint({-0.6f, y, 0.5f}),
                                        toWorld.MultiplyPoint({0.6f, y, 0.5f}), Color{0.1f, 1, 0.3f, 0.5f},
                                        row % 2 == 0);
            }
            h.renderer.RenderScene();
            h.renderer.FinishFrame();
            EXPECT_EQ(h.renderer.SamplesLastFrame(), k == 0 ? 1 : 4);
            img[k] = {W, H, {}};
            h.renderer.ReadPixels(img[k].rgba);
        }
        int flat = 0, worst = 0, wx = 0, wy = 0;
        for (int y = 1; y + 1 < H; ++y)
            for (int x = 1; x + 1 < W; ++x) {
                if (Spread(img[0], x, y) > 2) continue;
                ++flat;
                if (int d = img[0].Diff(img[1], x, y); d > worst) worst = d, wx = x, wy = y;
            }
        EXPECT_GT(flat, W * H / 2) << "pitch " << pitch;
        EXPECT_LE(worst, 2) << "pitch " << pitch << " at " << wx << "," << wy;
    }
    h.renderer.SetQuality(Level(2));
}

// A moving frame's edges come closer to the multisampled still frame's through the edge filter,
// while flat areas stay exactly as drawn.
TEST(AdaptiveAntiAliasing, TheEdgeFilterSoftensMovingEdgesAndLeavesFlatAreas) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    std::string error;
    auto assets = test::Load(VT_PURIFIER_GLB, error);
    ASSERT_TRUE(assets) << error;
    Orbit orbit(h, *assets);
    render::RenderQuality filtered = Level(2), plain = Level(2);
    filtered.edgeFilter = true;
    h.renderer.SetQuality(filtered);
    h.renderer.RequestFullQuality();
    Image still = orbit.Frame(30, 1.0f / 60);
    Image moving[2];
    for (int k = 0; k < 2; ++k) {
        h.renderer.SetQuality(k == 0 ? plain : filtered);
        orbit.Frame(32, 1.0f / 60);
        moving[k] = orbit.Frame(30, 1.0f / 60);
        ASSERT_EQ(h.renderer.SamplesLastFrame(), 1);
    }
    long error0 = 0, error1 = 0;
    int edges = 0, flatChanged = 0;
    for (int y = 1; y + 1 < 240; ++y)
        for (int x = 1; x + 1 < 320; ++x) {
            if (Spread(moving[0], x, y) <= 2) flatChanged += moving[1].Diff(moving[0], x, y) > 1;
            if (moving[0].Diff(still, x, y) > 8) {
                ++edges;
                error0 += moving[0].Diff(still, x, y);
                error1 += moving[1].Diff(still, x, y);
            }
        }
    EXPECT_GT(edges, 200);
    EXPECT_LT(double(error1), 0.8 * double(error0)) << "aliased edges stay as they are";
    EXPECT_EQ(flatChanged, 0);
    h.renderer.SetQuality(Level(2));
}
