// Product files: a short file over any model gives the showroom's modes, tappable named parts
// and texts, and says what it had to leave out.
#include "app/product/explode.hpp"
#include "app/product/product.hpp"
#include "app/session/model_library.hpp"
#include "app/session/start_scene.hpp"
#include "app/session/view_capture.hpp"
#include "app/session/watch.hpp"
#include "app/viewer/viewer.hpp"
#include "components.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/text.hpp"
#include "support/screen_ui.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <unistd.h>

using namespace vt;
namespace fs = std::filesystem;

namespace {

const std::string kModel = std::string(VT_FIXTURES_DIR) + "/assembly.glb";

// A folder of its own holding the model and a product file.
class ProductDir {
  public:
    explicit ProductDir(const std::string& product) {
        dir_ = fs::temp_directory_path() / ("vitrine_product_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        fs::copy_file(kModel, dir_ / "assembly.glb", fs::copy_options::overwrite_existing);
        std::ofstream(file()) << product;
    }
    ~ProductDir() { fs::remove_all(dir_); }
    std::string file() const { return (dir_ / "product.json").string(); }

  private:
    fs::path dir_;
};

app::Options Headless(const std::string& input) {
    app::Options o;
    o.input = input;
    o.mode = app::RunMode::Headless;
    o.width = 1280;
    o.height = 720;
    return o;
}

// A product file loaded as a run starts it, in a world and model library of its own, the texts
// and components as a new run has them.
struct Loaded {
    bool fresh = [] {
        LocalizationSystem::Instance().Reset();
        RegisterAllComponents();
        return true;
    }();
    World world;
    app::ModelLibrary models;
    app::Options options;
    int code = 0;
    explicit Loaded(const std::string& file) : options(Headless(file)) {
        models.Install(world);
        code = app::LoadStartScene(world, options, models);
    }
};

Bounds PartBounds(World& world, const std::string& path) {
    SceneObject* o = world.FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    Bounds b;
    bool any = false;
    auto add = [&](SceneObject& x) {
        if (auto* r = x.GetComponent<MeshRenderer>()) {
            Bounds w = r->WorldBounds();
            if (!any) b = w;
            b.Encapsulate(w.min);
            b.Encapsulate(w.max);
            any = true;
        }
    };
    std::function<void(SceneObject&)> walk = [&](SceneObject& x) {
        add(x);
        for (SceneObject* c : x.children())
            walk(*c);
    };
    if (o) walk(*o);
    return b;
}

std::string InfoText(World& world) {
    SceneObject* o = world.FindByPath("Canvas/PartPanel/Info");
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "(no part panel)";
}

Vec2 OnScreen(Vec3 p) {
    Vec3 s = Camera::main()->WorldToScreenPoint(p);
    return {s.x, s.y};
}

} // namespace

// The model's parts, as the product file names them or as their nodes and meshes do.
const std::map<std::string, std::string> kParts = {
    {"Product/Body", "Body"},
    {"Product/Body/Node1", "LidMesh"},                     // an unnamed node: its mesh's name
    {"Product/Body/Handle/Node3", "Handle\nTurn to lock"}, // nested in a group the file names
    {"Product/Body/Handle/Grip", "Handle\nTurn to lock"},
    {"Product/Fan", "Fan"}};

TEST(ProductFile, EveryPartIsTappedByNameAndTheExplodedModePullsEachAwayAndBack) {
    ProductDir dir(R"({"model": "assembly.glb", "title": "Assembly",
                       "parts": [{"node": "Handle", "name": "Handle", "description": "Turn to lock"}]})");
    LocalizationSystem::Instance().Reset();
    app::Viewer viewer;
    ASSERT_EQ(viewer.Load(Headless(dir.file())), app::kExitOk);
    World& world = viewer.world();
    SimInput sim(world);
    sim.Step(90); // the camera's glide into the first view
    for (const auto& [path, name] : kParts) {
        SCOPED_TRACE(path);
        Bounds b = PartBounds(world, path);
        vt::testing::Tap(sim, OnScreen(b.center()));
        EXPECT_EQ(InfoText(world), name);
        vt::testing::Tap(sim, OnScreen(b.center())); // and deselected again
        EXPECT_NE(InfoText(world), name);
    }

    std::map<std::string, Vec3> rest;
    for (const auto& [path, name] : kParts)
        rest[path] = PartBounds(world, path).center();
    ASSERT_TRUE(vt::testing::TapControl(sim, "Canvas/ModeBar/Toggle_Exploded"));
    sim.Step(120);
    float size = 2.3f; // the assembly's length
    for (const auto& [a, na] : kParts)
        for (const auto& [b, nb] : kParts) {
            if (a >= b || na == nb) continue;
            float before = (rest[a] - rest[b]).Length();
            float after = (PartBounds(world, a).center() - PartBounds(world, b).center()).Length();
            EXPECT_GT(after - before, 0.1f * size) << a << " and " << b << " stay together";
        }
    ASSERT_TRUE(vt::testing::TapControl(sim, "Canvas/ModeBar/Toggle_Default"));
    sim.Step(60);
    for (const auto& [path, name] : kParts)
        EXPECT_LT((PartBounds(world, path).center() - rest[path]).Length(), 1e-3f)
            << path << " did not come back";
}

// A model in millimetres framed for a phone stands thousands of units from the camera: its parts
// are tapped all the same.
TEST(ProductFile, APartOfAModelInMillimetresIsTappedOnAPhone) {
    ProductDir dir(R"({"model": "assembly_mm.glb", "title": "Assembly"})");
    fs::copy_file(std::string(VT_FIXTURES_DIR) + "/assembly_mm.glb",
                  fs::path(dir.file()).parent_path() / "assembly_mm.glb");
    LocalizationSystem::Instance().Reset();
    app::Viewer viewer;
    app::Options o = Headless(dir.file());
    o.width = 390;
    o.height = 844;
    ASSERT_EQ(viewer.Load(o), app::kExitOk);
    World& world = viewer.world();
    SimInput sim(world);
    sim.Step(90);
    Bounds b = PartBounds(world, "Product/Millimetres/Body");
    ASSERT_GT((Camera::main()->object().position() - b.center()).Length(), 1000.0f)
        << "the camera stands close enough for any reach";
    vt::testing::Tap(sim, OnScreen(b.center()));
    EXPECT_EQ(InfoText(world), "Body");
}

// Each fault is one line naming the pointer and the reason; what is left still loads.
TEST(ProductFile, EachFaultIsOneLineWithItsPointerAndTheRestIsShown) {
    struct Case {
        const char* product;
        const char* line;
    };
    const Case cases[] = {
        {R"({"model": "m", "title": "T", "parts": [{"node": "Lid"}]})",
         "/parts/0/node: the model has no node 'Lid'"},
        {R"({"model": "m", "title": "T", "modes": ["Exploded", "Spin"]})",
         "/modes/1: expected one of Default"},
        {R"({"model": "m", "title": "T", "modes": ["Airflow"]})",
         "/modes/0: the mode Airflow needs airflow emitters or spinning parts; it is left out"},
        {R"({"model": "m", "languages": ["en", "de"], "title": {"en": "Box"}})",
         "/title: no text for language 'de'; it shows another language's"},
        {R"({"model": "m", "title": {"en": "Box", "fr": "Boîte"}})",
         "/title/fr: 'fr' is not one of the product's languages"},
        {R"({"model": "m", "title": "T", "quality": "Ultra"})", "/quality: expected Low, Medium or High"},
        {R"({"model": "m", "title": {"key": "name"}})", "/title/key: no string table entry 'name'"},
        {R"({"model": "m", "title": "T", "views": [{"name": "Front", "distance": -1}]})",
         "/views/0/distance: expected a distance above 0"},
        {R"({"model": "m"})", "/title: missing; the model's file name shows instead"},
    };
    render::ModelData model;
    std::string error;
    ASSERT_TRUE(render::LoadModel(kModel, model, error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        product::Expansion e =
            product::Expand(nlohmann::json::parse(c.product), "p.json", model, 16.0f / 9.0f);
        std::string lines;
        for (const auto& p : e.problems)
            lines += product::Describe("p.json", p) + "\n";
        EXPECT_NE(lines.find(std::string("p.json: ") + c.line), std::string::npos) << lines;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
        World world;
        RegisterAllComponents();
        EXPECT_TRUE(LoadSceneJson(world, e.scene, "p.json", true, &error)) << error;
    }
}

// Values of the wrong kind anywhere are problems, never a failure to expand.
TEST(ProductFile, ValuesOfTheWrongKindAreProblems) {
    render::ModelData model;
    std::string error;
    ASSERT_TRUE(render::LoadModel(kModel, model, error)) << error;
    for (
        const char* bad :
        {R"("airflow": 5)",
         R"("airflow": {"emitters": "Fan", "glass": 1})",
         R"("explode": "x")",
         R"("views": 3)",
         R"("views": [3, {"name": 4}])",
         R"("parts": [3, {"node": 4}])",
         R"("parts": [{"node": "Fan", "spin": [1]}])",
         R"("sellingPoints": {})",
         R"("languages": "en")",
         R"("texts": [])",
         R"("modes": "XRay")",
         R"("strings": 5)",
         R"("title": 5)",
         R"("quality": 2)",
         R"("model": 5)",
         R"("rig": 3)",
         R"("rig": {"positions": [{"name": "A", "panels": [3]}]})",
         R"("rig": {"positions": [5], "settings": 2})",
         R"("airflow": {"emitters": [{"nodes": 3}]})",
         R"("sceneObjects": [{"name": 5}, {"name": "Canvas", "children": [{"name": 3}], "components": 1}], "quality": 1)"}) {
        SCOPED_TRACE(bad);
        nlohmann::json doc =
            nlohmann::json::parse(std::string(R"({"model": "m", "title": "T", )") + bad + "}");
        product::Expansion e;
        EXPECT_NO_THROW(e = product::Expand(doc, "p.json", model, 1.0f));
        EXPECT_FALSE(e.problems.empty());
    }
}

// Parts that share a centre (a stack of discs) still come apart, in their order along the axis,
// and every part moves by a visible share of the model's size.
TEST(Explode, StackedPartsSpreadInOrderAlongTheLongAxis) {
    std::vector<product::ExplodePart> parts(200);
    render::Bounds model;
    for (size_t i = 0; i < parts.size(); ++i) {
        float y = float(i) * 0.01f;
        parts[i].bounds.Add({-0.2f, y, -0.2f});
        parts[i].bounds.Add({0.2f, y + 0.01f, 0.2f});
        model.Add(parts[i].bounds.min), model.Add(parts[i].bounds.max);
    }
    std::vector<Vec3> offsets = product::ExplodeOffsets(model, parts);
    ASSERT_EQ(offsets.size(), parts.size());
    for (size_t i = 1; i < parts.size(); ++i) {
        float below = parts[i - 1].bounds.Center().y + offsets[i - 1].y,
              at = parts[i].bounds.Center().y + offsets[i].y;
        EXPECT_GT(at - below, 0.01f) << "part " << i;
        EXPECT_NEAR(offsets[i].x, 0, 1e-5f);
    }
    EXPECT_GT(offsets.front().Length(), 0.2f);
    EXPECT_GT(offsets.back().Length(), 0.2f);
}

// The sample purifier as a product file: its authored clip takes it apart, and the airflow mode
// starts the emitters the file names and spins the impeller.
TEST(ProductFile, AirflowStartsTheNamedEmittersAndSpinsTheImpeller) {
    LocalizationSystem::Instance().Reset();
    app::Viewer viewer;
    ASSERT_EQ(viewer.Load(Headless(std::string(VT_SCENES_DIR) + "/products/purifier.json")), app::kExitOk);
    World& world = viewer.world();
    SimInput sim(world);
    sim.Step(90);
    auto particles = [&] {
        int n = 0;
        world.ForEach<ParticleEmitter>([&](ParticleEmitter* e) { n += e->particleCount(); });
        return n;
    };
    SceneObject* impeller = world.FindByPath("Product/Purifier/Impeller");
    ASSERT_NE(impeller, nullptr);
    Quat rest = impeller->localRotation();
    EXPECT_EQ(particles(), 0);
    ASSERT_TRUE(vt::testing::TapControl(sim, "Canvas/ModeBar/Toggle_Airflow"));
    sim.Step(60);
    EXPECT_GT(particles(), 12);
    EXPECT_GT(Quat::Angle(impeller->localRotation(), rest), 1.0f) << "the impeller stands still";
}

// Editing a product file while it is shown: the presentation follows each good version, keeps
// the mode that is on, and a version that does not load leaves the last good one on screen.
TEST(Watch, EachGoodVersionIsShownInTheSameModeAndABrokenOneLeavesTheLastGood) {
    ProductDir dir(R"({"model": "assembly.glb", "title": "Box"})");
    Loaded loaded(dir.file());
    ASSERT_EQ(loaded.code, app::kExitOk);
    World& world = loaded.world;
    app::ModelLibrary& models = loaded.models;
    const app::Options& o = loaded.options;
    SimInput sim(world);
    sim.Step(90);
    auto heading = [&] {
        SceneObject* h = world.FindByPath("Canvas/Heading");
        return h ? h->GetComponent<Text>()->text : "(none)";
    };
    auto exploded = [&] {
        SceneObject* t = world.FindByPath("Canvas/ModeBar/Toggle_Exploded");
        return t && t->GetComponent<Toggle>()->IsOn();
    };
    app::ContentWatch watch;
    watch.Start(o);
    EXPECT_FALSE(watch.Changed());
    ASSERT_TRUE(vt::testing::TapControl(sim, "Canvas/ModeBar/Toggle_Exploded"));
    sim.Step(30);
    ASSERT_TRUE(exploded());

    std::ofstream(dir.file()) << R"({"model": "assembly.glb", "title": "Crate of parts"})";
    ASSERT_TRUE(watch.Changed());
    EXPECT_TRUE(watch.Reload(world, o, models));
    sim.Step(2);
    EXPECT_EQ(heading(), "Crate of parts");
    EXPECT_TRUE(exploded()) << "the mode was not kept";

    std::ofstream(dir.file()) << R"({"model": "assembly.glb", "title": )";
    ASSERT_TRUE(watch.Changed());
    EXPECT_FALSE(watch.Reload(world, o, models));
    sim.Step(2);
    EXPECT_EQ(heading(), "Crate of parts");
    // What is drawn over the last good picture: one line that names the file.
    EXPECT_EQ(watch.error().rfind(dir.file() + ": ", 0), 0u) << watch.error();
    EXPECT_EQ(watch.error().find('\n'), std::string::npos) << watch.error();

    std::ofstream(dir.file()) << R"({"model": "assembly.glb", "title": "Crate"})";
    ASSERT_TRUE(watch.Changed());
    EXPECT_TRUE(watch.Reload(world, o, models));
    sim.Step(2);
    EXPECT_EQ(heading(), "Crate");
    EXPECT_EQ(watch.error(), "") << "the error stays after the fix";
    EXPECT_FALSE(watch.Changed());
}

// A string table that an edit adds to the product is followed from then on.
TEST(Watch, AStringTableAnEditAddsIsFollowedFromThen) {
    ProductDir dir(R"({"model": "assembly.glb", "title": "Box"})");
    fs::path folder = fs::path(dir.file()).parent_path();
    Loaded loaded(dir.file());
    ASSERT_EQ(loaded.code, app::kExitOk);
    World& world = loaded.world;
    app::ModelLibrary& models = loaded.models;
    const app::Options& o = loaded.options;
    SimInput sim(world);
    app::ContentWatch watch;
    watch.Start(o);
    auto heading = [&] {
        SceneObject* h = world.FindByPath("Canvas/Heading");
        return h ? h->GetComponent<Text>()->text : "(none)";
    };
    auto table = [&](const char* title) {
        std::ofstream(folder / "Texts.json")
            << R"({"locales": ["en"], "entries": {"title": {"en": ")" << title << R"("}}})";
    };
    table("Crate");
    std::ofstream(dir.file())
        << R"({"model": "assembly.glb", "title": {"key": "title"}, "strings": "Texts.json"})";
    ASSERT_TRUE(watch.Changed());
    ASSERT_TRUE(watch.Reload(world, o, models)) << watch.error();
    sim.Step(2);
    EXPECT_EQ(heading(), "Crate");
    table("Crate of parts, and longer"); // a new size: seen whatever the clock's grain
    ASSERT_TRUE(watch.Changed()) << "the added table is not watched";
    ASSERT_TRUE(watch.Reload(world, o, models)) << watch.error();
    sim.Step(2);
    EXPECT_EQ(heading(), "Crate of parts, and longer");
    fs::remove(folder / "Texts.json");
}

// A host that rewrites a file itself marks it: seen even with the size and time it had (the
// browser's file system keeps whole seconds), the model among them; a file of no concern is not.
TEST(Watch, AMarkedFileIsSeenWhateverItsTimeSays) {
    ProductDir dir(R"({"model": "assembly.glb", "title": "Box"})");
    app::Options o = Headless(dir.file());
    app::ContentWatch watch;
    watch.Start(o);
    fs::path folder = fs::path(dir.file()).parent_path();
    for (const fs::path& file : {fs::path(dir.file()), folder / "assembly.glb"}) {
        SCOPED_TRACE(file.string());
        auto time = fs::last_write_time(file);
        fs::last_write_time(file, time); // rewritten in place, as the page does
        EXPECT_FALSE(watch.Changed()) << "the same size and time are seen as a change";
        watch.Mark(folder / "other.json");
        EXPECT_FALSE(watch.Changed()) << "a file the presentation does not use was taken";
        watch.Mark(folder / "." / file.filename());
        EXPECT_TRUE(watch.Changed());
        EXPECT_FALSE(watch.Changed()) << "a mark was seen twice";
    }
}

// The capture key takes the camera a person turned to as a view entry of the product file's
// form: read back as a view, it is the same view.
TEST(CaptureView, TheKeyTakesTheCameraAsAViewEntry) {
    ProductDir dir(R"({"model": "assembly.glb", "title": "Box",
        "views": [{"name": "Front", "yaw": -35, "pitch": 20, "distance": 3, "target": [0.1, 0.2, 0]}]})");
    Loaded loaded(dir.file());
    ASSERT_EQ(loaded.code, app::kExitOk);
    World& world = loaded.world;
    SimInput sim(world);
    sim.Step(120);
    EXPECT_EQ(app::CaptureViewOnKey(world), "") << "without the key";
    sim.KeyDown(Key::C);
    std::string line = app::CaptureViewOnKey(world);
    sim.Step(1);
    sim.KeyUp(Key::C);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.find('\n'), std::string::npos);
    nlohmann::json v = nlohmann::json::parse(line);
    EXPECT_NEAR(v["yaw"].get<float>(), -35, 0.5f) << line;
    EXPECT_NEAR(v["pitch"].get<float>(), 20, 0.5f) << line;
    // Read back as a view it puts the camera where it was.
    Vec3 target{v["target"][0].get<float>(), v["target"][1].get<float>(), v["target"][2].get<float>()};
    Vec3 back = target - Quat::Euler(v["pitch"].get<float>(), v["yaw"].get<float>(), 0) * Vec3::Forward() *
                             v["distance"].get<float>();
    EXPECT_LT(Vec3::Distance(back, Camera::main()->object().position()), 0.01f) << line;
}

// Scene objects named as the presentation's own adjust them: settings replace those of the same
// name, a new component or child goes after the one named before it, a new object is added;
// emitters given their own look keep it over the file's common one.
TEST(ProductFile, SceneObjectsAdjustThePresentationsOwnAndEmittersKeepTheirLooks) {
    render::ModelData model;
    std::string error;
    ASSERT_TRUE(render::LoadModel(kModel, model, error)) << error;
    nlohmann::json doc = nlohmann::json::parse(R"({"model": "m", "title": "T",
        "airflow": {"particles": {"rate": 5}, "emitters": ["Fan", {"nodes": ["Grip"], "particles": {"rate": 9}}]},
        "sceneObjects": [
          {"name": "Canvas", "components": [{"type": "CanvasScaler", "settings": {"minScale": 0.5}}], "children": [
            {"name": "Heading", "components": [{"type": "RectTransform", "settings": {"sizeDelta": [10, 20]}},
                                               {"type": "Outline"}]},
            {"name": "Badge"}]},
          {"name": "Extra"}]})");
    product::Expansion e = product::Expand(doc, "p.json", model, 16.0f / 9.0f);
    for (const auto& p : e.problems)
        ADD_FAILURE() << product::Describe("p.json", p);
    const nlohmann::json& objects = e.scene["objects"];
    auto named = [](const nlohmann::json& list, const std::string& name) -> const nlohmann::json& {
        for (const auto& o : list)
            if (o.value("name", "") == name) return o;
        static const nlohmann::json none;
        return none;
    };
    const nlohmann::json& canvas = named(objects, "Canvas");
    EXPECT_EQ(
        std::count_if(objects.begin(), objects.end(), [](const auto& o) { return o["name"] == "Canvas"; }),
        1);
    EXPECT_EQ(canvas["components"][2]["settings"]["minScale"], 0.5);
    EXPECT_EQ(canvas["components"][2]["settings"]["match"], 1) << "the other settings were lost";
    const nlohmann::json& heading = canvas["children"][0];
    ASSERT_EQ(heading["name"], "Heading");
    EXPECT_EQ(heading["components"][0]["settings"]["sizeDelta"], nlohmann::json({10, 20}));
    EXPECT_EQ(heading["components"][0]["settings"]["anchorMin"], nlohmann::json({0, 1}));
    EXPECT_EQ(heading["components"][1]["type"], "Outline") << "a new component goes after the one before it";
    EXPECT_EQ(heading["components"][2]["type"], "Text");
    EXPECT_EQ(canvas["children"][1]["name"], "Badge") << "a new child goes after the one before it";
    EXPECT_EQ(objects.back()["name"], "Extra");

    std::map<std::string, int> rates;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c["type"] == "ParticleEmitter") rates[o["name"]] = c["settings"]["rate"];
        for (const auto& c : o.value("children", nlohmann::json::array()))
            walk(c);
    };
    walk(named(objects, "Product"));
    EXPECT_EQ(rates, (std::map<std::string, int>{{"Fan", 5}, {"Grip", 9}}));
}
