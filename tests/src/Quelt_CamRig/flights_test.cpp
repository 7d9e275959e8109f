#include "rig_fixture.hpp"

namespace vt {
namespace {

// A settled rig (smoothing time at 0.5 s, 0.2 s in flight) with three positions around the origin.
struct Flights : RigTest {
    void Make(float threshold = 0.95f, bool lockInFlight = true) {
        Build([&](Quelt_CamRig& r) {
            r.TriggerThreshold = threshold;
            r.InputLockedinFlight = lockInFlight;
            r.FlightDampeningValue = 0.2f;
            r.SavedPositions.push_back(Pos("Front", {0, 0, 0}, 0));
            r.SavedPositions.push_back(Pos("Side", {1, 0, 0}, 90, 0.2f, 0.8f, 40));
            r.SavedPositions.push_back(Pos("Back", {0, 1, 0}, 180));
        });
        Run(3);
        log.Clear();
    }
};

// What a departure handler sees.
struct Seen {
    // The handler is a plain static function that receives only the object, so the rig and the
    // observed values are kept in static members.
    static inline Quelt_CamRig* rig = nullptr;
    static inline std::string name;
    static inline int index = -1;
    static inline bool inFlight = true;
    static inline float yawTarget = -1;
    static void On(SceneObject* o) {
        EXPECT_EQ(o, &rig->object());
        name = rig->NowTarget->name;
        index = rig->_LastFlightTargetIndex;
        inFlight = rig->inFlight;
        yawTarget = rig->LeftRightTargetAngle;
    }
};

// Starts the next flight from inside the arrival, once.
struct Chain {
    static inline Quelt_CamRig* rig = nullptr;
    static inline bool lockedSeen = true;
    static inline bool inFlightSeen = true;
    static void On(SceneObject*) {
        // The handler takes itself off before it starts the next flight. Otherwise the arrival of
        // that flight would call it again and the chain would go on.
        Quelt_CamRig::ArrivedEvent.Remove(&Chain::On);
        lockedSeen = rig->InputLocked;
        inFlightSeen = rig->inFlight;
        rig->LoadPosition(2);
    }
};

TEST_F(Flights, DepartureAndArrivalLinesEventsAndTimingFromTheInFlightSmoothingTime) {
    Make();
    rig->LoadPosition(1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Starting Flight to Side (1)"));
    EXPECT_EQ(events.departs, 1);
    EXPECT_TRUE(rig->inFlight);
    EXPECT_EQ(rig->LeftRightTargetAngle, 90);
    EXPECT_EQ(rig->TargetPosTarget, Vec3(1, 0, 0));
    EXPECT_EQ(rig->FoVTarget, 40);
    // About 2.4 smoothing times, the smoothing time gliding from 0.5 s to the in-flight 0.2 s.
    float t = RunUntilArrival();
    EXPECT_NEAR(t, 0.9f, 0.05f);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Arriving at: Side (1)"));
    EXPECT_FALSE(rig->inFlight);
    EXPECT_EQ(events.order, (std::vector<std::string>{"depart", "arrive"}));
    // Still converging at the arrival; settled later.
    Run(3);
    EXPECT_NEAR(rig->LeftRightActual, 90, 0.01f);
    EXPECT_NEAR(cam->fieldOfView, 40, 0.01f);
    EXPECT_NEAR(rig->object().position().x, 1, 1e-3f);
}

TEST_F(Flights, DepartureHandlersSeeTheNewTargetButThePreviousState) {
    Make();
    Seen::rig = rig;
    Quelt_CamRig::DepartEvent.Add(&Seen::On);
    rig->LoadPosition(std::string("Back"));
    Quelt_CamRig::DepartEvent.Remove(&Seen::On);
    EXPECT_EQ(Seen::name, "Back");
    // The target and its index are set before the event, the flight flag and the yaw target after
    // it. A handler therefore still reads the old yaw of 0 instead of 180.
    EXPECT_EQ(Seen::index, 2);
    EXPECT_FALSE(Seen::inFlight);
    EXPECT_EQ(Seen::yawTarget, 0);
}

TEST_F(Flights, TheYawTargetTakesTheShorterTurn) {
    // Each row holds the current yaw, the wanted yaw and the expected target. From 350 to 10 the
    // short way is +20, giving 370; from 10 to 350 it is -20, giving -10.
    const float cases[][3] = {{350, 10, 370}, {10, 350, -10}};
    for (const auto& c : cases) {
        Make();
        // Only the actual yaw is changed while the target stays at 0, which shows that the turn is
        // measured from where the camera really is.
        rig->LeftRightActual = c[0];
        rig->LoadPosition(Pos("X", {}, c[1]), false, -1);
        EXPECT_EQ(rig->LeftRightTargetAngle, c[2]);
    }
}

TEST_F(Flights, NestedFlightsRestoreTheLockFromBeforeTheFirst) {
    Make();
    rig->LoadPosition(1);
    EXPECT_TRUE(rig->InputLocked);
    Run(0.3f);
    // The lock is on at this point only because of the first flight. If the second one saved that
    // state, the rig would stay locked after the arrival.
    rig->LoadPosition(2);
    EXPECT_EQ(events.departs, 2);
    RunUntilArrival();
    Run(2);
    EXPECT_EQ(events.arrivals, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Arriving at: Back (2)"));
    EXPECT_FALSE(rig->InputLocked);

    // Locked during the flight by hand: the arrival puts back the state from before the flight.
    rig->LoadPosition(0);
    rig->Input_Disable();
    RunUntilArrival();
    EXPECT_FALSE(rig->InputLocked);

    // Locked before the flight: stays locked after it.
    rig->Input_Disable();
    rig->LoadPosition(1);
    RunUntilArrival();
    EXPECT_TRUE(rig->InputLocked);
}

TEST_F(Flights, WithoutLockInFlightTheLockIsNeverTouched) {
    Make(0.95f, false);
    rig->LoadPosition(1);
    EXPECT_FALSE(rig->InputLocked);
    rig->Input_Disable();
    RunUntilArrival();
    EXPECT_TRUE(rig->InputLocked);
}

TEST_F(Flights, ThresholdZeroArrivesInTheFirstStepAndOneNeverArrives) {
    Make(0);
    rig->LoadPosition(1);
    EXPECT_EQ(events.arrivals, 0);
    Frame();
    EXPECT_EQ(events.arrivals, 1);

    Make(1);
    rig->LoadPosition(2);
    Run(10);
    EXPECT_EQ(events.arrivals, 1); // only the earlier rig's
    EXPECT_TRUE(rig->inFlight);
    EXPECT_TRUE(rig->InputLocked);
    EXPECT_NEAR(rig->NowDampeningVal, 0.2f, 1e-3f); // the in-flight smoothing time
    Quelt_CamRig::Arrived(rig);
    EXPECT_FALSE(rig->inFlight);
    EXPECT_FALSE(rig->InputLocked);
    EXPECT_EQ(events.arrivals, 2);
    Run(3);
    EXPECT_NEAR(rig->NowDampeningVal, 0.5f, 1e-3f); // back to the normal one
}

TEST_F(Flights, PrintEventsOffKeepsTheEventsButNotTheLines) {
    Make();
    rig->PrintEvents = false;
    rig->LoadPosition(1);
    RunUntilArrival();
    EXPECT_EQ(events.departs, 1);
    EXPECT_EQ(events.arrivals, 1);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(Flights, ForceSkipOrAStoppedLoopJumpsAtOnceAndTheArrivalStillComesLater) {
    Make();
    rig->LoadPosition(*rig->SavedPositions[1], true, 1);
    EXPECT_EQ(rig->object().position(), Vec3(1, 0, 0));
    EXPECT_EQ(rig->LeftRightActual, 90);
    EXPECT_EQ(cam->fieldOfView, 40);
    EXPECT_FLOAT_EQ(rig->RealUpDown, 0.2f * 90);
    EXPECT_FLOAT_EQ(rig->RealDistance, 8);
    EXPECT_EQ(cam->object().localPosition(), Vec3(0, 0, -8));
    EXPECT_TRUE(rig->inFlight);
    EXPECT_NEAR(RunUntilArrival(), 0.9f, 0.05f);

    world.SetPlaying(false);
    rig->LoadPosition(2);
    EXPECT_EQ(rig->object().position(), Vec3(0, 1, 0));
    EXPECT_EQ(rig->LeftRightActual, 180);
}

TEST_F(Flights, JumpToAFollowedTransformPlacesThePivotOnIt) {
    Make();
    SceneObject* car = world.CreateObject("Car");
    car->SetPosition({5, 0, 5});
    CamPos follow = Pos("Follow", {1, 1, 1}, 0);
    // With this flag the followed object decides where the pivot goes, and the point {1, 1, 1} is
    // used only once the transform is gone.
    follow.isTransformTarget = true;
    follow.TargetTransform = car;
    rig->LoadPosition(follow, true, -1);
    EXPECT_EQ(rig->object().position(), Vec3(5, 0, 5));
    EXPECT_EQ(rig->TargetPosTarget, Vec3(5, 0, 5));
    EXPECT_EQ(rig->ChaseTransform.get(), car);
    // Without a transform the rig goes to the position's point.
    follow.TargetTransform = nullptr;
    rig->LoadPosition(follow, true, -1);
    EXPECT_FALSE(rig->ChaseTransform);
    EXPECT_EQ(rig->object().position(), Vec3(1, 1, 1));
    EXPECT_EQ(rig->_LastFlightTargetIndex, 0); // no entry of that name: unchanged
}

TEST_F(Flights, OverriddenLimitsApplyAndLaterPositionsDampBackToTheDefaults) {
    Make();
    CamPos close("Close", {}, 0, 0.5f, 0.5f, 60, 10, 40, 1, 3, true, true);
    rig->LoadPosition(close, false, -1);
    // The limits are smoothed like the other values, hence the wait. Halfway between 1 and 3 gives
    // the distance of 2 checked below.
    Run(4);
    EXPECT_NEAR(rig->LowestPoint, 10, 1e-2f);
    EXPECT_NEAR(rig->HighestPoint, 40, 1e-2f);
    EXPECT_NEAR(rig->minDistance, 1, 1e-2f);
    EXPECT_NEAR(rig->maxDistance, 3, 1e-2f);
    EXPECT_NEAR(rig->RealDistance, 2, 1e-2f);
    // This position has no overrides, so the limits drift back to 0 to 90 degrees and a maximum
    // distance of 10.
    rig->LoadPosition(0);
    EXPECT_FALSE(rig->OverrideHeight);
    Run(4);
    EXPECT_NEAR(rig->LowestPoint, 0, 1e-2f);
    EXPECT_NEAR(rig->HighestPoint, 90, 1e-2f);
    EXPECT_NEAR(rig->maxDistance, 10, 1e-2f);
}

TEST_F(Flights, AHandlerThatStartsAFlightOnArrivalDoesSoAfterTheLockIsRestored) {
    Make();
    Chain::rig = rig;
    Quelt_CamRig::ArrivedEvent.Add(&Chain::On);
    rig->LoadPosition(1);
    RunUntilArrival();
    EXPECT_FALSE(Chain::lockedSeen);
    EXPECT_FALSE(Chain::inFlightSeen);
    // The flag is set again because the handler began a new flight during the arrival. The code
    // that arrives must not clear it after calling the handlers.
    EXPECT_TRUE(rig->inFlight);
    EXPECT_TRUE(rig->InputLocked);
    RunUntilArrival();
    EXPECT_FALSE(rig->InputLocked);
    EXPECT_EQ(events.arrivals, 2);
}

// Flights narrow, widen and narrow the view again: each arrives at its own position's field of
// view and its own framing, whichever way the last one went.
TEST_F(Flights, EachFlightSettlesOnItsOwnFieldOfViewWhetherItNarrowsOrWidens) {
    Make();
    struct Leg {
        int index;
        float fov, yaw;
    } legs[] = {{1, 40, 90}, {0, 60, 0}, {1, 40, 90}, {2, 60, 180}, {1, 40, 90}};
    for (const Leg& leg : legs) {
        SCOPED_TRACE(rig->SavedPositions[size_t(leg.index)]->name);
        rig->LoadPosition(leg.index);
        EXPECT_GT(RunUntilArrival(), 0);
        Run(3);
        EXPECT_NEAR(cam->fieldOfView, leg.fov, 0.01f);
        EXPECT_NEAR(rig->FoVActual, leg.fov, 0.01f);
        EXPECT_NEAR(rig->LeftRightActual, leg.yaw, 0.01f);
    }
}

} // namespace
} // namespace vt
