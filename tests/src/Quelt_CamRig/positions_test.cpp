#include "engine/scene/registry.hpp"
#include "engine/ui/text.hpp"
#include "rig_fixture.hpp"

namespace vt {
namespace {

// A rig with the positions "Default", "Explode" and "Top" (yaws 0, 90, 180; Top's field of view 30).
struct Positions : RigTest {
    void SetUp() override {
        RigTest::SetUp();
        Build([](Quelt_CamRig& r) {
            r.SavedPositions.push_back(Pos("Default", {0, 0, 0}, 0));
            r.SavedPositions.push_back(Pos("Explode", {1, 0, 0}, 90));
            r.SavedPositions.push_back(Pos("Top", {0, 2, 0}, 180, 0.5f, 0.5f, 30));
            r._LastFlightTargetIndex = 2;
        });
    }
};

TEST_F(Positions, LoadByIndexBeyondTheListLoadsEntryZero) {
    // With three entries, 7 is out of range. The call logs this and flies to entry 0 rather than
    // giving up, and the index follows the entry flown to.
    rig->LoadPosition(7);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Invalid Cam Position Index."));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Starting Flight to Default (0)"));
    EXPECT_EQ(rig->_LastFlightTargetIndex, 0);
    EXPECT_EQ(events.departs, 1);
}

TEST_F(Positions, NegativeIndexIsTreatedLikeOneBeyondTheList) {
    rig->LoadPosition(-1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Invalid Cam Position Index."));
    EXPECT_EQ(rig->_LastFlightTargetIndex, 0);
    EXPECT_EQ(events.departs, 1);
}

TEST_F(Positions, EmptyEntryOrEmptyListLoadsNothing) {
    // The slot stays in the list but holds nothing, so index 1 is in range and yet has nothing to
    // fly to. There is no fallback to entry 0 in this case.
    rig->SavedPositions[1].reset();
    rig->LoadPosition(1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No valid Position to load"));
    EXPECT_EQ(events.departs, 0);
    EXPECT_EQ(rig->_LastFlightTargetIndex, 2);

    log.Clear();
    rig->SavedPositions.clear();
    // In an empty list even 0 is out of range, and the fallback entry is missing too, so both
    // messages appear and the index keeps its 2.
    rig->LoadPosition(0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Invalid Cam Position Index."));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No valid Position to load"));
    EXPECT_EQ(events.departs, 0);
    EXPECT_EQ(rig->_LastFlightTargetIndex, 2);
}

TEST_F(Positions, LoadByNameIsExactAndCaseSensitive) {
    struct Case {
        const char* name;
        int departs, index;
    };
    const Case cases[] = {{"Explode", 1, 1}, {"explode", 0, 2}, {"Top", 1, 2}, {"Nowhere", 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case so that no result depends on the one before. "Top" ends at 2
        // either way, so for it the depart count is what shows the load.
        rig->_LastFlightTargetIndex = 2;
        events.departs = 0;
        log.Clear();
        rig->LoadPosition(std::string(c.name));
        EXPECT_EQ(events.departs, c.departs);
        EXPECT_EQ(rig->_LastFlightTargetIndex, c.index);
        // A name that matches nothing is passed over in silence, unlike a bad index.
        if (c.departs == 0) {
            EXPECT_TRUE(log.Entries().empty());
        }
    }
    // Still the yaw of "Top", the last name that matched; "Nowhere" changed no target.
    EXPECT_EQ(rig->LeftRightTargetAngle, 180);
}

TEST_F(Positions, SharedNameFliesOncePerMatchAndEndsAtTheLaterOne) {
    rig->SavedPositions[2]->name = "Explode";
    // The search does not stop at the first match: one call starts two flights, and the second
    // replaces the targets of the first.
    rig->LoadPosition(std::string("Explode"));
    EXPECT_EQ(events.departs, 2);
    // The camera goes to the later match; the index ends at the first.
    EXPECT_EQ(rig->NowTarget->LeftRightAngle, 180);
    EXPECT_EQ(rig->TargetPosTarget, Vec3(0, 2, 0));
    EXPECT_EQ(rig->_LastFlightTargetIndex, 1);
}

TEST_F(Positions, CaptureTakesTheDampedCurrentValuesMidFlight) {
    Run(3);
    rig->LoadPosition(std::string("Top"));
    Run(0.3f);
    ASSERT_TRUE(rig->inFlight);
    rig->SaveToPositionList("A");
    ASSERT_EQ(rig->SavedPositions.size(), 4u);
    const CamPos& a = *rig->SavedPositions[3];
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(a.MainTargetPos, rig->object().position());
    EXPECT_EQ(a.LeftRightAngle, rig->LeftRightActual);
    EXPECT_GT(a.LeftRightAngle, 1);
    EXPECT_LT(a.LeftRightAngle, 179); // not the flight's target
    EXPECT_EQ(a.UpDownRatio, rig->UpDownLerpActual);
    EXPECT_EQ(a.NearFarRatio, rig->DistanceLerpActual);
    EXPECT_EQ(a.FoV, cam->fieldOfView);
    EXPECT_GT(a.FoV, 31); // the field of view on its way, not the flight's 30
    EXPECT_EQ(a.Limit_low, rig->LowestPoint);
    EXPECT_EQ(a.Limit_high, rig->HighestPoint);
    EXPECT_EQ(a.Limit_close, rig->minDistance);
    EXPECT_EQ(a.Limit_far, rig->maxDistance);
    EXPECT_TRUE(a.ChaseRotate);
    EXPECT_FALSE(a.isTransformTarget);
    EXPECT_FALSE(a.TargetTransform);
}

TEST_F(Positions, CaptureOfAFollowingRigStoresOnlyThePosition) {
    SceneObject* car = world.CreateObject("Car");
    car->SetPosition({3, 0, 0});
    rig->ChaseTransform = car;
    // Two seconds bring the rig to within 0.01 of the car. The entry keeps that place but no link
    // to the car.
    Run(2);
    rig->SaveToPositionList("Follow");
    const CamPos& f = *rig->SavedPositions.back();
    EXPECT_FALSE(f.isTransformTarget);
    EXPECT_FALSE(f.TargetTransform);
    EXPECT_NEAR(f.MainTargetPos.x, 3, 0.01f);
}

TEST_F(Positions, ReplaceAndReorderKeepTheCountAndGuardTheirIndices) {
    Run(1);
    rig->SaveToPositionList(1, "B");
    ASSERT_EQ(rig->SavedPositions.size(), 3u);
    EXPECT_EQ(rig->SavedPositions[1]->name, "B");
    // The two entries change places and the one between stays: Default, B, Top becomes Top, B,
    // Default. Moving entry 0 to the end instead would give B, Top, Default.
    rig->ReorderList(0, 2);
    EXPECT_EQ(rig->SavedPositions[0]->name, "Top");
    EXPECT_EQ(rig->SavedPositions[1]->name, "B");
    EXPECT_EQ(rig->SavedPositions[2]->name, "Default");
    // Equal indices are accepted and change nothing.
    rig->ReorderList(1, 1);
    EXPECT_EQ(rig->SavedPositions[1]->name, "B");

    // 3 is one past the end and does not append; the overload without an index does that. Both
    // reorder indices must be in range, so a valid 0 beside -1 changes nothing.
    rig->SaveToPositionList(3, "C");
    rig->ReorderList(0, -1);
    EXPECT_EQ(log.Count("SaveToPositionList: index 3 is outside the list of 3 positions; nothing saved."), 1);
    EXPECT_EQ(
        log.Count("ReorderList: indices 0 and -1 must lie within the list of 3 positions; nothing changed."),
        1);
    EXPECT_EQ(rig->SavedPositions.size(), 3u);
    EXPECT_EQ(rig->SavedPositions[0]->name, "Top");
}

TEST_F(Positions, LoadByButtonTextUsesTheSelectedControlsLabel) {
    SceneObject* button = world.CreateObject("Btn");
    SceneObject* label = world.CreateObject("Label", button);
    auto* text = label->AddComponent<Text>();

    world.eventSystem.currentSelected = button;
    rig->LoadPosition();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Found no Button Text as a child of Btn"));

    text->text = "Nowhere";
    rig->LoadPosition();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No Position found. Buttontext: Nowhere"));
    EXPECT_EQ(events.departs, 0);

    text->text = "Explode";
    rig->LoadPosition();
    EXPECT_EQ(events.departs, 1);
    EXPECT_EQ(rig->_LastFlightTargetIndex, 1);

    // Each of n entries of the label's name loads the name, which flies to all n: n * n flights.
    rig->SavedPositions[2]->name = "Explode";
    rig->LoadPosition();
    EXPECT_EQ(events.departs, 1 + 4);

    world.eventSystem.currentSelected = nullptr;
    log.Clear();
    rig->LoadPosition();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Found no Button Text as a child of "));
}

TEST_F(Positions, WiredOperationsAcceptEachOverloadsArgument) {
    // One registered operation stands for all overloads of a method and picks among them by the
    // kind of JSON argument: none, a string, a number or an array.
    const OperationInfo* load = Registry::Instance().FindOperation("Quelt_CamRig", "LoadPosition");
    const OperationInfo* save = Registry::Instance().FindOperation("Quelt_CamRig", "SaveToPositionList");
    const OperationInfo* reorder = Registry::Instance().FindOperation("Quelt_CamRig", "ReorderList");
    ASSERT_TRUE(load && save && reorder);
    Json name = "Top", index = 1, bad = true, pair = Json::array({0, 2}), replace = Json::array({0, "Z"});
    load->Invoke(*rig, &name);
    EXPECT_EQ(rig->_LastFlightTargetIndex, 2);
    load->Invoke(*rig, &index);
    EXPECT_EQ(rig->_LastFlightTargetIndex, 1);
    load->Invoke(*rig, nullptr); // the selected button's text: nothing is selected
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Found no Button Text as a child of "));
    // A kind that fits no overload is logged as an error and starts no flight.
    load->Invoke(*rig, &bad);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "LoadPosition takes nothing, a position name or an index, not true."));
    Json newName = "New";
    // A string alone appends an entry, while the pair of index and name below replaces entry 0 in
    // place.
    save->Invoke(*rig, &newName);
    EXPECT_EQ(rig->SavedPositions.back()->name, "New");
    save->Invoke(*rig, &replace);
    EXPECT_EQ(rig->SavedPositions[0]->name, "Z");
    reorder->Invoke(*rig, &pair);
    EXPECT_EQ(rig->SavedPositions[2]->name, "Z");
    // The two departs are the load by name and the load by index; the null and the true started
    // none.
    EXPECT_EQ(events.departs, 2);
}

} // namespace
} // namespace vt
