/*
 * Loads and releases a tuner's standing picture in the shared portrait slots; every load first
 * releases what the slot held.
 */
#include "garage/tuner.h"

#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

int TunerPortraits[TunerPortraitSlots] = {-1, -1, -1, -1, -1};

namespace {

const char* const kPortraitPaths[TunerCount] = {
    "GameData\\Graph\\Chara\\Stand\\Stand_Sougo00.png",
    "GameData\\Graph\\Chara\\Stand\\Stand_Mio00.png",
    "GameData\\Graph\\Chara\\Stand\\Stand_Jesta00.png",
};

}  // namespace

void LoadTunerPortrait(int slot, int tuner) {
  if (slot < 0 || slot >= TunerPortraitSlots) return;
  int* s = &TunerPortraits[slot];
  ReleaseImageSlot(s);
  // The slot is released before the tuner check, so a bad tuner leaves it empty.
  if (tuner < 0 || tuner >= TunerCount) return;
  *s = LoadPackImage(kPortraitPaths[tuner], s);
}

void LoadTunerPortraits(int, int tuner) {
  // A bad tuner falls back to tuner 0 for all five slots.
  if (tuner < 0 || tuner >= TunerCount) tuner = 0;
  for (int slot = 0; slot < TunerPortraitSlots; ++slot) LoadTunerPortrait(slot, tuner);
}

void ReleaseTunerPortraits() {
  for (int& slot : TunerPortraits) ReleaseImageSlot(&slot);
}
