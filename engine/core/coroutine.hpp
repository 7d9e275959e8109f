#pragma once
// The only place that names the coroutine header: the WebAssembly toolchain's library ships
// just the experimental one.
#if __has_include(<coroutine>)
#include <coroutine>
namespace vt::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace vt::coro
#else
#include <experimental/coroutine>
namespace vt::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace vt::coro
#endif
