/*
 * Builds a car's three display texts into the global buffers and answers car-shop lookups from
 * nine constant id lists. FormatCarText writes driveTypeText first, because carSpecText embeds it,
 * then the name, then an optional level; each call overwrites all three. Every cut goes through
 * CopyText, which keeps a CP932 double-byte character whole. ShopCarId and ShopGroupSize read
 * kShopList and give 0 for any argument outside it.
 */
#include "foundation/car_texts.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "foundation/car_params.h"

// 35 bytes hold the name, the modified mark and the level suffix together, cut to fit.
char carNameText[35];
char carSpecText[32];
char driveTypeText[5];

namespace {

// Indexed by car id; the size is CarModelCount, so ids 0..68 each have an entry.
const char* const kCarNames[CarModelCount] = {
    "SPIRIT TypeR",  // 0
    "FUTURE-86",  // 1
    "Ilia spec-K",  // 2
    "SPRINT-86 3door",  // 3
    "GT 340R",  // 4
    "Evolution Ver7",  // 5
    "Revive-X",  // 6
    "Estia TypeX",  // 7
    "Moca",  // 8
    "Actor",  // 9
    "CREST Ver6",  // 10
    "Supremacy",  // 11
    "MR-X",  // 12
    "Ilia spec-Q",  // 13
    "SPIRIT TypeS",  // 14
    "Ilia spec-R",  // 15
    "Evolution Ver10",  // 16
    "S2",  // 17
    "GT 320R",  // 18
    "CREST TypeC",  // 19
    "Extreme A",  // 20
    "MR-X TypeR",  // 21
    "Spyder-G",  // 22
    "LIGHTNING-86 3door",  // 23
    "LIGHTNING-86 2door",  // 24
    "SPRINT-86 2door",  // 25
    "Ilitia",  // 26
    "NIGHTMARE",  // 27
    "Citizen",  // 28
    "SPIRIT TypeRB",  // 29
    "Evolution Ver9",  // 30
    "AHIRU",  // 31
    "GT 350R",  // 32
    "RENESAS",  // 33
    "Revive-Z",  // 34
    "CREST TypeR",  // 35
    "STARLIGHT",  // 36
    "Citizen TypeR",  // 37
    "Gift",  // 38
    "Spyder-S",  // 39
    "Noble",  // 40
    "FUTURE-86 G Beta",  // 41
    "Economy GT",  // 42
    "Devils A",  // 43
    "Live Shot",  // 44
    "Quinta",  // 45
    "Evolution Ver5",  // 46
    "CREST TypeF",  // 47
    "Lightning-85",  // 48
    "SPRIT TypeR 改",  // 49
    "Spyder-GT",  // 50
    "Citizen TypeV",  // 51
    "Pulse",  // 52
    "Lightning-111",  // 53
    "SPRINT-92",  // 54
    "?????",  // 55
    "?????",  // 56
    "Atlas SX",  // 57
    "Cosmic",  // 58
    "Atlas VX",  // 59
    "Boxer-Z",  // 60
    "Compact",  // 61
    "Evolution Ver6",  // 62
    "CREST TypeA",  // 63
    "GT 330R",  // 64
    "STARLIGHT GT",  // 65
    "Ilia spec-J",  // 66
    "Evolution Turbo",  // 67
    "Celeste",  // 68
};

constexpr char kUnknownName[] = "?????";
constexpr char kModifiedMark[] = " 改";

// Indexed by gearType, so 0 gives 5 gears, 1 gives 6, 2 gives 4, 3 gives 7 and 4 gives 3.
constexpr int kGearCounts[5] = {5, 6, 4, 7, 3};
const char* const kDriveWords[5] = {"FF", "4WD", "FR", "MR", "AWD"};

constexpr int kShopGroup0[] = {11, 1, 3, 23, 25, 24, 48, 54, 53, 22, 39, 50, 36, 65, 40, 68, 42, 41};
constexpr int kShopGroup1[] = {32, 4, 64, 18, 66, 2, 13, 15, 7, 26, 43, 20, 52};
constexpr int kShopGroup2[] = {0, 29, 14, 33, 38, 58};
constexpr int kShopGroup3[] = {12, 21, 6, 34, 28, 51, 37, 45, 17, 44, 9};
constexpr int kShopGroup4[] = {5, 30, 16, 46, 62, 67};
constexpr int kShopGroup5[] = {60, 10, 63, 19, 47, 35, 57, 59};
constexpr int kShopGroup6[] = {8};
constexpr int kShopGroup7[] = {61};
constexpr int kShopGroup8[] = {31};
// The count is taken with std::size, so adding an id to a group array also updates its count.
struct ShopGroup {
  const int* cars;
  int count;
};
constexpr ShopGroup kShopList[9] = {
    {kShopGroup0, static_cast<int>(std::size(kShopGroup0))},
    {kShopGroup1, static_cast<int>(std::size(kShopGroup1))},
    {kShopGroup2, static_cast<int>(std::size(kShopGroup2))},
    {kShopGroup3, static_cast<int>(std::size(kShopGroup3))},
    {kShopGroup4, static_cast<int>(std::size(kShopGroup4))},
    {kShopGroup5, static_cast<int>(std::size(kShopGroup5))},
    {kShopGroup6, static_cast<int>(std::size(kShopGroup6))},
    {kShopGroup7, static_cast<int>(std::size(kShopGroup7))},
    {kShopGroup8, static_cast<int>(std::size(kShopGroup8))},
};

// Copies `src` into `dst` of `size` bytes, cut at a character boundary.
void CopyText(char* dst, int size, const char* src) {
  int n = 0;
  // Takes at most size - 1 bytes, which leaves room for the end zero; size must be at least 1.
  while (src[n] != 0 && n < size - 1) {
    const unsigned char c = static_cast<unsigned char>(src[n]);
    const bool lead = (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc);
    // Stops before a lead byte whose trail byte would not fit or is missing. With size 5 and "ABC"
    // followed by a double-byte character: at n = 3, n + 1 = 4 reaches size - 1, so the result is
    // "ABC".
    if (lead && (n + 1 >= size - 1 || src[n + 1] == 0)) break;
    n += lead ? 2 : 1;
  }
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

}  // namespace

void FormatCarText(int carId, int gearType, int driveType, int specialTune, int completeAero,
                   int level, int showLevel) {
  // Car 31 always gets "AA" and the "Ahiru" spec line, whatever driveType says.
  if (carId == 31) {
    CopyText(driveTypeText, sizeof driveTypeText, "AA");
  } else {
    CopyText(driveTypeText, sizeof driveTypeText,
             (driveType >= 0 && driveType <= 4) ? kDriveWords[driveType] : "??");
    // Car 60 is shown as FR, overriding its driveType.
    if (carId == 60) CopyText(driveTypeText, sizeof driveTypeText, "FR");
  }

  // An unknown gear type gives a gear count of 0, so the line reads "0 speed".
  const int gears = (gearType >= 0 && gearType <= 4) ? kGearCounts[gearType] : 0;
  std::snprintf(carSpecText, sizeof carSpecText, carId == 31 ? "%d Ahiru  %s" : "%d speed  %s",
                gears, driveTypeText);

  const bool known = carId >= 0 && carId < CarModelCount;
  const char* name = known ? kCarNames[carId] : kUnknownName;
  // Unknown ids and cars 49, 55 and 56 never receive the modified mark.
  const bool fixedName = !known || carId == 49 || carId == 55 || carId == 56;
  // Example: specialTune 0 with completeAero 2 gives 1, so the mark is added; specialTune -1 with
  // completeAero 1 gives 0, so it is not.
  const bool modified = specialTune + (completeAero != 0 ? 1 : 0) != 0;
  // snprintf can stop in the middle of the mark's double-byte character. Passing the result
  // through CopyText drops a dangling lead byte.
  char full[sizeof carNameText];
  if (modified && !fixedName) {
    std::snprintf(full, sizeof full, "%s%s", name, kModifiedMark);
  } else {
    std::snprintf(full, sizeof full, "%s", name);
  }
  CopyText(carNameText, sizeof carNameText, full);

  // The level is appended into the space that is left, which is at least the end zero, so its
  // digits may be cut short.
  if (showLevel != 0 && level >= 0) {
    const size_t used = std::strlen(carNameText);
    std::snprintf(carNameText + used, sizeof carNameText - used, "  Lv.%d", level);
  }
}

int ShopCarId(int group, int position) {
  // Out-of-range input returns 0, which is also the id of a real car.
  if (group < 0 || group > 8) return 0;
  const ShopGroup& g = kShopList[group];
  if (position < 0 || position >= g.count) return 0;
  return g.cars[position];
}

int ShopGroupSize(int group) {
  // Uses the same range check as ShopCarId, so the two agree on which groups exist.
  if (group < 0 || group > 8) return 0;
  return kShopList[group].count;
}
