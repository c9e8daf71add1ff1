// fuzz_replay NAME DIR...: runs the harness NAME once over every file of the folders (a
// corpus), as the fuzzer would; any crash or sanitizer report fails the run. `fuzz_replay
// --list` prints the harnesses.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"

int main(int argc, char** argv) {
    auto& all = fuzzing::registry();
    std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.name < b.name; });
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (auto& h : all) std::printf("%s\n", h.name.c_str());
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_replay NAME DIR... | fuzz_replay --list\n");
        return 2;
    }
    auto it = std::find_if(all.begin(), all.end(), [&](auto& h) { return h.name == argv[1]; });
    if (it == all.end()) {
        std::fprintf(stderr, "fuzz_replay: no harness %s\n", argv[1]);
        return 2;
    }
    fuzzing::quietEngine();
    std::vector<std::filesystem::path> files;
    for (int i = 2; i < argc; ++i) {
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(argv[i], ec))
            if (e.is_regular_file()) files.push_back(e.path());
        if (ec) {
            std::fprintf(stderr, "fuzz_replay: cannot read %s: %s\n", argv[i], ec.message().c_str());
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "fuzz_replay: the corpus of %s is empty\n", argv[1]);
        return 2;
    }
    // The empty input first: every reader must take it.
    it->run(nullptr, 0);
    for (auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        it->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%s: %zu inputs replayed\n", argv[1], files.size());
    return 0;
}
