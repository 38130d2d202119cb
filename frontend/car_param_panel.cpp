/*
 * Rates a car and draws its parameter panel. Length, width, height and weight become size levels
 * 0..4 that pick pictures; three handling values become bar percentages with rank letters C..S; a
 * thumbnail is shown for a character's car. LoadCarParamPanel loads the pictures, SetCarParamPanel
 * stores the values, rates the sizes and restarts the slide-in animations, and LoadCharaThumb
 * picks the thumbnail. Then DrawCarParamPanel and DrawCharaThumb run each frame, advancing the
 * shared fade and bar growth. ReleaseCarParamPanel frees every slot. All of it works on the one
 * CarParamPanel record.
 */
#include "frontend/car_param_panel.h"

#include <cstdio>

#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

CarParamPanelRecord CarParamPanel;

namespace {

constexpr const char* kFolder = "GameData\\Graph\\Menu\\CarSelect\\";

// Rows are length, width, height and weight; columns are levels 0..4 from the smallest extreme to
// the largest, matching what Level returns.
const char* const kSizePictures[4][CarSizeLevels] = {
    {"Short_S.png", "Short.png", "Middle.png", "Long.png", "Long_S.png"},
    {"Narrow_S.png", "Narrow.png", "Middle2.png", "Wide.png", "Wide_S.png"},
    {"Low_S.png", "Low.png", "Middle3.png", "High.png", "High_S.png"},
    {"Light_S.png", "Light.png", "Middle4.png", "Heavy.png", "Heavy_S.png"},
};

// Indexed by the rank RankOfPercentage returns, 0 C up to 3 S.
const char* const kRankLetters[4] = {
    "GameData\\Graph\\Race\\TimeRank\\Rank_C.png",
    "GameData\\Graph\\Race\\TimeRank\\Rank_B.png",
    "GameData\\Graph\\Race\\TimeRank\\Rank_A.png",
    "GameData\\Graph\\Race\\TimeRank\\Rank_S.png",
};

// The characters' cars and thumbnails, by character index 0..20.
struct CharacterCar {
  int carId;
  const char* file;
};
// Matched against the panel's carId. The first entry with that car wins.
const CharacterCar kCharacters[21] = {
    {5, "Zovu.png"},    {2, "Yui.png"},      {7, "Kouji.png"},    {6, "Naoto.png"},    {0, "Rie.png"},
    {4, "Takuya.png"},  {54, "Miyu.png"},    {15, "Nozomi.png"},  {34, "Yuduki.png"},  {35, "Sougo.png"},
    {1, "Kei.png"},     {32, "Takaomi.png"}, {33, "Koharu.png"},  {42, "Akina.png"},   {47, "Syouma.png"},
    {14, "Ryo.png"},    {36, "Mio.png"},     {38, "Kagekuni.png"}, {11, "Jesta.png"},  {18, "Gouma.png"},
    {29, "Haruko.png"},
};
// Character 20 gets no thumbnail until the progress flag is set.
constexpr int kHiddenUntilProgress = 20;

// snprintf truncates any path longer than 159 characters.
void LoadFromFolder(int* slot, const char* name) {
  char path[160];
  std::snprintf(path, sizeof path, "%s%s", kFolder, name);
  LoadPictureInto(slot, path);
}

// Thresholds are in descending order. For example, length 4200 is not above 4700 or 4450 but is
// above 4000, so it gets level 2 (Middle). A value equal to a threshold falls to the level below.
int Level(double value, const double (&above)[4]) {
  for (int level = 4; level >= 1; --level)
    if (value > above[4 - level]) return level;
  return 0;
}

}  // namespace

void LoadCarParamPanel() {
  CarParamPanelRecord& p = CarParamPanel;
  // Releases first, which also drops the thumbnail and resets characterIndex to -1.
  ReleaseCarParamPanel();
  LoadFromFolder(&p.sample, "sample.png");
  LoadFromFolder(&p.paraBase, "ParaBase.png");
  for (int kind = 0; kind < 4; ++kind)
    for (int level = 0; level < CarSizeLevels; ++level) LoadFromFolder(&p.sizePictures[kind][level], kSizePictures[kind][level]);
  for (int r = 0; r < 4; ++r) p.rankLetters[r] = LoadPackImage(kRankLetters[r], &p.rankLetters[r]);
  LoadFromFolder(&p.rankBar, "RankBar.png");
}

void SetCarParamPanel(int carId, int completeAero, int specialTune, double steerLengthFront,
                      double steerLengthRear, double handlingTermA, double handlingTermB, double weightKg,
                      double lengthMm, double widthMm, double heightMm) {
  CarParamPanelRecord& p = CarParamPanel;
  p.carId = carId;
  p.completeAero = completeAero;
  p.specialTune = specialTune;
  p.steerLengthFront = steerLengthFront;
  p.steerLengthRear = steerLengthRear;
  p.handlingTermA = handlingTermA;
  p.handlingTermB = handlingTermB;
  p.weightKg = weightKg;
  p.lengthMm = lengthMm;
  p.widthMm = widthMm;
  p.heightMm = heightMm;
  // Must follow the stores above, because the rating reads them.
  RateCarSize();
  // Restarts the thumbnail slide and bar growth; panelAlpha is not reset.
  p.thumbnailOffset = 0;
  p.barGrowth = 0;
}

void RateCarSize() {
  CarParamPanelRecord& p = CarParamPanel;
  static const double kLength[4] = {4700, 4450, 4000, 3700};
  static const double kWidth[4] = {1800, 1760, 1700, 1500};
  static const double kHeight[4] = {1600, 1400, 1295, 1200};
  static const double kWeight[4] = {1600, 1380, 1000, 900};
  p.lengthLevel = Level(p.lengthMm, kLength);
  p.widthLevel = Level(p.widthMm, kWidth);
  p.heightLevel = Level(p.heightMm, kHeight);
  p.weightLevel = Level(p.weightKg, kWeight);
}

// Above 0.005 the bar is 0%; below -0.0005 it is 100%. Negative values are scaled by 10000 and
// positive ones by 1000. For example, 0.002 gives t=2 and 30%, and -0.0002 gives t=-2 and 70%.
double RateFirstBar(double a) {
  double t;
  if (a > 0.005) {
    t = 5;
  } else if (a < -0.0005) {
    t = -5;
  } else if (a < 0) {
    t = a * 10000;
  } else {
    t = a * 1000;
  }
  return (5 - t) / 10 * 100;
}

// The sum is clamped to 285..345, and shorter sums fill more of the bar. For example, 315 gives
// 50%.
double RateSecondBar(double steerLengthFront, double steerLengthRear) {
  double s = steerLengthFront + steerLengthRear;
  if (s < 285) s = 285;
  if (s > 345) s = 345;
  return (345 - s) / 60 * 100;
}

// Clamped to ±1.2. For example, 0 gives 50% and 0.6 gives 75%.
double RateThirdBar(double b) {
  if (b < -1.2) b = -1.2;
  if (b > 1.2) b = 1.2;
  return (b + 1.2) / 2.4 * 100;
}

// Thresholds are strict, so exactly 80 ranks 2 (A).
int RankOfPercentage(double percentage) {
  if (percentage > 80) return 3;
  if (percentage > 60) return 2;
  if (percentage > 40) return 1;
  return 0;
}

void LoadCharaThumb(int progressFlag) {
  CarParamPanelRecord& p = CarParamPanel;
  ReleaseImageSlot(&p.thumbnail);
  p.characterIndex = -1;
  for (int i = 0; i < 21; ++i) {
    if (kCharacters[i].carId != p.carId) continue;
    // Breaking rather than continuing leaves character 20's car with no thumbnail and
    // characterIndex -1.
    if (i == kHiddenUntilProgress && progressFlag == 0) break;
    p.characterIndex = i;
    char path[160];
    std::snprintf(path, sizeof path, "%sCharaThum\\CarThum_%s", kFolder, kCharacters[i].file);
    // Forces async loading for this one load and then restores the caller's setting.
    const int async = GetAsyncLoading();
    SetAsyncLoading(1);
    p.thumbnail = LoadPackImage(path, &p.thumbnail);
    SetAsyncLoading(async);
    break;
  }
}

// Percentages and ranks are recomputed each frame from the stored values. A bar's right end is
// x+75 plus percentage × barGrowth × k / 100; for example, 50% at full growth and k=1 reaches
// x+157.
void DrawCarParamPanel(int x, int alpha, double k) {
  CarParamPanelRecord& p = CarParamPanel;
  const double percentages[3] = {RateFirstBar(p.handlingTermA),
                                 RateSecondBar(p.steerLengthFront, p.steerLengthRear),
                                 RateThirdBar(p.handlingTermB)};
  for (int i = 0; i < 3; ++i) p.rank[i] = RankOfPercentage(percentages[i]);
  SetDrawFilter(1);
  SetDrawBlend(BlendAlpha, static_cast<int>(alpha / 255.0 * p.panelAlpha));
  const double top[3] = {110 - 43 * k, 110 - 13 * k, 110 + 15 * k};
  const double bottom[3] = {110 - 28 * k, 110 + 2 * k, 110 + 30 * k};
  for (int i = 0; i < 3; ++i) {
    DrawImageStretched(static_cast<int>(x + 65 * k), static_cast<int>(top[i]),
                       static_cast<int>(x + 75 + percentages[i] / 100 * p.barGrowth * k),
                       static_cast<int>(bottom[i]), p.rankBar, 1);
  }
  DrawImageRotated(static_cast<int>(x - 210 * k), 110, 0.35 * k, 0, p.sample, 1);
  DrawImageRotated(static_cast<int>(x + 90 * k), 110, 0.36 * k, 0, p.paraBase, 1);
  const int levels[4] = {p.lengthLevel, p.widthLevel, p.heightLevel, p.weightLevel};
  int pictures[4];
  for (int kind = 0; kind < 4; ++kind) {
    // An out-of-range level falls back to the level-0 picture.
    const int level = levels[kind] >= 0 && levels[kind] < CarSizeLevels ? levels[kind] : 0;
    pictures[kind] = p.sizePictures[kind][level];
  }
  DrawImageRotated(static_cast<int>(x - 100 * k), static_cast<int>(110 - 35 * k), 0.24 * k, 0, pictures[0], 1);
  DrawImageRotated(static_cast<int>(x - 100 * k), 110, 0.24 * k, 0, pictures[1], 1);
  DrawImageRotated(static_cast<int>(x - 100 * k), static_cast<int>(110 + 35 * k), 0.24 * k, 0, pictures[2], 1);
  DrawImageRotated(static_cast<int>(x - 230 * k), static_cast<int>(110 * k), 0.25 * k, 0, pictures[3], 1);
  DrawImageRotated(static_cast<int>(x + 40 * k), static_cast<int>(110 - 40 * k), 0.09 * k, 0,
                   p.rankLetters[p.rank[0]], 1);
  DrawImageRotated(static_cast<int>(x + 40 * k), 105, 0.09 * k, 0, p.rankLetters[p.rank[1]], 1);
  DrawImageRotated(static_cast<int>(x + 40 * k), static_cast<int>(110 + 30 * k), 0.09 * k, 0,
                   p.rankLetters[p.rank[2]], 1);
  SetDrawBlend(BlendNone, 0);
  SetDrawFilter(0);
  // Advanced after drawing, so each frame draws with the previous frame's fade. It gains 20 per
  // frame up to 255.
  p.panelAlpha = p.panelAlpha + 20 > 255 ? 255 : p.panelAlpha + 20;
  // Grows by 5 per frame, reaching 165 in 33 frames from 0.
  p.barGrowth = p.barGrowth + 5 < 165 ? p.barGrowth + 5 : 165;
}

void DrawCharaThumb(int x, int y, int alpha, double k) {
  CarParamPanelRecord& p = CarParamPanel;
  // With no thumbnail, nothing is drawn and the slide does not advance.
  if (p.thumbnail == -1) return;
  SetDrawFilter(1);
  SetDrawBlend(BlendAlpha, static_cast<int>(alpha / 255.0 * p.panelAlpha));
  DrawImageRotated(x - 100 + p.thumbnailOffset, y, 0.45 * k, 0, p.thumbnail, 1);
  SetDrawBlend(BlendNone, 0);
  SetDrawFilter(0);
  // Slides 5 pixels per frame up to 100, which takes 20 frames. It shares panelAlpha but leaves
  // advancing it to DrawCarParamPanel.
  p.thumbnailOffset = p.thumbnailOffset + 5 > 100 ? 100 : p.thumbnailOffset + 5;
}

void ReleaseCarParamPanel() {
  CarParamPanelRecord& p = CarParamPanel;
  ReleaseImageSlot(&p.sample);
  ReleaseImageSlot(&p.paraBase);
  for (auto& kind : p.sizePictures)
    for (int& slot : kind) ReleaseImageSlot(&slot);
  for (int& slot : p.rankLetters) ReleaseImageSlot(&slot);
  ReleaseImageSlot(&p.rankBar);
  ReleaseImageSlot(&p.thumbnail);
  p.characterIndex = -1;
}
