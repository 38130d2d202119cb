// Race sound effects: engine loops, looping tyre and brake noises, one-shot
// effects and the result jingles.
#pragma once

#include <string>
#include <vector>

#include "tools/datagen/manifest.h"

// Kind "racesfx" (recipe=...). The loops (engines, alarm, brake, squeal,
// gutter) repeat without a seam from their loop start to their end; the game
// sets the loop start itself, and the manifest notes it as loopms=<ms>.
bool IsRaceSoundKind(const std::string& kind);
bool SynthesizeRaceSound(const ManifestEntry& e, std::vector<float>& samples, std::string& error);
