#include "support/allocation_counter.hpp"

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

bool counting = false;
long allocations = 0;
const void* firstSite = nullptr;
thread_local bool countingThread = false;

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
    if (allocations++ == 0) firstSite = site;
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
    Dl_info info{};
    char address[32];
    std::snprintf(address, sizeof address, "%p", firstSite);
    if (!dladdr(firstSite, &info) || !info.dli_fname) return address;
    // An offset into the module, for addr2line.
    std::snprintf(address, sizeof address, "+0x%lx",
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(firstSite) -
                                             reinterpret_cast<std::uintptr_t>(info.dli_fbase)));
    return std::string(info.dli_fname) + address +
           (info.dli_sname ? std::string(" in ") + info.dli_sname : "");
}
} // namespace vt::testing
