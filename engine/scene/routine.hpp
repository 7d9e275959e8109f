#pragma once
#include <cstddef>
#include <exception>
#include <memory>

#include "engine/core/coroutine.hpp"

namespace vt {

class Component;

// Completion of something that takes frames, such as a scene load.
struct AsyncOperation {
    bool isDone = false;
    bool failed = false;
    float progress = 0;
    bool allowSceneActivation = true;
};

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame, Operation, Routine };

struct RoutineState;

// Routine frames and states come from a pool of reused blocks: components start routines in
// response to input (a pan return, a fade), and steady frames must not allocate.
namespace routine_pool {
void* Allocate(std::size_t bytes);
void Free(void* p, std::size_t bytes) noexcept;
} // namespace routine_pool

template <class T> struct RoutinePoolAllocator {
    using value_type = T;
    RoutinePoolAllocator() = default;
    template <class U> RoutinePoolAllocator(const RoutinePoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(routine_pool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { routine_pool::Free(p, n * sizeof(T)); }
    template <class U> bool operator==(const RoutinePoolAllocator<U>&) const noexcept { return true; }
};

// The suspended body of a frame routine. Created by calling a coroutine function; it does
// nothing until a component starts it.
class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        static void* operator new(std::size_t bytes) { return routine_pool::Allocate(bytes); }
        static void operator delete(void* p, std::size_t bytes) noexcept { routine_pool::Free(p, bytes); }
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
        std::exception_ptr exception;
    };

    Routine() = default;
    explicit Routine(coro::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    coro::coroutine_handle<promise_type> Release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }

  private:
    coro::coroutine_handle<promise_type> handle_;
};

struct RoutineState {
    coro::coroutine_handle<Routine::promise_type> handle;
    Component* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;     // game clock, for Seconds
    long long waitFrame = 0; // frame in which the wait began
    const AsyncOperation* operation = nullptr;
    std::shared_ptr<RoutineState> awaited;
    std::shared_ptr<AsyncOperation> heldOperation; // keeps an awaited operation alive
    bool running = false;                          // inside a step right now
    bool finished = false;
    bool stopRequested = false;
    // False for a loop that only passes on what others changed (a camera following its rig): it
    // does not keep a host from resting while nothing changes.
    bool keepsAwake = true;
};

// Handle to a started routine; empty when none. Stopping ends it at the wait where it stands.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const { return state_ && !state_->finished && !state_->stopRequested; }
    explicit operator bool() const { return state_ != nullptr; }
    void Stop();
    void Reset() { state_.reset(); }
    const std::shared_ptr<RoutineState>& state() const { return state_; }
    bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }

  private:
    std::shared_ptr<RoutineState> state_;
};

// Awaitables, used as `co_await WaitSeconds(0.5)`.
struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};
struct WaitFor {
    std::shared_ptr<AsyncOperation> op;
    explicit WaitFor(std::shared_ptr<AsyncOperation> o) : op(std::move(o)) {}
    bool await_ready() const noexcept { return !op || op->isDone; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};
// Waits until another routine has finished or stopped.
struct WaitRoutine {
    RoutineHandle routine;
    explicit WaitRoutine(RoutineHandle r) : routine(std::move(r)) {}
    bool await_ready() const noexcept { return !routine.IsRunning(); }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

} // namespace vt
