/*
 * Checks the rules by which a group of four view toggles switches its members, using both the
 * final state and the exact order of the changes. Build creates the toggles with their recorders,
 * adds the group and runs one frame in which the group starts up. The tests then click toggles and
 * compare two strings: the recorded changes, and the letters of the toggles that are on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UI/Scripts/General/CustomToggleGroup.hpp"
#include "components.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/world.hpp"

namespace vt {
namespace {

// Four toggles d(efault), e(xploded), x(-ray), a(irflow); a recorder on each logs every value
// change in the order it happens, e.g. "e+ d-".
struct ToggleGroupTest : ::testing::Test {
    World world;
    LogCapture log;
    Toggle* t[4] = {};
    CustomToggleGroup* group = nullptr;
    std::string changes;
    static constexpr const char* kNames = "dexa";

    void Build(const char* startOn) {
        SceneObject* ui = world.CreateObject("UI");
        for (int i = 0; i < 4; ++i) {
            t[i] = world.CreateObject(std::string(1, kNames[i]), ui)->AddComponent<Toggle>();
            // Written straight to the field before the recorder is attached, so the starting state
            // leaves no entry in changes.
            t[i]->isOn = std::string(startOn).find(kNames[i]) != std::string::npos;
            char n = kNames[i];
            // The letter is captured by value because the listener outlives this loop pass.
            // Recorders are added before the group exists, so a click is logged ahead of the
            // group's reaction to it, as in "e+ d-".
            t[i]->AddListener([this, n](bool on) {
                if (!changes.empty()) changes += ' ';
                changes += n;
                changes += on ? '+' : '-';
            });
        }
        group = ui->AddComponent<CustomToggleGroup>();
        group->defaultViewToggle = t[0];
        group->explodedViewToggle = t[1];
        group->xrayViewToggle = t[2];
        group->airflowViewToggle = t[3];
        world.Step(0.02f);
    }
    // n must be one of the four letters; for another one find returns npos, which is no valid
    // index into t.
    Toggle* ByName(char n) { return t[std::string(kNames).find(n)]; }
    std::string State() const {
        std::string s;
        for (int i = 0; i < 4; ++i)
            if (t[i]->IsOn()) s += kNames[i];
        return s;
    }
};

TEST_F(ToggleGroupTest, EveryClickFromEveryReachableState) {
    struct Case {
        const char* before;
        char clicked;
        const char* changes;
        const char* after;
    };
    // Six reachable states times four clicks. Default stands alone, and exploded and airflow
    // exclude each other, while x-ray combines with either. Switching the last view off brings
    // default back, so clicking d in state d gives "d- d+". From "ex", clicking d gives "d+ e- d-
    // x- d+": default drops out while x is still on and returns once x is off.
    const Case cases[] = {
        {"d", 'd', "d- d+", "d"},
        {"d", 'e', "e+ d-", "e"},
        {"d", 'x', "x+ d-", "x"},
        {"d", 'a', "a+ d-", "a"},
        {"e", 'd', "d+ e-", "d"},
        {"e", 'e', "e- d+", "d"},
        {"e", 'x', "x+", "ex"},
        {"e", 'a', "a+ e-", "a"},
        {"x", 'd', "d+ x-", "d"},
        {"x", 'e', "e+", "ex"},
        {"x", 'x', "x- d+", "d"},
        {"x", 'a', "a+", "xa"},
        {"a", 'd', "d+ a-", "d"},
        {"a", 'e', "e+ a-", "e"},
        {"a", 'x', "x+", "xa"},
        {"a", 'a', "a- d+", "d"},
        {"ex", 'd', "d+ e- d- x- d+", "d"},
        {"ex", 'e', "e-", "x"},
        {"ex", 'x', "x-", "e"},
        {"ex", 'a', "a+ e-", "xa"},
        {"xa", 'd', "d+ x- d- a- d+", "d"},
        {"xa", 'e', "e+ a-", "ex"},
        {"xa", 'x', "x-", "a"},
        {"xa", 'a', "a-", "x"},
    };
    Build("d");
    for (const Case& c : cases) {
        // Sets the row's start state without telling the listeners, so the group does not correct
        // it and the recorder logs nothing. One group serves the whole table.
        for (int i = 0; i < 4; ++i)
            t[i]->SetIsOnWithoutNotify(std::string(c.before).find(kNames[i]) != std::string::npos);
        changes.clear();
        ByName(c.clicked)->Click();
        EXPECT_EQ(changes, c.changes) << c.before << " click " << c.clicked;
        EXPECT_EQ(State(), c.after) << c.before << " click " << c.clicked;
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ToggleGroupTest, StartingWithNothingOnSwitchesDefaultOnOnce) {
    Build("");
    EXPECT_EQ(changes, "d+");
    EXPECT_EQ(State(), "d");
}

TEST_F(ToggleGroupTest, StartingWithExplodedAndAirflowLeavesThemTogetherUntilOneChanges) {
    // Two views that exclude each other are accepted as a starting state; the group does not tidy
    // them up in its first frame.
    Build("ea");
    EXPECT_EQ(changes, "");
    EXPECT_EQ(State(), "ea");
    ByName('x')->Click();
    EXPECT_EQ(State(), "exa");
    ByName('a')->Click();
    EXPECT_EQ(State(), "ex");
}

TEST_F(ToggleGroupTest, MissingToggleIsReportedAndAGoneGroupIgnoresClicks) {
    SceneObject* o = world.CreateObject("Lonely");
    // Three of the four toggles stay null, which is enough for the group to report an error and
    // stay passive.
    auto* g = o->AddComponent<CustomToggleGroup>();
    g->defaultViewToggle = o->AddComponent<Toggle>();
    world.Step(0.02f);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "CustomToggleGroup on 'Lonely': all four view toggles (default, "
                             "exploded, x-ray, airflow) must be set; the group does nothing."));

    Build("d");
    world.Destroy(group);
    // This frame lets the destruction take effect. The toggles live on objects of their own and
    // survive it, so d and e can now be on together.
    world.Step(0.02f);
    changes.clear();
    ByName('e')->Click();
    EXPECT_EQ(changes, "e+");
    EXPECT_EQ(State(), "de");
}

} // namespace
} // namespace vt
