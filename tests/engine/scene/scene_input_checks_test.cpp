// Scene files come from other people: values are checked where they enter, sizes and depths are
// limited, and paths stay inside the scene's folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/content/content.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_types.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/wiring.hpp"
#include "engine/scene/world.hpp"
#include "recorder.hpp"

using namespace vt;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

enum class Shade { Light = 0, Dark = 1 };

// A component whose operation raises its own notification: wired to itself, it loops.
class Echo : public Component {
  public:
    Notification onPing;
    Shade shade = Shade::Light;
    int pings = 0;
    void Ping() {
        ++pings;
        onPing.Invoke();
    }
};

class SceneChecks : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterTestTypes();
        RegisterEngineTypes(Registry::Instance());
        Registry::Instance().Enum<Shade>({{"Light", 0}, {"Dark", 1}});
        Registry::Instance()
            .Component<Echo>("Echo")
            .Field("onPing", &Echo::onPing)
            .Field("shade", &Echo::shade)
            .Op("Ping", &Echo::Ping);
        Journal().clear();
        dir_ = fs::temp_directory_path() / ("vitrine_scene_checks_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "scene");
        world.modelLoader = [this](SceneObject&, const std::string& path, std::string&) {
            models.push_back(path);
            return true;
        };
    }
    void TearDown() override {
        ContentRoots::Reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::string LoadError(const std::string& text) {
        std::string error;
        EXPECT_FALSE(
            LoadSceneJson(world, Json::parse(text), (dir_ / "scene/test.json").string(), true, &error));
        return error;
    }
    std::string FileError(const std::string& path) {
        std::string error;
        EXPECT_FALSE(LoadSceneFromFile(world, path, true, &error));
        return error;
    }
    World world;
    std::vector<std::string> models;
    fs::path dir_;
};

struct Refused {
    const char* name;
    const char* json;
    const char* message;
};
void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.name;
}

class RefusedValues : public SceneChecks, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedValues, NameThePointerAndTheReason) {
    LogCapture log;
    EXPECT_THAT(LoadError(GetParam().json), HasSubstr(GetParam().message));
    std::vector<SceneObject*> roots;
    world.RootObjects(roots);
    EXPECT_TRUE(roots.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedValues,
    ::testing::Values(
        Refused{"IntOutOfRange", R"({"objects": [{"layer": 5000000000}]})",
                "/objects/0/layer: expected a whole number from -2147483648 to 2147483647"},
        Refused{
            "HugeUnsigned",
            R"({"objects": [{"components": [{"type": "Recorder", "settings": {"value": 18446744073709551615}}]}]})",
            "settings/value: expected a whole number from"},
        Refused{"FloatOverflow", R"({"objects": [{"position": [1e300, 0, 0]}]})",
                "/objects/0/position/0: expected a finite number within the range of a float"},
        Refused{"NegativeTimeScale", R"({"timeScale": -3, "objects": []})",
                "/timeScale: expected a time scale from 0 to 100, found the number -3"},
        Refused{"EnumNumberOutOfRange",
                R"({"objects": [{"components": [{"type": "Echo", "settings": {"shade": 7}}]}]})",
                "settings/shade: expected one of \"Light\" \"Dark\", found the number 7"},
        Refused{"SlashInName", R"({"objects": [{"name": "a/b"}]})",
                "/objects/0/name: the name 'a/b' contains '/'"},
        Refused{
            "TemplateInTemplate",
            R"({"templates": {"A": {"name": "A"}, "B": {"template": "A"}}, "objects": [{"template": "B"}]})",
            "/templates/B/template: a template cannot expand another template"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneChecks, CameraSettingsOutOfRangeWarnAndKeepTheirDefaults) {
    Camera defaults;
    struct Case {
        const char* settings;
        const char* warning; // part of the first line
        size_t lines;
        float fieldOfView, nearClipPlane, farClipPlane;
    } cases[] = {
        {R"({"fieldOfView": 0})",
         "/objects/0/components/0/settings/fieldOfView: Camera.fieldOfView of 'Lens': expected a value "
         "from 0.01 to 179, found the number 0; it keeps its default 60",
         1, defaults.fieldOfView, defaults.nearClipPlane, defaults.farClipPlane},
        {R"({"fieldOfView": 1e30, "nearClipPlane": 0.5})", "Camera.fieldOfView of 'Lens': expected a value",
         1, defaults.fieldOfView, 0.5f, defaults.farClipPlane},
        // Each plane out of range on its own, a line each: both keep their defaults, which are in order.
        {R"({"nearClipPlane": 0, "farClipPlane": -1})",
         "settings/farClipPlane: Camera.farClipPlane of 'Lens': expected a value from 1e-06 to 1e+09, "
         "found the number -1; it keeps its default 1000",
         2, defaults.fieldOfView, defaults.nearClipPlane, defaults.farClipPlane},
        // In range but crossed, or equal: both keep their defaults.
        {R"({"nearClipPlane": 5, "farClipPlane": 2})",
         "/objects/0/components/0/settings: Camera of 'Lens': nearClipPlane 5 is not below farClipPlane 2; "
         "both keep their defaults",
         1, defaults.fieldOfView, defaults.nearClipPlane, defaults.farClipPlane},
        {R"({"nearClipPlane": 3, "farClipPlane": 3, "fieldOfView": 30})", "nearClipPlane 3 is not below", 1,
         30, defaults.nearClipPlane, defaults.farClipPlane},
    };
    for (const Case& c : cases) {
        LogCapture log;
        World lens;
        std::string scene =
            R"({"objects": [{"name": "Lens", "components": [{"type": "Camera", "settings": )" +
            std::string(c.settings) + "}]}]}";
        ASSERT_TRUE(LoadSceneJson(lens, Json::parse(scene), "lens.json", true)) << c.settings;
        ASSERT_EQ(log.Entries().size(), c.lines) << c.settings;
        for (const LogEntry& e : log.Entries())
            EXPECT_EQ(e.level, LogLevel::Warning);
        EXPECT_THAT(log.Entries()[0].message, HasSubstr(c.warning));
        Camera* cam = lens.FindFirst<Camera>();
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(cam->fieldOfView, c.fieldOfView) << c.settings;
        EXPECT_EQ(cam->nearClipPlane, c.nearClipPlane) << c.settings;
        EXPECT_EQ(cam->farClipPlane, c.farClipPlane) << c.settings;
    }
}

TEST_F(SceneChecks, DeepNestingIsRefusedBeforeAnythingRecursesIntoIt) {
    std::string deep = R"({"templates": {"T": )";
    for (int i = 0; i < 20000; ++i)
        deep += R"({"children": [)";
    deep += "{}";
    for (int i = 0; i < 20000; ++i)
        deep += "]}";
    deep += R"(}, "objects": [{"template": "T"}]})";
    EXPECT_THAT(LoadError(deep), HasSubstr("nested deeper than the limit of 256 levels"));
    EXPECT_THAT(FileError(Write("scene/deep.json", deep)),
                HasSubstr("deep.json: byte 1798: nested deeper than the limit of 256 levels"));
}

TEST_F(SceneChecks, TemplatesThatFanOutStopAtTheObjectLimit) {
    // Six levels of ten: a million objects from a few hundred bytes.
    Json doc = {{"templates", Json::object()}, {"objects", {{{"template", "L0"}}}}};
    for (int level = 0; level < 6; ++level) {
        Json children = Json::array();
        for (int i = 0; i < 10; ++i)
            children.push_back({{"template", "L" + std::to_string(level + 1)}, {"name", std::to_string(i)}});
        doc["templates"]["L" + std::to_string(level)] = {{"children", children}};
    }
    doc["templates"]["L6"] = Json::object();
    std::string error;
    EXPECT_FALSE(LoadSceneJson(world, doc, "fan.json", true, &error));
    EXPECT_THAT(error, HasSubstr("more than 100000 objects in one scene (the limit)"));
    std::vector<SceneObject*> roots;
    world.RootObjects(roots);
    EXPECT_TRUE(roots.empty());
}

TEST_F(SceneChecks, FilesThatAreNotPlainSmallJsonAreRefusedWithoutQuotingThem) {
    EXPECT_THAT(FileError("/dev/zero"), HasSubstr("/dev/zero: is not a regular file"));
    EXPECT_THAT(FileError(dir_.string()), HasSubstr(": is a directory, not a file"));
    std::string big = Write("scene/big.json", "");
    fs::resize_file(big, kMaxContentFileBytes + 1); // sparse: nothing is written
    EXPECT_THAT(FileError(big), HasSubstr("big.json: is 512 MiB, more than the limit of 512 MiB"));
    EXPECT_THAT(FileError(Write("scene/dup.json", R"({"objects": [], "objects": []})")),
                HasSubstr("dup.json: the key 'objects' appears twice in one object"));
    std::string leak = FileError(Write("scene/leak.json", R"({"objects": [sk-very-secret-token]})"));
    EXPECT_THAT(leak, HasSubstr("leak.json: not valid JSON: parse error at line 1, column 14"));
    EXPECT_THAT(leak, Not(HasSubstr("secret")));
    EXPECT_THAT(FileError(Write("scene/huge.json", R"({"objects": [], "timeScale": 2e315})")),
                HasSubstr("huge.json: not valid JSON: number overflow"));
}

TEST_F(SceneChecks, SameNamedSiblingsWarnButTheSameNameElsewhereIsFine) {
    LogCapture log;
    ASSERT_TRUE(LoadSceneJson(world, Json::parse(R"({"objects": [
        {"name": "A", "children": [{"name": "Knob"}, {"name": "Knob"}]},
        {"name": "B", "children": [{"name": "Knob"}]}]})"),
                              "names.json", true));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              "names.json: /objects/0/children: more than one object under one parent "
              "is named 'Knob'; paths find the first");
}

TEST_F(SceneChecks, PathsStayInsideTheScenesFolderUnlessAllowed) {
    fs::create_directories(dir_ / "shared");
    Write("shared/chair.glb", "x");
    Write("scene/models/lamp.glb", "x");
    fs::create_symlink(dir_ / "shared", dir_ / "scene/link");
    struct Case {
        const char* json;
        const char* refusal; // empty: allowed
    } cases[] = {
        {R"({"objects": [{"model": "models/lamp.glb"}]})", ""},
        {R"({"objects": [{"model": "models/../models/lamp.glb"}]})", ""},
        {R"({"objects": [{"model": "../shared/chair.glb"}]})",
         "/objects/0/model: model: the path '../shared/chair.glb' leads outside the folder"},
        {R"({"objects": [{"model": "/etc/passwd"}]})", "the path '/etc/passwd' leads outside"},
        {R"({"objects": [{"model": "link/chair.glb"}]})", "the path 'link/chair.glb' leads outside"},
        {R"({"buildScenes": ["../../x.json"], "objects": []})",
         "/buildScenes/0: buildScenes: the path '../../x.json'"},
    };
    for (const auto& c : cases) {
        std::string error;
        bool ok = LoadSceneJson(world, Json::parse(c.json), (dir_ / "scene/s.json").string(), true, &error);
        EXPECT_EQ(ok, !*c.refusal) << c.json << ": " << error;
        if (*c.refusal) {
            EXPECT_THAT(error, HasSubstr(c.refusal)) << c.json;
        }
    }
    // A folder the user allows may be named, through the link or directly.
    ContentRoots::Allow((dir_ / "shared").string());
    models.clear();
    EXPECT_TRUE(LoadSceneJson(
        world, Json::parse(R"({"objects": [{"model": "link/chair.glb"}, {"model": "../shared/chair.glb"}]})"),
        (dir_ / "scene/s.json").string(), true));
    EXPECT_EQ(models.size(), 2u);
}

// The link is checked, then changed to lead outside before the file is read, as a racing file
// system would: the read checks the file it opened, not the name it was given.
TEST_F(SceneChecks, APathThatChangesAfterItsCheckIsRefusedWhenRead) {
    fs::create_directories(dir_ / "shared");
    Write("shared/chair.glb", "outside");
    Write("scene/models/lamp.glb", "inside");
    fs::create_symlink(dir_ / "scene/models/lamp.glb", dir_ / "scene/model.glb");
    std::string resolved, error, bytes;
    ASSERT_TRUE(ConfineContentPath((dir_ / "scene").string(), "model.glb", "model", resolved, error))
        << error;
    ASSERT_TRUE(ReadContentFile(resolved, bytes, error)) << error;
    EXPECT_EQ(bytes, "inside");
    fs::remove(dir_ / "scene/model.glb");
    fs::create_symlink(dir_ / "shared/chair.glb", dir_ / "scene/model.glb");
    EXPECT_FALSE(ReadContentFile(resolved, bytes, error));
    EXPECT_THAT(error, HasSubstr("model: the path 'model.glb' leads outside the folder"));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(SceneChecks, WiringThatCallsItselfStopsWithAWarning) {
    LogCapture log;
    ASSERT_TRUE(LoadSceneJson(world, Json::parse(R"({"objects": [{"name": "E", "components": [{"type": "Echo",
        "settings": {"onPing": [{"target": "E", "component": "Echo", "operation": "Ping"}]}}]}]})"),
                              "loop.json", true));
    Echo* e = world.FindByPath("E")->GetComponent<Echo>();
    e->Ping();
    EXPECT_EQ(e->pings, 1 + Notification::kMaxReentry + 1);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    EXPECT_THAT(log.Entries()[0].message,
                HasSubstr("(wired to Echo.Ping); the wiring loops, so it is stopped here"));
    e->Ping(); // the guard leaves nothing behind
    EXPECT_EQ(e->pings, 2 * (Notification::kMaxReentry + 2));
}

} // namespace
