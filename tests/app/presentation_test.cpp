// A bare model's presentation as the viewer's camera sees it: framed from its bounds.
#include "../support/screen_ui.hpp"
#include "app/viewer/viewer.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"

#include <algorithm>
#include <filesystem>
#include <string>

using namespace vt;

namespace {

struct Framing {
    const char* name;
    std::string path;
    int width, height;
};

void PrintTo(const Framing& f, std::ostream* os) {
    *os << f.name;
}

// The screen box of every mesh's world bounds as `cam` sees it.
struct Frame {
    bool any = false, behind = false;
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    bool Inside(int w, int h) const { return x0 >= 0 && x1 <= float(w) && y0 >= 0 && y1 <= float(h); }
};
std::ostream& operator<<(std::ostream& os, const Frame& f) {
    return os << "x " << f.x0 << ".." << f.x1 << ", y " << f.y0 << ".." << f.y1;
}
Frame Project(World& world, const Camera& cam) {
    Frame fr;
    vt::Bounds b;
    world.ForEach<MeshRenderer>([&](MeshRenderer* r) {
        vt::Bounds w = r->WorldBounds();
        if (!fr.any) b = w;
        b.Encapsulate(w.min);
        b.Encapsulate(w.max);
        fr.any = true;
    });
    for (int k = 0; k < 8; ++k) {
        Vec3 s = cam.WorldToScreenPoint(
            {k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z});
        fr.behind = fr.behind || s.z <= 0;
        fr.x0 = std::min(fr.x0, s.x), fr.x1 = std::max(fr.x1, s.x);
        fr.y0 = std::min(fr.y0, s.y), fr.y1 = std::max(fr.y1, s.y);
    }
    return fr;
}

class ModelFraming : public ::testing::TestWithParam<Framing> {};

TEST_P(ModelFraming, BoundsInsideTheFrameFillingAtLeastHalfTheTighterDimension) {
    const Framing& f = GetParam();
    app::Options o;
    o.input = f.path;
    o.mode = app::RunMode::Headless;
    o.width = f.width;
    o.height = f.height;
    o.anim = "none";
    app::Viewer viewer;
    ASSERT_EQ(viewer.Load(o), app::kExitOk);
    World& world = viewer.world();
    for (int i = 0; i < 30; ++i)
        world.Step(1.0f / 60.0f);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    Frame fr = Project(world, *cam);
    ASSERT_TRUE(fr.any);
    ASSERT_FALSE(fr.behind) << "a corner is behind the camera";
    float x0 = fr.x0, x1 = fr.x1, y0 = fr.y0, y1 = fr.y1;
    EXPECT_GE(x0, 0);
    EXPECT_LE(x1, float(f.width));
    EXPECT_GE(y0, 0);
    EXPECT_LE(y1, float(f.height));
    // At least half the tighter dimension, unless the other one is nearly full already (a long
    // product cannot grow further without leaving the frame).
    bool wide = f.width >= f.height;
    float fx = (x1 - x0) / float(f.width), fy = (y1 - y0) / float(f.height);
    float tight = wide ? fy : fx, other = wide ? fx : fy;
    EXPECT_TRUE(tight >= 0.5f || other >= 0.75f) << "x " << x0 << ".." << x1 << ", y " << y0 << ".." << y1;
    // Seen from the side and above: three faces of the box show, not one.
    Vec3 fwd = cam->object().forward();
    EXPECT_GT(std::fabs(fwd.x), 0.2f);
    EXPECT_LT(fwd.y, -0.1f);
}

// A clip that lifts a part far from where it rests keeps it in the frame all the way.
TEST(ModelFraming, EveryPoseOfTheClipStaysInTheFrame) {
    app::Options o;
    o.input = std::string(VT_FIXTURES_DIR) + "/box_lid.glb";
    o.mode = app::RunMode::Headless;
    o.width = 1280;
    o.height = 720;
    app::Viewer viewer;
    ASSERT_EQ(viewer.Load(o), app::kExitOk);
    World& world = viewer.world();
    float top = 1e9f;
    for (int i = 1; i <= 150; ++i) { // the 2 s loop and a bit
        world.Step(1.0f / 60.0f);
        if (i % 5) continue;
        Frame fr = Project(world, *Camera::main());
        ASSERT_FALSE(fr.behind) << "frame " << i;
        EXPECT_TRUE(fr.Inside(1280, 720)) << "frame " << i << ": " << fr;
        top = std::min(top, 720 - fr.y1);
    }
    EXPECT_LT(top, 200) << "the lid never rose: the clip did not play";
}

// The template's other views frame the model as the front one does: tapped on screen, the side
// and top views keep it whole and large.
TEST(ModelViews, SideAndTopFrameTheModelLikeTheFront) {
    app::Options o;
    o.input = std::string(VT_FIXTURES_DIR) + "/shape.glb";
    o.mode = app::RunMode::Headless;
    o.width = 1280;
    o.height = 720;
    o.anim = "none";
    app::Viewer viewer;
    ASSERT_EQ(viewer.Load(o), app::kExitOk);
    World& world = viewer.world();
    SimInput sim(world);
    sim.Step(30);
    for (const char* view : {"Canvas/ViewBar/View_Side", "Canvas/ViewBar/View_Top"}) {
        ASSERT_TRUE(vt::testing::TapControl(sim, view));
        sim.Step(90);
        Frame fr = Project(world, *Camera::main());
        ASSERT_FALSE(fr.behind) << view;
        EXPECT_TRUE(fr.Inside(1280, 720)) << view << ": " << fr;
        EXPECT_GT(std::max((fr.x1 - fr.x0) / 1280, (fr.y1 - fr.y0) / 720), 0.3f) << view;
    }
}

// The user's model is the whole presentation: no Menu leads away from it to our sample scenes.
TEST(ModelViews, ABareModelHasNoMenu) {
    app::Options o;
    o.input = std::string(VT_FIXTURES_DIR) + "/shape.glb";
    o.mode = app::RunMode::Headless;
    app::Viewer viewer;
    ASSERT_EQ(viewer.Load(o), app::kExitOk);
    SimInput sim(viewer.world());
    sim.Step(2);
    EXPECT_EQ(viewer.world().FindByPath("Canvas/ToMenu"), nullptr);
    viewer.world().ForEach<Button>([](Button* b) {
        for (const auto& w : b->onClick.wires)
            EXPECT_NE(w.operation, "SelectScene") << b->object().name << " leads to another scene";
    });
    EXPECT_EQ(viewer.ShownFile(), "shape.glb");
}

// A model named by a relative path is the same file the presentation names absolutely: one
// copy is loaded (a second, never drawn, would keep its decoded images).
TEST(ModelLibrary, OneLoadPerFileWhateverPathNamesIt) {
    namespace fs = std::filesystem;
    fs::path file = fs::path(VT_FIXTURES_DIR) / "box_lid.glb";
    std::string relative = fs::relative(file).string();
    ASSERT_FALSE(fs::path(relative).is_absolute());
    {
        int before = app::ModelLibrary::FilesLoaded();
        app::Options o;
        o.input = relative;
        o.mode = app::RunMode::Headless;
        app::Viewer viewer;
        ASSERT_EQ(viewer.Load(o), app::kExitOk);
        EXPECT_EQ(app::ModelLibrary::FilesLoaded() - before, 1);
    }
    int before = app::ModelLibrary::FilesLoaded();
    app::ModelLibrary library;
    std::string error;
    auto first = library.Get(relative, error);
    ASSERT_TRUE(first) << error;
    for (fs::path other :
         {fs::absolute(file), file.parent_path() / "." / file.filename(),
          fs::absolute(file.parent_path()) / ".." / file.parent_path().filename() / file.filename()})
        EXPECT_EQ(library.Get(other.string(), error), first) << other;
    EXPECT_EQ(app::ModelLibrary::FilesLoaded() - before, 1);
}

const std::string kFixtures = VT_FIXTURES_DIR;
INSTANTIATE_TEST_SUITE_P(Models, ModelFraming,
                         ::testing::Values(Framing{"Shape", kFixtures + "/shape.glb", 1280, 720},
                                           Framing{"TallBar", kFixtures + "/bar_skinned.glb", 1280, 720},
                                           Framing{"LongBox", kFixtures + "/box_long.glb", 1280, 720},
                                           Framing{"LongBoxPortrait", kFixtures + "/box_long.glb", 720, 1280},
                                           Framing{"Purifier", VT_PURIFIER_GLB, 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// A bare model is the user's own presentation: it lists none of our sample scenes, and the hint
// speaks of what the device has (touch words without a mouse).
TEST(ModelPresentation, ListsNoSampleScenesAndHintsInTheDevicesWords) {
    for (bool mouse : {true, false}) {
        app::Options o;
        o.input = std::string(VT_FIXTURES_DIR) + "/shape.glb";
        o.mode = app::RunMode::Headless;
        o.width = 390;
        o.height = 844;
        app::Viewer viewer;
        viewer.input().SetMousePresent(mouse);
        ASSERT_EQ(viewer.Load(o), app::kExitOk);
        World& world = viewer.world();
        world.Step(1.0f / 60.0f);
        EXPECT_EQ(world.buildScenes.size(), 1u);
        SceneObject* hint = world.FindByPath("Canvas/Hint");
        ASSERT_NE(hint, nullptr);
        const Text* text = hint->GetComponent<Text>();
        ASSERT_NE(text, nullptr);
        bool wheel = text->text.find("wheel") != std::string::npos;
        bool pinch = text->text.find("pinch") != std::string::npos;
        EXPECT_EQ(wheel, mouse) << text->text;
        EXPECT_TRUE(pinch || mouse) << text->text;
    }
}
