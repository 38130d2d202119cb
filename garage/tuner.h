// The tuner who fronts the tuning and maintenance shops (0 Sogo, 1 Mio,
// 2 Jesta, as the Profile stores it): the five portrait slots the shops draw
// beside their bars. The tuner's comment lines are read by ReadTunerComments
// (garage/tuning_texts.h).
//
// The slots are shared: the tuning and maintenance shops fill them for the
// current tuner, the item shop's tuner page for all three tuners. Whoever
// loads them releases them (ReleaseTunerPortraits), which leaves every slot
// -1, so the next screen loads afresh.
#pragma once

#include "garage/tuning_texts.h"

constexpr int TunerPortraitSlots = 5;

// Picture handles, -1 when empty.
extern int TunerPortraits[TunerPortraitSlots];

// The standing picture of `tuner` into portrait slot `slot` (what it held is
// released first). A slot outside 0..4 loads nothing; a tuner outside 0..2
// leaves the slot empty.
void LoadTunerPortrait(int slot, int tuner);
// The tuner's standing picture into all five slots (every bar of the tuning
// and maintenance screens shows the same one; a tuner outside 0..2 shows
// tuner 0). The special flag changes nothing: both screens show the same
// picture.
void LoadTunerPortraits(int specialFlag, int tuner);
// Releases the five slots and leaves them -1.
void ReleaseTunerPortraits();
