// Preloaded into a viewer run by the viewer benchmark: counts heap allocations through operator new
// (our code and the C++ libraries) and malloc (everything, the GL driver included), and writes both
// counts and the main thread's CPU time in nanoseconds at exit to the file named by
// VITRINE_HEAP_COUNT.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

extern "C" void* __libc_malloc(size_t);

namespace {

std::atomic<unsigned long long> newCalls{0}, mallocCalls{0};

void* Allocate(size_t n) {
    newCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

struct Report {
    ~Report() {
        const char* path = std::getenv("VITRINE_HEAP_COUNT");
        if (!path) return;
        // Static destructors run on the thread that exits: the main one, when main returns.
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        unsigned long long ns =
            (unsigned long long)cpu.tv_sec * 1000000000ull + (unsigned long long)cpu.tv_nsec;
        if (std::FILE* f = std::fopen(path, "w")) {
            std::fprintf(f, "%llu %llu %llu\n", newCalls.load(), mallocCalls.load(), ns);
            std::fclose(f);
        }
    }
} report;

} // namespace

extern "C" void* malloc(size_t n) {
    mallocCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}

void* operator new(size_t n) {
    return Allocate(n);
}
void* operator new[](size_t n) {
    return Allocate(n);
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    newCalls.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    newCalls.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
