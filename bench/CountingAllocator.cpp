/*
 * Replaces operator new and, outside sanitizer builds, malloc, calloc and realloc, so that a
 * counter goes up before the C library does the work. An ordinary new raises the new count and
 * then calls malloc, which raises the other count too where it is wrapped. The counters only grow,
 * so a caller measures a stretch of code by subtracting two readings.
 */
#include "bench/CountingAllocator.h"

#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
#define __SANITIZE_ADDRESS__ 1
#endif
#endif
// The sanitizers bring their own malloc: there only operator new is counted.
#if !defined(__SANITIZE_ADDRESS__)
#define COUNT_MALLOC 1
#else
#define COUNT_MALLOC 0
#endif

#if COUNT_MALLOC
extern "C" {
// The C library's own entry points: a wrapper that called malloc by its usual name would call
// itself without end.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
}
#endif

namespace {
std::atomic<uint64_t> g_new{0};
std::atomic<uint64_t> g_malloc{0};
std::atomic<bool> g_trace{false};
std::atomic<bool> g_traceMalloc{false};
// Set while this thread prints a trace, because printing may allocate and would otherwise trace
// itself recursively; other threads keep tracing.
thread_local bool t_inTrace = false;

// The call stack of an allocation, to standard error (finding what allocates in a frame).
void traceAllocation(const char* what, std::size_t n) {
    if (!g_trace.load(std::memory_order_relaxed) || t_inTrace) return;
    t_inTrace = true;
    void* frames[16];
    int count = backtrace(frames, 16);
    std::fprintf(stderr, "--- %s %zu\n", what, n);
    // Writes straight to descriptor 2 (standard error), without the malloc that backtrace_symbols
    // needs for its result.
    backtrace_symbols_fd(frames, count, 2);
    t_inTrace = false;
}

void* countedAlloc(std::size_t n) {
    g_new.fetch_add(1, std::memory_order_relaxed);
    traceAllocation("new", n);
    // malloc(0) may return null, which would pass for a failure here, so zero bytes become one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* countedAlignedAlloc(std::size_t n, std::align_val_t al) {
    g_new.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(al);
    // Rounds up to a multiple of the alignment for aligned_alloc: 100 bytes at 64 give 163 / 64 *
    // 64 = 128. Zero bytes stay 0 and take one full unit below.
    std::size_t size = (n + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, size ? size : a)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace bench {
uint64_t newCalls() { return g_new.load(std::memory_order_relaxed); }
uint64_t mallocCalls() { return g_malloc.load(std::memory_order_relaxed); }
void traceAllocations(bool on, bool withMalloc) {
    g_trace.store(on);
    g_traceMalloc.store(on && withMalloc);
}
bool countsMalloc() { return COUNT_MALLOC != 0; }
}  // namespace bench

#if COUNT_MALLOC
extern "C" {
void* malloc(std::size_t n) {
    g_malloc.fetch_add(1, std::memory_order_relaxed);
    if (g_traceMalloc.load(std::memory_order_relaxed)) traceAllocation("malloc", n);
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    g_malloc.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    g_malloc.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
}
#endif

void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
// Must report failure as null, so it calls malloc directly and not countedAlloc, which throws.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    g_new.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    g_new.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) { return countedAlignedAlloc(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return countedAlignedAlloc(n, a); }
// Blocks from malloc and from aligned_alloc both go back through free, so every form of delete has
// the same body.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
