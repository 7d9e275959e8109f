// Vertex colours tint a part drawn without textures, and a part without them is drawn as its
// material says: the renderer picks a cheaper program for parts with neither.
#include "app/model/assets.hpp"
#include "headless_fixture.hpp"

#include <gtest/gtest.h>

using namespace vt;
using test::Headless;

namespace {

struct Case {
    const char* name;
    bool hasColors;
    bool reddish; // the box comes out clearly red rather than neutral grey
};

TEST(VertexColors, TintUntexturedPartsThatHaveThem) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    render::Camera cam;
    cam.position = {0, 1.2f, -3};
    cam.rotation = Quat::Euler(20, 0, 0);
    for (const Case& c : {Case{"red vertex colours", true, true}, Case{"no vertex colours", false, false}}) {
        auto model = std::make_shared<render::ModelData>();
        model->materials.push_back({});
        render::PrimitiveData box = test::Box(0);
        box.hasColors = c.hasColors;
        for (size_t v = 0; v < box.vertices.size(); v += render::kVertexFloats) {
            box.vertices[v + 15] = 0.1f; // green
            box.vertices[v + 16] = 0.1f; // blue
        }
        model->meshes.push_back({"box", {box}, {}});
        auto assets = render::BuildAssets(model);
        h.renderer.RequestFullQuality();
        h.renderer.BeginFrame(160, 120, cam, render::Lighting{});
        h.renderer.Draw(assets->meshes[0], assets->meshMaterials[0], Mat4::Identity());
        h.renderer.RenderScene();
        h.renderer.FinishFrame();
        test::Image img{160, 120, {}};
        h.renderer.ReadPixels(img.rgba);
        int red = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const uint8_t* px = img.At(x, y);
                red += px[0] > px[1] + 60 && px[0] > px[2] + 60;
            }
        EXPECT_EQ(red > 500, c.reddish) << c.name << ": " << red << " red pixels";
    }
}

} // namespace
