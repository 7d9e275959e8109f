#include "engine/ui/panel_group.hpp"
#include "rig_fixture.hpp"

namespace vt {
namespace {

// A rig with three positions and one panel per position.
struct FadeEntities : RigTest {
    Quelt_CamRig_FadeEntity* entity[3] = {};
    PanelGroup* group[3] = {};

    void SetUp() override {
        RigTest::SetUp();
        Build([](Quelt_CamRig& r) {
            for (int i = 0; i < 3; ++i)
                r.SavedPositions.push_back(Pos("P" + std::to_string(i), {}, 30.0f * i));
        });
        // The index is set before the first frame runs, and the panel group is read back from the
        // object because the entity brings it along.
        for (int i = 0; i < 3; ++i) {
            SceneObject* panel = world.CreateObject("Panel" + std::to_string(i));
            entity[i] = panel->AddComponent<Quelt_CamRig_FadeEntity>();
            entity[i]->ShowsAtCamPosIndex = i;
            group[i] = panel->GetComponent<PanelGroup>();
        }
        // Lets the first fades finish, so each test starts with panel 0 visible and the other two
        // hidden.
        Run(3);
    }
    // Looks at the input flags only. A panel can count as shown while its alpha is still close to
    // 0.
    bool Shown(int i) const { return group[i]->interactable && group[i]->blocksRaycasts; }
};

TEST_F(FadeEntities, OnlyTheEntityOfTheCurrentIndexStartsVisible) {
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(group[i], nullptr) << "panel group added with the entity";
    EXPECT_EQ(group[0]->alpha, 1);
    EXPECT_TRUE(Shown(0));
    for (int i : {1, 2}) {
        EXPECT_EQ(group[i]->alpha, 0);
        EXPECT_FALSE(group[i]->interactable);
        EXPECT_FALSE(group[i]->blocksRaycasts);
    }
}

TEST_F(FadeEntities, FlightFromZeroToTwoFadesZeroOutAndTwoInAfterItsDelay) {
    rig->LoadPosition(2);
    Frame(); // the zero fade-out delay still waits for the next frame
    EXPECT_FALSE(Shown(0));
    EXPECT_LT(group[0]->alpha, 1);
    // One frame was already stepped after the start of the flight, so its length is added to get
    // the full flight time.
    float arrival = RunUntilArrival() + kDt;
    EXPECT_NEAR(arrival, 1.2f, 0.1f);
    EXPECT_EQ(group[2]->alpha, 0);
    // These two runs bracket the fade-in delay: the panel is still hidden 0.45 s after the arrival
    // and reacts by 0.55 s.
    Run(0.45f);
    EXPECT_FALSE(Shown(2));
    EXPECT_EQ(group[2]->alpha, 0);
    Run(0.1f);
    EXPECT_TRUE(Shown(2));
    Run(1);
    EXPECT_NEAR(group[2]->alpha, 1, 1e-3f);
    EXPECT_NEAR(group[0]->alpha, 0, 1e-3f);
    EXPECT_EQ(group[1]->alpha, 0);
    EXPECT_FALSE(Shown(1));
}

TEST_F(FadeEntities, ASecondFlightBeforeArrivalShowsOnlyItsOwnTarget) {
    rig->LoadPosition(1);
    Run(0.5f);
    // The first flight would need about 1.2 s, so at 0.5 s it is replaced before it arrives. That
    // leaves a single arrival, and panel 1 must not appear.
    rig->LoadPosition(2);
    RunUntilArrival();
    Run(2);
    EXPECT_EQ(events.arrivals, 1);
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(Shown(1));
    EXPECT_NEAR(group[1]->alpha, 0, 1e-3f);
}

TEST_F(FadeEntities, ReEnabledEntitiesNoLongerReactAndTwinsBothShow) {
    SceneObject* twinPanel = world.CreateObject("Twin");
    auto* twin = twinPanel->AddComponent<Quelt_CamRig_FadeEntity>();
    twin->ShowsAtCamPosIndex = 2;
    // Switching the entity off and on again cuts it off from the flights for good.
    entity[1]->SetEnabled(false);
    entity[1]->SetEnabled(true);
    Frame();
    rig->LoadPosition(1);
    RunUntilArrival();
    Run(2);
    EXPECT_FALSE(Shown(1)); // detached: it never fades in
    rig->LoadPosition(2);
    RunUntilArrival();
    Run(2);
    EXPECT_TRUE(Shown(2));
    EXPECT_TRUE(twinPanel->GetComponent<PanelGroup>()->interactable);
    EXPECT_NEAR(twinPanel->GetComponent<PanelGroup>()->alpha, 1, 1e-3f);
}

TEST_F(FadeEntities, FadeUpNowReachesNinetyFivePercentInAboutAThirdOfASecond) {
    entity[1]->FadeUp(0);
    Frame();
    EXPECT_TRUE(Shown(1));
    Run(0.28f);
    EXPECT_LT(group[1]->alpha, 0.95f);
    Run(0.1f);
    EXPECT_GT(group[1]->alpha, 0.95f);
    entity[1]->FadeDown(0.2f);
    // At 0.15 s the wait of 0.2 s is still running. Another 0.1 s takes it past the end, and the
    // flags drop.
    Run(0.15f);
    EXPECT_TRUE(Shown(1)); // keeps its state during the wait
    Run(0.1f);
    EXPECT_FALSE(Shown(1));
}

TEST_F(FadeEntities, AnEntityWhoseIndexMatchesNoPositionNeverShows) {
    SceneObject* panel = world.CreateObject("Nowhere");
    panel->AddComponent<Quelt_CamRig_FadeEntity>()->ShowsAtCamPosIndex = 7;
    auto* nowhere = panel->GetComponent<PanelGroup>();
    Frame();
    for (int i : {7, 1, 2}) { // 7 is no entry: the flight goes to entry 0
        rig->LoadPosition(i);
        RunUntilArrival();
        Run(1);
        EXPECT_EQ(nowhere->alpha, 0) << i;
        EXPECT_FALSE(nowhere->interactable) << i;
    }
    EXPECT_EQ(events.arrivals, 3);
}

TEST_F(FadeEntities, AnEntityWithoutARigWarnsAndStaysHidden) {
    // A separate world is used because the fixture's world already holds a rig that the entity
    // could find.
    World other;
    LogCapture capture;
    SceneObject* panel = other.CreateObject("Lonely");
    panel->AddComponent<Quelt_CamRig_FadeEntity>();
    other.Step(kDt);
    EXPECT_TRUE(capture.Contains(
        LogLevel::Warning, "Quelt_CamRig_FadeEntity on 'Lonely' found no Quelt_CamRig in the scene; its "
                           "panel stays hidden."));
    EXPECT_EQ(panel->GetComponent<PanelGroup>()->alpha, 0);
}

} // namespace
} // namespace vt
