#pragma once
// Heap allocations of the benchmark program, counted by its own global operator new and by a
// malloc that wraps the C library's (so the second count includes the first, the drivers'
// and the libraries' allocations, on every thread).
#include <cstdint>

namespace bench {

/// Calls of operator new (the C++ code: ours and the standard library's) since the start.
uint64_t newCalls();
/// Calls of malloc, calloc and realloc, from any code on any thread, since the start.
uint64_t mallocCalls();
/// False in sanitizer builds, whose own malloc is not wrapped (mallocCalls stays 0).
bool countsMalloc();
/// While on, the call stack of every operator new (and of every malloc, when asked and
/// counted) goes to standard error.
void traceAllocations(bool on, bool withMalloc = false);

}  // namespace bench
