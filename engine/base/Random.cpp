/*
 * Every number comes from random32, which hands out scripted values first and then draws from one
 * shared generator with a fixed starting seed.
 */
#include "engine/base/Random.h"

#include <random>
#include <utility>

namespace engine {
namespace {
std::mt19937& gen() {
    static std::mt19937 g(5489u);
    return g;
}
// Scripted values still to come, last first.
std::vector<uint32_t>& script() {
    static std::vector<uint32_t> s;
    return s;
}
}  // namespace

// Scripted values still waiting are kept and come out first.
void randomSeed(uint32_t seed) { gen().seed(seed); }

void scriptRandom32(std::vector<uint32_t> values) {
    // Stored reversed so pop_back yields them in the given order; leftovers are replaced.
    script().assign(values.rbegin(), values.rend());
}

uint32_t random32() {
    if (!script().empty()) {
        const uint32_t v = script().back();
        script().pop_back();
        return v;
    }
    return static_cast<uint32_t>(gen()());
}
int platformRand() { return static_cast<int>(random32() & 0x7fffffffu); }

int randomInt(int min, int max) {
    if (min > max) std::swap(min, max);
    // Needs 64 bits: the full int range spans 2^32. For 1 to 6 the span is 6, and a draw of 8
    // gives 3.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int>(min + static_cast<int64_t>(random32() % span));
}

float random01() {
    // 24 random bits: exactly representable, strictly below 1.
    return static_cast<float>(random32() >> 8) * (1.0f / 16777216.0f);
}

float randomMinus1To1() { return random01() * 2.f - 1.f; }

}  // namespace engine
