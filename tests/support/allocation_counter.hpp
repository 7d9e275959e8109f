#pragma once
#include <string>

namespace vt::testing {
// Heap allocations (operator new, malloc, calloc and realloc) made on the calling thread while
// counting is on; the software GL driver's allocations inside our GL calls are its own and not
// counted. Sanitizer builds keep their own allocator and report -1.
void CountAllocations(bool on);
long AllocationCount();
// Whether malloc, calloc and realloc are counted too (glibc builds), not only operator new.
bool CountsCAllocations();
// Where the first counted allocation came from (module, offset for addr2line, symbol if known).
// With VT_ALLOC_TRACE set in the environment, every counted allocation's stack goes to stderr.
std::string FirstAllocationSite();
} // namespace vt::testing
