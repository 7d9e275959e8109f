// A clear ball before black and white stripes. Without a volume it is thin-walled: the stripes show
// through where they are, tinted by its colour and blurred by its roughness. With a thickness it
// bends them as a solid ball does.
#include "headless_fixture.hpp"

#include <cmath>
#include <string>

using namespace vt;
using vt::test::Headless;
using vt::test::Image;

namespace {

constexpr float kPi = 3.14159265f;

void Vertex(render::PrimitiveData& p, Vec3 q, Vec3 n) {
    float v[render::kVertexFloats] = {q.x, q.y, q.z, n.x, n.y, n.z, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1};
    p.vertices.insert(p.vertices.end(), v, v + render::kVertexFloats);
}

render::PrimitiveData Ball(float r) {
    render::PrimitiveData p;
    const int rings = 32, segments = 64;
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j <= segments; ++j) {
            float th = kPi * float(i) / rings, ph = 2 * kPi * float(j) / segments;
            Vec3 n{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
            Vertex(p, n * r, n);
        }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            uint32_t a = uint32_t(i * (segments + 1) + j), b = a + uint32_t(segments + 1);
            for (uint32_t k : {a, b, a + 1, a + 1, b, b + 1})
                p.indices.push_back(k);
        }
    p.boundsMin = {-r, -r, -r};
    p.boundsMax = {r, r, r};
    return p;
}

// Vertical stripes `width` wide across a wall at z = `z`, facing the camera on the -z side.
render::PrimitiveData Stripes(int parity, float width, float z) {
    render::PrimitiveData p;
    for (int s = 0; s < 24; ++s) {
        if (s % 2 != parity) continue;
        float x0 = (float(s) - 12) * width, x1 = x0 + width;
        auto base = uint32_t(p.VertexCount());
        for (auto [x, y] : {std::pair{x0, -1.2f}, {x1, -1.2f}, {x1, 1.2f}, {x0, 1.2f}})
            Vertex(p, {x, y, z}, {0, 0, -1});
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            p.indices.push_back(base + k);
    }
    p.boundsMin = {-12 * width, -1.2f, z};
    p.boundsMax = {12 * width, 1.2f, z};
    return p;
}

struct Scene {
    std::shared_ptr<const render::ModelAssets> assets;
    render::Camera cam;
};

// The ball (material 0) and the stripes (white material 1, black material 2, both unlit); no ball
// when `ball` is false.
Scene Make(bool ball) {
    auto model = std::make_shared<render::ModelData>();
    render::MaterialData glass;
    glass.metallic = 0;
    glass.roughness = 0;
    glass.layers.transmission = 1;
    render::MaterialData white, black;
    white.layers.unlit = black.layers.unlit = true;
    black.baseColor = {0, 0, 0, 1};
    model->materials = {glass, white, black};
    render::PrimitiveData w = Stripes(0, 0.1f, 1.0f), b = Stripes(1, 0.1f, 1.0f);
    w.material = 1;
    b.material = 2;
    model->meshes.push_back({"stripes", {w, b}, {}});
    render::PrimitiveData g = Ball(0.5f);
    g.material = 0;
    model->meshes.push_back({"ball", {g}, {}});
    for (int m = 0; m < (ball ? 2 : 1); ++m) {
        render::NodeData n;
        n.mesh = m;
        model->nodes.push_back(n);
        model->roots.push_back(m);
        model->order.push_back(m);
    }
    Scene s{render::BuildAssets(model), {}};
    s.cam.position = {0, 0, -3};
    return s;
}

float Luma(const Image& img, int x, int y) {
    const uint8_t* p = img.At(x, y);
    return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
}

// Pixels well inside the ball's outline, which lies at the frame's centre.
template <class F> void Core(const Image& img, F f) {
    int cx = img.width / 2, cy = img.height / 2;
    for (int y = cy - 25; y <= cy + 25; ++y)
        for (int x = cx - 25; x <= cx + 25; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 25 * 25) f(x, y);
}

// Share of core pixels on the same side of their mean brightness as the bare stripes there.
float StripesInPlace(const Image& through, const Image& bare) {
    float mean = 0, n = 0;
    Core(through, [&](int x, int y) { mean += Luma(through, x, y), ++n; });
    mean /= n;
    float agree = 0;
    Core(through, [&](int x, int y) { agree += (Luma(through, x, y) > mean) == (Luma(bare, x, y) > 128); });
    return agree / n;
}

// Standard deviation of the core's brightness: how sharp the stripes behind are.
float Contrast(const Image& img) {
    float s = 0, s2 = 0, n = 0;
    Core(img, [&](int x, int y) {
        float l = Luma(img, x, y);
        s += l, s2 += l * l, ++n;
    });
    return std::sqrt(std::max(0.0f, s2 / n - (s / n) * (s / n)));
}

TEST(Transmission, AThinBallShowsTheStripesInPlaceTintedAndBlurredByRoughness) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    Scene bare = Make(false), ball = Make(true);
    Image stripes = h.Render(*bare.assets, bare.cam);
    // The stripes reach the core: a fixture check.
    ASSERT_GT(Contrast(stripes), 100);
    vt::Material& glass = *ball.assets->materials[0];

    Image clear = h.Render(*ball.assets, ball.cam);
    EXPECT_GT(StripesInPlace(clear, stripes), 0.9f) << "thin glass bends the stripes";
    EXPECT_GT(Contrast(clear), 60) << "clear glass hides the stripes";

    glass.roughness = 0.6f;
    Image rough = h.Render(*ball.assets, ball.cam);
    EXPECT_LT(Contrast(rough), Contrast(clear) * 0.4f) << "rough glass keeps the stripes sharp";

    glass.roughness = 0;
    glass.baseColor = {1, 0.1f, 0.1f, 1};
    Image red = h.Render(*ball.assets, ball.cam);
    float redOverGreen = 0, n = 0;
    Core(red, [&](int x, int y) {
        if (Luma(stripes, x, y) > 128) redOverGreen += float(red.At(x, y)[0]) - float(red.At(x, y)[1]), ++n;
    });
    EXPECT_GT(redOverGreen / n, 80) << "the base colour does not tint what shows through";
}

TEST(Transmission, OnlyAThicknessBendsTheStripes) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    Scene bare = Make(false), ball = Make(true);
    Image stripes = h.Render(*bare.assets, bare.cam);
    vt::Material& glass = *ball.assets->materials[0];
    glass.layers.thickness = 1; // the ball's diameter
    Image thick = h.Render(*ball.assets, ball.cam);
    EXPECT_LT(StripesInPlace(thick, stripes), 0.75f) << "a solid ball leaves the stripes where they are";
    EXPECT_GT(Contrast(thick), 40) << "what is seen through a solid ball is no longer the stripes";
}

} // namespace
