// Body colour swatches: the pictures of a car's ten colour slots, and the
// paint rule that puts them on a body model.
#pragma once

struct ColorSwatchSetRecord {
  int swatch[10];        // first swatch of each slot
  int secondSwatch[10];  // second swatch (two-tone cars)
  int threeTone;         // 1 when the last slot loaded paints texture 3 with its second swatch
};

extern ColorSwatchSetRecord ColorSwatchSet;

// Loads the swatches of one slot of one car (threeTone set by the car and slot).
void LoadColorSwatches(int carId, int colorSlot);
// Releases all 20 swatch slots.
void ReleaseColorSwatches();
