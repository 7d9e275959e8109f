/*
 * Drives an Animator directly from code, without clips, and checks which state it reports and how
 * it stores parameters. States are reached by short name or with the "Base Layer." prefix, and
 * time passes only through World::Step. Bad names and types must produce a warning instead of
 * changing the state.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

TEST(AnimatorTest, StatesLiveUnderTheBaseLayerAndCrossFadeByName) {
    World w;
    auto* a = w.CreateObject("A")->AddComponent<Animator>();
    a->states = {{"Front", 2}, {"Side"}};
    a->defaultState = "Side";
    // The default state is already reported before the first step.
    EXPECT_EQ(a->currentStateHash(), Animator::StringToHash("Base Layer.Side"));
    EXPECT_NE(Animator::StringToHash("Base Layer.Front"), Animator::StringToHash("Base Layer.Side"));
    EXPECT_EQ(Animator::StringToHash("Base Layer.Front"), Animator::StringToHash("Base Layer.Front"));
    EXPECT_TRUE(a->CrossFade("Base Layer.Front", 0));
    EXPECT_EQ(a->currentStateName(), "Front");
    // 0.25 cycles of a 2 s state: 0.5 s before the state changes.
    EXPECT_TRUE(a->CrossFade("Side", 0.25f));
    // At 0.3 s of the 0.5 s fade the old state is still the current one; the next step reaches 0.6
    // s and completes the switch.
    w.Step(0.3f);
    EXPECT_TRUE(a->isInTransition());
    EXPECT_EQ(a->currentStateName(), "Front");
    w.Step(0.3f);
    EXPECT_EQ(a->currentStateName(), "Side");
    LogCapture log;
    EXPECT_FALSE(a->CrossFade("Back", 0));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator on 'A': no state 'Back'."));
    EXPECT_EQ(a->currentStateName(), "Side");
}

TEST(AnimatorTest, ParametersByNameAndType) {
    World w;
    LogCapture log;
    auto* a = w.CreateObject("A")->AddComponent<Animator>();
    a->parameters = {{"Speed", AnimatorParameterType::Float}, {"Explode", AnimatorParameterType::Bool}};
    a->SetFloat("Speed", -1);
    a->SetBool("Explode", true);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), -1);
    EXPECT_TRUE(a->GetBool("Explode"));
    a->SetBool("Speed", true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator on 'A': parameter 'Speed' is not a bool."));
    // Reading an unknown parameter yields 0 as well as the warning.
    EXPECT_FLOAT_EQ(a->GetFloat("Nope"), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator on 'A': no parameter 'Nope'."));
}

} // namespace
} // namespace vt
