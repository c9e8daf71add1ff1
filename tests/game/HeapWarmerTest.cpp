// The desktop program's heap warmer: the heap's free end is mapped before the game writes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "desktop/HeapWarmer.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

#if defined(__linux__) && defined(__GLIBC__)
// Pieces of [from, to) the kernel has not mapped.
size_t unmappedPages(uintptr_t from, uintptr_t to) {
    const long page = sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> resident((to - from + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(from), to - from, resident.data()) != 0) return resident.size();
    size_t n = 0;
    for (unsigned char r : resident) n += (r & 1) ? 0 : 1;
    return n;
}
#endif

}  // namespace

TEST(HeapWarmer, TheHeapsFreeEndIsMappedBeforeItIsWritten) {
#if defined(__linux__) && defined(__GLIBC__)
    // A large block taken and given back without being written leaves the heap with a free end
    // the kernel has not mapped (with the heap of the C library; a sanitizer's heap has none).
    mallopt(M_TOP_PAD, 32 * 1024 * 1024);
    std::free(std::malloc(1024));
    const long page = sysconf(_SC_PAGESIZE);
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0)) & ~uintptr_t(page - 1);
    const size_t free = mallinfo2().keepcost;
    if (free < 4 * size_t(page) || free > end) GTEST_SKIP() << "no free end in the C library's heap";
    const uintptr_t from = (end - free + page - 1) & ~uintptr_t(page - 1);
    const uintptr_t to = std::min<uintptr_t>(end, from + desktop::HeapWarmer::kAhead);
    ASSERT_TRUE(desktop::HeapWarmer::warmOnce());
    EXPECT_EQ(unmappedPages(from, to), 0u);
#else
    EXPECT_FALSE(desktop::HeapWarmer::warmOnce());
#endif
}

TEST(HeapWarmer, StartsOnceAndStopsAtOnce) {
    desktop::HeapWarmer warmer;
    warmer.start();
    warmer.start();
    warmer.stop();
    warmer.stop();
    warmer.start();  // and again after a stop; the destructor stops it
}
