#include "engine/scene/routine.hpp"

#include "engine/scene/component.hpp"
#include "engine/scene/world.hpp"

namespace vt {

namespace routine_pool {
namespace {
// Size classes of 64 bytes up to 4 KiB, each a list of free blocks linked through the blocks.
constexpr std::size_t kGrain = 64, kClasses = 64;
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* freeLists[kClasses] = {};

std::size_t ClassOf(std::size_t bytes) {
    return (bytes + kGrain - 1) / kGrain;
}
} // namespace

// Sanitizer builds allocate each block afresh, so a use after the end of a routine is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

void* Allocate(std::size_t bytes) {
    std::size_t c = ClassOf(bytes);
    if (!kPooled || c >= kClasses) return ::operator new(bytes);
    if (FreeBlock* b = freeLists[c]) {
        freeLists[c] = b->next;
        return b;
    }
    return ::operator new(kGrain* c);
}

void Free(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    std::size_t c = ClassOf(bytes);
    if (!kPooled || c >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = freeLists[c];
    freeLists[c] = b;
}
} // namespace routine_pool

void RoutineHandle::Stop() {
    if (!state_ || state_->finished) return;
    state_->stopRequested = true;
    // A routine that stops itself ends when its current step returns.
    if (!state_->running) {
        state_->finished = true;
        if (state_->handle) state_->handle.destroy();
        state_->handle = {};
    }
}

namespace {
RoutineState& Suspend(coro::coroutine_handle<Routine::promise_type> h, WaitKind kind) {
    RoutineState& s = *h.promise().state;
    s.wait = kind;
    s.waitFrame = s.owner->world().time.frameCount;
    return s;
}
} // namespace

void WaitSeconds::await_suspend(coro::coroutine_handle<Routine::promise_type> h) {
    RoutineState& s = Suspend(h, WaitKind::Seconds);
    // A negative or NaN wait means no wait beyond the next routine pass.
    s.resumeAt = s.owner->world().time.time + (seconds > 0 ? seconds : 0);
}

void NextFrame::await_suspend(coro::coroutine_handle<Routine::promise_type> h) {
    Suspend(h, WaitKind::NextFrame);
}

void EndOfFrame::await_suspend(coro::coroutine_handle<Routine::promise_type> h) {
    Suspend(h, WaitKind::EndOfFrame);
}

void WaitFor::await_suspend(coro::coroutine_handle<Routine::promise_type> h) {
    RoutineState& s = Suspend(h, WaitKind::Operation);
    s.operation = op.get();
    s.heldOperation = op;
}

void WaitRoutine::await_suspend(coro::coroutine_handle<Routine::promise_type> h) {
    RoutineState& s = Suspend(h, WaitKind::Routine);
    s.awaited = routine.state();
}

} // namespace vt
