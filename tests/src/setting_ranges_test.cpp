// A number out of a setting's sensible values is refused where it enters: one warning line names
// the file, the component, the setting, the object and the values the setting takes, and the
// component carries on with its default.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "Scripts/Camera/SimpleFreeCamera.hpp"
#include "engine/ui/panel_group.hpp"
#include "src/Scripts/MRig/orbit_fixture.hpp"
#ifdef VT_HAVE_MODELS
#include "app/session/model_library.hpp"
#endif

namespace vt::test {
namespace {

using ::testing::HasSubstr;

struct RangeCase {
    const char* name;
    Json scene;
    const char* warning; // part of each warning line
    int lines;           // one per object that carries the setting
    std::function<void(SimInput&)> behaves;
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

// The orbit scene with settings for one component of the view template, which every view gets.
Json OrbitWith(int component, const Json& settings) {
    Json scene = OrbitScene();
    scene["templates"]["View"]["components"][component]["settings"] = settings;
    return scene;
}
constexpr int kFreeLookInput = 3, kZoomInput = 4, kPanInput = 5;

Json One(const char* type, const Json& settings) {
    return {{"objects", {{{"name", "Thing"}, {"components", {{{"type", type}, {"settings", settings}}}}}}}};
}

// A flight rig with two saved positions and a caption for the first of them.
Json RigWith(const Json& rigSettings, const Json& captionSettings) {
    Json rig = {{"SavedPositions",
                 {{{"name", "Front"}, {"FoV", 40}, {"NearFarRatio", 0.5}},
                  {{"name", "Side"}, {"FoV", 40}, {"LeftRightAngle", 90}}}},
                {"FoVTarget", 40}};
    rig.update(rigSettings);
    return {{"objects",
             {{{"name", "CamRig"},
               {"components",
                {{{"type", "MouseWheelExtension"}, {"settings", {{"mouseWheelAction", "MouseScroll"}}}},
                 {{"type", "Quelt_CamRig"}, {"settings", rig}}}},
               {"children", {{{"name", "Camera"}, {"components", {{{"type", "Camera"}}}}}}}},
              {{"name", "Caption"},
               {"components",
                {{{"type", "PanelGroup"}},
                 {{"type", "Quelt_CamRig_FadeEntity"}, {"settings", captionSettings}}}}}}}};
}

FreeLookCamera* View(int i) {
    return CameraController::Instance()->cameraViews()[static_cast<size_t>(i)].get();
}

void CaptionShowsAtStart(SimInput& sim) {
    auto* caption = sim.world().FindByPath("Caption")->GetComponent<PanelGroup>();
    EXPECT_EQ(caption->alpha, 1);
    EXPECT_TRUE(caption->interactable);
}

const RangeCase kCases[] = {
    {"SpeedFarTooLarge", OrbitWith(kFreeLookInput, {{"pointerSpeed", {1e30, 0.5}}}),
     "settings/pointerSpeed: FreeLookInput.pointerSpeed of 'View': expected values from -10000 to "
     "10000, found [1e+30, 0.5]; it keeps its default [100, 0.5]",
     3,
     [](SimInput& sim) {
         // Half the screen's width turns the heading by half of the default 100 degrees.
         float x0 = View(0)->xAxisValue;
         sim.MouseDrag(0, {250, 250}, {750, 250}, 10, false);
         EXPECT_NEAR(View(0)->xAxisValue - x0, 50, 1e-3);
     }},
    {"LimitsThatCross", OrbitWith(kZoomInput, {{"minZoomPercentage", 1.5}, {"maxZoomPercentage", 0.5}}),
     "settings: ZoomInput of 'View': minZoomPercentage 1.5 lies above maxZoomPercentage 0.5; both keep "
     "their defaults 0.75 and 1.25",
     3,
     [](SimInput& sim) {
         // The middle orbit starts at 10: the wheel zooms between 7.5 and 12.5.
         sim.WheelSteps(-1000);
         sim.Step(120);
         EXPECT_NEAR(View(0)->middleOrbit.radius, 12.5f, 1e-3);
         sim.WheelSteps(1000);
         sim.Step(120);
         EXPECT_NEAR(View(0)->middleOrbit.radius, 7.5f, 1e-3);
     }},
    {"NegativeDuration", OrbitWith(kPanInput, {{"panSpeed", {1, 1}}, {"panResetDuration", -1}}),
     "PanInput.panResetDuration of 'View': expected a value from 0 to 3600, found the number -1; it "
     "keeps its default 0.2",
     3,
     [](SimInput& sim) {
         // A released pan glides back over the default 0.2 s instead of landing at once.
         sim.MouseDrag(1, {500, 250}, {600, 250}, 2);
         sim.Step(3);
         EXPECT_GT(View(0)->lens.lensShift.x, 0.01f);
         sim.Step(12);
         EXPECT_EQ(View(0)->lens.lensShift, (Vec2{0, 0}));
     }},
    {"DivisorZero", One("SimpleFreeCamera", {{"moveSpeedMultiplier", 0}}),
     "/objects/0/components/0/settings/moveSpeedMultiplier: SimpleFreeCamera.moveSpeedMultiplier of "
     "'Thing': expected a value from 0.001 to 1000, found the number 0; it keeps its default 4",
     1,
     [](SimInput& sim) {
         // Shift boosts and then divides by the multiplier: the speed comes back to 3 units/s.
         sim.PressKey(Key::LeftShift);
         sim.Step();
         SceneObject* thing = sim.world().FindByPath("Thing");
         Vec3 from = thing->position();
         sim.PressKey(Key::W, 60);
         EXPECT_NEAR(thing->position().z - from.z, 3, 1e-3);
     }},
    {"TimeRunningBackwards", One("TimeMultiplier", {{"timeMultiplier", -3}}),
     "TimeMultiplier.timeMultiplier of 'Thing': expected a value from 0 to 100, found the number -3; it "
     "keeps its default 1",
     1,
     [](SimInput& sim) {
         double t0 = sim.world().time.time;
         sim.Step(60);
         EXPECT_NEAR(sim.world().time.time - t0, 1, 1e-3);
     }},
    {"IndexBelowNone", RigWith(Json::object(), {{"ShowsAtCamPosIndex", -5}}),
     "Quelt_CamRig_FadeEntity.ShowsAtCamPosIndex of 'Caption': expected a value from -1 to 1e+06, found "
     "the number -5; it keeps its default 0",
     1, CaptionShowsAtStart},
    {"IndexPastTheList", RigWith({{"_LastFlightTargetIndex", 2}}, Json::object()),
     "/objects/0/components/1/settings: Quelt_CamRig of 'CamRig': _LastFlightTargetIndex 2 is not an "
     "index of SavedPositions (2 entries); it keeps its default 0",
     1, CaptionShowsAtStart},
};

struct SettingRanges : ::testing::TestWithParam<RangeCase> {
    World world;
    SimInput sim{world};
    LogCapture log;
    SettingRanges() {
        RegisterAllComponents();
        world.screenWidth = 1000;
        world.screenHeight = 500;
    }
    std::vector<std::string> Kept() const {
        std::vector<std::string> lines;
        for (const LogEntry& e : log.Entries())
            if (e.level == LogLevel::Warning && e.message.find("keep") != std::string::npos)
                lines.push_back(e.message);
        return lines;
    }
};

TEST_P(SettingRanges, WarnOnceAndBehaveWithTheDefault) {
    const RangeCase& c = GetParam();
    std::string error;
    ASSERT_TRUE(LoadSceneJson(world, c.scene, "ranges.json", true, &error)) << error;
    sim.Step(); // components start; view cameras are built
    std::vector<std::string> lines = Kept();
    ASSERT_EQ(lines.size(), static_cast<size_t>(c.lines)) << (lines.empty() ? "" : lines[0]);
    for (const std::string& line : lines) {
        EXPECT_THAT(line, ::testing::StartsWith("ranges.json: "));
        EXPECT_THAT(line, HasSubstr(c.warning));
    }
    c.behaves(sim);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingRanges, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The ranges take every value the shipped scenes use.
TEST(SettingRangesOfShippedScenes, LoadWithoutAWarning) {
#ifndef VT_HAVE_MODELS
    GTEST_SKIP() << "built without the model loader, which the showrooms need";
#else
    RegisterAllComponents();
    namespace fs = std::filesystem;
    fs::path dir = fs::path(VT_SCENES_DIR);
    int scenes = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        World world;
        app::ModelLibrary models;
        models.Install(world);
        LogCapture log;
        std::string error;
        EXPECT_TRUE(LoadSceneFromFile(world, entry.path().string(), true, &error)) << error;
        world.Step(1.0f / 60); // view cameras are built from their template
        for (const LogEntry& e : log.Entries())
            EXPECT_THAT(e.message, ::testing::Not(HasSubstr("keep"))) << entry.path();
        ++scenes;
    }
    EXPECT_GE(scenes, 6);
#endif
}

} // namespace
} // namespace vt::test
