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
