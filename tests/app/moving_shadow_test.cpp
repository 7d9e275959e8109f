// While a part moves, its shadow follows every few frames; it catches up in the first frame at
// rest, and a frame kept at full quality shows it exact.
#include "app/model/assets.hpp"
#include "headless_fixture.hpp"

#include <gtest/gtest.h>

using namespace vt;
using test::Headless;

namespace {

TEST(MovingShadow, FollowsEveryFewFramesAndCatchesUpAtRest) {
    Headless& h = Headless::Get();
    VT_REQUIRE_HEADLESS(h);
    auto model = std::make_shared<render::ModelData>();
    model->materials.push_back({});
    model->meshes.push_back({"box", {test::Box(0)}, {}});
    auto assets = render::BuildAssets(model);
    render::Camera cam;
    cam.position = {0, 2, -6};
    cam.rotation = Quat::Euler(15, 0, 0);
    // One frame with the box lifted by `y`; whether it redrew the shadow map.
    auto frame = [&](float y, bool full = false) {
        if (full) h.renderer.RequestFullQuality();
        h.renderer.BeginFrame(160, 120, cam, render::Lighting{}, 1.0f / 60);
        h.renderer.Draw(assets->meshes[0], assets->meshMaterials[0], Mat4::Translate({0, y, 0}));
        h.renderer.RenderScene();
        h.renderer.FinishFrame();
        return h.renderer.ShadowDrawnLastFrame();
    };
    for (int moves : {12, 13}) {
        frame(0);
        frame(0); // at rest
        int redrawn = 0;
        bool last = false;
        for (int i = 1; i <= moves; ++i)
            redrawn += last = frame(0.05f * float(i));
        EXPECT_GE(redrawn, moves / 4) << moves << " moves: the shadow stopped following";
        EXPECT_LE(redrawn, moves / 4 + 2) << moves << " moves: the shadow was redrawn nearly every frame";
        float rest = 0.05f * float(moves);
        EXPECT_TRUE(frame(rest) || last) << moves << " moves: the shadow is left where the box was";
        EXPECT_FALSE(frame(rest)) << moves << " moves";
    }
    frame(0.2f);
    EXPECT_TRUE(frame(0.3f, true)) << "a full-quality frame draws the shadow as it is";
}

} // namespace
