/*
 * Checks that a warmed-up world runs frames without heap allocation while components cycle through
 * routine waits. Counting is switched on only around the measured frames.
 */
#include <gtest/gtest.h>

#include "recorder.hpp"
#include "support/allocation_counter.hpp"

namespace {

class Busy : public Recorder {
  public:
    // Passes through three kinds of wait, so each one's queue is exercised.
    vt::Routine Loop() {
        for (;;) {
            co_await vt::NextFrame{};
            co_await vt::WaitSeconds(0.05);
            co_await vt::EndOfFrame{};
        }
    }
    void OnStart() override { StartRoutine(Loop()); }
};

// Volatile keeps the compiler from removing the new and delete pair.
int* volatile probe = nullptr;

TEST(Allocation, SteadyStateFramesAllocateNothing) {
    if (vt::testing::AllocationCount() < 0) GTEST_SKIP() << "sanitizer builds keep their own allocator";
    vt::World world;
    for (int i = 0; i < 20; ++i) {
        auto* b = world.CreateObject("B" + std::to_string(i))->AddComponent<Busy>();
        // Journal entries would allocate and spoil the count.
        b->recordFrames = false;
    }
    for (int i = 0; i < 10; ++i)
        world.Step(1.0f / 60); // warm-up fills the reused buffers
    vt::testing::CountAllocations(true);
    for (int i = 0; i < 200; ++i) {
        world.input.BeginFrame();
        world.Step(1.0f / 60);
    }
    vt::testing::CountAllocations(false);
    EXPECT_EQ(vt::testing::AllocationCount(), 0);
    // The counter itself works.
    vt::testing::CountAllocations(true);
    probe = new int(1);
    vt::testing::CountAllocations(false);
    delete probe;
    EXPECT_EQ(vt::testing::AllocationCount(), 1);
}

} // namespace
