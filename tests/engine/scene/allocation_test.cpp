#include <gtest/gtest.h>

#include <cstdlib>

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

int* volatile probe = nullptr;
void* volatile cprobe = nullptr;

TEST(Allocation, SteadyStateFramesAllocateNothing) {
    if (vt::testing::AllocationCount() < 0) GTEST_SKIP() << "sanitizer builds keep their own allocator";
    vt::World world;
    for (int i = 0; i < 20; ++i) {
        auto* b = world.CreateObject("B" + std::to_string(i))->AddComponent<Busy>();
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
    EXPECT_EQ(vt::testing::AllocationCount(), 0) << vt::testing::FirstAllocationSite();
    // The counter itself works, for C++ and C allocations.
    vt::testing::CountAllocations(true);
    probe = new int(1);
    cprobe = std::malloc(8);
    cprobe = std::realloc(cprobe, 4096);
    vt::testing::CountAllocations(false);
    delete probe;
    std::free(cprobe);
    EXPECT_EQ(vt::testing::AllocationCount(), vt::testing::CountsCAllocations() ? 3 : 1);
}

} // namespace
