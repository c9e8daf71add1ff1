// The benchmark program's entry point (one for every benchmark file in bench/).
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
