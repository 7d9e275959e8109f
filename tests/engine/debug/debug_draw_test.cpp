/*
 * Runs debug controls through a World's debug pass and checks what was recorded, what the controls
 * returned and which screen areas block the pointer. Install ties debug drawing to a world, and
 * the scripted backend queues actions by label. The next Step runs OnDebugDraw, where a matching
 * control takes its action and hands the result back to the component. Actions must therefore be
 * queued before the Step that is meant to see them.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/debug/debug_draw.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

// Draws a small panel each debug pass and remembers what the controls returned.
struct Panel : Component {
    bool clicked = false;
    bool flag = false;
    float amount = 0.5f;
    int clicks = 0;
    void OnDebugDraw() override {
        // Works on a copy so that the larger font does not leak into the shared skin.
        DebugStyle big = DebugDraw::skin().button;
        big.fontSize = 20;
        clicked = DebugDraw::LayoutButton("Front", big, 300, 50);
        if (clicked) ++clicks;
        // Label and size equal the button above, so only the occurrence tells them apart: 0 there,
        // 1 here. The result is dropped, so clicks counts the first button alone.
        DebugDraw::LayoutButton("Front", big, 300, 50);
        flag = DebugDraw::LayoutToggle(flag, "Flag", DebugDraw::skin().toggle, 300, 50);
        amount = DebugDraw::LayoutSlider("Amount", amount, 0, 1, 300, 20);
        DebugDraw::DrawTexture(DebugDraw::ScreenRect(), nullptr, Color{0, 0, 0, 0.5f});
    }
};

struct DebugDrawTest : ::testing::Test {
    World world;
    ScriptedDebugBackend backend;
    Panel* panel = nullptr;
    void SetUp() override {
        // ScreenRect depends on these sizes, so they are set before any Step.
        world.screenWidth = 800;
        world.screenHeight = 600;
        DebugDraw::Install(world).SetBackend(&backend);
        panel = world.CreateObject("Panel")->AddComponent<Panel>();
    }
};

TEST_F(DebugDrawTest, RecordsLayoutStylesAndTextures) {
    world.Step(0.016f);
    const auto calls = DebugDraw::Of(world)->calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, DebugCallKind::Button);
    EXPECT_EQ(calls[0].rect, (Rect{0, 0, 300, 50}));
    EXPECT_EQ(calls[0].style.fontSize, 20);
    EXPECT_EQ(calls[1].rect.y, 52); // stacked below with the layout gap
    EXPECT_EQ(calls[1].occurrence, 1);
    EXPECT_EQ(calls[2].kind, DebugCallKind::Toggle);
    EXPECT_EQ(calls[4].kind, DebugCallKind::Texture);
    EXPECT_EQ(calls[4].rect, (Rect{0, 0, 800, 600}));
    EXPECT_FLOAT_EQ(calls[4].tint.a, 0.5f);
    // Outside a pass nothing records and controls return their input.
    EXPECT_FALSE(DebugDraw::active());
    EXPECT_FALSE(DebugDraw::Button({0, 0, 1, 1}, "Front"));
    EXPECT_TRUE(DebugDraw::Toggle({0, 0, 1, 1}, true, "Flag"));
}

TEST_F(DebugDrawTest, ScriptedActionsReachTheMatchingCallOnce) {
    backend.ClickButton("Front", 0);
    backend.FlipToggle("Flag");
    backend.SetSlider("Amount", 7); // clamped to the slider's range
    world.Step(0.016f);
    EXPECT_TRUE(panel->clicked);
    EXPECT_TRUE(panel->flag);
    EXPECT_FLOAT_EQ(panel->amount, 1);
    ASSERT_NE(backend.FindLast(DebugCallKind::Toggle, "Flag"), nullptr);
    EXPECT_TRUE(backend.FindLast(DebugCallKind::Toggle, "Flag")->on);
    // Nothing is queued for this pass. The click must be gone, while the flag stays true because
    // the panel feeds its own value back into the toggle.
    world.Step(0.016f);
    EXPECT_FALSE(panel->clicked);
    EXPECT_EQ(panel->clicks, 1);
    EXPECT_TRUE(panel->flag);

    LogCapture log;
    // No control is labelled 'Back', so the action is reported and dropped at the end of the pass
    // instead of waiting for a later one.
    backend.ClickButton("Back");
    world.Step(0.016f);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Scripted debug action on 'Back' matched no control in this pass."));
    EXPECT_EQ(backend.pendingActions(), 0);
}

TEST_F(DebugDrawTest, ControlsAndWindowsBlockThePointerUntilTheNextPass) {
    struct Window : Component {
        void OnDebugDraw() override {
            DebugDraw::BeginWindow({500, 100, 200, 200}, "Rig");
            DebugDraw::LayoutLabel("inside", DebugDraw::skin().label, 100, 20);
            DebugDraw::EndWindow();
        }
    };
    auto* w = world.CreateObject("Window")->AddComponent<Window>();
    world.Step(0.016f);
    // The first button covers top-left pixels (0..300, 0..50) from the top: y-up 550..600.
    EXPECT_TRUE(world.eventSystem.IsOverUI({10, 590}));
    // This is 300 from the top, below the stacked controls, so it also shows that the full-screen
    // texture does not block the pointer.
    EXPECT_FALSE(world.eventSystem.IsOverUI({10, 300}));
    EXPECT_TRUE(world.eventSystem.IsOverUI({600, 400})); // window 100..300 from the top
    const auto calls = DebugDraw::Of(world)->calls();
    // The panel's calls take indices 0 to 4 and the window takes 5, so the label is 6. Its x is
    // the window's 500 plus an inset of 4.
    EXPECT_EQ(calls[6].rect.x, 504); // label inside the window's content area
    world.Destroy(w);
    world.Step(0.016f);
    EXPECT_FALSE(world.eventSystem.IsOverUI({600, 400}));
}

TEST(DebugDrawInstall, ChainsExistingHooksAndIsIdempotent) {
    World world;
    int begins = 0, ends = 0;
    // Hooks are set before Install, which has to keep calling them. Wrapping them again in the
    // second Install could count one Step twice.
    world.onDebugPassBegin = [&] { ++begins; };
    world.onDebugPassEnd = [&] { ++ends; };
    DebugDrawContext& a = DebugDraw::Install(world);
    DebugDrawContext& b = DebugDraw::Install(world);
    EXPECT_EQ(&a, &b);
    world.Step(0.016f);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
}

} // namespace
} // namespace vt
