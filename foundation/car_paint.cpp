/*
 * Maps each car's ten colour slots to swatch pictures and paints a car body model with them.
 * SwatchPaths looks up a lazily built table that turns the word rows into path indices.
 * LoadColorSwatches and PrefetchColorSwatches both take their paths from SwatchPaths. The loaded
 * handles live in the global ColorSwatchSet, one or two per slot, together with a threeTone flag.
 * PaintCarBody loads the chosen slot and then sets the body's paint textures, specular gloss and
 * scale. ReleaseColorSwatches frees every slot's handles and marks them -1.
 */
#include "foundation/car_paint.h"

#include <cstdio>
#include <string>

#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

// -1 marks a slot with no image; threeTone starts at 0.
ColorSwatchSetRecord ColorSwatchSet = {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                                       {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                                       0};

namespace {

constexpr int kCarCount = 69;
constexpr int kSlotCount = 10;
constexpr int kWordCount = 32;

// The swatch picture of each colour word is "GameData\Graph\Color\0<word>.png".
const char* const kColourWords[kWordCount] = {
    "Aizen", "ApuaBlue", "BaySideBlue", "Black", "BlueGray", "BlueParl", "BluePearple",
    "CompetitionYellowMica", "DandelionYellow", "DarkGreen", "DarkPearpleMica", "DarkRed", "DeathGray",
    "DeepPearple", "Green", "GreenParl", "InnocentBlueMica", "Jade", "LightGreen", "Mazenda", "Orenge",
    "Pink", "RedParl", "RimeGreen", "SPink", "Silica", "Silver", "SkyBlue", "TitanGray", "VintageRed",
    "WRBlueMica", "White",
};

// Each slot names its swatch word, or "first+second" on a two-tone car (a
// single word on a two-tone car is both swatches).
struct SwatchRow {
  // Only two-tone rows get a second swatch; on other rows it stays -1.
  bool twoTone;
  const char* slots[kSlotCount];
};

// Rows are indexed by car id and columns by colour slot. A word missing from kColourWords yields
// index -1, which SwatchPaths reports as a null path.
const SwatchRow kSwatchRows[kCarCount] = {
    /*  0 */ {false, {"White", "VintageRed", "Black", "InnocentBlueMica", "DandelionYellow", "Green", "TitanGray", "Mazenda", "Orenge", "SkyBlue"}},
    /*  1 */ {false, {"Silver", "White", "VintageRed", "Black", "InnocentBlueMica", "TitanGray", "CompetitionYellowMica", "DarkPearpleMica", "Orenge", "WRBlueMica"}},
    /*  2 */ {true, {"RimeGreen+TitanGray", "Silver+TitanGray", "White", "BlueParl", "DarkRed", "Black", "TitanGray", "CompetitionYellowMica", "InnocentBlueMica", "Silica"}},
    /*  3 */ {true, {"White+Black", "VintageRed+Black", "Silver+Black", "White", "CompetitionYellowMica", "WRBlueMica", "VintageRed", "Black", "Silver", "Pink"}},
    /*  4 */ {false, {"BaySideBlue", "Jade", "White", "Silver", "Black", "Silica", "CompetitionYellowMica", "DarkPearpleMica", "DarkRed", "Pink"}},
    /*  5 */ {false, {"VintageRed", "DandelionYellow", "Silver", "Black", "Aizen", "WRBlueMica", "White", "Orenge", "SkyBlue", "DarkRed"}},
    /*  6 */ {true, {"Black", "Silver+Black", "White+Black", "VintageRed", "BaySideBlue+Black", "Green", "CompetitionYellowMica", "Orenge", "White", "InnocentBlueMica"}},
    /*  7 */ {false, {"White", "Silver", "Black", "VintageRed", "TitanGray", "Silica", "CompetitionYellowMica", "BaySideBlue", "DarkPearpleMica", "Pink"}},
    /*  8 */ {true, {"VintageRed+Black", "Silver+Black", "GreenParl+Black", "BlueParl+Black", "Black", "SkyBlue", "CompetitionYellowMica", "WRBlueMica", "White", "Orenge"}},
    /*  9 */ {false, {"White", "Silver", "Black", "VintageRed", "WRBlueMica", "CompetitionYellowMica", "RimeGreen", "Mazenda", "Orenge", "Pink"}},
    /* 10 */ {false, {"WRBlueMica", "Black", "Silver", "White", "VintageRed", "DandelionYellow", "BlueParl", "Green", "DarkRed", "Pink"}},
    /* 11 */ {false, {"White", "Silver", "Black", "VintageRed", "GreenParl", "DandelionYellow", "InnocentBlueMica", "Orenge", "SkyBlue", "DarkPearpleMica"}},
    /* 12 */ {false, {"VintageRed", "TitanGray", "Black", "GreenParl", "White", "DandelionYellow", "Orenge", "BlueParl", "BaySideBlue", "Pink"}},
    /* 13 */ {false, {"White", "Silver", "Black", "VintageRed", "GreenParl", "WRBlueMica", "CompetitionYellowMica", "DarkPearpleMica", "Orenge", "Pink"}},
    /* 14 */ {false, {"VintageRed", "White", "Black", "Silver", "Silica", "InnocentBlueMica", "GreenParl", "CompetitionYellowMica", "Orenge", "Pink"}},
    /* 15 */ {false, {"White", "InnocentBlueMica", "Silver", "VintageRed", "Black", "CompetitionYellowMica", "RimeGreen", "DarkPearpleMica", "DarkRed", "Pink"}},
    /* 16 */ {false, {"VintageRed", "Black", "White", "Silver", "WRBlueMica", "DandelionYellow", "DarkRed", "Aizen", "DarkPearpleMica", "Pink"}},
    /* 17 */ {false, {"Silver", "Black", "White", "VintageRed", "BlueParl", "DandelionYellow", "Orenge", "InnocentBlueMica", "RimeGreen", "Pink"}},
    /* 18 */ {false, {"DeathGray", "Black", "White", "Silver", "DarkRed", "CompetitionYellowMica", "VintageRed", "DarkPearpleMica", "InnocentBlueMica", "BlueParl"}},
    /* 19 */ {false, {"WRBlueMica", "Black", "Silver", "White", "DarkRed", "BlueParl", "DandelionYellow", "TitanGray", "VintageRed", "Pink"}},
    /* 20 */ {false, {"Orenge", "WRBlueMica", "VintageRed", "White", "Black", "Silver", "DarkRed", "Pink", "DarkPearpleMica", "Jade"}},
    /* 21 */ {false, {"White", "VintageRed", "Black", "GreenParl", "TitanGray", "DandelionYellow", "Orenge", "BlueParl", "BaySideBlue", "Pink"}},
    /* 22 */ {true, {"White+Black", "InnocentBlueMica", "GreenParl+Silica", "VintageRed", "White", "Black", "White+Silver", "BlueParl", "CompetitionYellowMica", "SPink"}},
    /* 23 */ {true, {"White+Black", "VintageRed+Black", "Silver+Black", "White", "CompetitionYellowMica", "WRBlueMica", "VintageRed", "Black", "Silver", "Pink"}},
    /* 24 */ {true, {"White+Black", "VintageRed+Black", "Silver+Black", "White", "CompetitionYellowMica", "WRBlueMica", "VintageRed", "Black", "Silver", "Pink"}},
    /* 25 */ {true, {"White+Black", "VintageRed+Black", "Silver+Black", "White", "CompetitionYellowMica", "WRBlueMica", "VintageRed", "Black", "Silver", "Pink"}},
    /* 26 */ {false, {"Silver", "White", "Black", "VintageRed", "TitanGray", "Silica", "CompetitionYellowMica", "BaySideBlue", "DarkPearpleMica", "InnocentBlueMica"}},
    /* 27 */ {false, {"Black", "Silver", "White", "VintageRed", "TitanGray", "Orenge", "CompetitionYellowMica", "BaySideBlue", "DarkPearpleMica", "Pink"}},
    /* 28 */ {false, {"VintageRed", "Black", "White", "CompetitionYellowMica", "BaySideBlue", "TitanGray", "BlueParl", "Green", "Orenge", "SPink"}},
    /* 29 */ {false, {"VintageRed", "CompetitionYellowMica", "Black", "InnocentBlueMica", "White", "Green", "TitanGray", "Mazenda", "Orenge", "SkyBlue"}},
    /* 30 */ {false, {"Silver", "DandelionYellow", "VintageRed", "Black", "Aizen", "WRBlueMica", "White", "Orenge", "SkyBlue", "DarkRed"}},
    /* 31 */ {false, {"CompetitionYellowMica", "White", "Black", "InnocentBlueMica", "VintageRed", "Green", "TitanGray", "DarkPearpleMica", "Orenge", "SPink"}},
    /* 32 */ {false, {"VintageRed", "Silver", "Black", "White", "TitanGray", "Jade", "Silica", "CompetitionYellowMica", "BaySideBlue", "DarkPearpleMica"}},
    /* 33 */ {false, {"TitanGray", "VintageRed", "InnocentBlueMica", "Silver", "White", "Black", "CompetitionYellowMica", "RimeGreen", "DarkRed", "BlueParl"}},
    /* 34 */ {false, {"Orenge", "White", "Black", "Silver", "VintageRed", "TitanGray", "DandelionYellow", "BaySideBlue", "GreenParl", "DarkRed"}},
    /* 35 */ {false, {"WRBlueMica", "White", "Silver", "TitanGray", "Black", "BlueParl", "DarkRed", "DandelionYellow", "Aizen", "Orenge"}},
    /* 36 */ {false, {"BluePearple", "White", "Black", "Silver", "DarkRed", "ApuaBlue", "InnocentBlueMica", "DandelionYellow", "DarkPearpleMica", "Pink"}},
    /* 37 */ {false, {"White", "Silver", "BaySideBlue", "VintageRed", "Black", "DandelionYellow", "DarkRed", "BluePearple", "Orenge", "BlueParl"}},
    /* 38 */ {true, {"VintageRed+Black", "Silver+Black", "White+Black", "GreenParl+Silica", "BaySideBlue+Black", "DarkRed+Silica", "BlueParl+Black", "DandelionYellow+Black", "Black", "Orenge+Black"}},
    /* 39 */ {false, {"VintageRed", "White", "Silver", "Black", "InnocentBlueMica", "GreenParl", "CompetitionYellowMica", "BluePearple", "Silica", "ApuaBlue"}},
    /* 40 */ {false, {"Silver", "VintageRed", "White", "TitanGray", "BaySideBlue", "Black", "GreenParl", "CompetitionYellowMica", "ApuaBlue", "DarkPearpleMica"}},
    /* 41 */ {false, {"White", "Silver", "VintageRed", "Black", "InnocentBlueMica", "TitanGray", "CompetitionYellowMica", "DarkPearpleMica", "Orenge", "WRBlueMica"}},
    /* 42 */ {false, {"White", "Black", "Silver", "VintageRed", "CompetitionYellowMica", "WRBlueMica", "Orenge", "TitanGray", "DarkPearpleMica", "SPink"}},
    /* 43 */ {false, {"InnocentBlueMica", "White", "VintageRed", "CompetitionYellowMica", "Silver", "Orenge", "BaySideBlue", "DarkPearpleMica", "DarkRed", "Black"}},
    /* 44 */ {false, {"White", "BluePearple", "Silver", "Black", "InnocentBlueMica", "Aizen", "VintageRed", "DandelionYellow", "Orenge", "SPink"}},
    /* 45 */ {false, {"White", "Black", "VintageRed", "DandelionYellow", "BaySideBlue", "Silver", "Aizen", "BluePearple", "InnocentBlueMica", "DarkRed"}},
    /* 46 */ {false, {"DandelionYellow", "White", "Silver", "VintageRed", "Black", "InnocentBlueMica", "Aizen", "DarkRed", "DarkPearpleMica", "Pink"}},
    /* 47 */ {false, {"WRBlueMica", "White", "VintageRed", "TitanGray", "Black", "Silver", "ApuaBlue", "DarkPearpleMica", "RimeGreen", "DarkRed"}},
    /* 48 */ {true, {"White+Black", "VintageRed+Black", "Silver+Black", "White", "CompetitionYellowMica", "WRBlueMica", "VintageRed", "Black", "Silver", "Pink"}},
    /* 49 */ {false, {"TitanGray", "TitanGray", "TitanGray", "TitanGray", "TitanGray", "TitanGray", "TitanGray", "TitanGray", "TitanGray", "TitanGray"}},
    /* 50 */ {false, {"CompetitionYellowMica", "White", "VintageRed", "Black", "GreenParl", "InnocentBlueMica", "BlueGray", "Silica", "DarkPearpleMica", "Orenge"}},
    /* 51 */ {false, {"CompetitionYellowMica", "White", "Black", "Silver", "DeepPearple", "BaySideBlue", "VintageRed", "TitanGray", "InnocentBlueMica", "Orenge"}},
    /* 52 */ {true, {"Black", "White+Black", "VintageRed+Black", "BlueGray+Black", "Jade+Black", "White", "VintageRed", "Silver", "BaySideBlue", "DarkPearpleMica"}},
    /* 53 */ {false, {"Silver", "White", "Black", "VintageRed", "DarkGreen", "InnocentBlueMica", "CompetitionYellowMica", "ApuaBlue", "DarkPearpleMica", "Orenge"}},
    /* 54 */ {true, {"Black+Silver", "White", "BlueParl", "DarkGreen", "VintageRed", "InnocentBlueMica", "Black", "White+Black", "VintageRed+Black", "Silver+Black"}},
    /* 55 */ {false, {"White", "InnocentBlueMica", "Silver", "VintageRed", "Black", "CompetitionYellowMica", "RimeGreen", "DarkPearpleMica", "DarkRed", "Pink"}},
    /* 56 */ {false, {"White", "VintageRed", "Black", "InnocentBlueMica", "CompetitionYellowMica", "Green", "TitanGray", "Mazenda", "Orenge", "SkyBlue"}},
    /* 57 */ {true, {"Silver+TitanGray", "VintageRed", "TitanGray", "DarkRed", "Black", "White", "DarkGreen", "WRBlueMica", "DandelionYellow", "SPink"}},
    /* 58 */ {true, {"VintageRed+TitanGray", "Silver+TitanGray", "BlueParl+TitanGray", "BlueGray+TitanGray", "CompetitionYellowMica+TitanGray", "TitanGray+DeathGray", "Black", "VintageRed", "InnocentBlueMica", "White"}},
    /* 59 */ {true, {"White+Black", "Silver+Black", "BlueGray+Silver", "DarkRed", "Black", "White", "Silver+TitanGray", "WRBlueMica", "CompetitionYellowMica", "SPink"}},
    /* 60 */ {false, {"WRBlueMica", "White", "Black", "BlueParl", "Silver", "TitanGray", "CompetitionYellowMica", "DarkPearpleMica", "DarkRed", "Orenge"}},
    /* 61 */ {false, {"CompetitionYellowMica", "White", "BlueGray", "Black", "Silver", "BaySideBlue", "Orenge", "RedParl", "Silica", "VintageRed"}},
    /* 62 */ {false, {"White", "VintageRed", "Silver", "DandelionYellow", "Black", "InnocentBlueMica", "Aizen", "DarkRed", "BluePearple", "Orenge"}},
    /* 63 */ {false, {"WRBlueMica", "Black", "White", "Silver", "VintageRed", "BlueParl", "DandelionYellow", "TitanGray", "BlueGray", "CompetitionYellowMica"}},
    /* 64 */ {false, {"Silver", "Black", "White", "DarkPearpleMica", "DeathGray", "CompetitionYellowMica", "VintageRed", "BlueParl", "BaySideBlue", "Jade"}},
    /* 65 */ {true, {"Black", "White+Silica", "White", "DeathGray", "VintageRed", "BlueGray", "CompetitionYellowMica", "BluePearple", "Black+Silver", "Orenge"}},
    /* 66 */ {true, {"White", "VintageRed", "DeathGray", "White+BlueParl", "White+Silica", "Black+Silver", "Silver+Black", "Black", "InnocentBlueMica", "RimeGreen+Silver"}},
    /* 67 */ {false, {"Black", "White", "VintageRed", "Silver", "DandelionYellow", "DarkRed", "BlueGray", "Silica", "InnocentBlueMica", "Orenge"}},
    /* 68 */ {false, {"InnocentBlueMica", "White", "Black", "Silver", "VintageRed", "RimeGreen", "CompetitionYellowMica", "LightGreen", "Orenge", "DarkRed"}},
};

struct SwatchPair {
  int first = -1, second = -1;  // word indices; second -1 on one-tone cars
};

// Exact, case-sensitive match against the word list; -1 when the word is not found.
int WordIndex(const std::string& word) {
  for (int i = 0; i < kWordCount; ++i)
    if (word == kColourWords[i]) return i;
  return -1;
}

// Pairs hold indices into paths, so every slot that uses the same word returns the same string.
struct SwatchTable {
  std::string paths[kWordCount];
  SwatchPair pairs[kCarCount][kSlotCount];
};

const SwatchTable& Table() {
  // A function-local static is built once, on the first call. Because it is never modified, the
  // c_str pointers handed out by SwatchPaths stay valid for the rest of the program.
  static const SwatchTable table = [] {
    SwatchTable t;
    for (int w = 0; w < kWordCount; ++w) {
      char path[80];
      // The longest result is 47 characters: the 22-character prefix, "CompetitionYellowMica" and
      // ".png". It fits in 80 bytes.
      std::snprintf(path, sizeof path, "GameData\\Graph\\Color\\0%s.png", kColourWords[w]);
      t.paths[w] = path;
    }
    for (int car = 0; car < kCarCount; ++car)
      for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::string cell = kSwatchRows[car].slots[slot];
        // For "RimeGreen+TitanGray", plus is 9, so first is RimeGreen and second is TitanGray.
        // Without a '+', substr(0, npos) is the whole word, and a two-tone car uses that word for
        // both swatches.
        const size_t plus = cell.find('+');
        SwatchPair& p = t.pairs[car][slot];
        p.first = WordIndex(cell.substr(0, plus));
        if (kSwatchRows[car].twoTone) p.second = plus == std::string::npos ? p.first : WordIndex(cell.substr(plus + 1));
      }
    return t;
  }();
  return table;
}

// Car 22 slots 2 and 6 and car 54 slot 0 put the second swatch on the third paint texture as well.
bool PaintsThirdWithSecond(int carId, int colorSlot) {
  return (carId == 22 && (colorSlot == 2 || colorSlot == 6)) || (carId == 54 && colorSlot == 0);
}

// The same scale is used on every axis of every painted body.
constexpr float kBodyScale = 0.5f;

}  // namespace

// Null output pointers are skipped, so the call can serve as a plain range check. A path comes
// back null when its word is unknown or, for the second swatch, when the car is one-tone.
bool SwatchPaths(int carId, int colorSlot, const char** first, const char** second) {
  if (carId < 0 || carId >= kCarCount || colorSlot < 0 || colorSlot >= kSlotCount) return false;
  const SwatchTable& t = Table();
  const SwatchPair& p = t.pairs[carId][colorSlot];
  if (first) *first = p.first >= 0 ? t.paths[p.first].c_str() : nullptr;
  if (second) *second = p.second >= 0 ? t.paths[p.second].c_str() : nullptr;
  return true;
}

void LoadColorSwatches(int carId, int colorSlot) {
  ColorSwatchSetRecord& s = ColorSwatchSet;
  // Cleared before the range check, so even a rejected car or slot leaves threeTone at 0.
  s.threeTone = 0;
  const char* first = nullptr;
  const char* second = nullptr;
  if (!SwatchPaths(carId, colorSlot, &first, &second)) return;
  // Only the chosen slot changes. A one-tone car leaves that slot's secondSwatch at whatever it
  // held before.
  s.swatch[colorSlot] = LoadPackImage(first, &s.swatch[colorSlot]);
  if (second) s.secondSwatch[colorSlot] = LoadPackImage(second, &s.secondSwatch[colorSlot]);
  if (PaintsThirdWithSecond(carId, colorSlot)) s.threeTone = 1;
}

// Uses the same paths as LoadColorSwatches, so prefetching a car and slot covers exactly what a
// later load of them reads.
void PrefetchColorSwatches(int carId, int colorSlot) {
  const char* first = nullptr;
  const char* second = nullptr;
  if (!SwatchPaths(carId, colorSlot, &first, &second)) return;
  PrefetchPackImage(first);
  if (second) PrefetchPackImage(second);
}

// Frees both handles of all ten slots and sets them to -1. threeTone is left alone; the next
// LoadColorSwatches resets it.
void ReleaseColorSwatches() {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    for (int* handle : {&ColorSwatchSet.swatch[slot], &ColorSwatchSet.secondSwatch[slot]}) {
      ReleaseImage(handle);
      *handle = -1;
    }
  }
}

// Clear paint gives 0.8, matt gives -0.2, and any other value, unknown ones included, gives 0.3.
float PaintGloss(int paintType) {
  switch (paintType) {
    case PaintClear: return 0.8f;
    case PaintMatt: return -0.2f;
    default: return 0.3f;
  }
}

// Texture 1 always gets the first swatch. Texture 2 gets the second swatch when extraPaintCount is
// 1 or more. Texture 3, when extraPaintCount is 2 or more, gets the second swatch in three-tone
// and otherwise the first. For example, car 22 slot 2 with two extras gives GreenParl, Silica,
// Silica.
void SetPaintTextures(int model, int swatch, int secondSwatch, int threeTone, int extraPaintCount) {
  SetModelTextureImage(model, 1, swatch, 0);
  if (extraPaintCount >= 1) SetModelTextureImage(model, 2, secondSwatch, 0);
  if (extraPaintCount >= 2) SetModelTextureImage(model, 3, threeTone == 1 ? secondSwatch : swatch, 0);
}

void SetPaintGloss(int model, int paintType, int extraPaintCount) {
  const float g = PaintGloss(paintType);
  // The same gloss goes into red, green and blue, with 0 in the fourth component.
  const ColorF gloss{g, g, g, 0.0f};
  SetModelMaterialSpecular(model, BodyMaterialPaint1, gloss);
  if (extraPaintCount >= 1) SetModelMaterialSpecular(model, BodyMaterialPaint2, gloss);
  if (extraPaintCount >= 2) SetModelMaterialSpecular(model, BodyMaterialPaint3, gloss);
}

// Loading must come before painting, because the textures are read from ColorSwatchSet. Gloss and
// scale are applied even to an unknown car or slot.
void PaintCarBody(int model, int carId, int colorSlot, int paintType, int extraPaintCount) {
  LoadColorSwatches(carId, colorSlot);
  // An unknown car or slot paints no texture (the slot indexes the set).
  if (SwatchPaths(carId, colorSlot, nullptr, nullptr)) {
    const ColorSwatchSetRecord& s = ColorSwatchSet;
    // Without extra paint the second handle is passed as -1, and SetPaintTextures does not use it.
    const int second = extraPaintCount >= 1 ? s.secondSwatch[colorSlot] : -1;
    SetPaintTextures(model, s.swatch[colorSlot], second, s.threeTone, extraPaintCount);
  }
  SetPaintGloss(model, paintType, extraPaintCount);
  SetModelScale(model, Vec3f{kBodyScale, kBodyScale, kBodyScale});
}

int PlateTextureIndex(int extraPaintCount) {
  // Clamps extraPaintCount to 0..2 and adds 2, giving the first texture after the paint textures.
  // For example, -1 gives 2, 1 gives 3 and 5 gives 4.
  return 2 + (extraPaintCount < 0 ? 0 : (extraPaintCount > 2 ? 2 : extraPaintCount));
}
