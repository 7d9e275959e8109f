// The immediate-mode debug pass in the viewer, used as a person does: quick clicks and taps on
// its controls land.
#include "Quelt_CamRig/Quelt_CamRig.hpp"
#include "Scripts/MRig/CameraController.hpp"
#include "app/platform/context.hpp"
#include "app/viewer/viewer.hpp"
#include "engine/debug/debug_draw.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/world.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

// A product file over the test assembly in a folder of the test's own, opened headless with
// --watch, as a person editing it does.
struct ProductFolder {
    static constexpr int kW = 960, kH = 540;
    vt::testing::TempFolder dir;
    ProductFolder() { std::filesystem::copy_file(VT_FIXTURES_DIR "/assembly.glb", dir / "assembly.glb"); }
    app::Options Write(const std::string& product, const std::string& startMode = "") const {
        std::ofstream(dir / "box.json") << product;
        app::Options o;
        o.input = dir / "box.json";
        o.mode = app::RunMode::Headless;
        o.width = kW;
        o.height = kH;
        o.watch = true;
        o.startMode = startMode;
        return o;
    }
};

// Editing a product file, the camera is captured as a view entry by the C key and by the debug
// panel's button, each through the input layer, and handed to the host for the clipboard.
TEST(DebugPass, TheKeyAndTheButtonCaptureTheView) {
    constexpr int kW = ProductFolder::kW, kH = ProductFolder::kH;
    std::string error;
    auto ctx = platform::CreateHeadlessContext(kW, kH, error);
    if (!ctx) GTEST_SKIP() << "no headless GL: " << error;
    ProductFolder folder;
    app::Options o = folder.Write(R"({"model": "assembly.glb", "title": "Box"})");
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
    Vec2 at{button->rect.x + button->rect.width / 2, float(kH) - (button->rect.y + button->rect.height / 2)};
    viewer.input().FeedMouseMove(at);
    frames(1);
    viewer.input().FeedMouseButton(0, true);
    frames(1);
    viewer.input().FeedMouseButton(0, false);
    frames(2);
    EXPECT_EQ(viewer.TakeCapturedView(), byKey) << "the camera has not moved";
    viewer.Stop();
}

// Shift+C captures what is seen as a saved position of the flight rig; pasted into the product file
// as the exploded mode's position, it flies the rig's camera to where the capture was taken.
TEST(DebugPass, ShiftCCapturesARigPositionTheRigFliesBackTo) {
    constexpr int kW = ProductFolder::kW, kH = ProductFolder::kH;
    std::string error;
    auto ctx = platform::CreateHeadlessContext(kW, kH, error);
    if (!ctx) GTEST_SKIP() << "no headless GL: " << error;
    ProductFolder folder;
    struct Run {
        std::string entry;
        Vec3 seen, rigCamera;
    };
    auto run = [&](const std::string& product, const std::string& startMode) {
        Run r;
        app::Viewer viewer;
        EXPECT_EQ(viewer.Load(folder.Write(product, startMode)), app::kExitOk);
        EXPECT_EQ(viewer.Start("Headless"), app::kExitOk);
        for (int i = 0; i < 300; ++i)
            viewer.Frame(1.0f / 60, kW, kH);
        viewer.input().FeedKey(Key::LeftShift, true);
        viewer.input().FeedKey(Key::C, true);
        viewer.Frame(1.0f / 60, kW, kH);
        viewer.input().FeedKey(Key::C, false);
        viewer.input().FeedKey(Key::LeftShift, false);
        r.entry = viewer.TakeCapturedView();
        if (Camera* c = Camera::main()) r.seen = c->object().position();
        if (auto* rig = viewer.world().FindFirst<Quelt_CamRig>(); rig && rig->myCameraTransform)
            r.rigCamera = rig->myCameraTransform->position();
        viewer.Stop();
        return r;
    };
    const std::string head = R"({"model": "assembly.glb", "title": "Box", "modes": ["Default", "Exploded"])";
    Run first = run(head + "}", "");
    ASSERT_EQ(first.entry.rfind("{\"name\":\"Captured\",\"target\":", 0), 0u) << first.entry;
    auto json = nlohmann::json::parse(first.entry);
    for (const char* key : {"angle", "upDown", "nearFar", "fov"})
        EXPECT_TRUE(json.contains(key)) << first.entry;
    json["name"] = "Exploded";
    Run flown = run(head + R"(, "rig": {"positions": [)" + json.dump() + "]}}", "Exploded");
    EXPECT_LT((flown.rigCamera - first.seen).Length(), 0.01f * first.seen.Length())
        << "the rig's camera is not where the capture was taken: " << first.entry;
}

} // namespace
