#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "UI/Scripts/Localization/LocalizationHandler.hpp"
#include "UI/Scripts/Selectable/AdvancedSelectableExample.hpp"
#include "UI/Scripts/Selectable/AdvancedSelectorExample.hpp"
#include "UI/Scripts/Selectable/SelectableExample.hpp"
#include "UI/Scripts/Selectable/SelectorExample.hpp"
#include "components.hpp"
#include "engine/core/log.hpp"
#include "engine/localization/localization_system.hpp"
#include "engine/physics/scene_pointer.hpp"
#include "engine/scene/world.hpp"
#include "support/process_start.hpp"
#include "support/temp_folder.hpp"

namespace vt {
namespace {

std::shared_ptr<Material> Mat(const char* name) {
    auto m = std::make_shared<Material>();
    m->name = name;
    return m;
}

PointerEvent Button(int b) {
    PointerEvent e;
    e.button = b;
    return e;
}
constexpr int kLeft = 0, kRight = 1, kMiddle = 2;

// Two parts A and B, each a renderer with its own material and a shared highlight, and a
// selector showing the name and the localized information of the selection ("Parts" table, en).
struct SelectionTest : ::testing::Test {
    World world;
    LogCapture log;
    vt::testing::TempFolder folder;
    const std::filesystem::path& dir = folder.path();
    std::shared_ptr<Material> glow = Mat("glow"), matA = Mat("a"), matB = Mat("b");
    SelectableExample *a = nullptr, *b = nullptr;
    SelectorExample* selector = nullptr;
    Text* name = nullptr;
    LocalizedTextBinding* info = nullptr;

    void SetUp() override {
        RegisterAllComponents();
        std::ofstream(dir / "Parts.json") << R"({"locales": ["en", "de"], "entries": {
            "pick": {"en": "Tap a part", "de": "Teil antippen"},
            "fan": {"en": "Quiet fan", "de": "Leiser Luefter"},
            "filter": {"en": "Fine filter", "de": "Feinfilter"}}})";
        LocalizationSystem::Instance().Reset();
        LocalizationSystem::Instance().SetStringsDirectory(dir.string());
        LocalizationHandler::selectedLocale = 0;

        world.BeginBuild();
        SceneObject* loc = world.CreateObject("Localization");
        auto* handler = loc->AddComponent<LocalizationHandler>();
        handler->_table = StringTableReference("Parts");
        auto* en = world.CreateObject("En", loc)->AddComponent<Toggle>();
        en->isOn = true;
        handler->languageToggles = {en, world.CreateObject("De", loc)->AddComponent<Toggle>()};
        name = world.CreateObject("Name")->AddComponent<Text>();
        SceneObject* infoObj = world.CreateObject("Info");
        auto* infoText = infoObj->AddComponent<Text>();
        info = infoObj->AddComponent<LocalizedTextBinding>();
        info->target = infoText;
        selector = world.CreateObject("Selector")->AddComponent<SelectorExample>();
        selector->displayText = name;
        selector->infoText = info;
        selector->defaultLocaleID = "pick";
        a = Part("Fan", matA, "fan");
        b = Part("Filter", matB, "filter");
        world.EndBuild();
        world.Step(0.02f);
    }
    void TearDown() override {
        LocalizationSystem::Instance().Reset();
        vt::testing::RestoreProcessStart();
    }
    SelectableExample* Part(const char* n, std::shared_ptr<Material> m, const char* key) {
        SceneObject* o = world.CreateObject(n);
        o->AddComponent<MeshRenderer>()->materials = {m};
        auto* s = o->AddComponent<SelectableExample>();
        s->highlightMaterial = glow;
        s->localeID = key;
        return s;
    }
    static std::shared_ptr<Material> Shown(SelectableExample* s) { return s->rend->materials[0]; }
    // Lit by the highlight: its tint and glow over the part's own material.
    bool Highlighted(SelectableExample* s) const {
        const Material& m = *Shown(s);
        return m.name == glow->name && Shown(s) != s->originalMaterial;
    }
};

TEST_F(SelectionTest, SelectingAThenBThenBAgain) {
    EXPECT_EQ(Selector::Instance(), selector);
    EXPECT_EQ(a->originalMaterial, matA);
    a->HandlePointerClick(Button(kLeft));
    EXPECT_TRUE(Highlighted(a));
    EXPECT_EQ(name->text, "Fan");
    EXPECT_EQ(info->currentString(), "Quiet fan");

    b->HandlePointerClick(Button(kMiddle)); // a middle click selects too
    EXPECT_EQ(Shown(a), matA);
    EXPECT_TRUE(Highlighted(b));
    EXPECT_EQ(selector->selectedProduct.get(), b);
    EXPECT_EQ(name->text, "Filter");
    EXPECT_EQ(info->currentString(), "Fine filter");

    b->HandlePointerClick(Button(kLeft));
    EXPECT_EQ(Shown(b), matB);
    EXPECT_EQ(selector->selectedProduct.get(), nullptr);
    EXPECT_EQ(name->text, "");
    EXPECT_EQ(info->currentString(), "Tap a part");
    for (const LogEntry& e : log.Entries())
        ADD_FAILURE() << e.message;
}

TEST_F(SelectionTest, RightClicksDoNothingAndTheSelectedPartIgnoresHover) {
    a->HandlePointerClick(Button(kRight));
    EXPECT_EQ(selector->selectedProduct.get(), nullptr);
    a->HandlePointerEnter({});
    EXPECT_TRUE(Highlighted(a));
    a->HandlePointerExit({});
    EXPECT_EQ(Shown(a), matA);

    a->HandlePointerClick(Button(kLeft));
    a->HandlePointerExit({});
    EXPECT_TRUE(Highlighted(a)); // stays highlighted
    a->HandlePointerEnter({});
    EXPECT_TRUE(Highlighted(a));
    b->HandlePointerEnter({}); // other parts still react
    EXPECT_TRUE(Highlighted(b));
    b->HandlePointerExit({});
    EXPECT_EQ(Shown(b), matB);
}

TEST_F(SelectionTest, TappingThroughThePickerAndMistakesInTheScene) {
    // A camera looking at part A's box collider: a tap selects it.
    world.screenWidth = world.screenHeight = 400;
    SceneObject* cam = world.CreateObject("Cam");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->AddComponent<ScenePointerPicker>();
    a->object().SetPosition({0, 0, 5});
    a->object().AddComponent<BoxCollider>();
    b->object().SetPosition({0, 50, 5});
    world.Step(0.02f);
    world.input.BeginFrame();
    world.input.FeedTouch(1, TouchPhase::Began, {200, 200});
    world.Step(0.02f);
    world.input.BeginFrame();
    world.input.FeedTouch(1, TouchPhase::Ended, {200, 200});
    world.Step(0.02f);
    EXPECT_EQ(selector->selectedProduct.get(), a);

    // A part of the wrong class, and a part without a renderer.
    auto* odd = world.CreateObject("Odd")->AddComponent<AdvancedSelectableExample>();
    EXPECT_FALSE(selector->SelectDeselect(odd));
    EXPECT_TRUE(log.Contains(
        LogLevel::Error,
        "SelectorExample on 'Selector' selects SelectableExample parts only; 'Odd' is not one."));
    world.CreateObject("Bare")->AddComponent<SelectableExample>();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "SelectableExample on 'Bare' needs a MeshRenderer on the same object."));
    world.Step(0.02f);

    // Without a selector, hovering still highlights and a click is reported.
    world.Destroy(&selector->object());
    world.Step(0.02f);
    b->HandlePointerEnter({});
    EXPECT_TRUE(Highlighted(b));
    b->HandlePointerClick(Button(kLeft));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Selectable 'Filter' was clicked, but the scene has no selector."));
}

// Parts with two renderers each and a camera viewpoint; the selector jumps the main camera.
struct AdvancedSelectionTest : ::testing::Test {
    World world;
    LogCapture log;
    std::shared_ptr<Material> glow1 = Mat("glow1"), glow2 = Mat("glow2"), m1 = Mat("m1"), m2 = Mat("m2");
    SceneObject* cam = nullptr;
    AdvancedSelectableExample *a = nullptr, *b = nullptr;
    AdvancedSelectorExample* selector = nullptr;
    // The camera stands here when a part is first selected, so this is where deselecting must
    // bring it back.
    const Vec3 kStart{0, 1, -5};

    void SetUp() override {
        cam = world.CreateObject("Cam");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        cam->SetPosition(kStart);
        selector = world.CreateObject("Selector")->AddComponent<AdvancedSelectorExample>();
        a = Part("A", {2, 0, 0});
        b = Part("B", {-2, 0, 0});
        world.Step(0.02f);
    }
    // Builds a part with two child renderers and a child viewpoint. The lists are filled inside
    // the build block because the part compares their lengths when it starts up.
    AdvancedSelectableExample* Part(const char* n, Vec3 view) {
        world.BeginBuild();
        SceneObject* o = world.CreateObject(n);
        MeshRenderer* r1 = world.CreateObject("R1", o)->AddComponent<MeshRenderer>();
        MeshRenderer* r2 = world.CreateObject("R2", o)->AddComponent<MeshRenderer>();
        r1->materials = {m1};
        r2->materials = {m2};
        SceneObject* v = world.CreateObject("View", o);
        v->SetPosition(view);
        // The viewpoint faces the origin: at x = 2 a yaw of -90 degrees turns the forward
        // direction from +z to -x, and at x = -2 a yaw of 90 turns it to +x.
        v->SetRotation(Quat::Euler(0, view.x > 0 ? -90.0f : 90.0f, 0));
        auto* s = o->AddComponent<AdvancedSelectableExample>();
        s->renderMeshes = {r1, r2};
        // Highlights are matched to renderers by index, so r1 gets glow1 and r2 gets glow2.
        s->highlightMaterials = {glow1, glow2};
        s->cameraPosition = v;
        world.EndBuild();
        return s;
    }
    static std::shared_ptr<Material> Shown(AdvancedSelectableExample* s, int k) {
        return s->renderMeshes[static_cast<size_t>(k)]->materials[0];
    }
};

TEST_F(AdvancedSelectionTest, SelectingJumpsToTheViewpointAndBack) {
    a->HandlePointerEnter({});
    EXPECT_EQ(Shown(a, 0), glow1);
    EXPECT_EQ(Shown(a, 1), glow2);
    a->HandlePointerClick(Button(kLeft));
    EXPECT_EQ(cam->position(), a->cameraPosition->position());
    EXPECT_EQ(Shown(a, 0), m1); // the clicked part loses its hover highlight
    b->HandlePointerEnter({});  // no part highlights while one is selected
    EXPECT_EQ(Shown(b, 0), m1);
    a->HandlePointerClick(Button(kLeft));
    EXPECT_EQ(selector->selectedProduct.get(), nullptr);
    EXPECT_EQ(cam->position(), kStart);
    // The viewpoint was turned by -90 degrees, so this shows that the rotation is restored along
    // with the position.
    EXPECT_NEAR(Quat::Angle(cam->rotation(), Quat::Identity()), 0, 1e-3f);
}

TEST_F(AdvancedSelectionTest, SelectingAThenBReturnsToAsViewpoint) {
    a->HandlePointerClick(Button(kLeft));
    // Each selection remembers where the camera is at that moment. A stores kStart and moves it to
    // x = 2; B then stores x = 2 and moves it to x = -2, so deselecting B leads back to A's
    // viewpoint and not to kStart.
    b->HandlePointerClick(Button(kLeft));
    EXPECT_EQ(cam->position(), b->cameraPosition->position());
    b->HandlePointerClick(Button(kLeft));
    EXPECT_EQ(cam->position(), a->cameraPosition->position());
}

TEST_F(AdvancedSelectionTest, MissingViewpointsAndHighlightsKeepTheCameraAndMaterials) {
    a->cameraPosition = nullptr;
    a->HandlePointerClick(Button(kLeft));
    EXPECT_EQ(cam->position(), kStart);
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning,
        "AdvancedSelectorExample on 'Selector': the part has no cameraPosition; the camera stays."));
    // The camera is moved by hand so that a real return to kStart can be told from a camera that
    // merely stayed put.
    cam->SetPosition({1, 1, 1});
    a->HandlePointerClick(Button(kLeft));
    EXPECT_EQ(cam->position(), kStart); // back to where it was when selected

    world.BeginBuild();
    SceneObject* o = world.CreateObject("Short");
    MeshRenderer* r = o->AddComponent<MeshRenderer>();
    r->materials = {m1};
    auto* s = o->AddComponent<AdvancedSelectableExample>();
    // One renderer fills both entries, so its final material shows the order of writing: entry 0
    // sets glow1, then entry 1 has no highlight and sets m1 again.
    s->renderMeshes = {r, r};
    s->highlightMaterials = {glow1};
    world.EndBuild();
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "AdvancedSelectableExample on 'Short': 2 renderers but 1 highlight "
                             "materials; renderers without one keep their material."));
    s->UpdateSelection(true);
    EXPECT_EQ(r->materials[0], m1); // the second entry, without a highlight, wrote last
}

} // namespace
} // namespace vt
