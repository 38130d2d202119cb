/*
 * Draws the race time panel of the HUD each frame and works out the result splits when the race
 * ends. RaceTimePanel picks the opponent layout (RacePanel) or the time-attack layout
 * (TimeAttackPanel) by its timeAttack word, and every x position shifts with RaceHud.hudSlide.
 * TimeAttackPanel stores the split sums and fasterFlag in RaceHud. TimeUpdateFlash reads
 * fasterFlag to start its flash state machine, and TimeAttackPanel uses that machine's flashAlpha
 * for an additive redraw of a faster split. SplitTime overwrites RaceHud.split on every call, so
 * the last split computed wins. The time-attack panel and ComputeResultSplits compare against
 * RaceHud.overallBest, which FindOverallBestTime fills.
 */
#include "race_view/time_panel.h"

#include <cmath>

#include "foundation/digit_fonts.h"
#include "foundation/input_pacing.h"
#include "platform/kit.h"
#include "race/opponent.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/meters.h"

namespace {

// Width of a full gap gauge. GapGaugeFill clamps to it, and RacePanel divides by it to choose the
// gauge colour.
constexpr int kGaugeFull = 197;

// Clamps a blend alpha into 0..255. flashAlpha can step past either end before the flash state
// machine clamps it, e.g. 200 + 100 = 300 is drawn as 255.
int ClampAlpha(int a) { return a < 0 ? 0 : (a > 255 ? 255 : a); }

// This car's record of the race's course and direction (defaults for a
// course or car outside the book).
TimeRecord CarRecord() {
  const RaceSettingsRecord& s = RaceSettings;
  const TimeRecord* r = FindTimeRecord(s.course, s.direction, s.carId);
  return r ? *r : TimeRecord{};
}

// Draws the player's plate, 230 wide and 80 tall, against the right edge with the player's name on
// it. A positive hudSlide pushes it further right. Both layouts use it.
void Plates() {
  const RaceHudStateRecord& h = RaceHud;
  const int w = h.screenWidth, cy = h.centreY, slide = h.hudSlide;
  DrawImageStretched(w + slide - 230, cy - 125, w + slide, cy - 45, h.pictures.playerPlate, 1);
  DrawTextFormattedWithFont(w - 210 + slide, cy - 100, MakeScreenColor(255, 255, 255), h.hudFont, "%s",
                            h.playerName);
}

void RacePanel(int racePhase, int course, int viewMode, int checkpointCount, int half, int remainingGap,
               int maximumGap, double lead) {
  const RaceHudStateRecord& h = RaceHud;
  const RaceHudPictures& p = h.pictures;
  const int w = h.screenWidth, cx = h.centreX, cy = h.centreY, slide = h.hudSlide;
  // 1. The mirror's frame (the mirror picture goes over it later).
  if (viewMode == 0) {
    // Screens wider than 800 get a 444-wide frame and others a 300-wide one. Both are centred on
    // cx and move up as hudSlide grows.
    if (w > 800) {
      DrawImageStretched(cx - 222, 8 - slide, cx + 222, 92 - slide, p.mirrorFrame, 1);
    } else {
      DrawImageStretched(cx - 150, 8 - slide, cx + 150, 85 - slide, p.mirrorFrame, 1);
    }
  }
  // 2, 3. The plates and names.
  Plates();
  DrawImageStretched(-slide, cy - 125, 230 - slide, cy - 45, p.opponentPlate, 1);
  DrawTextFormattedWithFont(80 - slide, cy - 100, MakeScreenColor(255, 255, 255), h.hudFont, "%s",
                            h.opponentName);
  // 4. The rival's remaining gap.
  if (RaceSettings.network == 0) {
    // share is fill over 197, so the colour bands follow the visible bar. For example, remaining
    // 60 of maximum 100 gives fill 118 and share about 0.6, which is green.
    const int fill = GapGaugeFill(remainingGap, maximumGap);
    DrawImageStretched(5 - slide, cy - 130, 205 - slide, cy - 110, p.gaugeCover, 1);
    const double share = static_cast<double>(fill) / kGaugeFull;
    if (share > 0.8) {
      SetDrawBrightness(0, 0, 255);
    } else if (share > 0.5) {
      SetDrawBrightness(0, 255, 0);
    } else if (share > 0.2) {
      SetDrawBrightness(255, 255, 0);
    } else {
      SetDrawBrightness(255, 0, 0);
    }
    // The bar starts 2 to the right of the cover and grows fill pixels from there. Brightness is
    // reset afterwards so later drawing is not tinted.
    DrawImageStretched(7 - slide, cy - 131, fill + 7 - slide, cy - 110, p.gauge, 1);
    SetDrawBrightness(255, 255, 255);
  }
  // 5. The lead in tenths of a metre.
  int picture, value, mark;
  // Before the start the lead reads 0 with mark 3, except on course 13, which goes on to the
  // checks below.
  if (racePhase == RacePhaseBeforeStart && course != 13) {
    picture = p.lead, value = 0, mark = 3;
  } else if (OpponentDriver.opponentOpacity < 0.9f && checkpointCount == 2 && half == 1) {
    // A fading special rival shows a scrambled lead in the last section.
    picture = p.leadBehind, value = GetRandomUpTo(99999), mark = 2;
  } else if (lead > 0) {
    // The lead is multiplied by ten and truncated toward zero, e.g. 12.37 becomes 123 with mark 1
    // and the lead picture.
    picture = p.lead, value = static_cast<int>(lead * 10), mark = 1;
  } else if (lead < 0) {
    // A negative lead is shown as a positive number with mark 2 and the behind picture, e.g. -3.5
    // becomes 35.
    picture = p.leadBehind, value = static_cast<int>(lead * -10), mark = 2;
  } else {
    picture = p.lead, value = 0, mark = 3;
  }
  // The picture and the number sit near the right edge and slide right with hudSlide.
  DrawImageRotated(w + slide - 125, 60, 0.5, 0.0, picture, 1, 0);
  DrawGapNumber(w + slide - 225, value, mark);
}

void TimeAttackPanel(int checkpointCount, int half, int s1, int s2, int s3) {
  RaceHudStateRecord& h = RaceHud;
  const RaceHudPictures& p = h.pictures;
  const int cy = h.centreY, slide = h.hudSlide;
  // 1.
  Plates();
  // 2. Special switches the compared time.
  const int code = RaceSettings.raceKeys[RaceKeySpecial];
  // compareToggle cycles 0 -> 1 -> 0 only on a frame where the Special key's hold word is exactly
  // 1. The range check keeps a bad key code from indexing outside Input.hold.
  if (code >= 0 && code < InputCodeCount && Input.hold[code] == 1) h.compareToggle = h.compareToggle + 1 >= 2 ? 0 : h.compareToggle + 1;
  // 3, 4. The label and the compared total.
  const int label = h.compareToggle == 0 ? p.compareBest : h.compareToggle == 1 ? p.compareRecord : -1;
  DrawImageRotatedAboutPointScaledXY(140 - slide, cy - 75, 348, 180, 0.4, 0.41, 0.0, label, 1, 0);
  const TimeRecord record = CarRecord();
  // Toggle 0 compares with overallBest, the best of all ranked cars. Any other value compares with
  // this car's record.
  const SplitParts compared = SplitTime(h.compareToggle == 0 ? h.overallBest.total : record.total);
  DrawTime(70 - slide, cy - 90, compared.minutes, compared.seconds, compared.milliseconds, 0, 0);
  // 5. The split at the last section line.
  const SplitSums sums = SectionSplitSums(checkpointCount, half, s1, s2, s3, record, h.overallBest);
  // In the first section there is nothing to compare yet. A fixed row of nine DigitFonts symbols
  // is drawn right to left, 15 apart, and the stored sums and fasterFlag keep their old values.
  if (sums.blank) {
    SetDrawFilter(1);
    static constexpr int kCells[9] = {2, 2, 2, 0, 2, 2, 0, 2, 2};
    for (int i = 0; i < 9; ++i) {
      DrawImageRotated(225 - slide - 15 * i, cy - 62, 0.3, 0.0, DigitFonts.Num_Symbol[kCells[i]], 1, 0);
    }
    return;
  }
  h.currentSum = sums.current;
  h.recordSum = sums.record;
  h.bestSum = sums.best;
  // Current sum minus the compared sum. SplitTime truncates toward zero, so a negative difference
  // gives components of 0 or below, e.g. -1500 ms gives 0, -1, -500.
  SplitParts d = SplitTime(h.currentSum - (h.compareToggle == 0 ? h.bestSum : h.recordSum));
  // All three components share the difference's sign, so the sign of their sum decides between
  // slower, equal and faster.
  const int sum = d.minutes + d.seconds + d.milliseconds;
  if (sum > 0) {
    DrawTime(90 - slide, cy - 62, d.minutes, d.seconds, d.milliseconds, 1, 0);
    h.fasterFlag = 0;
  } else if (sum == 0) {
    DrawTime(90 - slide, cy - 62, d.minutes, d.seconds, d.milliseconds, 3, 0);
    h.fasterFlag = 0;
  } else {
    // Negating the components gives the magnitude to draw with mark 2, e.g. 0, 1, 500. fasterFlag
    // 1 lets TimeUpdateFlash start.
    d = SplitParts{-d.minutes, -d.seconds, -d.milliseconds};
    DrawTime(90 - slide, cy - 62, d.minutes, d.seconds, d.milliseconds, 2, 0);
    h.fasterFlag = 1;
    // While the flash runs, a second additive copy drawn at flashAlpha brightens the faster split.
    if (h.timeUpdateState > 0) {
      SetDrawBlend(BlendAdd, ClampAlpha(h.flashAlpha));
      DrawTime(90 - slide, cy - 62, d.minutes, d.seconds, d.milliseconds, 2, 0);
      SetDrawBlend(BlendNone, 255);
    }
  }
}

}  // namespace

SplitParts SplitTime(int ms) {
  RaceHud.split = SplitParts{ms / 60000, ms % 60000 / 1000, ms % 1000};
  return RaceHud.split;
}

// Sums up to the section being driven. Checkpoint 1 past halfway compares section 1 only, and
// checkpoint 2 before halfway sums sections 1 and 2. Every other combination falls through to the
// sum of all three.
SplitSums SectionSplitSums(int checkpointCount, int half, int s1, int s2, int s3, const TimeRecord& r,
                           const TimeRecord& b) {
  if ((checkpointCount == 0 || checkpointCount == 1) && half == 0) return SplitSums{true, 0, 0, 0};
  if (checkpointCount == 1 && half == 1) return SplitSums{false, s1, r.sections[0], b.sections[0]};
  if (checkpointCount == 2 && half == 0) {
    return SplitSums{false, s1 + s2, r.sections[0] + r.sections[1], b.sections[0] + b.sections[1]};
  }
  return SplitSums{false, s1 + s2 + s3, r.sections[0] + r.sections[1] + r.sections[2],
                   b.sections[0] + b.sections[1] + b.sections[2]};
}

int GapGaugeFill(int remainingGap, int maximumGap) {
  // The division is done in double, so a zero maximum gives inf, or NaN when remaining is also 0.
  // The range check turns both into 0 before the int cast.
  const double q = 197.0 / maximumGap * remainingGap;
  if (!std::isfinite(q) || q >= 2147483648.0 || q <= -2147483649.0) return 0;
  const int fill = static_cast<int>(q);
  // A negative remaining gap clamps to 0, and a gap above the maximum clamps to 197.
  return fill < 0 ? 0 : (fill > kGaugeFull ? kGaugeFull : fill);
}

void CompareTimes(int race, int compared, SplitParts* diff, int* mark) {
  const int d = race - compared;
  // A zero difference takes this branch with mark 3.
  if (d >= 0) {
    SplitParts p = SplitTime(d);
    *diff = p;
    *mark = d == 0 ? 3 : 1;
  } else {
    *diff = SplitTime(compared - race);
    *mark = 2;
  }
}

// overallBest becomes the stored record of the best-ranked car for this course and direction. If
// FindBestRankedCar returns a negative index, it becomes a value-initialised record.
void FindOverallBestTime() {
  const RaceSettingsRecord& s = RaceSettings;
  const int best = FindBestRankedCar(s.course, s.direction);
  RaceHud.overallBest = best >= 0 ? *FindTimeRecord(s.course, s.direction, best) : TimeRecord{};
}

// Draws the speed meter digits at the bottom right, then the total time at the top. Time attack
// uses a larger, further-right label and passes 1 instead of 3 as the last DrawTime argument.
void DrawTotalTimePanel(int16_t gear, int16_t transmission, float shownSpeed, int totalTime, int settingBadge) {
  const RaceHudStateRecord& h = RaceHud;
  const int slide = h.hudSlide;
  MeterDigitsDraw(h.screenWidth + slide, h.screenHeight, shownSpeed, gear, transmission, settingBadge);
  const SplitParts t = SplitTime(totalTime);
  if (RaceSettings.timeAttack) {
    DrawImageRotatedAboutPointScaledXY(155, 60 - slide, 320, 50, 0.5, 0.6, 0.0, h.pictures.totalTime, 1, 0);
    DrawTime(66, 65 - slide, t.minutes, t.seconds, t.milliseconds, 0, 1);
  } else {
    DrawImageRotatedAboutPointScaledXY(130, 60 - slide, 320, 50, 0.4, 0.5, 0.0, h.pictures.totalTime, 1, 0);
    DrawTime(66, 65 - slide, t.minutes, t.seconds, t.milliseconds, 0, 3);
  }
}

// Dispatches on timeAttack: 0 draws the opponent layout, 1 the time-attack layout, and any other
// value draws nothing.
void RaceTimePanel(int timeAttack, int racePhase, int section1, int section2, int section3, int course, int,
                   int viewMode, int checkpointCount, int halfSectionFlag, int remainingGap, int maximumGap,
                   double lead) {
  if (timeAttack == 0) {
    RacePanel(racePhase, course, viewMode, checkpointCount, halfSectionFlag, remainingGap, maximumGap, lead);
  } else if (timeAttack == 1) {
    TimeAttackPanel(checkpointCount, halfSectionFlag, section1, section2, section3);
  }
}

// A state machine in timeUpdateState drives the flash. State 1 sweeps a line out to 250 while
// fading in, and state 2 sweeps it back. States 3 to 8 blink flashAlpha up and down three times,
// and state 8 ends at 0 with alpha and width reset.
void TimeUpdateFlash(int trigger) {
  RaceHudStateRecord& h = RaceHud;
  const RaceHudPictures& p = h.pictures;
  const int cy = h.centreY;
  // 1. A checkpoint passed with a faster split starts the flash.
  if ((h.timeUpdateState == 0 || h.timeUpdateState == 1) && h.fasterFlag == 1) h.timeUpdateState = trigger;
  // 2.
  if (h.timeUpdateState == 1 || h.timeUpdateState == 2) {
    SetDrawBlend(BlendAdd, ClampAlpha(h.flashAlpha / 2));
    DrawImageRotatedAboutPointScaledXY(150, cy - 60, 175, 60, 0.8, 0.75, 0.0, p.flashLight, 1, 1);
    SetDrawBlend(BlendAdd, ClampAlpha(h.flashAlpha));
    if (h.timeUpdateState == 1) {
      // State 1 grows the line rightwards from x 20. State 2 shrinks it toward its right end at x
      // 270.
      DrawImageStretched(20, cy - 70, 20 + h.flashWidth, cy - 50, p.flashLine, 1);
    } else {
      DrawImageStretched(270 - h.flashWidth, cy - 70, 270, cy - 50, p.flashLine, 1);
    }
    SetDrawBlend(BlendNone, 255);
  }
  // 3.
  switch (h.timeUpdateState) {
    case 1:
      // Alpha rises by 100 and width by 60 per frame. From 0 the width reads 60, 120, 180, 240 and
      // then 300, and the next frame sets it to 250 and moves to state 2.
      h.flashAlpha = h.flashAlpha < 255 ? h.flashAlpha + 100 : 255;
      if (h.flashWidth < 250) {
        h.flashWidth += 60;
      } else {
        h.flashWidth = 250;
        h.timeUpdateState = 2;
      }
      break;
    case 2:
      // Alpha falls only once the width is below 150, so the line fades during the last part of
      // its return.
      if (h.flashWidth < 150) h.flashAlpha = h.flashAlpha > 0 ? h.flashAlpha - 100 : 0;
      if (h.flashWidth > 0) {
        h.flashWidth -= 60;
      } else {
        h.flashWidth = 0;
        h.timeUpdateState = 3;
      }
      break;
    case 3:
    case 5:
    case 7:
      // Steps of 20 from 0 reach 260 after 13 frames, so each half-blink takes 14 frames including
      // the clamping one.
      if (h.flashAlpha < 255) {
        h.flashAlpha += 20;
      } else {
        h.flashAlpha = 255;
        ++h.timeUpdateState;
      }
      break;
    case 4:
    case 6:
      if (h.flashAlpha > 0) {
        h.flashAlpha -= 20;
      } else {
        h.flashAlpha = 0;
        ++h.timeUpdateState;
      }
      break;
    case 8:
      if (h.flashAlpha > 0) {
        h.flashAlpha -= 20;
      } else {
        // Back in state 0, the next faster split can trigger the flash again.
        h.timeUpdateState = 0;
        h.flashAlpha = h.flashWidth = 0;
      }
      break;
    default:
      break;
  }
}

// Fills RaceHud.resultSplits from the race timers. The total and each of four sections are split
// into parts and compared both with overallBest and with this car's record.
void ComputeResultSplits() {
  RaceHudStateRecord& h = RaceHud;
  ResultSplitsRecord& r = h.resultSplits;
  const int total = RaceTimers.totalMs;
  const TimeRecord& best = h.overallBest;
  const TimeRecord record = CarRecord();
  r.total = SplitTime(total);
  CompareTimes(total, best.total, &r.bestDiff, &r.bestMark);
  CompareTimes(total, record.total, &r.recordDiff, &r.recordMark);
  for (int i = 0; i < 4; ++i) {
    const int section = RaceTimers.sectionMs[i];
    r.sections[i] = SplitTime(section);
    CompareTimes(section, best.sections[i], &r.sectionBestDiff[i], &r.sectionBestMark[i]);
    CompareTimes(section, record.sections[i], &r.sectionRecordDiff[i], &r.sectionRecordMark[i]);
  }
}
