// Environment lighting: the prefiltered terms of known images, and a product lit by one.
#include "headless_fixture.hpp"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

using namespace vt;
using vt::test::Headless;
using vt::test::Image;

namespace {

// Irradiance / pi in direction n, as the shader reads the coefficients.
Vec3 Irradiance(const render::EnvironmentMap& e, Vec3 n) {
    const float b[9] = {0.282095f,
                        0.488603f * n.y,
                        0.488603f * n.z,
                        0.488603f * n.x,
                        1.092548f * n.x * n.y,
                        1.092548f * n.y * n.z,
                        0.315392f * (3 * n.z * n.z - 1),
                        1.092548f * n.x * n.z,
                        0.546274f * (n.x * n.x - n.y * n.y)};
    Vec3 r{0, 0, 0};
    for (int i = 0; i < 9; ++i)
        r = r + Vec3{e.irradiance[i][0], e.irradiance[i][1], e.irradiance[i][2]} * b[i];
    return r;
}

std::vector<float> Image2(int w, int h, const std::function<Vec3(float u, float v)>& f) {
    std::vector<float> rgb(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Vec3 c = f((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h));
            float* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            p[0] = c.x, p[1] = c.y, p[2] = c.z;
        }
    return rgb;
}

TEST(Environment, AUniformImageLightsEveryDirectionWithItsColour) {
    render::EnvironmentMap e;
    auto rgb = Image2(512, 256, [](float, float) { return Vec3{0.8f, 0.4f, 0.2f}; });
    render::PrefilterEnvironment(rgb.data(), 512, 256, e);
    ASSERT_EQ(e.levels.size(), 6u);
    EXPECT_EQ(e.levels[0].width, 256);
    EXPECT_EQ(e.levels.back().width, 8);
    for (Vec3 n : {Vec3{0, 1, 0}, Vec3{0, -1, 0}, Vec3{1, 0, 0}, Vec3{0, 0, -1}}) {
        Vec3 irr = Irradiance(e, n);
        EXPECT_NEAR(irr.x, 0.8f, 0.02f);
        EXPECT_NEAR(irr.z, 0.2f, 0.01f);
    }
    // Blurring keeps the level's brightness.
    EXPECT_NEAR(e.levels.back().rgb[0], 0.8f, 1e-3f);
}

TEST(Environment, ABrightSkyLightsWhatFacesUpAndNotWhatFacesDown) {
    render::EnvironmentMap e;
    auto rgb = Image2(1024, 512, [](float, float v) { return v < 0.5f ? Vec3{1, 1, 1} : Vec3{0, 0, 0}; });
    render::PrefilterEnvironment(rgb.data(), 1024, 512, e);
    EXPECT_GT(Irradiance(e, {0, 1, 0}).x, 0.85f);
    EXPECT_LT(Irradiance(e, {0, -1, 0}).x, 0.15f);
    EXPECT_NEAR(Irradiance(e, {1, 0, 0}).x, 0.5f, 0.05f);
    // The sharpest level keeps the horizon: up is white, down is black.
    const auto& l = e.levels[0];
    EXPECT_GT(l.rgb[0], 0.99f);
    EXPECT_LT(l.rgb[(size_t(l.height - 1) * size_t(l.width)) * 3], 0.01f);
}

TEST(Environment, AProductTakesTheColourOfItsEnvironment) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    std::string error;
    auto assets = test::Load(std::string(VT_FIXTURES_DIR) + "/sphere_clearcoat.glb", error);
    ASSERT_TRUE(assets) << error;
    vt::Material& m = *assets->materials[0];
    vt::Material loaded = m;
    m.baseColor = Color::White();
    m.layers.clearcoat = 0;
    render::Camera cam = test::FrameModel(*assets->model, 0, 10, 320.0f / 240.0f);
    auto env = std::make_shared<render::EnvironmentMap>();
    auto rgb = Image2(256, 128, [](float, float) { return Vec3{1.0f, 0.1f, 0.1f}; });
    render::PrefilterEnvironment(rgb.data(), 256, 128, *env);
    render::Lighting red;
    red.environment = env;
    red.environmentBackground = true;
    red.fillColor = red.rimColor = red.keyColor = {0, 0, 0};
    Image studio = h.Render(*assets, cam), lit = h.Render(*assets, cam, 320, 240, red);
    m = loaded;
    const uint8_t* s = studio.At(160, 120);
    const uint8_t* l = lit.At(160, 120);
    EXPECT_LT(std::abs(int(s[0]) - int(s[1])), 30) << "a white sphere in the studio is grey";
    EXPECT_GT(int(l[0]) - int(l[1]), 80) << "a white sphere in a red room is red";
    // The background shows the environment too.
    const uint8_t* corner = lit.At(5, 5);
    EXPECT_GT(int(corner[0]) - int(corner[1]), 80);
}

} // namespace
