/*
 * Keeps the shared list of harnesses, silences engine logging, and in a libFuzzer build passes
 * each input to the one harness picked by name.
 */
#include <mutex>

#include "engine/base/Log.h"
#include "fuzz/FuzzTarget.h"

namespace fuzzing {

std::vector<Registered>& registry() {
    // Built on first use, so registrations made during static initialisation in other files find
    // it ready in whatever order they run.
    static std::vector<Registered> r;
    return r;
}

void quietEngine() {
    static std::once_flag once;
    std::call_once(once, [] { engine::setLogSink([](const engine::LogLine&) {}); });
}

}  // namespace fuzzing

#ifdef RUDUVUZ_LIBFUZZER
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::Harness harness = [] {
        for (auto& h : fuzzing::registry())
            if (h.name == RUDUVUZ_FUZZ_HARNESS) return h.run;
        std::fprintf(stderr, "no harness %s\n", RUDUVUZ_FUZZ_HARNESS);
        std::abort();
    }();
    fuzzing::quietEngine();
    return harness(data, size);
}
#endif
