// Digit fonts: the seven picture strips every on-screen number is drawn from,
// and the family of right-to-left number drawers built on them.
//
// A strip is one row of 48 x 72 cells. Positions are counted from the right
// (position 0 is the right-most cell); every cell is drawn centred on its
// position. Values below 0 are drawn as 0.
#pragma once

struct DigitFontSet {
  int Num[10];          // digits 0..9
  int Num1[10];         // digits, second design
  int Num2[10];         // digits, third design
  int Num3[10];         // digits, fourth design
  int Num4[10];         // digits, fifth design
  int Num_Symbol[5];    // 0 time separator, 1..3 marks (2 also the blank digit), 4 comma
  int Num_Symbol1[5];   // same order, second design
};

extern DigitFontSet DigitFonts;

// Loads the seven strips (any cells still held are deleted first).
void DigitFontsLoad();
// Deletes every cell and sets it to -1.
void DigitFontsRelease();

// The general drawer. style 0..3 (scale 0.3, 0.5, 0.8, 1.0; another style
// counts as 0); strip 0..3 = Num..Num3 (another strip leaves the digits
// empty). `digits` is the index of the right-most position counted from x.
// Commas separate groups of three digits.
void DrawNumber(int x, int y, int value, int digits, int style, int strip);

// The meter number: Num at scale 0.8, step 34, with commas. digits below 1:
// the number starts at x.
void DrawMeterNumber(int x, int y, int value, int digits);

// mm:ss:mmm right to left. mark 0 none, 1 slower (reddish, mark cell 1),
// 2 faster (bluish, cell 2), 3 equal (cell 3), 4 empty time (blank cells).
// style 0..3. A mark or style out of range counts as 0.
void DrawTime(int x, int y, int minutes, int seconds, int milliseconds, int mark, int style);

// Plain digits without commas from Num3 (strip 3) or Num4 (strip 4) at the
// given scale; pitchKind 2 is the tight pitch.
void DrawPlainNumber(int x, int y, int value, int digits, int pitchKind, int strip, double scale);

// A distance in tenths (1234.5 is 12345); style 0 or 1.
void DrawDistance(int x, int y, int tenths, int digits, int style);

// The lead gap in tenths at y 65 with its mark cell (1..3) on the left.
void DrawGapNumber(int x, int tenths, int mark);

// A value in hundredths (1.50 is 150) from Num1.
void DrawSmallNumber(int x, int y, int hundredths);
