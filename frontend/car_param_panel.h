// The car select's parameter panel: three rank bars with a letter rank each
// (acceleration from the car's acceleration offset, steering from its two
// steering bases, boost from its boost trim), four size pictures (length,
// width, height, weight in five steps) and, for the cars of the game's
// characters, that character's thumbnail.
//
// LoadCarParamPanel once, SetCarParamPanel and LoadCharaThumb on every change
// of car, DrawCarParamPanel and DrawCharaThumb every frame,
// ReleaseCarParamPanel at the end. At most one thumbnail is loaded at a time.
#pragma once

#include <type_traits>

constexpr int CarSizeLevels = 5;

struct CarParamPanelRecord {
  int carId = 0;
  int completeAero = 0;
  int specialTune = 0;
  double steerLengthFront = 0;  // the steering base with the accelerator
  double steerLengthRear = 0;   // the steering base without it
  double handlingTermA = 0;     // the acceleration offset
  double handlingTermB = 0;     // the boost trim
  double weightKg = 0;
  double lengthMm = 0;
  double widthMm = 0;
  double heightMm = 0;
  int lengthLevel = 0, widthLevel = 0, heightLevel = 0, weightLevel = 0;  // 0..4
  int rank[3] = {};        // 0 C, 1 B, 2 A, 3 S; set while drawing
  int characterIndex = -1;  // 0..20, -1 none
  int thumbnail = -1;
  int thumbnailOffset = 0;  // 0 -> 100, +5 per drawn frame
  double barGrowth = 0;     // 0 -> 165, +5 per drawn frame
  int panelAlpha = 0;       // +20 per drawn frame up to 255
  int sample = -1;
  int paraBase = -1;
  int sizePictures[4][CarSizeLevels] = {{-1, -1, -1, -1, -1},
                                        {-1, -1, -1, -1, -1},
                                        {-1, -1, -1, -1, -1},
                                        {-1, -1, -1, -1, -1}};  // length, width, height, weight
  int rankLetters[4] = {-1, -1, -1, -1};
  int rankBar = -1;
};

static_assert(std::is_trivially_copyable_v<CarParamPanelRecord>);

// The one panel (program lifetime).
extern CarParamPanelRecord CarParamPanel;

void LoadCarParamPanel();
// Copies the car's values (the steering bases, acceleration offset, boost
// trim, weight and sizes of its CarParams), rates its sizes and restarts the
// thumbnail slide and the bar growth.
void SetCarParamPanel(int carId, int completeAero, int specialTune, double steerLengthFront,
                      double steerLengthRear, double handlingTermA, double handlingTermB, double weightKg,
                      double lengthMm, double widthMm, double heightMm);
// Releases the current thumbnail, then loads the character thumbnail of the
// panel's car, if it has one (car 29's only when progressFlag is set).
void LoadCharaThumb(int progressFlag);
void DrawCarParamPanel(int x, int alpha, double scale);
void DrawCharaThumb(int x, int y, int alpha, double scale);
void ReleaseCarParamPanel();

// The size levels of the panel's car (strict thresholds, tested from the top).
void RateCarSize();
// Percentages 0..100 of the three bars.
double RateFirstBar(double handlingTermA);
double RateSecondBar(double steerLengthFront, double steerLengthRear);
double RateThirdBar(double handlingTermB);
// The letter rank of a percentage: 3 (S) above 80, 2 above 60, 1 above 40,
// else 0.
int RankOfPercentage(double percentage);
