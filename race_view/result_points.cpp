// The points page (the DriPoints a race earns, counted over) and the record
// page (the play-record gauges and the mileage), and the record page's
// write-back into the Profile and the race's driPointsAfter and
// rankGaugeAfter, which the race session driver runs when the page asks.
#include "foundation/button_guide.h"
#include "foundation/digit_fonts.h"
#include "foundation/input_pacing.h"
#include "foundation/mileage_widget.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "foundation/record_gauges.h"
#include "platform/kit.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_settings.h"
#include "race_view/race_sounds.h"
#include "race_view/result_pages.h"

namespace {

// Runs the points page and the record page of the result pages, one call per frame, with all
// progress kept in ResultPageState, RaceSettings, KiokuGauges and RunLengthState. RunPointsPage
// works out the award on its first frame and pauses. It then counts the total over into
// shownDriPoints and moves on to the pass or record page on a fresh Accel press. RunRecordPage
// picks the record amount on its first call, then feeds it into the gauges and drains the mileage,
// and on Accel sets recordsDue and the menu page. StoreResultRecords copies the gauges, the car's
// mileage and the shown points back from the state the record page leaves.
constexpr int kKiokuCountMax = 99999;
constexpr int kKiokuFillMax = 99;
constexpr int kProfileModes = 6;    // kiokuModeFill / kiokuModeCount entries
constexpr int kProfileCourses = 20; // kiokuCourseFill / kiokuCourseCount entries
static_assert(sizeof(ProfileRecord::kiokuModeFill) == kProfileModes * sizeof(int) &&
              sizeof(ProfileRecord::kiokuModeCount) == kProfileModes * sizeof(int));
static_assert(sizeof(ProfileRecord::kiokuCourseFill) == kProfileCourses * sizeof(int) &&
              sizeof(ProfileRecord::kiokuCourseCount) == kProfileCourses * sizeof(int));

// Takes a long long so that sums and products such as the point totals can be bounded before they
// are narrowed to int; e.g. Clamp(150, 0, 99) gives 99 and Clamp(-3, 0, 99) gives 0.
int Clamp(long long v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : static_cast<int>(v); }

void ClearBlink() {
  ResultPageState.blinkAlpha = 0;
  ResultPageState.blinkFalling = 0;
}

// The gauges a race fills: the overall one always, the mode one for a mode
// the Profile keeps (not a story race), the course one for a real course.
bool GaugeActive(int gauge) {
  // Each of gauge 1 and gauge 2 is live only while its index falls inside the Profile arrays, so
  // StoreResultRecords can use this test as its bounds check; gauge 0, and any other number, gives
  // true.
  if (gauge == 1) return ResultPageState.modeIndex >= 0 && ResultPageState.modeIndex < kProfileModes;
  if (gauge == 2) return RaceSettings.course >= 0 && RaceSettings.course < kProfileCourses;
  return true;
}

// One point of the record amount into every filled gauge.
void FillStep() {
  // One point leaves recordAmount per call whatever the number of live gauges, so each live fill
  // rises by exactly the amount spent.
  --ResultPageState.recordAmount;
  for (int g = 0; g < 3; ++g)
    if (GaugeActive(g)) ++KiokuGauges[g].fill;
}

// Gates the doubled fill step: a fill at 98 gets one step to 99 and then this test fails, and a
// fill at 99 reaches 100 on the first step, so no fill passes 100 before CheckLevelUps looks.
bool AllFillsBelow99() {
  for (int g = 0; g < 3; ++g)
    if (GaugeActive(g) && KiokuGauges[g].fill >= kKiokuFillMax) return false;
  return true;
}

// A gauge at fill 100 levels up (count + 1, fill 0, its flash); a gauge whose
// count is at the cap keeps fill 99.
void CheckLevelUps() {
  // Runs after each fill step, so a gauge that just reached 100 levels up in the same frame. At
  // the count cap of 99999 the fill is set back to 99 each time it reaches 100, so the gauge stays
  // full without another level-up.
  for (int g = 0; g < 3; ++g) {
    KiokuGauge& k = KiokuGauges[g];
    if (!GaugeActive(g) || k.fill < 100) continue;
    if (k.count < kKiokuCountMax) {
      ++k.count;
      k.fill = 0;
      k.flashState = 1;
      // The level is derived from the new count and is not written back by StoreResultRecords.
      k.level = KiokuLevelOf(k.count);
      RequestResultSound(&RaceSoundRequests.recordFull);
    } else {
      k.fill = kKiokuFillMax;
    }
  }
}

// Moves the race's run length into the car's total one unit a frame, or two with Accel held while
// more than one unit is left, bringing maintenanceDistance down alongside. totalLength stops at
// MileageMax but nowLength still drains, so the page finishes. Once nowLength is 0 it bumps
// sweepState and sets progress to 2, which stops RunRecordPage calling it and lets the page be
// left.
void MileageStep() {
  RunLengthStateRecord& m = RunLengthState;
  if (m.nowLength > 0) {
    if (m.totalLength < MileageMax) ++m.totalLength;
    --m.nowLength;
    if (m.maintenanceDistance > 0) --m.maintenanceDistance;
    if (RaceKeyHold(RaceKeyAccel) >= 1 && m.nowLength > 1) {
      if (m.totalLength < MileageMax) ++m.totalLength;
      --m.nowLength;
      if (m.maintenanceDistance > 1) --m.maintenanceDistance;
    }
    // The charge sound is asked for only on every seventh frame of the count.
    if (FramePacer.frameIndex % 7 == 0) RequestResultSound(&RaceSoundRequests.pointCharge);
  }
  if (m.nowLength <= 0) {
    ++m.sweepState;
    m.progress = 2;
  }
}

}  // namespace

// Writes the record page's outcome back: the gauges clamped to fill 0..99 and count 0..99999; the
// car's maintenance and mileage only when carId is a valid garage slot; and the shown points and
// rank gauge into RaceSettings, from which ResultInit seeds the next result's counters. Mode and
// course entries are written only for live gauges, keeping the indexes inside the Profile arrays.
void StoreResultRecords() {
  ResultPageStateRecord& r = ResultPageState;
  RaceSettingsRecord& s = RaceSettings;
  const KiokuGauge* k = KiokuGauges;
  Profile.kiokuTotal.fill = Clamp(k[0].fill, 0, kKiokuFillMax);
  Profile.kiokuTotal.count = Clamp(k[0].count, 0, kKiokuCountMax);
  if (GaugeActive(1)) {
    Profile.kiokuModeFill[r.modeIndex] = Clamp(k[1].fill, 0, kKiokuFillMax);
    Profile.kiokuModeCount[r.modeIndex] = Clamp(k[1].count, 0, kKiokuCountMax);
  }
  if (GaugeActive(2)) {
    Profile.kiokuCourseFill[s.course] = Clamp(k[2].fill, 0, kKiokuFillMax);
    Profile.kiokuCourseCount[s.course] = Clamp(k[2].count, 0, kKiokuCountMax);
  }
  if (s.carId >= 0 && s.carId < GarageCarCount) {
    GarageCar& car = Profile.garage[s.carId];
    const RunLengthStateRecord& m = RunLengthState;
    car.maintenanceDistance = m.maintenanceDistance;
    car.maintenanceLevel = Clamp(m.maintenanceLevel, 0, MaintenanceLevelMax);
    car.totalDistance = Clamp(m.totalLength, 0, MileageMax);
  }
  s.driPointsAfter = Clamp(r.shownDriPoints, 0, ShownDriPointsMax);
  s.rankGaugeAfter = r.shownRankGauge;
}

namespace {

// Left panels sit at x minus pageSlide and right panels at x plus it, so as pageSlide falls to 0
// both halves close in; at 300 each starts 300 pixels out.
void DrawPointsPage(int kind) {
  ResultPageStateRecord& r = ResultPageState;
  const ResultPicturesRecord& p = ResultPictures;
  const int w = r.screenWidth, h = r.screenHeight, s = r.pageSlide;
  (void)kind;
  DrawResultPageTitle();
  // Base and win points above and below the normal-point label's text, the
  // special points' rows (the car's value, the multiplier, the points) under
  // the special-point label's text, each right-aligned in its panel.
  const int nx = w / 2 - s - 250, ny = h / 2 - 50;
  DrawImageRotatedAboutPoint(nx, ny, 320, 150, 0.5, 0, p.normalPoint, 1);
  DrawNumber(nx + 150 - 5 * 24, ny - 45, r.basePoints, 5, 1, 0);
  DrawNumber(nx + 150 - 5 * 24, ny + 45, r.winPoints, 5, 1, 0);
  const int sx = w / 2 - s - 300, sy = h / 2 + 50;
  DrawImageRotatedAboutPoint(sx, sy, 320, 150, 0.5, 0, p.specialPoint, 1);
  for (int i = 0; i < 3; ++i) {
    const int y = sy + 20 + 22 * i;
    DrawNumber(sx - 20 - 5 * 15, y, r.specialRaw[i], 5, 0, 0);
    // The multiplier is shown times 100 and rounded: 1.25 gives 125, 1.004 gives 100.
    DrawSmallNumber(sx + 60 - 159, y, static_cast<int>(r.pointMultiplier * 100 + 0.5));
    DrawNumber(sx + 150 - 5 * 15, y, r.specialPoints[i], 5, 0, 0);
  }
  // Total, penalty mark, DriPoints.
  DrawImageRotatedAboutPoint(w / 2 + s + 230, h / 2 - 50, 375, 115, 0.6, 0, p.totalPoint, 1);
  DrawNumber(w / 2 + s + 120, h / 2 - 50, r.totalPoints, 10, 1, 0);
  if (r.penaltyShown) DrawImageRotated(w / 2 + s + 310, h / 2 - 53, 0.6, 0, p.penalty, 1);
  DrawImageRotatedAboutPoint(w / 2 + s + 250, h / 2 + 100, 220, 75, 0.9, 0, p.driPoints, 1);
  DrawNumber(w / 2 + s + 120, h / 2 + 100, Clamp(r.shownDriPoints, 0, ShownDriPointsMax), 10, 1, 0);
  // The DriPoints label and number are drawn again additively at driPointsGlow, which
  // DriPointsLightSweep pulses after the count; at glow 0 this second pass adds nothing.
  SetDrawBlend(BlendAdd, r.driPointsGlow);
  DrawImageRotatedAboutPoint(w / 2 + s + 250, h / 2 + 100, 220, 75, 0.9, 0, p.driPoints, 1);
  DrawNumber(w / 2 + s + 120, h / 2 + 100, Clamp(r.shownDriPoints, 0, ShownDriPointsMax), 10, 1, 0);
  SetDrawBlend(BlendNone, 255);
  if (r.pointMultiplier > 1) MaintBonusDraw(w / 2 - s - 200, h / 2 - 17);
  ButtonGuideNext(h - 30);
  ButtonGuideTick();
}

}  // namespace

// Award and amount tables take level 0 to 8 or grade 0 to 4; anything outside gives 0, except
// RecordAmountByGrade, which gives 50. E.g. LevelAward(3) is 150 and RecordAmountByLevel(3) is 50.
int LevelAward(int level) {
  static const int kAward[9] = {0, 20, 100, 150, 300, 400, 600, 850, 1000};
  return level >= 0 && level <= 8 ? kAward[level] : 0;
}

int GradeAward(int grade) {
  static const int kAward[5] = {600, 500, 400, 200, 100};
  return grade >= 0 && grade <= 4 ? kAward[grade] : 0;
}

int RecordAmountByLevel(int level) {
  static const int kAmount[9] = {5, 40, 70, 50, 100, 50, 120, 135, 50};
  return level >= 0 && level <= 8 ? kAmount[level] : 0;
}

int RecordAmountByGrade(int grade) {
  static const int kAmount[5] = {135, 120, 95, 80, 60};
  return grade >= 0 && grade <= 4 ? kAmount[grade] : 50;
}

void RunPointsPage(int kind, int result) {
  ResultPageStateRecord& r = ResultPageState;
  const RaceSettingsRecord& s = RaceSettings;
  DrawResultHeader();
  TickResultBlink();
  bool afterPause = false;
  if (r.countdown > 0) {
    // The award, once, in the frame the page begins.
    r.basePoints = 0;
    r.winPoints = 0;
    if (result >= 1) {
      // Arcade base points grow with the stage: stage 2 gives 850 * 3 = 2550.
      r.basePoints = s.arcade ? 850 * (ResultArcade.stage + 1) : 750;
      const bool beforeLastSection = PlayerCar.goalPasses <= 1 || PlayerCar.halfwayPassed == 0;
      if (kind == 0 && PlayerCar.capturedByRival >= 1 && beforeLastSection) r.basePoints = 0;
    }
    if (result == 1) r.winPoints = 500;
    if (kind == 0 && result == 1) {
      const int award = LevelAward(OpponentDriver.level);
      if (!s.arcade) {
        r.winPoints += award;
      } else {
        const int n = ResultArcade.stagesBooked;
        // In arcade the level award scales with the booked stages n and adds n*n*50: level 2 with
        // n = 3 gives 100*3 + 450 = 750, plus the 500 for the win, so winPoints is 1250.
        r.winPoints += award * n + n * n * 50;
      }
    }
    // For kind 1 the grade award replaces winPoints, including the 500 set above for result 1.
    if (kind == 1) r.winPoints = GradeAward(r.grade);
    r.specialRaw[0] = PlayerCar.boostMeter;
    r.specialRaw[1] = PlayerCar.topShownSpeed;
    r.specialRaw[2] = PlayerCar.shiftScoreShown < 0 ? 0 : PlayerCar.shiftScoreShown;
    long long total = static_cast<long long>(r.basePoints) + r.winPoints;
    for (int i = 0; i < 3; ++i) {
      // Each special row is its raw value times pointMultiplier, truncated and clamped: raw 120 at
      // 1.5 gives 180. The sum is built in long long so it cannot overflow before the final clamp.
      r.specialPoints[i] = Clamp(static_cast<long long>(r.specialRaw[i] * r.pointMultiplier), 0, ShownDriPointsMax);
      total += r.specialPoints[i];
    }
    r.totalPoints = Clamp(total, 0, ShownDriPointsMax);
    r.penaltyShown = 0;
    // Arcade kind 0 against a level 0 opponent caps the total at 100 and shows the penalty mark
    // even when the total was already lower.
    if (s.arcade && kind == 0 && OpponentDriver.level == 0) {
      if (r.totalPoints > 100) r.totalPoints = 100;
      r.penaltyShown = 1;
    }
    // Counting up from -59 gives a 59-frame pause; countdown then stays at 0, so the award is
    // computed only once.
    r.countdown = -59;
  } else if (r.countdown < 0) {
    ++r.countdown;  // the pause
  } else {
    afterPause = true;
    if (r.totalPoints > 0) {
      // The total moves into shownDriPoints 19 a frame, 38 with Accel held. With 30 left the first
      // frame leaves 11 and the second goes to -8, so shownDriPoints gains 19 + 19 - 8 = 30 and
      // the total stops at 0.
      const int step = RaceKeyHold(RaceKeyAccel) >= 1 ? 38 : 19;
      r.totalPoints -= step;
      r.shownDriPoints += step;
      if (r.totalPoints < 0) {
        r.shownDriPoints += r.totalPoints;  // the overshoot is taken back
        r.totalPoints = 0;
      }
      if (FramePacer.frameIndex % 7 == 0) RequestResultSound(&RaceSoundRequests.pointCharge);
    }
    // Leaving needs the total at 0 and a hold count of exactly 1, so a longer Accel hold from the
    // fast count does not pass the page.
    if (r.totalPoints == 0 && RaceKeyHold(RaceKeyAccel) == 1) {
      // Only kind 0 outside playback and story chapters goes to the pass page; every other case
      // goes straight to the record page, which starts from countdown 60.
      r.pageState = kind == 0 && s.playback == 0 && s.storyChapter == 0 ? ResultPagePass : ResultPageRecord;
      r.countdown = 60;
      r.pageSlide = 300;
      ClearBlink();
      ButtonGuideReset();
      RequestResultSound(&RaceSoundRequests.decide);
    }
  }
  if (r.shownDriPoints > ShownDriPointsMax) r.shownDriPoints = ShownDriPointsMax;
  if (r.shownDriPoints < 0) r.shownDriPoints = 0;
  DrawPointsPage(kind);
  // The light sweep runs only after the pause and is driven by the points still to count.
  if (afterPause) DriPointsLightSweep(r.totalPoints);
}

// Enters the record page with the same slide and blink reset as a normal exit, but without the
// sound, the button-guide reset or a new countdown.
void SkipToRecordPage() {
  ResultPageState.pageState = ResultPageRecord;
  ResultPageState.pageSlide = 300;
  ClearBlink();
}

// Draws first, then steps, so each frame shows the state the call before left. While points
// remain, states 0 and 1 swing a line across the panel and back; once none remain, state 2 fades
// and grows the light to scale 2, then states 3 and 4 pulse driPointsGlow for as long as the page
// stays.
void DriPointsLightSweep(int pointsLeft) {
  ResultPageStateRecord& r = ResultPageState;
  const int w = r.screenWidth, h = r.screenHeight;
  const bool sweeping = r.lightState == 0 || r.lightState == 1;
  SetDrawBrightness(0, 0, 255);
  SetDrawBlend(BlendAdd, sweeping ? r.lightAlpha / 2 : r.lightAlpha);
  DrawImageRotatedAboutPoint(w / 2 + 250, h / 2 + 100, 220, 75, r.lightScale, 0, ResultPictures.driPointsLight, 1);
  if (sweeping) {
    SetDrawBlend(BlendAdd, r.lightAlpha);
    if (r.lightState == 0) {
      DrawImageStretched(w / 2 + 50, h / 2 + 80, w / 2 + 50 + r.lightWidth, h / 2 + 120, ResultPictures.timeUpdateLine, 1);
    } else {
      DrawImageStretched(w / 2 + 470 - r.lightWidth, h / 2 + 80, w / 2 + 470, h / 2 + 120,
                         ResultPictures.timeUpdateLine, 1);
    }
  }
  SetDrawBlend(BlendNone, 255);
  SetDrawBrightness(255, 255, 255);

  if (pointsLeft >= 1) {
    if (r.lightState == 0) {
      r.lightAlpha = r.lightAlpha < 255 ? r.lightAlpha + 100 : 255;
      // Widening by 120 a frame, the line goes 120, 240, 360, 480 and is pinned at 420 on the
      // fourth frame, when it turns back.
      r.lightWidth += 120;
      if (r.lightWidth > 419) {
        r.lightWidth = 420;
        r.lightState = 1;
      }
    } else if (r.lightState == 1) {
      if (r.lightWidth < 150) r.lightAlpha = r.lightAlpha > 0 ? r.lightAlpha - 100 : 0;
      if (r.lightWidth > 0) {
        r.lightWidth -= 120;
      } else {
        r.lightWidth = 0;
        r.lightState = 0;
      }
    }
    return;
  }
  // State 0 or 1 jumps to full alpha and state 2 in the frame the count reaches 0, mid-sweep or
  // not.
  switch (r.lightState) {
    case 0:
    case 1:
      r.lightAlpha = 255;
      r.lightWidth = 0;
      r.lightState = 2;
      break;
    case 2:
      r.lightAlpha = r.lightAlpha > 0 ? r.lightAlpha - 10 : 0;
      if (r.lightScale < 2) {
        r.lightScale += 0.05;
      } else {
        r.lightScale = 2;
        r.lightState = 3;
      }
      break;
    case 3:
      if (r.driPointsGlow < 255) {
        r.driPointsGlow += 10;
      } else {
        r.driPointsGlow = 255;
        r.lightState = 4;
      }
      break;
    case 4:
      if (r.driPointsGlow > 0) {
        r.driPointsGlow -= 10;
      } else {
        r.driPointsGlow = 0;
        r.lightState = 3;
      }
      break;
    default:
      break;
  }
}

// The first call only picks the amount, brings the gauges into range, sets up the mileage and
// returns undrawn; later calls run the countdown, the fills and the mileage, then draw. kind picks
// the amount: 0 a flat 50, 1 by opponent level, 2 by grade.
void RunRecordPage(int kind) {
  ResultPageStateRecord& r = ResultPageState;
  const RaceSettingsRecord& s = RaceSettings;
  if (r.recordStep == 0) {
    // First call: the amount; nothing is drawn in this frame.
    int amount = 0;
    if (kind == 0) amount = 50;
    if (kind == 1) {
      amount = RecordAmountByLevel(OpponentDriver.level);
      // Arcade multiplies by the booked stages plus one: level 4 gives 100, and with 2 stages
      // booked 300.
      if (s.arcade) amount *= ResultArcade.stagesBooked + 1;
    }
    if (kind == 2) amount = RecordAmountByGrade(r.grade);
    r.recordAmount = amount < 0 ? 0 : amount;
    r.recordAmountStart = r.recordAmount;
    r.recordStep = 1;
    // The profile's play record as loaded may hold anything: bring it into range.
    for (KiokuGauge& k : KiokuGauges) {
      k.fill = Clamp(k.fill, 0, kKiokuFillMax);
      k.count = Clamp(k.count, 0, kKiokuCountMax);
    }
    RunLengthSource(s.carId, PlayerCar.mileage);
    return;
  }
  DrawResultHeader();
  TickResultBlink();
  if (r.countdown > 0) --r.countdown;
  if (r.countdown <= 0) {
    if (r.recordStep == 1) {
      if (r.recordAmount > 0) {
        // The charge sound is asked for only on the first fill frame, when nothing has been spent
        // yet.
        if (r.recordAmount == r.recordAmountStart) RequestResultSound(&RaceSoundRequests.recordCharge);
        FillStep();
        if (RaceKeyHold(RaceKeyAccel) >= 1 && AllFillsBelow99() && r.recordAmount > 1) FillStep();
      }
      // recordStep 2 stops the fills; CheckLevelUps still runs this frame so a last fill to 100
      // levels up.
      if (r.recordAmount <= 0) r.recordStep = 2;
      CheckLevelUps();
    }
    if (RunLengthState.progress == 1) MileageStep();
  }
  // Drawing.
  const int w = r.screenWidth, h = r.screenHeight, sl = r.pageSlide;
  DrawResultPageTitle();
  KiokuTotalGaugeDraw(w / 2 + 200, h / 2 - 80, sl);
  KiokuGaugeDraw(w / 2 + 200, h / 2 + 10, sl, 1);
  KiokuGaugeDraw(w / 2 + 200, h / 2 + 70, sl, 2);
  RunLengthDraw(w / 2 - 200, h / 2 - 50, sl);
  ButtonGuideNext(h - 30);
  ButtonGuideTick();
  CouponCounterDraw(w);
  const int popupY[CouponPopupCount] = {h / 2 - 80, h / 2 + 65, h / 2 + 125};
  for (int i = 0; i < CouponPopupCount; ++i)
    if (CouponState.popups[i].active >= 1) CouponGetPopupDraw(w / 2 + 330, popupY[i], i);
  // The page can be left only when both the fills and the mileage are done, on a hold count of
  // exactly 1.
  if (r.recordStep == 2 && RunLengthState.progress == 2 && RaceKeyHold(RaceKeyAccel) == 1) {
    r.recordsDue = 1;  // the race session driver books them after drawing
    r.pageState = ResultPageMenu;
    r.countdown = 10;
    RequestResultSound(&RaceSoundRequests.decide);
    r.pageSlide = 300;
    ClearBlink();
    ButtonGuideReset();
    if (!s.timeAttack && OpponentDriver.genericDriver == 0) {
      LoadSkillCutIn(&ResultSkillCutIn, OpponentDriver.characterId, OpponentDriver.variant);
    }
  }
}
