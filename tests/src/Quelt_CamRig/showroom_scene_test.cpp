#include <filesystem>

#include "engine/debug/debug_draw.hpp"
#include "engine/gizmo/gizmos.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/panel_group.hpp"
#include "rig_fixture.hpp"

namespace vt {
namespace {

std::string ShowroomPath() {
    return (std::filesystem::path(__FILE__).parent_path() / "../../../scenes/rig_showroom.json")
        .lexically_normal();
}

using Showroom = RigTest;

TEST_F(Showroom, LoadsRunsAndFliesBetweenItsPositions) {
    ScriptedDebugBackend backend;
    DebugDraw::Install(world).SetBackend(&backend);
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
    EXPECT_NE(backend.FindLast(DebugCallKind::Label, Quelt_CamRig::KeyHelpText()), nullptr);
    world.RunGizmoPass();
    EXPECT_FALSE(Gizmo::recorded().empty());

    auto* front = world.FindByPath("Canvas/Caption_Front")->GetComponent<PanelGroup>();
    auto* side = world.FindByPath("Canvas/Caption_Side")->GetComponent<PanelGroup>();
    EXPECT_TRUE(front->interactable);
    EXPECT_FALSE(side->interactable);

    world.FindByPath("Canvas/Button_Side")->GetComponent<Button>()->Click();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Starting Flight to Side (1)"));
    Run(3);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Arriving at: Side (1)"));
    EXPECT_FALSE(front->interactable);
    EXPECT_TRUE(side->interactable);
    EXPECT_NEAR(side->alpha, 1, 0.01f);
    EXPECT_NEAR(rig->LeftRightActual, 90, 0.5f);

    // Every position, then a quit.
    for (const char* b : {"Button_Top", "Button_Detail", "Button_Front"}) {
        world.FindByPath(std::string("Canvas/") + b)->GetComponent<Button>()->Click();
        Run(3);
        EXPECT_FALSE(rig->inFlight) << b;
    }
    world.Quit();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Quitting"));
    for (const LogEntry& e : log.Entries())
        EXPECT_EQ(e.level, LogLevel::Info) << e.message;
}

} // namespace
} // namespace vt
