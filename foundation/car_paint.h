// Body colour swatches: the pictures of a car's ten colour slots, and the
// paint rule that puts them on a body model.
//
// Every body model numbers its materials and textures alike (the demo data
// generator writes them so): material 0 the tail lamps, 1 the first paint,
// 2 the headlamp glass, 3 the second paint, 4 the third paint, 5 the number
// plate; texture 1 the first paint, 2 and 3 the extra paint textures of cars
// that have them. The paint gloss goes on materials 1, 3 and 4 for every car
// (player, opponent and showroom alike).
#pragma once

enum BodyMaterial : int {
  BodyMaterialTailLamp = 0,
  BodyMaterialPaint1 = 1,
  BodyMaterialHeadlamp = 2,
  BodyMaterialPaint2 = 3,
  BodyMaterialPaint3 = 4,
  BodyMaterialPlate = 5,
};

// Paint types (the GarageCar's paintType).
enum PaintType : int { PaintMetallic = 0, PaintClear = 1, PaintMatt = 2 };

// One static record for the program's lifetime; handles start at -1.
struct ColorSwatchSetRecord {
  int swatch[10];        // first swatch of each slot
  int secondSwatch[10];  // second swatch (two-tone cars only; untouched for others)
  int threeTone;         // 1 when the last slot loaded paints texture 3 with its second swatch
};

extern ColorSwatchSetRecord ColorSwatchSet;

// The swatch files of a car's slot: "GameData\Graph\Color\0<word>.png" into
// *first and, on a two-tone car, *second (a one-word entry names the same
// file twice; null on a one-tone car). False for a car outside 0..68 or a
// slot outside 0..9.
bool SwatchPaths(int carId, int colorSlot, const char** first, const char** second);

// Loads the swatches of one slot of one car with LoadPackImage (each picture
// registered under its own slot of ColorSwatchSet): threeTone 0, then for car
// 0..68 and slot 0..9 the first swatch, the second on a two-tone car, and
// threeTone 1 for car 22 slots 2 and 6 and car 54 slot 0. Other slots keep
// their handles; whoever loads releases before loading the same slot again.
void LoadColorSwatches(int carId, int colorSlot);
// Starts decoding the swatches LoadColorSwatches loads for the slot, in the
// background (PrefetchPackImage), so that it finds them decoded.
void PrefetchColorSwatches(int carId, int colorSlot);
// Releases all 20 swatch slots (ReleaseImage; an unregistered slot is skipped)
// and sets them to -1.
void ReleaseColorSwatches();

// The gloss of a paint type: 0.3 metallic, 0.8 clear, -0.2 matt; any other
// value counts as metallic.
float PaintGloss(int paintType);

// Textures 1..3 of `model`: texture 1 = swatch; texture 2 = secondSwatch when
// extraPaintCount >= 1; texture 3 when it is 2: secondSwatch if threeTone is
// 1, else swatch. Not semi-transparent.
void SetPaintTextures(int model, int swatch, int secondSwatch, int threeTone, int extraPaintCount);
// The gloss of `paintType` as specular colour (g, g, g, 0) on material 1,
// on material 3 when extraPaintCount >= 1 and on material 4 when it is 2.
void SetPaintGloss(int model, int paintType, int extraPaintCount);

// The texture that carries the number plate: the one after the extra paint
// textures, 2 + extraPaintCount (texture 2, 3 or 4; a count outside 0..2
// counts as 0 or 2).
int PlateTextureIndex(int extraPaintCount);

// The whole paint rule on a body model: LoadColorSwatches(carId, colorSlot);
// the slot's swatches on the paint textures (skipped for a car outside 0..68
// or a slot outside 0..9); the gloss; the body scaled by 0.5 on all axes.
void PaintCarBody(int model, int carId, int colorSlot, int paintType, int extraPaintCount);
