#include "support/allocation_counter.hpp"

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

bool counting = false;
long allocations = 0;
const void* firstSite = nullptr;
void* firstStack[8];
int firstDepth = 0;
thread_local bool countingThread = false;
bool traceAll = false; // VT_ALLOC_TRACE set: every counted allocation's stack goes to stderr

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

} // namespace

#if !defined(__SANITIZE_ADDRESS__)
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

void* operator new(std::size_t n) {
    Note(__builtin_return_address(0));
    if (void* p = __libc_malloc(n ? n : 1)) return p;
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
        firstDepth = backtrace(firstStack, 8); // loads the unwinder before counting starts
        firstDepth = 0;
        traceAll = std::getenv("VT_ALLOC_TRACE") != nullptr;
        driverCount = 0;
        dl_iterate_phdr(CollectDriver, nullptr);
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
std::string FirstAllocationSite() {
    if (!firstSite) return "none";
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
}
} // namespace vt::testing
