/*
 * Turns a host's C array of texts into owned strings, keeping order and null entries' places.
 */
#include "engine/host/HostCallback.h"

namespace engine {

std::vector<std::string> copyHostTextList(const char* const* items, size_t count) {
    std::vector<std::string> v;
    if (!items) return v;
    v.reserve(count);
    for (size_t i = 0; i < count; ++i) v.push_back(copyHostText(items[i]));
    return v;
}

}  // namespace engine
