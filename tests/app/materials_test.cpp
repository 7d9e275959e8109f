// Each supported material extension on a small generated sphere: rendered as loaded and with the
// extension's layer taken away again, the difference is the one the extension is for.
#include "headless_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using namespace vt;
using vt::test::Headless;
using vt::test::Image;

namespace {

// Pixels of the model: those that differ from the empty studio.
struct Region {
    std::vector<int> inside, rim; // pixel indices; the rim is inside with an outside pixel 3 away
    std::vector<int> core;        // within 0.6 of the radius of the centre, clear of the shadow
    int centre = 0;
};

Region Find(const Image& img, const Image& empty) {
    Region r;
    std::vector<char> in(size_t(img.width) * size_t(img.height));
    long sx = 0, sy = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.Diff(empty, x, y) > 12) {
                in[size_t(y * img.width + x)] = 1;
                r.inside.push_back(y * img.width + x);
                sx += x, sy += y;
            }
    if (r.inside.empty()) return r;
    r.centre = int(sy / long(r.inside.size())) * img.width + int(sx / long(r.inside.size()));
    for (int i : r.inside) {
        int x = i % img.width, y = i / img.width;
        bool edge = false;
        for (int dy = -3; dy <= 3 && !edge; dy += 3)
            for (int dx = -3; dx <= 3 && !edge; dx += 3) {
                int xx = x + dx, yy = y + dy;
                edge = xx < 0 || yy < 0 || xx >= img.width || yy >= img.height ||
                       !in[size_t(yy * img.width + xx)];
            }
        if (edge) r.rim.push_back(i);
    }
    float radius = std::sqrt(float(r.inside.size()) / 3.14159f);
    int cx = r.centre % img.width, cy = r.centre / img.width;
    for (int i : r.inside) {
        float dx = float(i % img.width - cx), dy = float(i / img.width - cy);
        if (dx * dx + dy * dy < radius * radius * 0.36f) r.core.push_back(i);
    }
    return r;
}

float Luma(const Image& img, int i) {
    const uint8_t* p = &img.rgba[size_t(i) * 4];
    return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
}
float Channel(const Image& img, int i, int c) {
    return img.rgba[size_t(i) * 4 + size_t(c)];
}
template <class F> float Mean(const std::vector<int>& px, F f) {
    float s = 0;
    for (int i : px)
        s += f(i);
    return px.empty() ? 0 : s / float(px.size());
}
template <class F> float Max(const std::vector<int>& px, F f) {
    float m = 0;
    for (int i : px)
        m = std::max(m, f(i));
    return m;
}
// Mean of a channel over a small square at the centre.
float CentreMean(const Image& img, const Region& r, int c) {
    int cx = r.centre % img.width, cy = r.centre / img.width;
    float s = 0;
    int n = 0;
    for (int y = cy - 4; y <= cy + 4; ++y)
        for (int x = cx - 4; x <= cx + 4; ++x)
            s += Channel(img, y * img.width + x, c), ++n;
    return s / float(n);
}

struct Layer {
    const char* name;
    const char* file;
    std::function<void(vt::Material&)> takeAway; // the material without the extension
    // True when the image with the extension shows what the extension is for; `why` says what.
    std::function<bool(const Image& with, const Image& without, const Region&, std::string& why)> shows;
};

void PrintTo(const Layer& l, std::ostream* os) {
    *os << l.name;
}

const Layer kLayers[] = {
    {"Unlit", "sphere_unlit.glb", [](vt::Material& m) { m.layers.unlit = false; },
     [](const Image& a, const Image& b, const Region& r, std::string& why) {
         // Flat: the base colour everywhere, where lighting shades the same sphere.
         auto spread = [&](const Image& img) {
             float lo = 255, hi = 0;
             for (int i : r.core)
                 lo = std::min(lo, Luma(img, i)), hi = std::max(hi, Luma(img, i));
             return hi - lo;
         };
         why = "luma spread " + std::to_string(spread(a)) + " unlit, " + std::to_string(spread(b)) + " lit";
         return spread(a) < 6 && spread(b) > 30 && CentreMean(a, r, 0) > 180;
     }},
    {"EmissiveStrength", "sphere_emissive.glb", [](vt::Material& m) { m.emissive = m.emissive * 0.25f; },
     [](const Image& a, const Image& b, const Region& r, std::string& why) {
         float la = Mean(r.inside, [&](int i) { return Luma(a, i); }),
               lb = Mean(r.inside, [&](int i) { return Luma(b, i); });
         why = "mean luma " + std::to_string(la) + " at strength 4, " + std::to_string(lb) + " at 1";
         return la > lb + 25;
     }},
    {"Clearcoat", "sphere_clearcoat.glb", [](vt::Material& m) { m.layers.clearcoat = 0; },
     [](const Image& a, const Image& b, const Region& r, std::string& why) {
         // A sharp highlight on the rough base.
         float ha = Max(r.inside, [&](int i) { return Luma(a, i); }),
               hb = Max(r.inside, [&](int i) { return Luma(b, i); });
         why = "brightest " + std::to_string(ha) + " coated, " + std::to_string(hb) + " bare";
         return ha > hb + 40;
     }},
    {"Sheen", "sphere_sheen.glb",
     [](vt::Material& m) {
         m.layers.sheenColor = {0, 0, 0};
     },
     [](const Image& a, const Image& b, const Region& r, std::string& why) {
         float ra = Mean(r.rim, [&](int i) { return Luma(a, i); }),
               rb = Mean(r.rim, [&](int i) { return Luma(b, i); });
         why = "rim luma " + std::to_string(ra) + " with sheen, " + std::to_string(rb) + " without";
         return ra > rb + 25;
     }},
    {"Transmission", "sphere_transmission.glb", [](vt::Material& m) { m.layers.transmission = 0; },
     [](const Image& a, const Image& b, const Region& r, std::string& why) {
         // The green panel behind shows through the middle of the sphere.
         float ga = CentreMean(a, r, 1) - CentreMean(a, r, 0), gb = CentreMean(b, r, 1) - CentreMean(b, r, 0);
         why = "green over red at the centre " + std::to_string(ga) + " transmissive, " + std::to_string(gb) +
               " opaque";
         return ga > 60 && gb < 20;
     }},
    {"Volume", "sphere_volume.glb", [](vt::Material& m) { m.layers.attenuationDistance = 0; },
     [](const Image& a, const Image& b, const Region& r, std::string& why) {
         // Through a blue-absorbing volume the green panel turns blue.
         float ba = CentreMean(a, r, 2) - CentreMean(a, r, 1), bb = CentreMean(b, r, 2) - CentreMean(b, r, 1);
         why = "blue over green at the centre " + std::to_string(ba) + " tinted, " + std::to_string(bb) +
               " clear";
         return ba > 10 && bb < -40;
     }},
    {"Specular", "sphere_specular.glb",
     [](vt::Material& m) {
         m.layers.specularColor = {1, 1, 1};
     },
     [](const Image& a, const Image& b, const Region& r, std::string& why) {
         // The reflection takes the specular colour's blue, where the untinted one is brightest.
         std::vector<int> bright;
         for (int i : r.inside)
             if (Luma(b, i) > 150) bright.push_back(i);
         auto blue = [&](const Image& img) {
             return Mean(bright, [&](int i) { return Channel(img, i, 2) - Channel(img, i, 0); });
         };
         why = "blue over red " + std::to_string(blue(a)) + " tinted, " + std::to_string(blue(b)) + " white";
         return !bright.empty() && blue(a) > blue(b) + 10;
     }},
    {"Ior", "sphere_ior.glb", [](vt::Material& m) { m.layers.ior = 1.5f; },
     [](const Image& a, const Image& b, const Region& r, std::string& why) {
         // An index of 1 reflects nothing head-on: the highlights shrink.
         auto bright = [&](const Image& img) {
             return Mean(r.core, [&](int i) { return Luma(img, i) > 150 ? 1.0f : 0.0f; });
         };
         why = "share of bright pixels " + std::to_string(bright(a)) + " at ior 1, " +
               std::to_string(bright(b)) + " at 1.5";
         return bright(a) < bright(b) * 0.5f;
     }},
};

class MaterialLayers : public ::testing::TestWithParam<Layer> {};

TEST_P(MaterialLayers, ShowWhatTheyAreFor) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    std::string error;
    auto assets = test::Load(std::string(VT_FIXTURES_DIR) + "/" + GetParam().file, error);
    ASSERT_TRUE(assets) << error;
    render::Camera cam = test::FrameModel(*assets->model, 0, 10, 320.0f / 240.0f);
    Image empty = h.RenderEmpty(cam);
    Image with = h.Render(*assets, cam);
    vt::Material& m = *assets->materials[0];
    vt::Material loaded = m;
    GetParam().takeAway(m);
    Image without = h.Render(*assets, cam);
    m = loaded;
    Region r = Find(without, empty);
    ASSERT_GT(r.inside.size(), 2000u);
    std::string why;
    EXPECT_TRUE(GetParam().shows(with, without, r, why)) << why;
}

INSTANTIATE_TEST_SUITE_P(Spheres, MaterialLayers, ::testing::ValuesIn(kLayers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
