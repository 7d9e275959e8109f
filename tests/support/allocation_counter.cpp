/*
 * Replaces the global operator new and delete with malloc and free so the test binary can count
 * its heap allocations while counting is switched on.
 */
#include "support/allocation_counter.hpp"

#include <cstdlib>
#include <new>

namespace {
bool counting = false;
long allocations = 0;
} // namespace

#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t n) {
    if (counting) ++allocations;
    // malloc(0) may return null, which would look like a failure, so a zero-size request asks for
    // one byte.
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
#endif

namespace vt::testing {
void CountAllocations(bool on) {
    // Switching off keeps the total, so it can be read afterwards.
    if (on) allocations = 0;
    counting = on;
}
long AllocationCount() {
#if defined(__SANITIZE_ADDRESS__)
    return -1;
#else
    return allocations;
#endif
}
} // namespace vt::testing
