#include "foundation/number_plate.h"

#include <cstdio>
#include <cstring>


PlateView PlateViews[PlateViewCount] = {
    {-1, -1, -1, -1, -1, {-1, -1, -1, -1}, 0, 0, 256, 256, 280, {0, 100, 0}, {}, {}},
    {-1, -1, -1, -1, -1, {-1, -1, -1, -1}, 0, 0, 256, 256, 280, {0, 100, 0}, {}, {}},
};

char randomHiragana[PlateFieldBytes];
char randomSerial[PlateFieldBytes];

const char* const PlatePicturePaths[5] = {
    "GameData\\Graph\\Race\\NumberPlate\\number.png",
    "GameData\\Graph\\Race\\NumberPlate\\number2.png",
    "GameData\\Graph\\Race\\NumberPlate\\number3.png",
    "GameData\\Graph\\Race\\NumberPlate\\number4.png",
    "GameData\\Graph\\Race\\NumberPlate\\number5.png",
};

namespace {

// The hiragana of generated plates, each drawn with equal chance.
const char* const kPlateHiragana[29] = {
    "さ", "す", "せ", "そ", "た", "ち", "つ", "て", "と", "な",
    "に", "ぬ", "ね", "の", "は", "ひ", "ふ", "ほ", "ま", "み",
    "む", "め", "も", "や", "ゆ", "ら", "り", "る", "ろ",
};

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

}  // namespace

int PlateTextLength(const char* text) {
  if (text == nullptr) return 0;
  int n = 0;
  while (n < PlateTextMaxBytes && text[n] != 0) {
    if (IsLeadByte(static_cast<unsigned char>(text[n]))) {
      if (n + 2 > PlateTextMaxBytes || text[n + 1] == 0) break;
      n += 2;
    } else {
      n += 1;
    }
  }
  return n;
}

void CopyPlateText(char* field, const char* text) {
  const int n = PlateTextLength(text);
  if (n > 0) std::memmove(field, text, n);
  std::memset(field + n, 0, PlateFieldBytes - n);
}

char* FormatPlateField(char* field, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(field, PlateFieldBytes, format, args);
  va_end(args);
  return field;
}

void FormatRandomPlate(const int digits[5], int r) {
  FormatPlateField(randomSerial, "%d%d-%d%d%d", digits[0], digits[1], digits[2], digits[3],
                   digits[4]);
  int index = r / 3;
  if (index < 0) index = 0;
  if (index > 28) index = 28;
  CopyPlateText(randomHiragana, kPlateHiragana[index]);
}
