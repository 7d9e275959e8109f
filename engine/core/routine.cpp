/*
 * Records in a routine's shared state what it is waiting for, and ends routines on request. Each
 * awaitable's await_suspend goes through Suspend and then adds its own condition; resuming is left
 * to whoever reads that state.
 */
#include "engine/core/routine.hpp"

#include "engine/scene/component.hpp"
#include "engine/scene/world.hpp"

namespace vt {

void RoutineHandle::Stop() {
    if (!state_ || state_->finished) return;
    // IsRunning turns false at once, even if the step is still executing; a coroutine frame must
    // not be destroyed while it runs.
    state_->stopRequested = true;
    // A routine that stops itself ends when its current step returns.
    if (!state_->running) {
        // Set before destroy, so a local's destructor that calls Stop again returns early.
        state_->finished = true;
        if (state_->handle) state_->handle.destroy();
        state_->handle = {};
    }
}

namespace {
RoutineState& Suspend(coro::coroutine_handle<Routine::promise_type> h, WaitKind kind) {
    // The promise's state and its owner must be set before the first wait.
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
