#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/core/log.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/wiring.hpp"
#include "recorder.hpp"
#include "support/temp_folder.hpp"

using namespace vt;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Instantiates its template before the first frame and sets the copy's value right after.
class Spawner : public Recorder {
  public:
    Template tmpl;
    Ref<Recorder> spawned;
    Notification onSpawn;
    // Replaces Recorder's own OnStart, so the journal holds no start entry for the spawner.
    void OnStart() override {
        // The last argument makes the copy a child of this object, which is why the test finds it
        // at Spawner/Item.
        SceneObject* o = world().Instantiate(tmpl, {1, 2, 3}, Quat::Euler(0, 90, 0), &object());
        spawned = o->GetComponent<Recorder>();
        // The copy has not started yet, so its start entry comes after this Set and shows 7.
        spawned->Set(7);
        // The 5 does not reach the wired operation in the test: the wiring in the scene gives its
        // own arg, 3, and the journal shows set(3).
        onSpawn.Invoke(Json(5));
    }
};

class SceneFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterTestTypes();
        // The base makes Recorder's settings valid on a Spawner: the scenes below set label and
        // recordFrames on it, which are not among the fields added here.
        Registry::Instance()
            .Component<Spawner>("Spawner")
            .Base<Recorder>()
            .Field("tmpl", &Spawner::tmpl)
            .Field("spawned", &Spawner::spawned)
            .Field("onSpawn", &Spawner::onSpawn);
        Journal().clear();
    }
    bool Load(const char* text, std::string* error = nullptr) {
        return LoadSceneJson(world, Json::parse(text), "test.json", true, error);
    }
    World world;
};

TEST_F(SceneFiles, TemplateInstanceStartsAfterTheCallerIsDone) {
    // Both components on the object are Recorders, one of them by inheritance. The Spawner comes
    // first, yet the wiring to "Recorder" reaches the plain one labelled other.
    ASSERT_TRUE(Load(R"({
      "templates": {"Item": {"name": "Item", "components": [{"type": "Recorder", "settings": {"label": "item", "recordFrames": false}}]}},
      "objects": [{"name": "Spawner", "components": [{"type": "Spawner", "settings": {
          "label": "sp", "recordFrames": false, "tmpl": "Item",
          "onSpawn": [{"target": "Spawner", "component": "Recorder", "operation": "Set", "arg": 3}]}},
        {"type": "Recorder", "settings": {"label": "other", "recordFrames": false}}]}]
    })"));
    world.Step(0.1f);
    world.Step(0.1f);
    // The copy is created and enabled inside Instantiate, but starts only after the caller's
    // remaining steps, and so sees the value the caller set.
    EXPECT_THAT(Journal(),
                ElementsAre("sp.create", "sp.enable", "other.create", "other.enable", "item.create",
                            "item.enable", "item.set(7)", "other.set(3)", "other.start(3)", "item.start(7)"));
    SceneObject* item = world.FindByPath("Spawner/Item");
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(item->position().y, 2, 1e-5);
}

TEST_F(SceneFiles, SettingsRefsAndHierarchyAreApplied) {
    ASSERT_TRUE(Load(R"({"objects": [
      {"name": "A", "tag": "T", "position": [1, 2, 3], "rotation": [10, 20, 0], "children": [
         {"name": "B", "active": false, "components": [{"type": "Recorder", "enabled": false, "settings": {"value": 4}}]}]},
      {"name": "S", "components": [{"type": "Spawner", "settings": {"spawned": "A/B"}}]}
    ]})"));
    // Inactive objects are still found by path, and the reference in S resolves to B's component
    // although that is disabled and its object inactive.
    SceneObject* b = world.FindByPath("A/B");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->activeSelf());
    auto* r = b->GetComponent<Recorder>();
    EXPECT_EQ(r->value, 4);
    EXPECT_FALSE(r->enabled());
    EXPECT_EQ(world.FindByPath("S")->GetComponent<Spawner>()->spawned.get(), r);
    EXPECT_NEAR(world.FindByPath("A")->eulerAngles().x, 10, 1e-3);
}

// A button template used twice: each instance renames itself and sets a few settings of its own
// and of its child, and the template's references to its own root follow the rename.
TEST_F(SceneFiles, InstancesOverrideSettingsOfTheirTemplate) {
    ASSERT_TRUE(Load(R"({
      "templates": {"Button": {"name": "Button", "components": [
          {"type": "Recorder", "settings": {"label": "b", "value": 1}},
          {"type": "Recorder", "settings": {"label": "second", "value": 2}},
          {"type": "Spawner", "settings": {"spawned": "Button",
            "onSpawn": [{"target": "Button", "component": "Recorder", "operation": "Set", "arg": 1}]}}],
        "children": [{"name": "Label", "components": [
          {"type": "Recorder"}, {"type": "Spawner", "settings": {"spawned": "Button/Label"}}]}]}},
      "objects": [{"name": "Bar", "children": [
        {"template": "Button", "name": "Left", "overrides": {"Recorder.value": 5, "Label/Recorder.value": 6}},
        {"template": "Button", "name": "Right", "overrides": {"Spawner.spawned": "Bar/Left/Label",
            "Spawner.onSpawn": [{"target": "Bar/Left", "component": "Recorder", "operation": "Set", "arg": 2},
                                {"target": "Right", "component": "Recorder", "operation": "Set", "arg": 3}]}}]},
        {"name": "Button", "components": [{"type": "Recorder", "settings": {"value": 9}}]}]
    })"));
    SceneObject* left = world.FindByPath("Bar/Left");
    SceneObject* right = world.FindByPath("Bar/Right");
    ASSERT_TRUE(left && right);
    // Only the first component of the type is overridden; the others keep the template's values.
    std::vector<Recorder*> recorders;
    left->GetComponents(recorders);
    ASSERT_GE(recorders.size(), 2u); // and the Spawner, a Recorder too
    EXPECT_EQ(recorders[0]->value, 5);
    EXPECT_EQ(recorders[0]->label, "b");
    EXPECT_EQ(recorders[1]->value, 2);
    EXPECT_EQ(left->FindChild("Label")->GetComponent<Recorder>()->value, 6);
    EXPECT_EQ(right->GetComponent<Recorder>()->value, 1);
    EXPECT_EQ(right->FindChild("Label")->GetComponent<Recorder>()->value, 0);
    // "Button" in the template is the instance, not the scene's object of that name.
    EXPECT_EQ(left->GetComponent<Spawner>()->spawned.get(), left->GetComponent<Recorder>());
    EXPECT_EQ(left->FindChild("Label")->GetComponent<Spawner>()->spawned.get(),
              left->FindChild("Label")->GetComponent<Recorder>());
    EXPECT_EQ(right->GetComponent<Spawner>()->spawned.get(),
              left->FindChild("Label")->GetComponent<Recorder>());
    // A list of references is replaced as a whole, its targets with it.
    ASSERT_EQ(right->GetComponent<Spawner>()->onSpawn.wires.size(), 2u);
    EXPECT_EQ(right->GetComponent<Spawner>()->onSpawn.wires[0].target.get(), left);
    EXPECT_EQ(right->GetComponent<Spawner>()->onSpawn.wires[1].target.get(), right);
    EXPECT_EQ(left->GetComponent<Spawner>()->onSpawn.wires[0].target.get(), left);
}

TEST_F(SceneFiles, ChildrenNamedLikeModelNodesExtendThem) {
    // A model of two nodes, Body/Lid, as a loader would build it.
    world.modelLoader = [](SceneObject& into, const std::string& path, std::string&) {
        EXPECT_EQ(path, "m.glb");
        SceneObject* body = into.world().CreateObject("Body", &into);
        // The offset lets the test tell a kept pose from a reset one: the scene gives Body no
        // position, and y has to stay 1.
        body->SetLocalPosition({0, 1, 0});
        into.world().CreateObject("Lid", body);
        return true;
    };
    // The reference in S names P/Body/Lid, so it has to resolve to a component that the scene adds
    // to a node made by the model loader.
    ASSERT_TRUE(Load(R"({"objects": [
      {"name": "P", "model": "m.glb", "children": [
        {"name": "Body", "children": [
          {"name": "Lid", "active": false, "components": [{"type": "Recorder", "settings": {"value": 2}}]},
          {"name": "Extra"}]},
        {"name": "Label", "children": [{"name": "Body"}]}]},
      {"name": "S", "components": [{"type": "Spawner", "settings": {"spawned": "P/Body/Lid"}}]}
    ]})"));
    SceneObject* p = world.FindByPath("P");
    ASSERT_EQ(p->childCount(), 2); // Body (extended, not doubled) and Label
    SceneObject* body = p->child(0);
    EXPECT_EQ(body->name, "Body");
    EXPECT_NEAR(body->localPosition().y, 1, 1e-6); // the node keeps its pose when none is given
    ASSERT_EQ(body->childCount(), 2);
    SceneObject* lid = body->child(0);
    EXPECT_FALSE(lid->activeSelf());
    EXPECT_EQ(lid->GetComponent<Recorder>()->value, 2);
    EXPECT_EQ(world.FindByPath("S")->GetComponent<Spawner>()->spawned.get(), lid->GetComponent<Recorder>());
    EXPECT_EQ(body->child(1)->name, "Extra");
    // Only the model's own nodes are extended: a "Body" elsewhere is a new object.
    EXPECT_EQ(world.FindByPath("P/Label/Body")->childCount(), 0);

    std::string error;
    // Two entries of the same name would both extend one node, so the load fails, and the pointer
    // names the second entry, at index 1.
    EXPECT_FALSE(Load(
        R"({"objects": [{"name": "P", "model": "m.glb", "children": [{"name": "Body"}, {"name": "Body"}]}]})",
        &error));
    EXPECT_THAT(error, HasSubstr("/objects/0/children/1/name: the model node 'Body' is described twice"));
}

struct BadScene {
    const char* name;
    const char* json;
    const char* message;
};
void PrintTo(const BadScene& c, std::ostream* os) {
    *os << c.name;
}

// Adds a BadScene parameter to the SceneFiles fixture, so each case gets a fresh world, a cleared
// journal and the registered test types.
class SceneFileErrors : public SceneFiles, public ::testing::WithParamInterface<BadScene> {};

TEST_P(SceneFileErrors, NameFilePointerAndReasonAndLeaveNothingBehind) {
    LogCapture log;
    std::string error;
    // With this root in place before the load, a single root afterwards shows that nothing was
    // added and nothing removed.
    world.CreateObject("Existing");
    EXPECT_FALSE(Load(GetParam().json, &error));
    EXPECT_THAT(error, HasSubstr(GetParam().message));
    EXPECT_THAT(error, HasSubstr("test.json: "));
    // The caller's error string and the log entry carry the same text.
    EXPECT_TRUE(log.Contains(LogLevel::Error, error));
    std::vector<SceneObject*> roots;
    world.RootObjects(roots);
    ASSERT_EQ(roots.size(), 1u); // the failed scene is discarded, the loaded one kept
    EXPECT_EQ(roots[0]->name, "Existing");
    world.Step(0.1f);
    EXPECT_TRUE(Journal().empty()); // nothing of the failed scene was created or started
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrors,
    ::testing::Values(
        BadScene{"NotAnObject", "[1]", "/: expected an object"},
        BadScene{"NoObjects", "{}", "missing \"objects\""},
        BadScene{"UnknownTopKey", R"({"objects": [], "extra": 1})", "/extra: unknown key 'extra'"},
        BadScene{"UnknownType", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
                 "/objects/0/components/0/type: unknown component type 'Nope'"},
        BadScene{"UnknownSetting",
                 R"({"objects": [{"components": [{"type": "Recorder", "settings": {"valu": 1}}]}]})",
                 "/objects/0/components/0/settings/valu: Recorder has no setting 'valu'"},
        BadScene{"WrongType",
                 R"({"objects": [{"components": [{"type": "Recorder", "settings": {"value": "seven"}}]}]})",
                 "/objects/0/components/0/settings/value: expected a number, found the string \"seven\""},
        BadScene{"FractionForInt",
                 R"({"objects": [{"components": [{"type": "Recorder", "settings": {"value": 1.5}}]}]})",
                 "expected a whole number"},
        BadScene{"BadVector", R"({"objects": [{"name": "A", "position": [1, 2]}]})",
                 "/objects/0/position: expected [x, y, z], found a list of 2"},
        BadScene{
            "MissingRef",
            R"({"objects": [{"components": [{"type": "Spawner", "settings": {"spawned": "Nowhere"}}]}]})",
            "/objects/0/components/0/settings/spawned: no object at path 'Nowhere'"},
        BadScene{
            "RefWithoutComponent",
            R"({"objects": [{"name": "X"}, {"components": [{"type": "Spawner", "settings": {"spawned": "X"}}]}]})",
            "object 'X' has no component of the required type"},
        BadScene{"UnknownTemplate", R"({"objects": [{"template": "Ghost"}]})", "unknown template 'Ghost'"},
        BadScene{"OverridesWithoutTemplate", R"({"objects": [{"overrides": {"Recorder.value": 1}}]})",
                 "/objects/0/overrides: overrides need a template"},
        BadScene{"OverrideOfNoObject",
                 R"({"templates": {"T": {"components": [{"type": "Recorder"}]}},
                     "objects": [{"template": "T", "overrides": {"Lable/Recorder.value": 1}}]})",
                 "/objects/0/overrides/Lable~1Recorder.value: the template 'T' has no object 'Lable'"},
        BadScene{"OverrideOfNoComponent",
                 R"({"templates": {"T": {"name": "T", "components": [{"type": "Recorder"}]}},
                     "objects": [{"template": "T", "overrides": {"Spawner.spawned": "T"}}]})",
                 "/objects/0/overrides/Spawner.spawned: 'T' has no Spawner component to override"},
        BadScene{"OverrideInsideANestedInstance",
                 R"({"templates": {"Item": {"components": [{"type": "Recorder"}]},
                                   "Row": {"children": [{"template": "Item", "name": "A"}]}},
                     "objects": [{"template": "Row", "overrides": {"A/Recorder.value": 1}}]})",
                 "/objects/0/overrides/A~1Recorder.value: 'A' is an instance of another template"},
        BadScene{"OverrideOfNoSetting",
                 R"({"templates": {"T": {"components": [{"type": "Recorder"}]}},
                     "objects": [{"template": "T", "overrides": {"Recorder.valu": 1}}]})",
                 "/objects/0/overrides/Recorder.valu: Recorder has no setting 'valu'"},
        BadScene{"OverrideOfWrongType",
                 R"({"templates": {"T": {"components": [{"type": "Recorder"}]}},
                     "objects": [{"template": "T", "overrides": {"Recorder.value": "seven"}}]})",
                 "/objects/0/overrides/Recorder.value: expected a number"},
        BadScene{
            "OverrideWithoutSetting",
            R"({"templates": {"T": {}}, "objects": [{"template": "T", "overrides": {"Label/Recorder": 1}}]})",
            "an override is named \"Component.setting\" or \"Child/Path/Component.setting\", found "
            "'Label/Recorder'"},
        BadScene{
            "OverridesInATemplate",
            R"({"templates": {"T": {"overrides": {"Recorder.value": 1}}}, "objects": [{"template": "T"}]})",
            "/templates/T/overrides: a template has no template"},
        BadScene{"SelfTemplate",
                 R"({"templates": {"L": {"children": [{"template": "L"}]}}, "objects": [{"template": "L"}]})",
                 "nested too deeply"},
        BadScene{
            "BadWiring",
            R"({"objects": [{"name": "S", "components": [{"type": "Spawner", "settings": {"onSpawn": [{"target": "S", "component": "Recorder", "operation": "Fly"}]}}]}]})",
            "Recorder has no operation 'Fly'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFiles, ReadsFilesAndReportsUnreadableOnes) {
    LogCapture log;
    std::string error;
    EXPECT_FALSE(LoadSceneFromFile(world, "/nonexistent/scene.json", true, &error));
    EXPECT_THAT(error, HasSubstr("/nonexistent/scene.json: file not found"));
    vt::testing::TempFolder folder;
    std::string path = folder / "bad_scene.json";
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("{\"objects\": [", f);
    std::fclose(f);
    EXPECT_FALSE(LoadSceneFromFile(world, path, true, &error));
    EXPECT_THAT(error, HasSubstr("not valid JSON"));
}

TEST_F(SceneFiles, AsyncLoadReplacesEveryLoadedSceneAtTheEndOfTheFrame) {
    vt::testing::TempFolder folder;
    std::string a = folder / "scene_a.json", b = folder / "scene_b.json";
    for (auto [path, name] : {std::pair{a, "FromA"}, std::pair{b, "FromB"}}) {
        FILE* f = std::fopen(path.c_str(), "w");
        std::fprintf(f, R"({"objects": [{"name": "%s"}]})", name);
        std::fclose(f);
    }
    world.buildScenes = {{"a", a}, {"b", b}};
    ASSERT_TRUE(world.LoadScene(0));
    auto op = world.LoadSceneAsync(1);
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(world.FindByPath("FromA"), nullptr);
    world.Step(0.1f);
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_EQ(world.FindByPath("FromA"), nullptr);
    EXPECT_NE(world.FindByPath("FromB"), nullptr);
    EXPECT_EQ(world.activeSceneIndex(), 1);
    LogCapture log;
    auto bad = world.LoadSceneAsync(9);
    EXPECT_TRUE(bad->isDone && bad->failed);
    EXPECT_EQ(log.Entries().size(), 1u);
}

} // namespace
