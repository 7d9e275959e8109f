#pragma once

namespace vt::testing {
// Heap allocations counted by the test binary's operator new while counting is on. Sanitizer builds
// keep their own allocator and report -1.
void CountAllocations(bool on);
long AllocationCount();
} // namespace vt::testing
