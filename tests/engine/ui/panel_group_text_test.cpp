/*
 * Checks how panel groups combine along the parent chain, how a text is looked up under an object,
 * and that both component types load from scene data. The first two tests add components by their
 * C++ type and query them directly, with no registry and no frame run; only the last goes through
 * JSON.
 */
#include <gtest/gtest.h>

#include "engine/engine_types.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/text.hpp"

namespace vt {
namespace {

TEST(PanelGroup, NestedGroupsMultiplyAlphaAndAndTheirFlags) {
    World world;
    SceneObject* outer = world.CreateObject("Outer");
    SceneObject* inner = world.CreateObject("Inner", outer);
    SceneObject* leaf = world.CreateObject("Leaf", inner);
    EXPECT_EQ(PanelGroup::EffectiveAlpha(*leaf), 1);
    EXPECT_TRUE(PanelGroup::EffectiveInteractable(*leaf));

    auto* a = outer->AddComponent<PanelGroup>();
    auto* b = inner->AddComponent<PanelGroup>();
    a->alpha = 0.5f;
    b->alpha = 0.5f;
    b->interactable = false;
    // 0.5 * 0.5 = 0.25, while for the flags a single false along the chain is enough.
    EXPECT_FLOAT_EQ(PanelGroup::EffectiveAlpha(*leaf), 0.25f);
    EXPECT_FALSE(PanelGroup::EffectiveInteractable(*leaf));
    // Inner's flag acts downwards only, so its parent is unaffected.
    EXPECT_TRUE(PanelGroup::EffectiveInteractable(*outer));
    EXPECT_TRUE(PanelGroup::EffectiveBlocksRaycasts(*leaf));
    a->blocksRaycasts = false;
    EXPECT_FALSE(PanelGroup::EffectiveBlocksRaycasts(*leaf));
    // A disabled group stops counting.
    b->SetEnabled(false);
    EXPECT_FLOAT_EQ(PanelGroup::EffectiveAlpha(*leaf), 0.5f);
}

TEST(Text, FindsTheFirstTextOnTheObjectOrItsActiveChildren) {
    World world;
    SceneObject* button = world.CreateObject("Button");
    SceneObject* hidden = world.CreateObject("Hidden", button);
    SceneObject* label = world.CreateObject("Label", button);
    EXPECT_EQ(Text::FindFirstIn(*button), nullptr);
    // Hidden comes before Label among the children, so being inactive is what keeps it from being
    // found first.
    hidden->AddComponent<Text>()->text = "hidden";
    hidden->SetActive(false);
    auto* t = label->AddComponent<Text>();
    t->text = "Front";
    EXPECT_EQ(Text::FindFirstIn(*button), t);
    // The object's own text is preferred to a child's, even with no string assigned to it.
    auto* own = button->AddComponent<Text>();
    EXPECT_EQ(Text::FindFirstIn(*button), own);
}

TEST(UiTypes, LoadFromSceneData) {
    // The JSON names its components by string, so the types have to be registered before the load.
    RegisterEngineTypes(Registry::Instance());
    World world;
    Json doc = Json::parse(R"({"objects": [{"name": "Panel", "components": [
        {"type": "PanelGroup", "settings": {"alpha": 0.25, "interactable": false, "blocksRaycasts": false}},
        {"type": "Text", "settings": {"text": "Hello", "color": [1, 0, 0, 1]}}]}]})");
    ASSERT_TRUE(LoadSceneJson(world, doc, "ui.json", false));
    SceneObject* panel = world.FindByPath("Panel");
    ASSERT_NE(panel, nullptr);
    auto* g = panel->GetComponent<PanelGroup>();
    ASSERT_NE(g, nullptr);
    // 0.25 is exact in binary, so plain equality holds.
    EXPECT_EQ(g->alpha, 0.25f);
    EXPECT_FALSE(g->interactable);
    EXPECT_FALSE(g->blocksRaycasts);
    EXPECT_EQ(panel->GetComponent<Text>()->text, "Hello");
    EXPECT_EQ(panel->GetComponent<Text>()->color, Color::Red());
}

} // namespace
} // namespace vt
