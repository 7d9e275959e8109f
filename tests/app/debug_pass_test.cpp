// The immediate-mode debug pass in the viewer, used as a person does: quick clicks and taps on
// its controls land.
#include "Scripts/MRig/CameraController.hpp"
#include "app/platform/context.hpp"
#include "app/viewer/viewer.hpp"
#include "engine/debug/debug_draw.hpp"
#include "engine/scene/world.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

using namespace vt;

namespace {

TEST(DebugPass, QuickClicksAndTapsOnItsControlsLand) {
    constexpr int kW = 960, kH = 540;
    std::string error;
    auto ctx = platform::CreateHeadlessContext(kW, kH, error);
    if (!ctx) GTEST_SKIP() << "no headless GL: " << error;
    app::Options o;
    o.input = VT_SCENES_DIR "/showroom.json";
    o.mode = app::RunMode::Headless;
    o.width = kW;
    o.height = kH;
    app::Viewer viewer;
    ASSERT_EQ(viewer.Load(o), app::kExitOk);
    ASSERT_EQ(viewer.Start("Headless"), app::kExitOk);
    World& world = viewer.world();
    auto* cc = world.FindFirst<CameraController>();
    ASSERT_NE(cc, nullptr);
    cc->drawDebugUi = true; // the scene's debug panel, behind its setting
    auto frame = [&](const std::function<void(Input&)>& feed) {
        feed(viewer.input());
        viewer.Frame(1.0f / 60, kW, kH);
    };
    auto idle = [&](int n) {
        for (int i = 0; i < n; ++i)
            frame([](Input&) {});
    };
    idle(5);
    const DebugDrawContext* dd = DebugDraw::Of(world);
    ASSERT_NE(dd, nullptr);
    const DebugCall* toggle = nullptr;
    for (const DebugCall& c : dd->calls())
        if (c.kind == DebugCallKind::Toggle && c.text == "Activate Offset") toggle = &c;
    ASSERT_NE(toggle, nullptr);
    // Debug rectangles are y down; the input layer is y up.
    Vec2 at{toggle->rect.x + toggle->rect.width / 2, float(kH) - (toggle->rect.y + toggle->rect.height / 2)};
    ASSERT_FALSE(cc->isOffsetActive());

    // A mouse press and release between two frames.
    frame([&](Input& in) { in.FeedMouseMove(at); });
    frame([&](Input& in) {
        in.FeedMouseButton(0, true);
        in.FeedMouseButton(0, false);
    });
    idle(2);
    EXPECT_TRUE(cc->isOffsetActive());
    // A touch tap over two frames, with the mouse resting elsewhere.
    frame([&](Input& in) { in.FeedMouseMove({float(kW) - 5, 5}); });
    frame([&](Input& in) { in.FeedTouch(0, TouchPhase::Began, at); });
    frame([&](Input& in) { in.FeedTouch(0, TouchPhase::Ended, at); });
    idle(2);
    EXPECT_FALSE(cc->isOffsetActive());
    // A touch that begins and ends within one frame.
    frame([&](Input& in) {
        in.FeedTouch(0, TouchPhase::Began, at);
        in.FeedTouch(0, TouchPhase::Ended, at);
    });
    idle(2);
    EXPECT_TRUE(cc->isOffsetActive());
    viewer.Stop();
}

} // namespace

namespace {

// Editing a product file, the camera is captured as a view entry by the C key and by the debug
// panel's button, each through the input layer, and handed to the host for the clipboard.
TEST(DebugPass, TheKeyAndTheButtonCaptureTheView) {
    constexpr int kW = 960, kH = 540;
    std::string error;
    auto ctx = platform::CreateHeadlessContext(kW, kH, error);
    if (!ctx) GTEST_SKIP() << "no headless GL: " << error;
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("vitrine_capture_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(VT_FIXTURES_DIR "/assembly.glb", dir / "assembly.glb",
                  fs::copy_options::overwrite_existing);
    std::ofstream(dir / "box.json") << R"({"model": "assembly.glb", "title": "Box"})";
    app::Options o;
    o.input = (dir / "box.json").string();
    o.mode = app::RunMode::Headless;
    o.width = kW;
    o.height = kH;
    o.watch = true;
    {
        app::Viewer viewer;
        ASSERT_EQ(viewer.Load(o), app::kExitOk);
        ASSERT_EQ(viewer.Start("Headless"), app::kExitOk);
        World& world = viewer.world();
        auto* cc = world.FindFirst<CameraController>();
        ASSERT_NE(cc, nullptr);
        cc->drawDebugUi = true;
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i)
                viewer.Frame(1.0f / 60, kW, kH);
        };
        frames(30);
        EXPECT_EQ(viewer.TakeCapturedView(), "");

        viewer.input().FeedKey(Key::C, true);
        frames(1);
        viewer.input().FeedKey(Key::C, false);
        std::string byKey = viewer.TakeCapturedView();
        EXPECT_EQ(byKey.rfind("{\"name\":\"Captured\",\"yaw\":", 0), 0u) << byKey;
        EXPECT_EQ(viewer.TakeCapturedView(), "") << "handed over once";

        const DebugCall* button = nullptr;
        for (const DebugCall& c : DebugDraw::Of(world)->calls())
            if (c.kind == DebugCallKind::Button && c.text == "Capture view") button = &c;
        ASSERT_NE(button, nullptr);
        Vec2 at{button->rect.x + button->rect.width / 2,
                float(kH) - (button->rect.y + button->rect.height / 2)};
        viewer.input().FeedMouseMove(at);
        frames(1);
        viewer.input().FeedMouseButton(0, true);
        frames(1);
        viewer.input().FeedMouseButton(0, false);
        frames(2);
        EXPECT_EQ(viewer.TakeCapturedView(), byKey) << "the camera has not moved";
        viewer.Stop();
    }
    fs::remove_all(dir);
}

} // namespace
