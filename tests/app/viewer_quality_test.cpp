// The shell's quality toggles, tapped on screen, switch what the viewer's renderer draws.
#include "../support/screen_ui.hpp"
#include "Scripts/General/GameManager.hpp"
#include "app/platform/context.hpp"
#include "app/render/quality.hpp"
#include "app/render/renderer.hpp"
#include "app/viewer/viewer.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"

#include "support/process_start.hpp"
#include <gtest/gtest.h>

using namespace vt;

TEST(ViewerQuality, ARunStartsAtHighAndTheMenuTogglesSwitchTheRenderer) {
    constexpr int kW = 640, kH = 360;
    vt::testing::RestoreProcessStart(); // a new run
    app::Options o;
    o.input = VT_SCENES_DIR "/ui_showroom.json";
    o.mode = app::RunMode::Headless;
    o.width = kW;
    o.height = kH;
    std::string error;
    auto ctx = platform::CreateHeadlessContext(kW, kH, error);
    if (!ctx) GTEST_SKIP() << "no headless GL: " << error;
    app::Viewer viewer;
    ASSERT_EQ(viewer.Load(o), app::kExitOk);
    ASSERT_EQ(viewer.Start("Headless"), app::kExitOk);
    // The first frame is on screen for a moment only: it skips the multisampled target.
    viewer.Frame(o.dt, kW, kH);
    EXPECT_EQ(viewer.renderer().SamplesLastFrame(), 1);
    for (int i = 1; i < 30; ++i)
        viewer.Frame(o.dt, kW, kH);
    EXPECT_EQ(viewer.renderer().SamplesLastFrame(), 4);
    EXPECT_EQ(viewer.renderer().Quality().stillSamples, 4);
    EXPECT_EQ(viewer.renderer().Quality().shadowSize, 2048);

    auto tap = [&](const char* path) {
        auto r = vt::testing::ScreenRectOf(viewer.world(), path);
        ASSERT_TRUE(r);
        Vec2 at = vt::testing::Centre(*r);
        viewer.input().FeedTouch(3, TouchPhase::Began, at);
        viewer.Frame(o.dt, kW, kH);
        viewer.input().FeedTouch(3, TouchPhase::Ended, at);
        for (int i = 0; i < 3; ++i)
            viewer.Frame(o.dt, kW, kH);
    };
    struct Case {
        const char* toggle;
        int samples, shadow;
        bool adaptive;
    };
    for (const Case& c :
         {Case{"Canvas/Menu/Quality0", 1, 0, false}, Case{"Canvas/Menu/Quality1", 2, 1024, true},
          Case{"Canvas/Menu/Quality2", 4, 2048, true}}) {
        tap(c.toggle);
        const render::RenderQuality& q = viewer.renderer().Quality();
        EXPECT_EQ(q.stillSamples, c.samples) << c.toggle;
        EXPECT_EQ(q.shadowSize, c.shadow) << c.toggle;
        EXPECT_EQ(q.adaptive, c.adaptive) << c.toggle;
    }
    EXPECT_EQ(viewer.Stop(), app::kExitOk);
}

TEST(ViewerQuality, TheTableFitsWhatTheDeviceCarries) {
    World w;
    render::FitQualityLevels(w.qualityLevels, 2, 1024);
    render::RenderQuality high = render::QualityFor(w.qualityLevels[2], 2);
    EXPECT_EQ(high.stillSamples, 2);
    EXPECT_EQ(high.shadowSize, 1024);
    EXPECT_EQ(render::QualityFor(w.qualityLevels[0], 2).stillSamples, 1);
    render::FitQualityLevels(w.qualityLevels, 1, 4096); // no multisampling at all
    EXPECT_FALSE(render::QualityFor(w.qualityLevels[2], 1).adaptive);
}

// The flight rig's idle motion drifts the view by less than a pixel a frame: the view counts as
// still and is drawn with the still frame's multisampling, so fine patterns do not shimmer. A drag
// still draws moving frames.
TEST(ViewerQuality, IdleMotionBelowAPixelAFrameIsStill) {
    constexpr int kW = 480, kH = 270;
    GameManager::qualityLevel = GameManager::QualityLevel::High;
    app::Options o;
    o.input = VT_SCENES_DIR "/rig_showroom.json";
    o.mode = app::RunMode::Headless;
    o.width = kW;
    o.height = kH;
    o.dt = 0.05f; // 20 frames a second: the idle motion moves three times as far a frame
    std::string error;
    auto ctx = platform::CreateHeadlessContext(kW, kH, error);
    if (!ctx) GTEST_SKIP() << "no headless GL: " << error;
    app::Viewer viewer;
    ASSERT_EQ(viewer.Load(o), app::kExitOk);
    ASSERT_EQ(viewer.Start("Headless"), app::kExitOk);
    for (int i = 0; i < 80; ++i) // the intro's fade and flight end
        viewer.Frame(o.dt, kW, kH);
    Vec3 before = Camera::main()->object().position();
    int still = 0;
    for (int i = 0; i < 30; ++i) {
        viewer.Frame(o.dt, kW, kH);
        still += viewer.renderer().SamplesLastFrame() == 4;
    }
    EXPECT_GT((Camera::main()->object().position() - before).Length(), 1e-4f) << "the idle motion runs";
    EXPECT_EQ(still, 30);
    before = Camera::main()->object().position();
    for (int i = 0; i < 20; ++i) {
        viewer.input().FeedTouch(3, i == 0 ? TouchPhase::Began : TouchPhase::Moved, {40.0f + 12 * i, 200});
        viewer.Frame(o.dt, kW, kH);
    }
    EXPECT_GT((Camera::main()->object().position() - before).Length(), 0.05f) << "the drag turns the view";
    EXPECT_EQ(viewer.renderer().SamplesLastFrame(), 1);
    viewer.input().FeedTouch(3, TouchPhase::Ended, {280, 200});
    viewer.Frame(o.dt, kW, kH);
    EXPECT_EQ(viewer.Stop(), app::kExitOk);
}
