/*
 * Draws non-negative integers right to left from the cells of seven digit strips kept in
 * DigitFonts, and loads and frees those cells. Each drawer turns its style into a cell scale and a
 * pitch of 48 divided by a divisor. It places position 0 at x plus k pitches, takes digits low
 * first by repeated % 10, and moves left by the truncated pitch after each cell. The general
 * drawers put a comma on every fourth position. The distance, gap and small drawers put one or two
 * fraction cells and a Num_Symbol 4 cell to the right of the whole part.
 */
#include "foundation/digit_fonts.h"

#include "foundation/resource_pack.h"
#include "platform/kit.h"

// Every cell starts at -1, meaning no handle; DigitFontsRelease skips such cells and deletes
// nothing for them.
DigitFontSet DigitFonts = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1},
};

namespace {

struct StripFile {
  const char* path;
  int* cells;
  int count;
};

// Listed in DigitFontSet order. count is passed twice to LoadPackImageTiles and is also the number
// of cells reset when a strip is released or fails to load.
const StripFile kStrips[7] = {
    {"GameData\\Graph\\Race\\Num.png", DigitFonts.Num, 10},
    {"GameData\\Graph\\Race\\Num1.png", DigitFonts.Num1, 10},
    {"GameData\\Graph\\Race\\Num2.png", DigitFonts.Num2, 10},
    {"GameData\\Graph\\Race\\Num3.png", DigitFonts.Num3, 10},
    {"GameData\\Graph\\Race\\Num4.png", DigitFonts.Num4, 10},
    {"GameData\\Graph\\Race\\Num_Symbol.png", DigitFonts.Num_Symbol, 5},
    {"GameData\\Graph\\Race\\Num_Symbol1.png", DigitFonts.Num_Symbol1, 5},
};

// Pitch is 48 / divisor, so divisor 2.0 gives 24 and divisor 3.2 gives 15.
const int kCellWidth = 48;

// Scale and pitch divisor of a drawer style.
struct DigitStyle {
  double scale;
  float divisor;
};

float PitchOf(float divisor) { return static_cast<float>(kCellWidth) / divisor; }

// x plus k pitches, computed in float and truncated.
int PositionZero(int x, float k, float pitch) { return x + static_cast<int>(k * pitch); }

int StepOf(float pitch) { return static_cast<int>(pitch); }

// Number of decimal digits of v (v >= 0); 0 has one digit. Repeated division,
// so no power of ten ever overflows.
int DigitCount(int v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// Positions of n digits with a comma after every third: n + (n - 1) / 3.
int PositionsWithCommas(int n) { return n + (n - 1) / 3; }

// Indices 0..4 give Num..Num4; any other index gives null, and a drawer given null still consumes
// digits and steps but draws no digit cells.
const int* DigitStrip(int strip) {
  switch (strip) {
    case 0: return DigitFonts.Num;
    case 1: return DigitFonts.Num1;
    case 2: return DigitFonts.Num2;
    case 3: return DigitFonts.Num3;
    case 4: return DigitFonts.Num4;
    default: return nullptr;
  }
}

void DrawCell(int x, int y, double scale, int cell) { DrawImageRotated(x, y, scale, 0.0, cell, 1); }

// Draws `value` from position 0 at x0 leftwards with the comma rule.
void DrawWithCommas(int x0, int y, int value, int step, double scale, const int* strip) {
  // Value 1234567 has 7 digits and 9 positions; p 3 and 7 satisfy (p + 1) % 4 == 0 and get commas.
  // Value 123 has 3 positions and no comma, so no comma is drawn after the last digit.
  const int positions = PositionsWithCommas(DigitCount(value));
  int x = x0;
  for (int p = 0; p < positions; ++p) {
    if ((p + 1) % 4 == 0) {
      DrawCell(x, y, scale, DigitFonts.Num_Symbol[4]);
    } else {
      const int digit = value % 10;
      value /= 10;
      if (strip) DrawCell(x, y, scale, strip[digit]);
    }
    x -= step;
  }
}

int NotNegative(int v) { return v < 0 ? 0 : v; }

}  // namespace

// Every cell ends at -1, so a second call deletes nothing.
void DigitFontsRelease() {
  for (const StripFile& s : kStrips) {
    for (int i = 0; i < s.count; ++i) {
      if (s.cells[i] != -1) DeleteHandle(s.cells[i]);
      s.cells[i] = -1;
    }
  }
}

void DigitFontsLoad() {
  // Cells still held (a load without a wholesale deletion before it) would
  // otherwise stay allocated for good.
  DigitFontsRelease();
  for (const StripFile& s : kStrips) {
    // A nonzero result counts as failure, and the whole strip goes back to -1 whatever the call
    // wrote into it.
    if (LoadPackImageTiles(s.path, s.count, s.count, s.cells) != 0) {
      for (int i = 0; i < s.count; ++i) s.cells[i] = -1;
    }
  }
}

// Style 1 with digits 5 puts position 0 at x + 120 with step 24. Strip 4 is not accepted here; it
// gives null like any other out-of-range strip. The filter is set to 1 only for this draw and then
// reset to 0.
void DrawNumber(int x, int y, int value, int digits, int style, int strip) {
  static const DigitStyle kStyles[4] = {{0.3, 3.2f}, {0.5, 2.0f}, {0.8, 1.9f}, {1.0, 1.0f}};
  if (style < 0 || style > 3) style = 0;
  const DigitStyle& st = kStyles[style];
  const float pitch = PitchOf(st.divisor);
  SetDrawFilter(1);
  DrawWithCommas(PositionZero(x, static_cast<float>(digits), pitch), y, NotNegative(value),
                 StepOf(pitch), st.scale, strip >= 0 && strip <= 3 ? DigitStrip(strip) : nullptr);
  SetDrawFilter(0);
}

// Divisor 1.4 gives pitch 34.29 and step 34. With digits below 1, value 12345 has 6 positions, so
// k is 5 and position 0 is x + 171; the left-most cell lands at x + 171 - 170 = x + 1. The draw
// filter is not touched here.
void DrawMeterNumber(int x, int y, int value, int digits) {
  value = NotNegative(value);
  const float pitch = PitchOf(1.4f);
  const int k = digits >= 1 ? digits : PositionsWithCommas(DigitCount(value)) - 1;
  DrawWithCommas(PositionZero(x, static_cast<float>(k), pitch), y, value, StepOf(pitch), 0.8,
                 DigitFonts.Num);
}

// Pitch is 40 for pitchKind 2 and 32 otherwise. With digits below 1, value 345 at pitch 32 starts
// at x + 64 and draws cells at x + 64, x + 32 and x. Only strips 3 and 4 draw digits.
void DrawPlainNumber(int x, int y, int value, int digits, int pitchKind, int strip, double scale) {
  value = NotNegative(value);
  const float pitch = PitchOf(pitchKind == 2 ? 1.2f : 1.5f);
  const int n = DigitCount(value);
  const int k = digits >= 1 ? digits : n - 1;
  const int* cells = strip == 3 || strip == 4 ? DigitStrip(strip) : nullptr;
  const int step = StepOf(pitch);
  SetDrawFilter(1);
  int px = PositionZero(x, static_cast<float>(k), pitch);
  for (int p = 0; p < n; ++p) {
    const int digit = value % 10;
    value /= 10;
    if (cells) DrawCell(px, y, scale, cells[digit]);
    px -= step;
  }
  SetDrawFilter(0);
}

// The time takes 9 cells: 3 + 2 + 2 digits and 2 separators. Mark 0 starts at index 8, so the
// minutes' tens land at about x. Marks 1..4 start at 9, leaving one pitch on the left for the mark
// cell; mark 4 leaves that place empty. Each field shows only its low digits, so minutes 123 show
// as 23.
void DrawTime(int x, int y, int minutes, int seconds, int milliseconds, int mark, int style) {
  static const DigitStyle kStyles[4] = {{0.3, 3.2f}, {0.5, 2.0f}, {0.8, 1.4f}, {0.4, 2.6f}};
  if (style < 0 || style > 3) style = 0;
  if (mark < 0 || mark > 4) mark = 0;
  const DigitStyle& st = kStyles[style];
  const float pitch = PitchOf(st.divisor);
  const int step = StepOf(pitch);
  // The tint of marks 1 and 2 covers the whole time and is reset to 255, 255, 255 at the end.
  if (mark == 1) SetDrawBrightness(255, 100, 100);
  if (mark == 2) SetDrawBrightness(100, 100, 255);
  SetDrawFilter(1);

  int px = PositionZero(x, mark == 0 ? 8.0f : 9.0f, pitch);
  auto field = [&](int value, int count) {
    value = NotNegative(value);
    for (int i = 0; i < count; ++i) {
      const int digit = value % 10;
      value /= 10;
      DrawCell(px, y, st.scale, mark == 4 ? DigitFonts.Num_Symbol[2] : DigitFonts.Num[digit]);
      px -= step;
    }
  };
  auto separator = [&]() {
    DrawCell(px, y, st.scale, DigitFonts.Num_Symbol[0]);
    px -= step;
  };
  field(milliseconds, 3);
  separator();
  field(seconds, 2);
  separator();
  field(minutes, 2);
  if (mark >= 1 && mark <= 3) DrawCell(px, y, st.scale, DigitFonts.Num_Symbol[mark]);

  SetDrawFilter(0);
  SetDrawBrightness(255, 255, 255);
}

void DrawDistance(int x, int y, int tenths, int digits, int style) {
  struct DistanceStyle {
    double scale;
    float divisor;
    double tenthsScale;
    float tenthsDivisor;
    int drop;
  };
  static const DistanceStyle kStyles[2] = {{0.3, 3.2f, 0.25, 4.0f, 3}, {0.5, 2.0f, 0.4, 3.4f, 5}};
  if (style < 0 || style > 1) style = 0;
  const DistanceStyle& st = kStyles[style];
  tenths = NotNegative(tenths);
  const float pitch = PitchOf(st.divisor);
  const float tenthsPitch = PitchOf(st.tenthsDivisor);
  const int step = StepOf(pitch);
  const int tenthsStep = StepOf(tenthsPitch);

  int whole = tenths / 10;
  const int positions = 2 + PositionsWithCommas(DigitCount(whole));
  // Position 0 here is the tenths cell. Style 0 with digits 5 gives x + int(3 * 15 + 2 * 12) = x +
  // 69.
  int px = x + static_cast<int>(static_cast<float>(digits - 2) * pitch + 2.0f * tenthsPitch);
  for (int p = 0; p < positions; ++p) {
    if (p == 0) {
      DrawCell(px, y + st.drop, st.tenthsScale, DigitFonts.Num[tenths % 10]);
    } else if (p == 1 || (p >= 5 && (p - 1) % 4 == 0)) {
      DrawCell(px, y, st.scale, DigitFonts.Num_Symbol[4]);
    } else {
      DrawCell(px, y, st.scale, DigitFonts.Num[whole % 10]);
      whole /= 10;
    }
    // The step after the tenths digit and after the digit before a comma is
    // the short one.
    px -= (p == 0 || (p >= 4 && p % 4 == 0)) ? tenthsStep : step;
  }
}

// The layout is fixed: position 0 at x + 172, the tenths cell at y 70 and scale 0.4, all other
// cells at y 65 and scale 0.5. Only marks 1 and 2 tint, and the draw filter is not touched.
void DrawGapNumber(int x, int tenths, int mark) {
  tenths = NotNegative(tenths);
  if (mark == 1) SetDrawBrightness(150, 150, 255);
  if (mark == 2) SetDrawBrightness(255, 50, 50);

  int whole = tenths / 10;
  int positions = 2 + PositionsWithCommas(DigitCount(whole));
  // The cap keeps 9 positions, which holds at most six whole digits. A seven-digit whole part (11
  // positions) shows only its lower six digits.
  if (positions > 9) positions = 9;
  int px = x + 172;
  for (int p = 0; p < positions; ++p) {
    if (p == 0) {
      DrawCell(px, 70, 0.4, DigitFonts.Num[tenths % 10]);
    } else if (p == 1 || p == 5) {
      DrawCell(px, 65, 0.5, DigitFonts.Num_Symbol[4]);
    } else {
      DrawCell(px, 65, 0.5, DigitFonts.Num[whole % 10]);
      whole /= 10;
    }
    const bool more = p + 1 < positions;
    // The short step after p 4 applies only when a comma follows. When p 4 is the last position,
    // the full 24 leaves room for the mark cell.
    px -= (p == 0 || (p == 4 && more)) ? 14 : 24;
  }
  if (mark >= 1 && mark <= 3) DrawCell(px, 65, 0.5, DigitFonts.Num_Symbol[mark]);
  SetDrawBrightness(255, 255, 255);
}

// Positions 0 and 1 are the hundredths digits, low first, and position 2 is the separator; commas
// fall on p 6, 10 and so on. The value 150 draws 0, 5, the separator and 1, right to left, at a
// uniform 12-pixel step.
void DrawSmallNumber(int x, int y, int hundredths) {
  hundredths = NotNegative(hundredths);
  int whole = hundredths / 100;
  const int positions = 3 + PositionsWithCommas(DigitCount(whole));
  int px = x + 159;
  int fraction = hundredths % 100;
  for (int p = 0; p < positions; ++p) {
    if (p <= 1) {
      DrawCell(px, y, 0.3, DigitFonts.Num1[fraction % 10]);
      fraction /= 10;
    } else if (p == 2 || (p >= 6 && (p - 2) % 4 == 0)) {
      DrawCell(px, y, 0.3, DigitFonts.Num_Symbol1[4]);
    } else {
      DrawCell(px, y, 0.3, DigitFonts.Num1[whole % 10]);
      whole /= 10;
    }
    px -= 12;
  }
}
