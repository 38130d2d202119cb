// Page 1 of the result pages: the race time against an opponent, the arcade
// stage times, and the time-attack page with the sections, the record marks,
// the rank and the partner.
#include "foundation/button_guide.h"
#include "foundation/digit_fonts.h"
#include "foundation/record_book.h"
#include "foundation/target_times.h"
#include "platform/kit.h"
#include "race/opponent.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/banners.h"
#include "race_view/hud.h"
#include "race_view/race_sounds.h"
#include "race_view/result_pages.h"
#include "race_view/time_panel.h"

namespace {

// Draws page 1 of the result pages each frame and decides when it hands over to the points page.
// Races against an opponent go through DrawRunResultPage, which passes arcade races to
// DrawArcadeResultPage. Both share OpponentPageStart, which waits for the header and runs a
// 20-frame countdown, and OpponentPageEnd, which accepts Accel after it. DrawTimeAttackResultPage
// compares the splits with the overall best or this car's record as Special toggles, blinks faster
// marks and runs TimeUpdateSweep once pageSlide is 0. Every exit goes through LeavePageOne, which
// sets the points page and resets the slide, blink and button guide.
constexpr int kMarkFaster = 2;  // the time panel's difference mark of a faster race

constexpr int kLargeStyle = 2;  // DrawTime scale 0.8
constexpr int kSmallStyle = 0;  // DrawTime scale 0.3

void DrawSplit(int x, int y, const SplitParts& t, int mark, int style) {
  DrawTime(x, y, t.minutes, t.seconds, t.milliseconds, mark, style);
}

// Leaves page 1 for the points page.
void LeavePageOne(bool resetCountdown) {
  ResultPageStateRecord& r = ResultPageState;
  r.pageState = ResultPagePoints;
  r.pageSlide = 300;
  r.blinkAlpha = 0;
  r.blinkFalling = 0;
  ButtonGuideReset();
  RequestResultSound(&RaceSoundRequests.decide);
  if (resetCountdown) r.countdown = 20;
}

// Steps 1 to 3 of the pages against an opponent; false while only the
// header is drawn.
bool OpponentPageStart() {
  ResultPageStateRecord& r = ResultPageState;
  DrawResultHeader();
  TickResultBlink();
  // Until headerSlide reaches 0 only the header is drawn, and the caller returns without drawing
  // its page.
  if (r.headerSlide > 0) return false;
  // Countdown 20 marks the first drawn frame: banners are reset once and the count drops to 19,
  // then one a frame, so Accel is first accepted on the 20th drawn frame.
  if (r.countdown == 20) {
    ResetBanners();
    r.countdown = 19;
  } else if (r.countdown > 0) {
    --r.countdown;
  }
  DrawResultPageTitle();
  ButtonGuideNext(r.screenHeight - 30);
  ButtonGuideTick();
  return true;
}

void OpponentPageEnd() {
  // Any hold count above 0 is enough here, so Accel held through the countdown leaves as soon as
  // it ends.
  if (ResultPageState.countdown <= 0 && RaceKeyHold(RaceKeyAccel) > 0) LeavePageOne(true);
}

bool OpponentHasCharacter() { return OpponentDriver.genericDriver == 0; }

// The compared time of the toggle: the best of all cars (0) or this car's record (1).
int ComparedTotal(int toggle) {
  if (toggle == 0) return RaceHud.overallBest.total;
  const RaceSettingsRecord& s = RaceSettings;
  const TimeRecord* record = FindTimeRecord(s.course, s.direction, s.carId);
  // With no record for this course, direction and car the compared total is 0, which no race time
  // is below, so mark 1 is not drawn.
  return record ? record->total : 0;
}

}  // namespace

// Raises a request flag only when it is 0; a nonzero flag is left as it is, so repeated requests
// do not change it.
void RequestResultSound(int* flag) {
  if (*flag == 0) *flag = 1;
}

// Draws nine cells in place of a time, starting eight pitches right of x and stepping left so the
// last lands at x; small uses pitch 15 and scale 0.3, large pitch 24 and scale 0.5. The filter is
// on only around these draws.
void DrawTimeDashes(int x, int y, int small) {
  const int pitch = small ? 15 : 24;
  const double scale = small ? 0.3 : 0.5;
  static const int kCells[9] = {2, 2, 2, 0, 2, 2, 0, 2, 2};  // right to left: mmm:ss:mm
  SetDrawFilter(1);
  int px = x + 8 * pitch;
  for (int cell : kCells) {
    DrawImageRotated(px, y, scale, 0, DigitFonts.Num_Symbol[cell], 1);
    px -= pitch;
  }
  SetDrawFilter(0);
}

void DrawRunResultPage(int kind) {
  if (RaceSettings.arcade) {
    DrawArcadeResultPage(kind);
    return;
  }
  ResultPageStateRecord& r = ResultPageState;
  if (!OpponentPageStart()) return;
  const int w = r.screenWidth, h = r.screenHeight, s = r.pageSlide;
  // The page shifts down 50 pixels exactly when no versus comment is drawn: on a win or against a
  // generic opponent.
  const int o = kind == 1 || !OpponentHasCharacter() ? 50 : 0;
  if (kind == 1) {
    WinBanner(w, h - 40, 1);
  } else {
    LoseBanner(w, h + o - 120, 1);
  }
  DrawImageRotatedAboutPointScaledXY(w / 2, h / 2 + o - s, 320, 50, 0.5, 0.6, 0, ResultPictures.totalTime, 1, 0);
  // kind 2 has no time to show, so dashes stand in for the total.
  if (kind == 2) {
    DrawTimeDashes(w / 2 - 90, h / 2 + o - s + 5, 0);
  } else {
    DrawSplit(w / 2 - 90, h / 2 + o - s + 5, RaceHud.resultSplits.total, 0, kLargeStyle);
  }
  if (kind != 1 && OpponentHasCharacter()) DrawVsComment(h / 2 - s + 90, 0, 255, w / 2, 1.0);
  OpponentPageEnd();
}

void DrawArcadeResultPage(int kind) {
  ResultPageStateRecord& r = ResultPageState;
  if (!OpponentPageStart()) return;
  const int w = r.screenWidth, h = r.screenHeight, s = r.pageSlide;
  const int stage = RaceSettings.arcadeStage;
  if (kind == 1) {
    WinBanner(w, h - 160, 1);
  } else {
    LoseBanner(w, h - 160, 1);
  }
  DrawImageRotatedAboutPointScaledXY(w / 2 - 90, h / 2 - s - 30, 320, 50, 0.9, 1.0, 0, ResultPictures.arcadeTime, 1, 0);
  DrawImageRotatedAboutPointScaledXY(w / 2 + 190, h / 2 - s - 20, 320, 50, 0.5, 0.6, 0, ResultPictures.totalTime, 1, 0);
  int minutes, seconds, ms;
  if (kind == 2) {
    DrawTimeDashes(w / 2 + 100, h / 2 - s - 15, 0);
  } else {
    // Times are held in milliseconds and split into minutes, seconds and milliseconds for
    // DrawTime.
    SplitMilliseconds(ResultArcade.stageTimeSum, &minutes, &seconds, &ms);
    DrawTime(w / 2 + 100, h / 2 - s - 15, minutes, seconds, ms, 0, kLargeStyle);
  }
  for (int i = 0; i < 4; ++i) {
    const int y = h / 2 - s - 25 + 36 * i;
    // Rows before the current stage show their times and the rest show dashes; after a win on
    // stage 3 all four rows show times.
    if (i < stage || (stage == 3 && kind == 1)) {
      SplitMilliseconds(ResultArcade.stageTimes[i], &minutes, &seconds, &ms);
      DrawTime(w / 2 - 245, y, minutes, seconds, ms, 0, kSmallStyle);
    } else {
      DrawTimeDashes(w / 2 - 245, y, 1);
    }
  }
  if (kind != 1) {
    DrawVsComment(h / 2 - s + 90, 0, 255, w / 2 + 200, 1.0);
  } else if (stage == 3 && ResultArcade.route != 18) {
    DrawVsComment(h / 2 - s + 90, 1, 255, w / 2 + 200, 1.0);
  }
  OpponentPageEnd();
}

void DrawTimeAttackResultPage(int kind) {
  ResultPageStateRecord& r = ResultPageState;
  const RaceSettingsRecord& rs = RaceSettings;
  DrawResultHeader();
  TickResultBlink();
  const int w = r.screenWidth, h = r.screenHeight, s = r.pageSlide;
  const bool special = RaceKeyHold(RaceKeySpecial) == 1;
  int& toggle = RaceHud.compareToggle;
  // Special flips between the overall best (0) and this car's record (1) on a hold count of 1; any
  // other value is forced to 0 because toggle indexes the label pictures below.
  if (special) toggle = toggle == 0 ? 1 : 0;
  if (toggle != 0 && toggle != 1) toggle = 0;

  // 1. The partner and the comment.
  DrawImageRotated(160 - s - (TaRankState.rankPartner == 11 ? 40 : 0), h - 210, 1.0, 0, TaRankState.standPicture, 1);
  DrawPartnerComment(s + 160, h - 140);
  // 2. The course logo.
  DrawResultCourseLogo(rs.course, RouteLogoIndex(rs.course, rs.direction), w / 2, h / 2 - s - 120, 0.7, 255);
  TickResultCourseLogo();
  // 3. The rank, held while the page slides in.
  DrawTimeAttackRank(w / 2 + 180, h / 2 + 130, s != 0);
  // 4. Labels.
  const ResultPicturesRecord& p = ResultPictures;
  DrawImageRotatedAboutPointScaledXY(w / 2 - 116, h / 2 - s - 65, 320, 50, 0.5, 0.6, 0, p.totalTime, 1, 0);
  DrawImageRotatedAboutPointScaledXY(w / 2 + 116, h / 2 - s - 100, 320, 50, 0.4, 0.45, 0, p.difference[toggle], 1, 0);
  DrawImageRotatedAboutPointScaledXY(w / 2, h / 2 + s + 35, 320, 105, 0.7, 0.82, 0, p.sectionTime[toggle], 1, 0);
  const ResultSplitsRecord& t = RaceHud.resultSplits;
  if (kind == 2) {
    // 5. No time: dashes everywhere.
    DrawTimeDashes(w / 2 - 209, h / 2 - s - 60, 0);
    DrawTimeDashes(w / 2 + 50, h / 2 - s - 60, 1);
    for (int i = 0; i < 4; ++i) {
      DrawTimeDashes(w / 2 - 140, h / 2 + s - 8 + 30 * i, 1);
      DrawTimeDashes(w / 2 + 60, h / 2 + s - 8 + 30 * i, 1);
    }
  } else {
    // 6. The total and the sections against the compared times.
    const int totalMark = toggle == 0 ? t.bestMark : t.recordMark;
    const SplitParts& totalDiff = toggle == 0 ? t.bestDiff : t.recordDiff;
    // faster collects whether the total or any section beat the compared time; the blink advances
    // only then.
    bool faster = totalMark == kMarkFaster;
    if (totalMark == kMarkFaster) SetDrawBrightness(255, 255, r.fasterBlink);
    DrawSplit(w / 2 - 209, h / 2 - s - 60, t.total, 0, kLargeStyle);
    DrawSplit(w / 2 + 50, h / 2 - s - 60, totalDiff, totalMark, 1);
    for (int i = 0; i < 4; ++i) {
      const int mark = toggle == 0 ? t.sectionBestMark[i] : t.sectionRecordMark[i];
      const SplitParts& diff = toggle == 0 ? t.sectionBestDiff[i] : t.sectionRecordDiff[i];
      const int y = h / 2 + s - 8 + 30 * i;
      if (mark == kMarkFaster) {
        SetDrawBrightness(255, 255, r.fasterBlink);
        faster = true;
      }
      DrawSplit(w / 2 - 140, y, t.sections[i], 0, 1);
      DrawSplit(w / 2 + 60, y, diff, mark, kSmallStyle);
    }
    SetDrawBrightness(255, 255, 255);
    // fasterBlink drives the blue channel of the faster rows and moves 8 a frame: 248 + 8 = 256 is
    // pinned at 255 and the fall begins, and 0 turns it back up.
    if (faster) {
      if (r.fasterBlinkFalling) {
        r.fasterBlink -= 8;
        if (r.fasterBlink <= 0) {
          r.fasterBlink = 0;
          r.fasterBlinkFalling = 0;
        }
      } else {
        r.fasterBlink += 8;
        if (r.fasterBlink >= 255) {
          r.fasterBlink = 255;
          r.fasterBlinkFalling = 1;
        }
      }
    }
  }
  // 7. The light sweep once the page is in; Special replays it.
  if (s == 0) {
    // The sweep runs only once the page is fully in; Special clears the header and every row's
    // width and alpha so it plays again from state 0.
    if (special) {
      r.sweepState = r.sweepAlpha = r.sweepWidth = 0;
      for (int j = 0; j < 4; ++j) r.rowWidth[j] = r.rowAlpha[j] = 0;
    }
    TimeUpdateSweep();
  }
  // 8. New-record marks.
  if (kind != 2) {
    const int total = RaceTimers.totalMs;
    // Beating the overall best shows mark 0 and takes precedence; otherwise beating this car's
    // record shows mark 1.
    if (total < RaceHud.overallBest.total) {
      DrawImageRotated(w / 2 + s - 180, h / 2 - 90, 0.4, 0, p.newRecord[0], 1);
    } else if (total < ComparedTotal(1)) {
      DrawImageRotated(w / 2 + s - 180, h / 2 - 90, 0.4, 0, p.newRecord[1], 1);
    }
  }
  // 9. Title and button guide.
  DrawResultPageTitle();
  ButtonGuideNextSwitch(h - 30);
  ButtonGuideTick();
  // 10. Accel held once the page is in.
  if (s <= 0 && RaceKeyHold(RaceKeyAccel) > 0) LeavePageOne(false);
}

// Draws from the current state, then advances it, once per frame. sweepState 0 and 1 grow and
// shrink the header line, 2 to 9 do the same for the four section rows in turn, and 10 or above
// only redraws the lights at their last alpha.
void TimeUpdateSweep() {
  ResultPageStateRecord& r = ResultPageState;
  const ResultPicturesRecord& p = ResultPictures;
  const int w = r.screenWidth, h = r.screenHeight;
  SetDrawBlend(BlendAdd, r.sweepAlpha / 2);
  DrawImageRotatedAboutPointScaledXY(w / 2 + 116, h / 2 - 100, 320, 50, 0.4, 0.45, 0, p.timeUpdateLight, 1, 0);
  SetDrawBlend(BlendAdd, r.sweepAlpha);
  DrawImageRotatedAboutPointScaledXY(w / 2 + 116, h / 2 - 100, 320, 50, 0.4, 0.45, 0, p.timeUpdateLight, 1, 0);
  if (r.sweepState == 0) {
    DrawImageStretched(w / 2 - 10, h / 2 - 80, w / 2 - 10 + r.sweepWidth, h / 2 - 40, p.timeUpdateLine2, 1);
  } else if (r.sweepState == 1) {
    DrawImageStretched(w / 2 + 240 - r.sweepWidth, h / 2 - 80, w / 2 + 240, h / 2 - 40, p.timeUpdateLine2, 1);
  }
  for (int j = 0; j < 4; ++j) {
    const int y = h / 2 + 30 * j;
    SetDrawBlend(BlendAdd, r.rowAlpha[j] / 2);
    DrawImageRotated(w / 2 + 94, y - 7, 0.71, 0, p.timeUpdateLight2, 1);
    SetDrawBlend(BlendAdd, r.rowAlpha[j]);
    DrawImageRotated(w / 2 + 94, y - 7, 0.71, 0, p.timeUpdateLight2, 1);
    if (r.sweepState == 2 * j + 2) {
      DrawImageStretched(w / 2 - 15, y - 20, w / 2 - 15 + r.rowWidth[j], y + 6, p.timeUpdateLine2, 1);
    } else if (r.sweepState == 2 * j + 3) {
      DrawImageStretched(w / 2 + 200 - r.rowWidth[j], y - 20, w / 2 + 200, y + 6, p.timeUpdateLine2, 1);
    }
  }
  SetDrawBlend(BlendNone, 255);

  if (r.sweepState == 0) {
    r.sweepAlpha = r.sweepAlpha < 255 ? r.sweepAlpha + 100 : 255;
    // Growing by 60 from 0 the line reads 60, 120, 180, 240, 300; at 300 it is no longer under
    // 250, so it turns to shrinking, steps back down to 0 and moves to state 2.
    if (r.sweepWidth < 250) {
      r.sweepWidth += 60;
    } else {
      r.sweepState = 1;
    }
  } else if (r.sweepState == 1) {
    if (r.sweepWidth < 150) r.sweepAlpha = r.sweepAlpha > 0 ? r.sweepAlpha - 100 : 0;
    if (r.sweepWidth > 0) {
      r.sweepWidth -= 60;
    } else {
      r.sweepWidth = 0;
      r.sweepState = 2;
    }
  } else if (r.sweepState >= 2 && r.sweepState < 10) {
    // Row j is handled by states 2j+2 (growing) and 2j+3 (shrinking): state 4 grows row 1, state 5
    // shrinks it, matching the draw above.
    const int j = (r.sweepState - 2) / 2;
    if (r.sweepState % 2 == 0) {
      r.rowAlpha[j] = r.rowAlpha[j] < 255 ? r.rowAlpha[j] + 100 : 255;
      r.rowWidth[j] += 60;
      // A row grows 60, 120, 180, 240 and is pinned at 215 on the fourth step.
      if (r.rowWidth[j] > 214) {
        r.rowWidth[j] = 215;
        ++r.sweepState;
      }
    } else {
      // The alpha fades only once the width is under 150, so the light dims as the line finishes
      // shrinking.
      if (r.rowWidth[j] < 150) r.rowAlpha[j] = r.rowAlpha[j] > 0 ? r.rowAlpha[j] - 100 : 0;
      if (r.rowWidth[j] > 0) {
        r.rowWidth[j] -= 60;
      } else {
        r.rowWidth[j] = 0;
        ++r.sweepState;
      }
    }
  }
}
