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

// The clearcoat sphere, its material put back as loaded when the test ends, however it ends.
struct Sphere {
    std::string error;
    std::shared_ptr<const render::ModelAssets> assets =
        test::Load(std::string(VT_FIXTURES_DIR) + "/sphere_clearcoat.glb", error);
    vt::Material loaded = assets ? *assets->materials[0] : vt::Material{};
    ~Sphere() {
        if (assets) *assets->materials[0] = loaded;
    }
};

// Lighting by a 256×128 image of `f`; with `background` it is also shown behind the model and
// lights it alone, the studio's lights off.
render::Lighting Room(const std::function<Vec3(float u, float v)>& f, bool background) {
    auto env = std::make_shared<render::EnvironmentMap>();
    auto rgb = Image2(256, 128, f);
    render::PrefilterEnvironment(rgb.data(), 256, 128, *env);
    render::Lighting room;
    room.environment = env;
    room.environmentBackground = background;
    if (background) room.fillColor = room.rimColor = room.keyColor = {0, 0, 0};
    return room;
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
    Sphere sphere;
    ASSERT_TRUE(sphere.assets) << sphere.error;
    const auto& assets = sphere.assets;
    vt::Material& m = *assets->materials[0];
    m.baseColor = Color::White();
    m.layers.clearcoat = 0;
    render::Camera cam = test::FrameModel(*assets->model, 0, 10, 320.0f / 240.0f);
    render::Lighting red = Room([](float, float) { return Vec3{1.0f, 0.1f, 0.1f}; }, true);
    Image studio = h.Render(*assets, cam), lit = h.Render(*assets, cam, 320, 240, red);
    const uint8_t* s = studio.At(160, 120);
    const uint8_t* l = lit.At(160, 120);
    EXPECT_LT(std::abs(int(s[0]) - int(s[1])), 30) << "a white sphere in the studio is grey";
    EXPECT_GT(int(l[0]) - int(l[1]), 80) << "a white sphere in a red room is red";
    // The background shows the environment too.
    const uint8_t* corner = lit.At(5, 5);
    EXPECT_GT(int(corner[0]) - int(corner[1]), 80);
}

// In a room of one brightness a white surface reflects all light that reaches it, whatever its
// roughness: the sphere vanishes into the background. Light a single bounce between microfacets
// misses would leave a rough white metal grey (at roughness 1 under half as bright).
TEST(Environment, AWhiteSphereVanishesInAUniformRoom) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    Sphere sphere;
    ASSERT_TRUE(sphere.assets) << sphere.error;
    const auto& assets = sphere.assets;
    vt::Material& m = *assets->materials[0];
    const vt::Material& loaded = sphere.loaded;
    render::Camera cam = test::FrameModel(*assets->model, 0, 10, 320.0f / 240.0f);
    render::Lighting room = Room([](float, float) { return Vec3{0.5f, 0.5f, 0.5f}; }, true);
    struct Case {
        float metallic, roughness;
    };
    for (Case c : {Case{1, 1}, {1, 0.6f}, {1, 0.3f}, {0, 1}, {0, 0.5f}}) {
        m = loaded;
        m.baseColor = Color::White();
        m.layers.clearcoat = 0;
        m.metallic = c.metallic, m.roughness = c.roughness;
        Image img = h.Render(*assets, cam, 320, 240, room);
        int background = img.At(5, 5)[1];
        for (auto [x, y] : {std::pair{160, 120}, {145, 105}, {175, 135}})
            EXPECT_NEAR(int(img.At(x, y)[1]), background, 8)
                << "metallic " << c.metallic << ", roughness " << c.roughness << " at " << x << "," << y;
    }
}

// A texture first drawn in a frame is uploaded in the middle of it: the environment image the
// frame's surfaces reflect stays bound all the same.
TEST(Environment, ATextureUploadedMidFrameLeavesTheReflectionsAsTheyAre) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    Sphere sphere;
    ASSERT_TRUE(sphere.assets) << sphere.error;
    const auto& assets = sphere.assets;
    vt::Material& m = *assets->materials[0];
    auto texture = std::make_shared<vt::Texture>();
    texture->width = texture->height = 2;
    texture->pixels.assign(16, 255);
    m.baseColorTexture.texture = texture;
    m.metallic = 1;
    m.roughness = 0.2f;
    render::Camera cam = test::FrameModel(*assets->model, 0, 10, 320.0f / 240.0f);
    render::Lighting lighting = Room([](float, float v) { return Vec3{1.0f, 0.2f + v, 0.1f}; }, false);
    Image first = h.Render(*assets, cam, 320, 240, lighting),
          again = h.Render(*assets, cam, 320, 240, lighting);
    int worst = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            worst = std::max(worst, first.Diff(again, x, y));
    EXPECT_EQ(worst, 0);
}

} // namespace

namespace {

// Oriented as web viewers orient an equirectangular image: its centre to the right of a model seen
// from the front (+x), a quarter turn on toward the viewer (-z), behind the model at a quarter.
TEST(Environment, ImageCoordinatesOfDirections) {
    struct Case {
        Vec3 d;
        float u, v;
    };
    for (const Case& c :
         {Case{{1, 0, 0}, 0.5f, 0.5f}, Case{{0, 0, -1}, 0.75f, 0.5f}, Case{{0, 0, 1}, 0.25f, 0.5f},
          Case{{0, 1, 0}, 0.5f, 0.0f}, Case{{0.7071f, -0.7071f, 0}, 0.5f, 0.75f}}) {
        float u = 0, v = 0;
        render::DirectionToEquirect(c.d.x, c.d.y, c.d.z, u, v);
        EXPECT_NEAR(u, c.u, 1e-3f) << c.d.x << "," << c.d.y << "," << c.d.z;
        EXPECT_NEAR(v, c.v, 1e-3f) << c.d.x << "," << c.d.y << "," << c.d.z;
    }
}

// A dim sky with a sun at image centre, 40 degrees up: to the model's right and above.
std::vector<float> SunnySky(int w, int h) {
    return Image2(w, h, [](float u, float v) {
        float du = (u - 0.5f) * 360.0f, dv = (v - 0.5f) * 180.0f + 40.0f;
        return du * du + dv * dv < 16.0f ? Vec3{400, 380, 350}
               : v < 0.5f                ? Vec3{0.6f, 0.7f, 0.9f}
                                         : Vec3{0.2f, 0.2f, 0.2f};
    });
}

TEST(Environment, TheSunOfAnImageCastsTheShadowAndTheStudioLightsGoOut) {
    auto sunny = std::make_shared<render::EnvironmentMap>();
    auto rgb = SunnySky(512, 256);
    render::PrefilterEnvironment(rgb.data(), 512, 256, *sunny);
    Vec3 sun{sunny->brightest[0], sunny->brightest[1], sunny->brightest[2]};
    EXPECT_GT(Vec3::Dot(sun, Vec3{0.766f, 0.643f, 0}), 0.99f) << sun.x << "," << sun.y << "," << sun.z;
    EXPECT_GT(sunny->brightestContrast, 3);

    render::Lighting lit;
    render::LightByEnvironment(sunny, false, lit);
    EXPECT_EQ(lit.keyColor, (Vec3{0, 0, 0}));
    EXPECT_EQ(lit.fillColor, (Vec3{0, 0, 0}));
    EXPECT_EQ(lit.rimColor, (Vec3{0, 0, 0}));
    EXPECT_GT(Vec3::Dot(lit.keyDir, sun), 0.999f);
    EXPECT_TRUE(lit.shadows);

    // An even image has no light to cast a shadow: only the contact shade stays.
    auto even = std::make_shared<render::EnvironmentMap>();
    auto grey = Image2(256, 128, [](float, float) { return Vec3{0.5f, 0.5f, 0.5f}; });
    render::PrefilterEnvironment(grey.data(), 256, 128, *even);
    EXPECT_NEAR(even->brightestContrast, 1, 0.05f);
    render::Lighting overcast;
    render::LightByEnvironment(even, false, overcast);
    EXPECT_FALSE(overcast.shadows);
    EXPECT_TRUE(overcast.groundShadow);

    // Kept, the studio's lights stay as they are.
    render::Lighting kept, studio;
    render::LightByEnvironment(sunny, true, kept);
    EXPECT_EQ(kept.keyColor, studio.keyColor);
    EXPECT_EQ(kept.fillColor, studio.fillColor);
    EXPECT_EQ(kept.keyDir, studio.keyDir);
    EXPECT_EQ(kept.environment, sunny);
}

// Seen from the front, the sun to the right lights the sphere's right side, and the background
// straight ahead is the image's quarter behind the model.
TEST(Environment, TheImageSitsAroundTheModelAsOrientedOnScreen) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    Sphere sphere;
    ASSERT_TRUE(sphere.assets) << sphere.error;
    const auto& assets = sphere.assets;
    vt::Material& m = *assets->materials[0];
    m.baseColor = Color::White();
    m.layers.clearcoat = 0;
    m.roughness = 1;
    render::Camera cam = test::FrameModel(*assets->model, 0, 0, 320.0f / 240.0f);
    auto env = std::make_shared<render::EnvironmentMap>();
    // Bright around +x (u = 0.5), blue behind the model (+z, u = 0.25), dark elsewhere.
    auto rgb = Image2(256, 128, [](float u, float) {
        if (std::abs(u - 0.5f) < 0.1f) return Vec3{4, 4, 4};
        if (std::abs(u - 0.25f) < 0.1f) return Vec3{0.05f, 0.1f, 1};
        return Vec3{0.02f, 0.02f, 0.02f};
    });
    render::PrefilterEnvironment(rgb.data(), 256, 128, *env);
    render::Lighting l;
    render::LightByEnvironment(env, false, l);
    Image img = h.Render(*assets, cam, 320, 240, l);
    l.environmentBackground = true;
    Image shown = h.Render(*assets, cam, 320, 240, l);
    auto luma = [&](int x, int y) {
        const uint8_t* p = img.At(x, y);
        return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
    };
    test::Image empty = h.RenderEmpty(cam);
    // The sphere's left and right thirds at mid height.
    int left = 0, right = 0;
    for (int x = 0; x < 320; ++x)
        if (img.Diff(empty, x, 120) > 12) (left == 0 ? left : right) = x;
    ASSERT_GT(right - left, 40);
    float onLeft = luma(left + (right - left) / 6, 120), onRight = luma(right - (right - left) / 6, 120);
    EXPECT_GT(onRight, onLeft + 40) << "left " << onLeft << ", right " << onRight;
    const uint8_t* ahead = shown.At(160, 20);
    EXPECT_GT(int(ahead[2]) - int(ahead[0]), 60)
        << "the background ahead is not the image's quarter behind the model";
}

} // namespace

namespace {

// The levels are the texture's mipmap chain, each half the one above down to 1x1: a small image
// whose levels stopped halving left the texture incomplete, and the product lit and shown black.
TEST(Environment, TheLevelsOfASmallImageHalveDownToOnePixel) {
    render::EnvironmentMap e;
    auto rgb = Image2(16, 8, [](float, float) { return Vec3{1, 1, 1}; });
    render::PrefilterEnvironment(rgb.data(), 16, 8, e);
    for (size_t k = 1; k < e.levels.size(); ++k) {
        EXPECT_EQ(e.levels[k].width, std::max(1, e.levels[k - 1].width / 2)) << "level " << k;
        EXPECT_EQ(e.levels[k].height, std::max(1, e.levels[k - 1].height / 2)) << "level " << k;
    }
    EXPECT_NEAR(e.levels.back().rgb[0], 1.0f, 1e-3f);
}

} // namespace
