/*
 * Checks that the debug tint multiplies into textures drawn under it and is white again when a
 * pass starts. The component notes the tint on entry, draws under a changed and then a restored
 * tint, and leaves a third one behind for the next pass to clear.
 */
#include <gtest/gtest.h>

#include "engine/debug/debug_draw.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

// Draws one texture under a changed tint, restores it, then draws another.
struct Tinted : Component {
    DebugTexture tex = DebugDraw::CreateSolidTexture();
    Color seenAtStart;
    void OnDebugDraw() override {
        seenAtStart = DebugDraw::tint();
        Color saved = DebugDraw::tint();
        DebugDraw::SetTint({1, 0, 0, 0.5f});
        DebugDraw::DrawTexture(DebugDraw::ScreenRect(), tex);
        DebugDraw::SetTint(saved);
        DebugDraw::DrawTexture({0, 0, 10, 10}, tex, {0, 1, 0, 1});
        DebugDraw::SetTint({0, 0, 1, 1}); // left changed on purpose: the next pass starts white
    }
};

TEST(DebugDrawTint, TintMultipliesIntoTexturesAndResetsEachPass) {
    World world;
    world.screenWidth = 640;
    world.screenHeight = 480;
    ScriptedDebugBackend backend;
    DebugDraw::Install(world).SetBackend(&backend);
    auto* t = world.CreateObject("T")->AddComponent<Tinted>();
    ASSERT_NE(t->tex, nullptr);
    EXPECT_EQ(t->tex->width, 1);
    EXPECT_EQ(t->tex->height, 1);
    EXPECT_EQ(t->tex->pixels, (std::vector<uint8_t>{255, 255, 255, 255}));
    // Two frames are needed, since only the second can show that the blue left by the first was
    // reset.
    for (int frame = 0; frame < 2; ++frame) {
        world.Step(0.1f);
        EXPECT_EQ(t->seenAtStart, Color::White());
        const auto& calls = backend.lastCalls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].rect, (Rect{0, 0, 640, 480}));
        EXPECT_EQ(calls[0].tint, (Color{1, 0, 0, 0.5f}));
        // The restored tint is white, so the green passed to the call is recorded unchanged.
        EXPECT_EQ(calls[1].tint, (Color{0, 1, 0, 1}));
    }
}

} // namespace
} // namespace vt
