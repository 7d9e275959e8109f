#include <gtest/gtest.h>

#include "Scripts/General/XRayHandler.hpp"
#include "UI/Scripts/Selectable/SelectableExample.hpp"
#include "components.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

// Each call makes a separate material. The tests compare the shared pointers, so the name is only
// a label.
std::shared_ptr<Material> Mat(const char* name) {
    auto m = std::make_shared<Material>();
    m->name = name;
    return m;
}

// A model root with a three-slot housing, a one-slot fan that is an exception, and a hidden
// part that is inactive when the handler is created.
struct XRayTest : ::testing::Test {
    World world;
    LogCapture log;
    std::shared_ptr<Material> xray = Mat("xray"), a = Mat("a"), b = Mat("b"), c = Mat("c"),
                              fanMat = Mat("fan");
    MeshRenderer *housing = nullptr, *fan = nullptr, *hidden = nullptr;
    XRayHandler* handler = nullptr;

    void SetUp() override {
        world.BeginBuild();
        SceneObject* root = world.CreateObject("Model");
        housing = root->AddComponent<MeshRenderer>();
        housing->materials = {a, b, c};
        fan = world.CreateObject("Fan", root)->AddComponent<MeshRenderer>();
        fan->materials = {fanMat};
        SceneObject* h = world.CreateObject("Hidden", root);
        // Switched off before the build ends, so that the handler's search passes over this
        // renderer.
        h->SetActive(false);
        hidden = h->AddComponent<MeshRenderer>();
        hidden->materials = {a};
        handler = world.CreateObject("XRay")->AddComponent<XRayHandler>();
        handler->xrayObject = root;
        handler->xrayMaterial = xray;
        handler->exceptions = {fan};
        world.EndBuild();
    }
    using Mats = std::vector<std::shared_ptr<Material>>;
};

TEST_F(XRayTest, EverySlotTakesTheXRayMaterialExceptTheExceptionsAndComesBack) {
    // The housing and the fan. An exception is still collected; it is merely left out when the
    // x-ray material is put on.
    ASSERT_EQ(handler->renderers.size(), 2u); // the inactive part is not taken
    handler->SwitchXRay(false);               // off before on: nothing changes
    EXPECT_EQ(housing->materials, (Mats{a, b, c}));
    handler->SwitchXRay(true);
    // A second switch-on must not save the x-ray material as the original, or switching off would
    // bring that back.
    handler->SwitchXRay(true);
    EXPECT_TRUE(handler->isOn);
    EXPECT_EQ(housing->materials, (Mats{xray, xray, xray}));
    EXPECT_EQ(fan->materials, (Mats{fanMat}));
    EXPECT_EQ(hidden->materials, (Mats{a}));

    // A part shown and one added after creation are never switched.
    hidden->object().SetActive(true);
    auto* late = world.CreateObject("Late", &housing->object())->AddComponent<MeshRenderer>();
    late->materials = {b};
    // Switching on again does not search the model anew, so both parts keep their own material.
    handler->SwitchXRay(true);
    EXPECT_EQ(hidden->materials, (Mats{a}));
    EXPECT_EQ(late->materials, (Mats{b}));

    // A highlight set meanwhile is discarded: creation-time arrays come back.
    housing->materials[0] = fanMat;
    // The fan is an exception for switching on, yet switching off restores it as well, so this
    // change is undone too.
    fan->materials[0] = xray;
    handler->SwitchXRay(false);
    EXPECT_FALSE(handler->isOn);
    EXPECT_EQ(housing->materials, (Mats{a, b, c}));
    EXPECT_EQ(fan->materials, (Mats{fanMat}));
    EXPECT_TRUE(log.Entries().empty());
}

// A second see-through mode on the same model (airflow's glass), a part's highlight that ends,
// and taps let through to the parts inside.
TEST_F(XRayTest, ModesShareTheModelAndAPartLeavingItsHighlightTakesTheModesLook) {
    auto glass = Mat("glass");
    world.BeginBuild();
    auto* airflow = world.CreateObject("Airflow")->AddComponent<XRayHandler>();
    airflow->xrayObject = &housing->object();
    airflow->xrayMaterial = glass;
    airflow->exceptions = {fan};
    airflow->passPointerThrough = true;
    auto* box = housing->object().AddComponent<BoxCollider>();
    auto* part = housing->object().AddComponent<SelectableExample>();
    part->highlightMaterial = fanMat;
    world.EndBuild();

    handler->SwitchXRay(true);
    EXPECT_EQ(XRayHandler::ModeMaterial(world, housing), xray);
    EXPECT_EQ(XRayHandler::ModeMaterial(world, fan), nullptr);
    part->UpdateSelection(true); // hovered: every slot lit
    for (const auto& m : housing->materials)
        EXPECT_EQ(m->name, fanMat->name);
    part->UpdateSelection(false); // left: x-ray again, not the material of start-up
    EXPECT_EQ(housing->materials, (Mats{xray, xray, xray}));
    EXPECT_TRUE(box->enabled()); // the x-ray handler here does not let taps through

    airflow->SwitchXRay(true);
    EXPECT_FALSE(box->enabled());
    handler->SwitchXRay(false); // airflow still on: its glass stays
    EXPECT_EQ(housing->materials, (Mats{glass, glass, glass}));
    airflow->SwitchXRay(false);
    EXPECT_EQ(housing->materials, (Mats{a, b, c}));
    EXPECT_TRUE(box->enabled());
    part->UpdateSelection(false);
    EXPECT_EQ(housing->materials[0], a);
}

// Both modes let taps through: the housing's collider stays off until the last of them ends,
// whichever ends first.
TEST_F(XRayTest, TapsPassThroughUntilTheLastSeeThroughModeEnds) {
    world.BeginBuild();
    auto* airflow = world.CreateObject("Airflow")->AddComponent<XRayHandler>();
    airflow->xrayObject = &housing->object();
    airflow->xrayMaterial = Mat("glass");
    airflow->passPointerThrough = true;
    auto* box = housing->object().AddComponent<BoxCollider>();
    world.EndBuild();
    handler->passPointerThrough = true;

    for (bool xrayFirst : {true, false}) {
        XRayHandler* first = xrayFirst ? handler : airflow;
        XRayHandler* last = xrayFirst ? airflow : handler;
        handler->SwitchXRay(true);
        airflow->SwitchXRay(true);
        EXPECT_FALSE(box->enabled());
        first->SwitchXRay(false);
        EXPECT_FALSE(box->enabled()) << (xrayFirst ? "x-ray" : "airflow") << " ended first";
        last->SwitchXRay(false);
        EXPECT_TRUE(box->enabled()) << (xrayFirst ? "x-ray" : "airflow") << " ended first";
    }
}

TEST_F(XRayTest, DestroyedRenderersAreSkippedAndMissingSettingsReported) {
    // The handler still lists the fan's renderer, so both directions have to pass over the dead
    // entry and go on to the housing.
    world.Destroy(&fan->object());
    handler->SwitchXRay(true);
    handler->SwitchXRay(false);
    EXPECT_EQ(housing->materials, (Mats{a, b, c}));

    // Created outside a build step, so it starts with no settings at all.
    auto* bare = world.CreateObject("Bare")->AddComponent<XRayHandler>();
    bare->SwitchXRay(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "XRayHandler on 'Bare': no xrayObject is set; x-ray switches nothing."));

    world.BeginBuild();
    auto* plain = world.CreateObject("Plain")->AddComponent<XRayHandler>();
    // The object is set before the build ends but the material is left out. Without the check for
    // it, the slots would be filled with null.
    plain->xrayObject = &housing->object();
    world.EndBuild();
    plain->SwitchXRay(true);
    EXPECT_EQ(housing->materials, (Mats{a, b, c}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "XRayHandler on 'Plain': no xrayMaterial is set; x-ray keeps the materials."));
}

} // namespace
} // namespace vt
