/*
 * Turns car ids and wheel choices into model-pack paths and loads them into slots the caller owns.
 * It also works out which objects of a body model are shown for the chosen dress-up parts and
 * lamps. CarModelCode and WheelModelPath only build names. LoadCarModel and LoadWheelModels pass
 * those names to LoadPackModel. CarPartFrames computes a visibility state for each of the 36
 * frames without touching any model, and ShowCarParts applies those states to one body model.
 */
#include "foundation/car_models.h"

#include <cstdio>

#include "foundation/resource_pack.h"
#include "platform/kit.h"

namespace {

// Car ids 0..68 index kBodyCodes directly.
constexpr int kCarCount = 69;

const char* const kBodyCodes[kCarCount] = {
    "FD3S",  "86",     "S13",   "AE86T3", "R34",   "CT9A",      "EF6",      "RPS13", "EA11R",   "Acty",
    "GC8",   "JZA80",  "NA1",   "S14",    "FC3S",  "S15",       "CZ9A",     "AP1",   "R32",     "GDBC",
    "Z33",   "NA2",    "AW11",  "AE86L3", "AE86L2", "AE86T2",   "RPS13-2",  "HSV",   "EG6",     "FD3S1",
    "CT9A9", "AHIRU",  "R35",   "SE3P",   "ZF1",   "GRB",       "EP91",     "FD2",   "NA6CE",   "ZZW30",
    "SXE10", "FT86",   "TSS11", "Z30",    "JB",    "DC2",       "CP9A5",    "GDBF",  "AE85L",   "FD3STuned",
    "SW20",  "EK9",    "N14",   "AE111",  "AE92",  "S15Tuned2", "FD3SRyo2", "CXD",   "JCESE",   "AX9",
    "BRZ",   "LA400K", "CP9A6", "GDBA",   "R33",   "EP82",      "S12",      "A175",  "ST205",
};

// The six cars with a complete-aero body of their own.
struct AeroBody {
  int carId;
  const char* code;
};
// Searched only when a tuned body is asked for; cars not listed fall back to their plain code in
// kBodyCodes.
const AeroBody kAeroBodies[] = {{0, "FD3S_Genki"}, {14, "FC3S_Tuned"}, {15, "S15Tuned"},
                                {29, "FD3S_Tuned"}, {64, "R33Tuned"},  {65, "EP82_Tuned"}};

// Entry 0 is never read, because brand 0 builds the stock tire path.
const char* const kWheelBrands[5] = {nullptr, "Street", "Racing", "Beauty", "Frontier"};

// Frame numbers of the part groups.
enum : int {
  kAeroFirst = 0,
  kSpoilerFirst = 6,
  kBonnetFirst = 12,
  kSpecial1First = 18,
  kSpecial2First = 20,
  kStockClosed = 24,
  kStockOpen = 25,     // and 26
  kPart1Closed = 27,
  kPart1Open = 28,     // and 29
  kPart2 = 30,         // and 31
  kReinforced = 33,
  kCar58Normal = 34,
  kCar58Special = 35,
};

constexpr int kSpecialTuneCar = 58;

void SetRange(int8_t frames[], int first, int last, int8_t state) {
  for (int f = first; f <= last; ++f) frames[f] = state;
}

// Frames first..first+count-1: exactly first + chosen shown (none when the
// choice is out of range); with the complete aero exactly the first.
void ShowOneOf(int8_t frames[], int first, int count, int chosen, int completeAero) {
  // A chosen value outside 0..count-1, negative ones included, hides the whole group.
  for (int i = 0; i < count; ++i) frames[first + i] = i == chosen ? 1 : 0;
  if (completeAero == 1) {
    SetRange(frames, first, first + count - 1, 0);
    frames[first] = 1;
  }
}

}  // namespace

const char* CarModelCode(int carId, int tuned) {
  if (carId < 0 || carId >= kCarCount) return nullptr;
  if (tuned != 0) {
    for (const AeroBody& a : kAeroBodies)
      if (a.carId == carId) return a.code;
  }
  return kBodyCodes[carId];
}

bool WheelModelPath(int wheelBrand, int wheelNumber, int side, char* out, int size) {
  if (wheelBrand < 0 || wheelBrand > 4 || out == nullptr || size <= 0) return false;
  // Any side value other than WheelSideLeft gives the right-side file.
  const char* ending = side == WheelSideLeft ? "_L.mqo" : "_R.mqo";
  int n = 0;
  if (wheelBrand == 0) {
    n = std::snprintf(out, size, "GameData\\Model\\Cars\\Wheel\\tire%s", ending);
  } else {
    if (wheelNumber < 0 || wheelNumber > 5) return false;
    const char* brand = kWheelBrands[wheelBrand];
    // Numbers 0..2 name files 01..03 in the brand folder; 3..5 name files 01..03 in its subfolder
    // 02. For example, brand 2 with number 4 gives "GameData\Model\Cars\Wheel\02
    // Racing\02\02_Racing02_R.mqo".
    if (wheelNumber <= 2) {
      n = std::snprintf(out, size, "GameData\\Model\\Cars\\Wheel\\0%d %s\\%s0%d%s", wheelBrand, brand, brand,
                        wheelNumber + 1, ending);
    } else {
      n = std::snprintf(out, size, "GameData\\Model\\Cars\\Wheel\\0%d %s\\02\\02_%s0%d%s", wheelBrand, brand,
                        brand, wheelNumber - 2, ending);
    }
  }
  // snprintf returns the full length it needed, so a path cut short by a small buffer reports
  // false.
  return n > 0 && n < size;
}

void LoadCarModel(int carId, int tuned, int* slot) {
  const char* code = CarModelCode(carId, tuned);
  if (code == nullptr || slot == nullptr) return;
  // 96 bytes covers the 20-character prefix, the longest code and ".mqo".
  char path[96];
  std::snprintf(path, sizeof path, "GameData\\Model\\Cars\\%s.mqo", code);
  *slot = LoadPackModel(path);
}

void LoadWheelModels(int wheelBrand, int wheelNumber, int* right1, int* left1, int* right2, int* left2) {
  char right[128], left[128];
  // Both paths are built before any load, so a bad brand or number loads nothing at all.
  if (!WheelModelPath(wheelBrand, wheelNumber, WheelSideRight, right, sizeof right)) return;
  if (!WheelModelPath(wheelBrand, wheelNumber, WheelSideLeft, left, sizeof left)) return;
  // Each call gives its own handle; a null slot pointer is skipped.
  if (right1) *right1 = LoadPackModel(right);
  if (right2) *right2 = LoadPackModel(right);
  if (left1) *left1 = LoadPackModel(left);
  if (left2) *left2 = LoadPackModel(left);
}

void CarPartFrames(int carId, int completeAero, int aeroSet, int rearSpoiler, int bonnet, int special1,
                   int special2, int lights, int timeOfDay, int lampKind, int bodyTuned, int specialTune,
                   int course, int8_t frames[CarBodyFrameCount]) {
  // Frames not set below stay -1, and ShowCarParts leaves those objects as they are.
  SetRange(frames, 0, CarBodyFrameCount - 1, -1);
  // 1..5: aero set, rear spoiler, bonnet, special parts.
  ShowOneOf(frames, kAeroFirst, 6, aeroSet, completeAero);
  if (rearSpoiler == 0) {
    SetRange(frames, kSpoilerFirst, kSpoilerFirst + 5, 0);
  } else {
    // Spoiler n shows frame 6 + n - 1; for example, spoiler 3 shows frame 8.
    ShowOneOf(frames, kSpoilerFirst, 6, rearSpoiler - 1, completeAero);
  }
  ShowOneOf(frames, kBonnetFirst, 6, bonnet, completeAero);
  ShowOneOf(frames, kSpecial1First, 2, special1, completeAero);
  ShowOneOf(frames, kSpecial2First, 2, special2, completeAero);
  // 6: lamps. Pop-up lamps are open at night and by day on courses 1, 10, 11.
  const bool popUpsOpen = timeOfDay != 0 || course == 1 || course == 10 || course == 11;
  switch (lights) {
    case 0:
      // Lamp kind 0 always shows the open stock lamps; pop-up kinds (1 or more) are open only when
      // popUpsOpen.
      if (lampKind == 0 || (lampKind >= 1 && popUpsOpen)) {
        frames[kStockClosed] = 0;
        frames[kStockOpen] = frames[kStockOpen + 1] = 1;
      } else if (lampKind >= 1) {
        frames[kStockClosed] = 1;
        frames[kStockOpen] = frames[kStockOpen + 1] = 0;
      }
      SetRange(frames, kPart1Closed, kPart2 + 1, 0);
      break;
    case 1: {
      SetRange(frames, kStockClosed, kStockOpen + 1, 0);
      // Lamp part 1 closes only for lamp kind 2 by day on other courses; kind 1 shows it open even
      // by day.
      const bool closed = lampKind == 2 && !popUpsOpen;
      frames[kPart1Closed] = closed ? 1 : 0;
      frames[kPart1Open] = frames[kPart1Open + 1] = closed ? 0 : 1;
      SetRange(frames, kPart2, kPart2 + 1, 0);
      break;
    }
    case 2:
      SetRange(frames, kStockClosed, kPart1Open + 1, 0);
      SetRange(frames, kPart2, kPart2 + 1, 1);
      break;
    default:
      break;
  }
  // 7: the complete aero kit always shows the open stock lamps.
  if (completeAero != 0) {
    frames[kStockClosed] = 0;
    frames[kStockOpen] = frames[kStockOpen + 1] = 1;
    SetRange(frames, kPart1Closed, kPart2 + 1, 0);
  }
  // 8, 9.
  frames[kReinforced] = bodyTuned != 0 ? 1 : 0;
  // On other cars frames 34 and 35 stay -1.
  if (carId == kSpecialTuneCar) {
    frames[kCar58Special] = specialTune >= 2 ? 1 : 0;
    frames[kCar58Normal] = specialTune >= 2 ? 0 : 1;
  }
}

void ShowCarParts(int* bodyModel, int carId, int completeAero, int aeroSet, int rearSpoiler, int bonnet,
                  int special1, int special2, int lights, int timeOfDay, int lampKind, int bodyTuned,
                  int specialTune, int course) {
  if (bodyModel == nullptr) return;
  int8_t frames[CarBodyFrameCount];
  CarPartFrames(carId, completeAero, aeroSet, rearSpoiler, bonnet, special1, special2, lights, timeOfDay,
                lampKind, bodyTuned, specialTune, course, frames);
  // Only 0 and 1 reach the model; -1 entries are skipped.
  for (int f = 0; f < CarBodyFrameCount; ++f)
    if (frames[f] >= 0) SetModelFrameVisible(*bodyModel, f, frames[f]);
}
