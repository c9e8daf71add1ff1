#pragma once
// One fuzz harness per reader of outside data. A harness file says
//
//     RUDUVUZ_FUZZ_TARGET(name) { ...use data and size...; return 0; }
//
// The harnesses register by name. A libFuzzer program (built with RUDUVUZ_LIBFUZZER and
// RUDUVUZ_FUZZ_HARNESS="name") fuzzes the one it is named for; in every build fuzz_replay runs
// each harness over its seed corpus, so an input once found stays fixed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

using Harness = int (*)(const uint8_t* data, size_t size);

struct Registered {
    std::string name;
    Harness run;
};
std::vector<Registered>& registry();

struct Registration {
    Registration(const char* name, Harness run) { registry().push_back({name, run}); }
};

/// Once per process: engine logs go nowhere (a harness reads thousands of broken inputs).
void quietEngine();

}  // namespace fuzzing

#define RUDUVUZ_FUZZ_TARGET(name)                                         \
    static int fuzz_##name(const uint8_t* data, size_t size);             \
    static fuzzing::Registration registration_##name(#name, fuzz_##name); \
    static int fuzz_##name(const uint8_t* data, size_t size)
