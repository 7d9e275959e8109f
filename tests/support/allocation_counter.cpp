#include "support/allocation_counter.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// With glibc the C allocator's entry points are replaced too, and the first allocation's callers
// are reported; elsewhere (the WebAssembly build) operator new alone is counted.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define VT_COUNT_MALLOC 1
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>
#define VT_CALLER() __builtin_return_address(0)
#else
#define VT_CALLER() nullptr
#endif

namespace {

bool counting = false;
long allocations = 0;
const void* firstSite = nullptr;
thread_local bool countingThread = false;
#if defined(VT_COUNT_MALLOC)
void* firstStack[8];
int firstDepth = 0;
bool traceAll = false; // VT_ALLOC_TRACE set: every counted allocation's stack goes to stderr
#endif

#if defined(VT_COUNT_MALLOC)
// Code ranges of the software GL driver, which allocates on its own behalf inside our GL calls.
struct Range {
    std::uintptr_t begin, end;
};
Range driver[32];
int driverCount = 0;

bool IsDriverLibrary(const char* path) {
    for (const char* name : {"libgallium", "_dri.so", "libGLX", "libEGL", "libGL.so", "libGLdispatch",
                             "libglapi", "libLLVM", "libdrm", "libgbm", "libOpenGL"})
        if (std::strstr(path, name)) return true;
    return false;
}

int CollectDriver(dl_phdr_info* info, size_t, void*) {
    if (!info->dlpi_name || !IsDriverLibrary(info->dlpi_name)) return 0;
    for (int i = 0; i < info->dlpi_phnum && driverCount < 32; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
        std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
        driver[driverCount++] = {begin, begin + ph.p_memsz};
    }
    return 0;
}

bool FromDriver(const void* site) {
    auto a = reinterpret_cast<std::uintptr_t>(site);
    for (int i = 0; i < driverCount; ++i)
        if (a >= driver[i].begin && a < driver[i].end) return true;
    return false;
}

inline void Note(const void* site) {
    if (!counting || !countingThread || FromDriver(site)) return;
    const bool first = allocations++ == 0;
    if (!first && !traceAll) return;
    counting = false; // the unwinder must not count itself
    if (first) {
        firstSite = site;
        firstDepth = backtrace(firstStack, 8);
    }
    if (traceAll) {
        void* stack[8];
        backtrace_symbols_fd(stack, backtrace(stack, 8), 2);
        write(2, "--\n", 3);
    }
    counting = true;
}
#else
inline void Note(const void* site) {
    if (!counting || !countingThread) return;
    if (allocations++ == 0) firstSite = site;
}
#endif

} // namespace

#if defined(VT_COUNT_MALLOC)
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);

// Replacing the C allocator's entry points in the test binary counts the calls of every library
// it loads as well as ours.
void* malloc(size_t n) {
    Note(__builtin_return_address(0));
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    Note(__builtin_return_address(0));
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    Note(__builtin_return_address(0));
    return __libc_realloc(p, n);
}
}

#endif

#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t n) {
    Note(VT_CALLER());
#if defined(VT_COUNT_MALLOC)
    if (void* p = __libc_malloc(n ? n : 1)) return p;
#else
    if (void* p = std::malloc(n ? n : 1)) return p;
#endif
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
    if (on) {
        allocations = 0;
        firstSite = nullptr;
#if defined(VT_COUNT_MALLOC)
        firstDepth = backtrace(firstStack, 8); // loads the unwinder before counting starts
        firstDepth = 0;
        traceAll = std::getenv("VT_ALLOC_TRACE") != nullptr;
        driverCount = 0;
        dl_iterate_phdr(CollectDriver, nullptr);
#endif
    }
    countingThread = on;
    counting = on;
}
long AllocationCount() {
#if defined(__SANITIZE_ADDRESS__)
    return -1;
#else
    return allocations;
#endif
}
bool CountsCAllocations() {
#if defined(VT_COUNT_MALLOC)
    return true;
#else
    return false;
#endif
}
std::string FirstAllocationSite() {
    if (allocations == 0) return "none";
#if !defined(VT_COUNT_MALLOC)
    return "callers are not recorded in this build";
#else
    // Module and offset of each caller, for addr2line, and the symbol where it is exported.
    std::string out = "first allocation from";
    for (int i = 1; i < firstDepth; ++i) {
        Dl_info info{};
        char line[64];
        auto a = reinterpret_cast<std::uintptr_t>(firstStack[i]);
        if (dladdr(firstStack[i], &info) && info.dli_fname) {
            std::snprintf(
                line, sizeof line, "+0x%lx",
                static_cast<unsigned long>(a - reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1));
            out += std::string("\n  ") + info.dli_fname + line +
                   (info.dli_sname ? std::string(" ") + info.dli_sname : "");
        } else {
            std::snprintf(line, sizeof line, "\n  %p", firstStack[i]);
            out += line;
        }
    }
    return out;
#endif
}
} // namespace vt::testing
