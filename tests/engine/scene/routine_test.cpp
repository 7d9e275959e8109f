/*
 * Checks how routines and delayed calls on a component behave as the world is stepped frame by
 * frame. A Waiter's coroutines count their progress in steps, so a test starts one, runs a number
 * of frames and compares the count. The fixture steps the world once before each test, so the
 * component has already started, and then clears the shared journal, which only the delayed-call
 * test reads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "recorder.hpp"

using namespace vt;
using ::testing::ElementsAre;

namespace {

class Waiter : public Recorder {
  public:
    int steps = 0;
    double waitSeconds = 0.5;
    RoutineHandle handle;
    Routine Seconds() {
        ++steps;
        co_await WaitSeconds(waitSeconds);
        ++steps;
    }
    Routine Forever() {
        for (;;) {
            ++steps;
            co_await NextFrame{};
        }
    }
    Routine StopsItself() {
        ++steps;
        co_await NextFrame{};
        ++steps;
        // The first step runs inside StartRoutine, before the test can store the returned handle,
        // so this call has to come after at least one NextFrame.
        handle.Stop();
        co_await NextFrame{};
        ++steps; // never reached
    }
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
    std::shared_ptr<AsyncOperation> op = std::make_shared<AsyncOperation>();
    Routine Async() {
        co_await WaitFor(op);
        ++steps;
    }
};

class Routines : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterTestTypes();
        // Naming Recorder as the base lets a Waiter be called by Recorder's operation names, such
        // as Ping in CallLater.
        Registry::Instance().Component<Waiter>("Waiter").Base<Recorder>();
        w = world.CreateObject("W")->AddComponent<Waiter>();
        w->recordFrames = false;
        world.Step(0.1f); // started
        Journal().clear();
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            world.Step(dt);
    }
    World world;
    Waiter* w = nullptr;
};

TEST_F(Routines, FirstStepRunsInsideStartThenSecondsOfScaledTime) {
    w->handle = w->StartRoutine(w->Seconds());
    EXPECT_EQ(w->steps, 1);
    // Four frames of 0.1 s make 0.4 s, short of the 0.5 s wait; the fifth completes it.
    Frames(4);
    EXPECT_EQ(w->steps, 1);
    Frames(1); // 0.5 s have passed
    EXPECT_EQ(w->steps, 2);
    EXPECT_FALSE(w->handle.IsRunning());
}

TEST_F(Routines, TimeScaleZeroFreezesAWait) {
    w->handle = w->StartRoutine(w->Seconds());
    world.time.timeScale = 0;
    Frames(100);
    EXPECT_EQ(w->steps, 1);
    world.time.timeScale = 1;
    // Frozen frames add nothing: after 100 of them the count is still 1, and these five supply the
    // whole 0.5 s.
    Frames(5);
    EXPECT_EQ(w->steps, 2);
}

TEST_F(Routines, ZeroOrNegativeWaitResumesNextFrame) {
    // NaN compares false with every number, so it is covered apart from zero and negative values;
    // it too costs one frame.
    for (double s : {0.0, -3.0, std::nan("")}) {
        w->steps = 0;
        w->waitSeconds = s;
        w->handle = w->StartRoutine(w->Seconds());
        EXPECT_EQ(w->steps, 1);
        Frames(1);
        EXPECT_EQ(w->steps, 2) << s;
    }
}

TEST_F(Routines, StopEndsAtTheWaitWhereItStands) {
    w->handle = w->StartRoutine(w->Forever());
    Frames(3);
    // One step inside StartRoutine plus one for each of the three frames.
    EXPECT_EQ(w->steps, 4);
    w->handle.Stop();
    Frames(3);
    EXPECT_EQ(w->steps, 4);
    EXPECT_FALSE(w->handle.IsRunning());
    w->handle.Stop(); // stopping twice is harmless
}

TEST_F(Routines, ARoutineCanStopItself) {
    w->handle = w->StartRoutine(w->StopsItself());
    Frames(3);
    EXPECT_EQ(w->steps, 2);
    EXPECT_FALSE(w->handle.IsRunning());
}

TEST_F(Routines, DisablingKeepsRoutinesDeactivatingAndDestroyingStopThem) {
    w->handle = w->StartRoutine(w->Forever());
    w->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(w->steps, 3);
    w->SetEnabled(true);
    w->object().SetActive(false);
    Frames(2);
    EXPECT_EQ(w->steps, 3);
    EXPECT_FALSE(w->handle.IsRunning());
    w->object().SetActive(true);
    w->handle = w->StartRoutine(w->Forever());
    // Copied out because w->handle belongs to the component that is about to be destroyed.
    RoutineHandle h = w->handle;
    world.Destroy(&w->object());
    Frames(3); // nothing resumes on a destroyed component
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
    LogCapture log;
    w->object().SetActive(false);
    RoutineHandle h = w->StartRoutine(w->Forever());
    EXPECT_FALSE(h);
    EXPECT_EQ(w->steps, 0);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(Routines, WaitsForAnAsyncOperationAndReportsErrors) {
    LogCapture log;
    w->StartRoutine(w->Async());
    Frames(3);
    EXPECT_EQ(w->steps, 0);
    w->op->isDone = true;
    Frames(1);
    EXPECT_EQ(w->steps, 1);
    w->StartRoutine(w->Throws());
    Frames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Frame routine ended with an error: boom"));
}

TEST_F(Routines, DelayedCallsByNameUseGameTime) {
    LogCapture log;
    w->CallLater("Ping", 0.25);
    // 0.2 s is short of 0.25 s; the third frame reaches 0.3 s and the call runs.
    Frames(2);
    EXPECT_TRUE(Journal().empty());
    Frames(1);
    EXPECT_THAT(Journal(), ElementsAre("r.ping"));
    // Unknown names and operations with arguments are reported, not scheduled.
    w->CallLater("Nope", 0);
    w->CallLater("Set", 0);
    EXPECT_EQ(log.Entries().size(), 2u);
    EXPECT_FALSE(w->IsCallPending());
    // A destroyed component gets no call.
    w->CallLater("Ping", 0.1);
    EXPECT_TRUE(w->IsCallPending("Ping"));
    world.Destroy(w);
    // Cleared after Destroy, so the check covers only the frames in which the 0.1 s call would
    // have come due.
    Journal().clear();
    Frames(3);
    EXPECT_TRUE(Journal().empty());
}

} // namespace
