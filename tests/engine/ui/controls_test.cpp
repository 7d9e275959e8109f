/*
 * Drives toggles, toggle groups and buttons by direct calls, without input or a stepped world, so
 * each effect has to happen inside the call itself. Toggles made by MakeToggle append their name
 * and + or - to one shared list, which therefore records the order of notifications across
 * toggles.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/engine_types.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/controls.hpp"

using namespace vt;

namespace {

class Controls : public ::testing::Test {
  protected:
    void SetUp() override { RegisterEngineTypes(Registry::Instance()); }
    Toggle* MakeToggle(const char* name, ToggleGroup* group = nullptr) {
        auto* t = world.CreateObject(name)->AddComponent<Toggle>();
        // Sets both links: the toggle's pointer to its group and the group's own record of the
        // toggle.
        if (group) {
            t->group = group;
            group->Register(t);
        }
        t->AddListener([this, name](bool on) { seen.push_back(std::string(name) + (on ? "+" : "-")); });
        return t;
    }
    World world;
    std::vector<std::string> seen;
};

TEST_F(Controls, ToggleNotifiesOnlyOnChangeAndSilentSetNever) {
    Toggle* t = MakeToggle("t");
    t->SetIsOn(true);
    t->SetIsOn(true);
    t->SetIsOnWithoutNotify(false);
    t->Click();
    // The repeated SetIsOn(true) adds nothing and the silent switch-off leaves no "t-"; the second
    // "t+" is Click turning the toggle on again.
    EXPECT_THAT(seen, ::testing::ElementsAre("t+", "t+"));
    EXPECT_TRUE(t->IsOn());
    EXPECT_EQ(world.eventSystem.currentSelected.get(), &t->object());
}

TEST_F(Controls, GroupSwitchesOthersOffBeforeTheNewOneNotifies) {
    auto* group = world.CreateObject("G")->AddComponent<ToggleGroup>();
    Toggle* a = MakeToggle("a", group);
    Toggle* b = MakeToggle("b", group);
    a->SetIsOn(true);
    b->SetIsOn(true);
    EXPECT_THAT(seen, ::testing::ElementsAre("a+", "a-", "b+"));
    b->SetIsOn(false); // the last one on stays on
    EXPECT_TRUE(b->IsOn());
    // Until this is set, the group keeps its last active toggle on.
    group->allowSwitchOff = true;
    b->Click();
    EXPECT_FALSE(b->IsOn());
}

TEST_F(Controls, ButtonClickSelectsItAndSkipsWhenNotInteractable) {
    auto* button = world.CreateObject("B")->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&](const Json&) { ++clicks; });
    button->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world.eventSystem.currentSelected.get(), &button->object());
    button->interactable = false;
    button->Click();
    EXPECT_EQ(clicks, 1);
}

} // namespace
