// Material variants of a product: a person switches them by the variant toggles, by the key and
// by the start option, and the modes that change materials (highlight, x-ray) still come and go
// over whichever variant is shown.
#include "app/platform/context.hpp"
#include "app/product/product.hpp"
#include "app/render/renderer.hpp"
#include "app/viewer/viewer.hpp"
#include "engine/core/log.hpp"
#include "engine/input/sim_input.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/controls.hpp"
#include "support/screen_ui.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace vt;

namespace {

constexpr int kW = 1280, kH = 720;
const std::string kPurifier = std::string(VT_SCENES_DIR) + "/products/purifier.json";

app::Options Headless(const std::string& variant = "") {
    app::Options o;
    o.input = kPurifier;
    o.mode = app::RunMode::Headless;
    o.width = kW;
    o.height = kH;
    o.startVariant = variant;
    return o;
}

// The purifier shown headless, driven by a person's taps and keys.
struct Shown {
    app::Viewer viewer;
    std::unique_ptr<platform::GlContext> ctx;
    explicit Shown(const app::Options& o) {
        LocalizationSystem::Instance().Reset();
        std::string error;
        ctx = platform::CreateHeadlessContext(kW, kH, error);
        EXPECT_TRUE(ctx) << error;
        EXPECT_EQ(viewer.Load(o), app::kExitOk);
        EXPECT_EQ(viewer.Start("Headless"), app::kExitOk);
        viewer.Frame(1.0f / 60, kW, kH); // applies the start options
    }
    World& world() { return viewer.world(); }
    // The housing's shell slot: the material of its solid band.
    std::string Shell() {
        SceneObject* o = world().FindByPath("Product/Purifier/HousingFront");
        auto* r = o ? o->GetComponent<MeshRenderer>() : nullptr;
        if (!r || r->materials.size() < 3 || !r->materials[2]) return "(none)";
        return r->materials[2]->name;
    }
    bool On(const std::string& toggle) {
        SceneObject* o = world().FindByPath("Canvas/VariantBar/" + toggle);
        return o && o->GetComponent<Toggle>()->IsOn();
    }
    // Luma of the housing's solid band, as drawn now.
    float Middle() {
        viewer.Frame(1.0f / 60, kW, kH);
        std::vector<uint8_t> rgba;
        viewer.renderer().ReadPixels(rgba);
        const uint8_t* p = &rgba[(size_t(200) * kW + 640) * 4];
        return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
    }
};

TEST(ProductVariants, ATapOrTheKeySwitchesTheShellAndItsPixels) {
    Shown s(Headless());
    SimInput sim(s.world());
    sim.Step(60);
    EXPECT_TRUE(s.On("Variant1"));
    EXPECT_EQ(s.Shell(), "ShellWhite");
    float arctic = s.Middle();

    ASSERT_TRUE(vt::testing::TapControl(sim, "Canvas/VariantBar/Variant2"));
    EXPECT_EQ(s.Shell(), "ShellGraphite");
    EXPECT_TRUE(s.On("Variant2"));
    EXPECT_FALSE(s.On("Variant1"));
    float graphite = s.Middle();
    EXPECT_LT(graphite, arctic - 40) << "the graphite shell is not drawn darker";

    sim.KeyDown(Key::V);
    sim.Step();
    sim.KeyUp(Key::V);
    sim.Step();
    EXPECT_EQ(s.Shell(), "ShellSage");
    EXPECT_TRUE(s.On("Variant3"));
    EXPECT_FALSE(s.On("Variant2"));
    sim.KeyDown(Key::V);
    sim.Step();
    EXPECT_EQ(s.Shell(), "ShellWhite") << "the key does not wrap round";
    EXPECT_NEAR(s.Middle(), arctic, 2);
}

// X-ray over a variant, a variant switched while see-through, and a highlight over it: each
// look leaves to the variant shown now.
TEST(ProductVariants, XRayAndHighlightLeaveToTheVariantShownNow) {
    Shown s(Headless());
    SimInput sim(s.world());
    sim.Step(20);
    ASSERT_TRUE(vt::testing::TapControl(sim, "Canvas/VariantBar/Variant2"));
    ASSERT_TRUE(vt::testing::TapControl(sim, "Canvas/ModeBar/Toggle_XRay"));
    sim.Step(5);
    EXPECT_EQ(s.Shell(), "X-ray");
    ASSERT_TRUE(vt::testing::TapControl(sim, "Canvas/VariantBar/Variant3"));
    EXPECT_EQ(s.Shell(), "X-ray") << "a switch while see-through brought the shell back";
    ASSERT_TRUE(vt::testing::TapControl(sim, "Canvas/ModeBar/Toggle_Default"));
    sim.Step(5);
    EXPECT_EQ(s.Shell(), "ShellSage") << "x-ray left the start-up materials behind";

    // Tapped, the housing is highlighted: its lit look is made from the sage shell.
    vt::testing::Tap(sim, {610, kH / 2.0f});
    sim.Step(2);
    std::string lit = s.Shell();
    EXPECT_NE(lit, "ShellSage");
    ASSERT_TRUE(vt::testing::TapControl(sim, "Canvas/VariantBar/Variant2"));
    EXPECT_EQ(s.Shell(), lit) << "the highlight went with the switch";
    SceneObject* o = s.world().FindByPath("Product/Purifier/HousingFront");
    const Material& m = *o->GetComponent<MeshRenderer>()->materials[2];
    EXPECT_LT(m.baseColor.g, 0.3f) << "the highlight is not over the graphite shell";
    // A second tap deselects it.
    vt::testing::Tap(sim, {610, kH / 2.0f});
    sim.Step(2);
    EXPECT_EQ(s.Shell(), "ShellGraphite");
}

TEST(ProductVariants, TheStartOptionPicksOneAndAnUnknownNameSaysWhatThereIs) {
    {
        Shown s(Headless("Sage"));
        EXPECT_EQ(s.Shell(), "ShellSage");
        EXPECT_TRUE(s.On("Variant3"));
        EXPECT_FALSE(s.On("Variant1"));
    }
    LogCapture log;
    Shown s(Headless("Gold"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "--variant: " + kPurifier +
                                 " has no variant 'Gold'; it offers 'Arctic', 'Graphite', 'Sage'"));
    EXPECT_EQ(s.Shell(), "ShellWhite");
    EXPECT_TRUE(s.On("Variant1"));
}

// A product file's variants that the model lacks or that are malformed: one line each, the rest
// offered.
TEST(ProductVariants, BadVariantEntriesAreOneLineAndTheRestAreOffered) {
    struct Case {
        const char* variants;
        const char* line; // empty: no problem
        int offered;
    } cases[] = {
        {R"(["Graphite", "Gold"])",
         "/variants/1: the model has no variant 'Gold'; it offers 'Arctic', 'Graphite', 'Sage'", 1},
        {R"([{"name": "Dark"}, "Sage"])", "/variants/0: expected a variant name or", 1},
        {R"(["Sage", {"variant": "Sage"}])", "/variants/1/variant: 'Sage' is listed twice", 1},
        {R"("Sage")", "/variants: expected an array of the model's variants", 0},
        {R"([{"variant": "Sage", "name": {"en": "Green"}}])", "", 1},
    };
    render::ModelData model;
    std::string error;
    ASSERT_TRUE(render::LoadModel(std::string(VT_FIXTURES_DIR) + "/assembly.glb", model, error)) << error;
    model.variants = {"Arctic", "Graphite", "Sage"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variants);
        auto doc = nlohmann::json::parse(std::string(R"({"model": "m", "title": "T", "variants": )") +
                                         c.variants + "}");
        product::Expansion e = product::Expand(doc, "p.json", model, 16.0f / 9.0f);
        std::string lines;
        for (const auto& p : e.problems)
            lines += product::Describe("p.json", p) + "\n";
        if (*c.line) {
            EXPECT_EQ(lines.rfind(std::string("p.json: ") + c.line, 0), 0u) << lines;
        }
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), *c.line ? 1 : 0) << lines;
        int offered = 0;
        for (const auto& o : e.scene["objects"])
            if (o["name"] == "Variants") offered = int(o["components"][0]["settings"]["variants"].size());
        EXPECT_EQ(offered, c.offered);
    }
    // Variants named for a model that has none.
    model.variants.clear();
    auto doc = nlohmann::json::parse(R"({"model": "m", "title": "T", "variants": ["Sage"]})");
    product::Expansion e = product::Expand(doc, "p.json", model, 1.0f);
    ASSERT_EQ(e.problems.size(), 1u);
    EXPECT_EQ(product::Describe("p.json", e.problems[0]),
              "p.json: /variants: the model has no material variants");
}

} // namespace

// On a phone the rows of the screen UI crowd together: each variant toggle still takes its tap.
TEST(ProductVariants, EachToggleTakesItsTapOnAPhone) {
    LocalizationSystem::Instance().Reset();
    app::Viewer viewer;
    app::Options o = Headless();
    o.width = 390;
    o.height = 844;
    ASSERT_EQ(viewer.Load(o), app::kExitOk);
    SimInput sim(viewer.world());
    sim.Step(60);
    for (const char* toggle : {"Variant2", "Variant3", "Variant1"}) {
        SCOPED_TRACE(toggle);
        ASSERT_TRUE(vt::testing::TapControl(sim, std::string("Canvas/VariantBar/") + toggle));
        SceneObject* t = viewer.world().FindByPath(std::string("Canvas/VariantBar/") + toggle);
        EXPECT_TRUE(t && t->GetComponent<Toggle>()->IsOn()) << "another control took the tap";
    }
}
