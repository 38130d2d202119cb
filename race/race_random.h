// The race's own random generator: seeded once per race (and again at every
// round start from the same seed), so a recorded race and its playback draw
// the same numbers. Race code draws from it, never from the kit's generator.
// The seed of a recorded race is kept in the replay header of record 0.
#pragma once

#include <cstdint>

// A uniform integer in 0..n inclusive (0 for n <= 0).
int RaceRandomUpTo(int n);
// Restarts the sequence from `seed`.
void SeedRaceRandom(uint32_t seed);
// The seed of the current race (set by InitRaceSettings).
extern uint32_t RaceSeed;
