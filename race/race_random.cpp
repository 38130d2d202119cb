#include "race/race_random.h"

uint32_t RaceSeed = 1;

namespace {
uint64_t g_state = 1;
}  // namespace

void SeedRaceRandom(uint32_t seed) { g_state = (static_cast<uint64_t>(seed) << 1) | 1; }

int RaceRandomUpTo(int n) {
  if (n <= 0) return 0;
  // splitmix64 step, then an unbiased-enough scale of the top 32 bits.
  g_state += 0x9E3779B97F4A7C15ull;
  uint64_t z = g_state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  const uint64_t top = z >> 32;
  return static_cast<int>((top * (static_cast<uint64_t>(n) + 1)) >> 32);
}
