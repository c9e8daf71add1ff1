#pragma once
// The one seedable random source of the process. Both the platform's rand-style generator and
// the engine's helpers draw from it, so a seeded run repeats exactly.
#include <cstdint>
#include <vector>

namespace engine {

constexpr int kRandMax = 0x7fffffff;

/// Seeds the source (also what the platform's srand does).
void randomSeed(uint32_t seed);
/// Platform rand-style: integer in [0, kRandMax].
int platformRand();
/// 32-bit variant.
uint32_t random32();
/// Inclusive integer range; min > max swaps them.
int randomInt(int min, int max);
/// Float in [0, 1).
float random01();
/// Float in [-1, 1].
float randomMinus1To1();

/// Tests: the next values random32 returns (and everything drawn from it), in order, before the
/// seeded generator takes over again. An empty list ends a script still pending.
void scriptRandom32(std::vector<uint32_t> values);

}  // namespace engine
