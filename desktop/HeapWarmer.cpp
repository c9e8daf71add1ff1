#include "desktop/HeapWarmer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define RUDUVUZ_HEAP_WARMER 1
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#endif

namespace desktop {

bool HeapWarmer::warmOnce() {
#ifdef RUDUVUZ_HEAP_WARMER
    static const long kPage = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    if (end == uintptr_t(-1) || end == 0) return false;
    // The heap's free end (the part the next blocks are cut from) starts `keepcost` before it.
    const size_t free = mallinfo2().keepcost;
    if (free == 0 || free > end) return true;
    const uintptr_t from = (end - free + uintptr_t(kPage) - 1) & ~uintptr_t(kPage - 1);
    const uintptr_t to = std::min<uintptr_t>(end & ~uintptr_t(kPage - 1), from + kAhead);
    if (from >= to) return true;
    // Only what was not mapped by an earlier call: asking again walks every piece of the range.
    static std::mutex mutex;
    static uintptr_t warmedFrom = 0, warmedTo = 0;
    std::lock_guard<std::mutex> lock(mutex);
    if (end < warmedTo) warmedFrom = warmedTo = 0;  // the heap gave memory back
    const bool continues = from >= warmedFrom && from <= warmedTo;
    const uintptr_t start = continues ? std::max(from, warmedTo) : from;
    if (start >= to) return true;
    // What is mapped already is left as it is; a range the heap gave back meanwhile fails.
    if (madvise(reinterpret_cast<void*>(start), to - start, MADV_POPULATE_WRITE) != 0) return false;
    if (!continues) warmedFrom = from;
    warmedTo = to;
    return true;
#else
    return false;
#endif
}

void HeapWarmer::start() {
#ifdef RUDUVUZ_HEAP_WARMER
    if (_thread.joinable()) return;
    mallopt(M_TOP_PAD, static_cast<int>(kReserve));
    _stopping = false;
    _thread = std::thread([this] { run(); });
#endif
}

void HeapWarmer::stop() {
    if (!_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

void HeapWarmer::run() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_stopping) {
        lock.unlock();
        warmOnce();
        lock.lock();
        _wake.wait_for(lock, std::chrono::milliseconds(kPeriodMs), [this] { return _stopping; });
    }
}

}  // namespace desktop
