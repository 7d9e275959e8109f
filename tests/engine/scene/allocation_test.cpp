#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "recorder.hpp"

// Counts heap allocations while a test asks for it. Sanitizer builds keep their own allocator.
#if !defined(__SANITIZE_ADDRESS__)
namespace {
bool counting = false;
long allocations = 0;
int* volatile probe = nullptr;
} // namespace

void* operator new(std::size_t n) {
    if (counting) ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

class Busy : public Recorder {
  public:
    vt::Routine Loop() {
        for (;;) {
            co_await vt::NextFrame{};
            co_await vt::WaitSeconds(0.05);
            co_await vt::EndOfFrame{};
        }
    }
    void OnStart() override { StartRoutine(Loop()); }
};

TEST(Allocation, SteadyStateFramesAllocateNothing) {
    vt::World world;
    for (int i = 0; i < 20; ++i) {
        auto* b = world.CreateObject("B" + std::to_string(i))->AddComponent<Busy>();
        b->recordFrames = false;
    }
    for (int i = 0; i < 10; ++i)
        world.Step(1.0f / 60); // warm-up fills the reused buffers
    allocations = 0;
    counting = true;
    for (int i = 0; i < 200; ++i) {
        world.input.BeginFrame();
        world.Step(1.0f / 60);
    }
    counting = false;
    EXPECT_EQ(allocations, 0);
    // The counter itself works.
    counting = true;
    probe = new int(1);
    counting = false;
    delete probe;
    EXPECT_EQ(allocations, 1);
}

} // namespace
#endif
