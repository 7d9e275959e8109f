#include <filesystem>

#include "engine/debug/debug_draw.hpp"
#include "engine/gizmo/gizmos.hpp"
#include "engine/input/sim_input.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/panel_group.hpp"
#include "rig_fixture.hpp"
#include "support/allocation_counter.hpp"
#include "support/scene_strings.hpp"
#include "support/screen_ui.hpp"

namespace vt {
namespace {

std::string ShowroomPath() {
    return (std::filesystem::path(VT_SCENES_DIR) / "rig_showroom.json").lexically_normal();
}

using Showroom = RigTest;

TEST_F(Showroom, LoadsRunsAndFliesBetweenItsPositions) {
    ScriptedDebugBackend backend;
    DebugDraw::Install(world).SetBackend(&backend);
    testing::SceneStrings strings;
    std::string error;
    ASSERT_TRUE(LoadSceneFromFile(world, ShowroomPath(), true, &error)) << error;
    rig = world.FindFirst<Quelt_CamRig>();
    ASSERT_NE(rig, nullptr);
    ASSERT_GE(rig->SavedPositions.size(), 3u);
    ASSERT_NE(rig->myCamera.get(), nullptr);
    EXPECT_EQ(Camera::main(), rig->myCamera.get());

    std::vector<Quelt_CamRig_FadeEntity*> entities;
    world.FindAll(entities);
    EXPECT_GE(entities.size(), 3u);

    Run(5); // 300 frames
    for (const LogEntry& e : log.Entries())
        EXPECT_EQ(e.level, LogLevel::Info) << e.message;
    EXPECT_NEAR(rig->FadeColor.a, 0, 0.01f); // the intro fade has cleared
    EXPECT_EQ(backend.FindLast(DebugCallKind::Label, Quelt_CamRig::KeyHelpText()),
              nullptr); // a visitor's view
    world.RunGizmoPass();
    EXPECT_FALSE(Gizmo::recorded().empty());

    auto* front = world.FindByPath("Canvas/Caption_Front")->GetComponent<PanelGroup>();
    auto* side = world.FindByPath("Canvas/Caption_Side")->GetComponent<PanelGroup>();
    EXPECT_TRUE(front->interactable);
    EXPECT_FALSE(side->interactable);

    // The buttons, tapped where they are laid out.
    SimInput sim(world);
    ASSERT_TRUE(testing::TapControl(sim, "Canvas/Button_Side"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Starting Flight to Side (1)"));
    Run(3);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Arriving at: Side (1)"));
    EXPECT_FALSE(front->interactable);
    EXPECT_TRUE(side->interactable);
    EXPECT_NEAR(side->alpha, 1, 0.01f);
    EXPECT_NEAR(rig->LeftRightActual, 90, 0.5f);

    // Every position, then a quit.
    for (const char* b : {"Button_Top", "Button_Detail", "Button_Front"}) {
        ASSERT_TRUE(testing::TapControl(sim, std::string("Canvas/") + b, testing::Pointer::Mouse));
        EXPECT_EQ(rig->NowTarget->name, std::string(b).substr(7)) << b;
        Run(3);
        EXPECT_FALSE(rig->inFlight) << b;
    }
    world.Quit();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Quitting"));
    for (const LogEntry& e : log.Entries())
        EXPECT_EQ(e.level, LogLevel::Info) << e.message;
}

// The key overlay is a developer's: off for a visitor, switched by its key, never over the intro's
// fade or a scene change's loading screen, and on from the start when the run asks for it.
TEST_F(Showroom, TheKeyOverlayComesWithItsKeyAndStaysOffTheLoadingScreens) {
    ScriptedDebugBackend backend;
    DebugDraw::Install(world).SetBackend(&backend);
    testing::SceneStrings strings;
    auto shown = [&] {
        return backend.FindLast(DebugCallKind::Label, Quelt_CamRig::KeyHelpText()) != nullptr;
    };
    Quelt_CamRig::debugRequested = true;
    ASSERT_TRUE(LoadSceneFromFile(world, ShowroomPath(), true));
    Quelt_CamRig::debugRequested = false;
    rig = world.FindFirst<Quelt_CamRig>();
    ASSERT_NE(rig, nullptr);
    ASSERT_GT(rig->FadeColor.a, 0.5f); // the scene opens on its fade
    Frame();
    EXPECT_FALSE(shown()) << "over the intro's fade";
    Run(5);
    EXPECT_TRUE(shown()) << "asked for by the run";
    SimInput sim(world);
    sim.PressKey(Key::F1);
    Frame();
    EXPECT_FALSE(shown());
    sim.PressKey(Key::F1);
    Frame();
    EXPECT_TRUE(shown());
    ASSERT_TRUE(testing::TapControl(sim, "Canvas/ToMenu", testing::Pointer::Mouse));
    Frame();
    EXPECT_TRUE(world.FindByPath("Canvas/Loading")->activeInHierarchy());
    EXPECT_FALSE(shown()) << "over the loading screen";
}

// A visitor reading a caption keeps the view: the rig starts turning by itself only after 20 s.
TEST_F(Showroom, TheViewTurnsByItselfOnlyAfterTwentySecondsIdle) {
    testing::SceneStrings strings;
    ASSERT_TRUE(LoadSceneFromFile(world, ShowroomPath(), true));
    rig = world.FindFirst<Quelt_CamRig>();
    ASSERT_NE(rig, nullptr);
    SimInput sim(world);
    ASSERT_TRUE(testing::TapControl(sim, "Canvas/Button_Side", testing::Pointer::Mouse));
    Run(15);
    EXPECT_EQ(QueltCamRigProbe::AutoRotateOffset(*rig), 0) << "turning while the caption is read";
    Run(7);
    EXPECT_GT(QueltCamRigProbe::AutoRotateOffset(*rig), 0);
}

TEST_F(Showroom, SteadyFramesWithInputAllocateNothing) {
    // No backend: the scripted one copies each pass for its assertions.
    DebugDraw::Install(world);
    ASSERT_TRUE(LoadSceneFromFile(world, ShowroomPath(), true));
    world.eventSystem.AddQuery([](Vec2 p) { return p.x < 100; });
    // Drags on the scene and on the UI, the wheel and a pinch, repeated.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            int phase = i % 40;
            float x = 300.0f + static_cast<float>(phase) * 5;
            Frame([&](Input& in) {
                if (phase == 0) in.FeedMouseMove({i % 80 < 40 ? 50.0f : 300.0f, 300});
                if (phase == 0) in.FeedMouseButton(0, true);
                if (phase > 0 && phase < 20) in.FeedMouseMove({x, 300});
                if (phase == 20) in.FeedMouseButton(0, false);
                if (phase == 21) in.FeedScroll({0, 1});
                if (phase == 22) {
                    in.FeedTouch(1, TouchPhase::Began, {400, 300});
                    in.FeedTouch(2, TouchPhase::Began, {600, 300});
                }
                if (phase > 22 && phase < 30) {
                    in.FeedTouch(1, TouchPhase::Moved, {400 - x / 10, 300});
                    in.FeedTouch(2, TouchPhase::Moved, {600 + x / 10, 300});
                }
                if (phase == 30) {
                    in.FeedTouch(1, TouchPhase::Ended, {380, 300});
                    in.FeedTouch(2, TouchPhase::Ended, {620, 300});
                }
            });
        }
    };
    frames(400); // warm-up: buffers reach their sizes
    testing::CountAllocations(true);
    frames(400);
    testing::CountAllocations(false);
    if (testing::AllocationCount() < 0) GTEST_SKIP() << "not counted under the sanitizers";
    EXPECT_EQ(testing::AllocationCount(), 0) << testing::FirstAllocationSite();
    EXPECT_GT(events.clicks, 0);
}

} // namespace
} // namespace vt
