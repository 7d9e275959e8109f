// A product file's flight rig: each saved position shows its caption, in the language that is on,
// and fades in its panels when the rig arrives there; the rest fade out as it leaves.
#include "app/product/product.hpp"
#include "app/viewer/viewer.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/text.hpp"
#include "support/screen_ui.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace vt;
namespace fs = std::filesystem;

namespace {

const std::string kModel = std::string(VT_FIXTURES_DIR) + "/assembly.glb";

// The model and a product file in a folder of their own, removed afterwards.
struct Folder {
    fs::path dir = fs::temp_directory_path() / ("vitrine_rig_" + std::to_string(::getpid()));
    explicit Folder(const std::string& product) {
        fs::create_directories(dir);
        fs::copy_file(kModel, dir / "assembly.glb", fs::copy_options::overwrite_existing);
        std::ofstream(file()) << product;
    }
    ~Folder() { fs::remove_all(dir); }
    std::string file() const { return (dir / "product.json").string(); }
};

// How much of an object shows: its own and its parents' panel groups.
float Shown(World& world, const std::string& path) {
    SceneObject* o = world.FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    float alpha = o && o->activeInHierarchy() ? 1.0f : 0.0f;
    for (SceneObject* p = o; p; p = p->parent())
        if (auto* g = p->GetComponent<PanelGroup>()) alpha *= g->alpha;
    return alpha;
}

std::string TextAt(World& world, const std::string& path) {
    SceneObject* o = world.FindByPath(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "(no text at " + path + ")";
}

} // namespace

TEST(ProductRig, EachPositionShowsItsCaptionAndPanelsWhenTheRigArrives) {
    Folder folder(R"({"model": "assembly.glb", "title": "Box", "languages": ["en", "de"],
        "sellingPoints": [{"title": "Light", "text": "Weighs little."}],
        "rig": {"positions": [
          {"name": "Default", "caption": {"en": "All of it", "de": "Alles"}},
          {"name": "Exploded", "angle": 40, "caption": {"en": "Taken apart", "de": "Zerlegt"},
           "panels": ["Canvas/UspList"]}]}})");
    LocalizationSystem::Instance().Reset();
    app::Options o;
    o.input = folder.file();
    o.mode = app::RunMode::Headless;
    app::Viewer viewer;
    ASSERT_EQ(viewer.Load(o), app::kExitOk);
    World& world = viewer.world();
    SimInput sim(world);
    sim.Step(120);
    EXPECT_GT(Shown(world, "Canvas/Caption_Default"), 0.99f);
    EXPECT_EQ(TextAt(world, "Canvas/Caption_Default/Text"), "All of it");
    EXPECT_LT(Shown(world, "Canvas/Caption_Exploded"), 0.01f);
    EXPECT_LT(Shown(world, "Canvas/UspList"), 0.01f) << "a panel of the exploded position shows before";

    ASSERT_TRUE(vt::testing::TapControl(sim, "Canvas/ModeBar/Toggle_Exploded"));
    sim.Step(240);
    EXPECT_LT(Shown(world, "Canvas/Caption_Default"), 0.01f);
    EXPECT_GT(Shown(world, "Canvas/Caption_Exploded"), 0.99f);
    EXPECT_GT(Shown(world, "Canvas/UspList"), 0.99f) << "the panel did not fade in on arrival";
    ASSERT_TRUE(vt::testing::TapControl(sim, "Canvas/LangBar/De"));
    sim.Step(2);
    EXPECT_EQ(TextAt(world, "Canvas/Caption_Exploded/Text"), "Zerlegt");

    ASSERT_TRUE(vt::testing::TapControl(sim, "Canvas/ModeBar/Toggle_Default"));
    sim.Step(240);
    EXPECT_GT(Shown(world, "Canvas/Caption_Default"), 0.99f);
    EXPECT_EQ(TextAt(world, "Canvas/Caption_Default/Text"), "Alles");
    EXPECT_LT(Shown(world, "Canvas/UspList"), 0.01f);
}

// The rig's faults are one line each; the positions that are sound still fly.
TEST(ProductRig, FaultsAreOneLineEachAndTheRestIsKept) {
    struct Case {
        const char* rig;
        const char* line;
    };
    const Case cases[] = {
        {R"({"positions": [{"name": "Default"}, {"name": "Default"}]})",
         "/rig/positions/1/name: 'Default' is named twice"},
        {R"({"positions": [{"name": "Default", "panels": ["Canvas/Nothing"]}]})",
         "/rig/positions/0/panels: no object 'Canvas/Nothing' in the presentation; it is left out"},
        {R"({"minDistance": 3, "maxDistance": 1})", "/rig: expected 0 < minDistance <= maxDistance"},
        {R"({"positions": [{"name": "Default", "target": [0, 1]}]})",
         "/rig/positions/0/target: expected [x, y, z]"},
        {R"({"positions": {"name": "Default"}})", "/rig/positions: expected an array of saved positions"},
    };
    render::ModelData model;
    std::string error;
    ASSERT_TRUE(render::LoadModel(kModel, model, error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rig);
        nlohmann::json doc =
            nlohmann::json::parse(std::string(R"({"model": "m", "title": "T", "rig": )") + c.rig + "}");
        product::Expansion e = product::Expand(doc, "p.json", model, 16.0f / 9.0f);
        std::string lines;
        for (const auto& p : e.problems)
            lines += product::Describe("p.json", p) + "\n";
        EXPECT_EQ(lines.rfind(std::string("p.json: ") + c.line, 0), 0u) << lines;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
        // The exploded mode still finds both positions it flies between.
        const nlohmann::json* saved = nullptr;
        for (const auto& obj : e.scene["objects"])
            if (obj["name"] == "FlightRig") saved = &obj["components"][1]["settings"]["SavedPositions"];
        ASSERT_NE(saved, nullptr);
        for (const char* name : {"Default", "Exploded"})
            EXPECT_TRUE(std::any_of(saved->begin(), saved->end(), [&](const nlohmann::json& p) {
                return p["name"] == name;
            })) << name;
    }
}
