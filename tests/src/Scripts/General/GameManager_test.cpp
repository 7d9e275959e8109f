#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "Scripts/General/GameManager.hpp"
#include "Scripts/General/QualitySettings.hpp"
#include "components.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "support/process_start.hpp"
#include "support/temp_folder.hpp"

using namespace vt;

namespace {

// Two scenes, each with a loading screen, quality toggles in a group and a GameManager.
std::string WriteScene(const vt::testing::TempFolder& folder, const std::string& name, int toggles) {
    std::string path = folder / (name + ".json");
    std::string t;
    std::string refs;
    for (int i = 0; i < toggles; ++i) {
        t += std::string(i ? "," : "") + R"({"name": "Q)" + std::to_string(i) +
             R"(", "components": [{"type": "Toggle", "settings": {"group": "UI"}}]})";
        refs += std::string(i ? "," : "") + "\"UI/Q" + std::to_string(i) + "\"";
    }
    FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f, R"({"objects": [
      {"name": "Marker%s"},
      {"name": "Loading", "active": false},
      {"name": "UI", "components": [{"type": "ToggleGroup"}], "children": [%s]},
      {"name": "Manager", "components": [{"type": "GameManager", "settings": {"loadingScreen": "Loading", "qualityToggles": [%s]}}]}
    ]})",
                 name.c_str(), t.c_str(), refs.c_str());
    std::fclose(f);
    return path;
}

class GameManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAllComponents();
        vt::testing::RestoreProcessStart(); // a new run
        world.buildScenes = {{"a", WriteScene(folder, "A", 3)}, {"b", WriteScene(folder, "B", 4)}};
        world.SetQualityLevel(0, true); // not the level the manager must apply
        ASSERT_TRUE(world.LoadScene(0));
        world.Step(0.1f);
    }
    Toggle* Q(int i) { return world.FindByPath("UI/Q" + std::to_string(i))->GetComponent<Toggle>(); }
    GameManager* Manager() { return world.FindByPath("Manager")->GetComponent<GameManager>(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(0.1f);
    }
    vt::testing::TempFolder folder;
    World world;
};

TEST_F(GameManagerTest, FirstSceneAppliesHighAndSwitchesOnTheThirdToggle) {
    EXPECT_EQ(world.qualityLevel(), 2);
    EXPECT_TRUE(Q(2)->IsOn());
    EXPECT_FALSE(Q(0)->IsOn());
}

TEST_F(GameManagerTest, AToggleGoingOffSetsNothing) {
    Q(0)->SetIsOnWithoutNotify(true);
    Q(0)->SetIsOn(false);
    EXPECT_EQ(world.qualityLevel(), 2);
    EXPECT_EQ(GameManager::qualityLevel, GameManager::QualityLevel::High);
}

TEST_F(GameManagerTest, ToggleOnSetsTheLevelAndItSurvivesASceneChange) {
    Q(1)->Click();
    EXPECT_EQ(world.qualityLevel(), 1);
    EXPECT_FALSE(Q(2)->IsOn()); // the group switched it off, which sets nothing
    EXPECT_EQ(GameManager::qualityLevel, GameManager::QualityLevel::Medium);
    Manager()->SelectScene(1);
    // The load waits 0.5 s, which is five frames; the sixth leaves room for the new scene to
    // start.
    Frames(6);
    ASSERT_NE(world.FindByPath("MarkerB"), nullptr);
    EXPECT_TRUE(Q(1)->IsOn());
    EXPECT_EQ(world.qualityLevel(), 1);
}

TEST_F(GameManagerTest, AFourthLevelIsStoredButNotApplied) {
    Manager()->SelectScene(1);
    Frames(6);
    // The toggle's index becomes the level, so the fourth one stores 3. The world keeps its last
    // applied level, 2.
    Q(3)->Click();
    EXPECT_EQ(static_cast<int>(GameManager::qualityLevel), 3);
    EXPECT_EQ(world.qualityLevel(), 2);
    // Back in a scene with three toggles: nothing to switch on, reported, no crash.
    Manager()->SelectScene(0);
    Frames(6);
    ASSERT_NE(world.FindByPath("MarkerA"), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Q(i)->IsOn());
}

TEST_F(GameManagerTest, SelectingTwiceLoadsOnlyTheSecondHalfASecondLater) {
    Manager()->SelectScene(1);
    EXPECT_TRUE(world.FindByPath("Loading")->activeSelf());
    Frames(3);
    Manager()->SelectScene(0); // restarts the wait
    // Frames 4 to 7 since the first call: 0.7 s in total would have loaded scene B if its wait
    // were still running, but only 0.4 s of the new wait has passed.
    Frames(4);
    EXPECT_NE(world.FindByPath("MarkerA"), nullptr);
    EXPECT_EQ(world.FindByPath("MarkerB"), nullptr);
    EXPECT_TRUE(world.FindByPath("Loading")->activeSelf()); // not replaced yet
    Frames(1);
    // Scene 0 was reloaded: a fresh copy whose loading screen is down again.
    EXPECT_FALSE(world.FindByPath("Loading")->activeSelf());
    EXPECT_EQ(world.FindByPath("MarkerB"), nullptr);
}

TEST_F(GameManagerTest, QuitRequestsTheEnd) {
    Manager()->QuitGame();
    EXPECT_TRUE(world.quitRequested());
}

TEST(GameQualitySettingsTest, AppliesItsLevelBeforeTheFirstFrame) {
    RegisterAllComponents();
    World world;
    ASSERT_TRUE(LoadSceneJson(world, Json::parse(R"({"objects": [{"components": [
        {"type": "GameQualitySettings", "settings": {"qualityLevel": "Low"}}]}]})"),
                              "q.json", true));
    world.Step(0.1f);
    EXPECT_EQ(world.qualityLevel(), 0);
    auto* q = world.FindFirst<GameQualitySettings>();
    // A value outside the named levels is stored as given, while the world stays at 0.
    q->SetLevel(static_cast<GameQualitySettings::QualityLevel>(7));
    EXPECT_EQ(static_cast<int>(q->qualityLevel), 7);
    EXPECT_EQ(world.qualityLevel(), 0);
}

} // namespace
