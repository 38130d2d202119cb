/*
 * Shows the time ranking of one course and direction, kept in the shared Ranking record.
 * RankingInit loads the pictures and fonts behind a loading frame and builds the table for course
 * 0, direction 0. Each RankingFrame draws the course thumbnail, the best run and the other rows,
 * then reads input. The selector decides whether Up and Down change the course or the direction,
 * and every change rebuilds the table from the record book. Accel or Brake runs RankingEnd and
 * makes the frame return ScreenBack.
 */
#include "garage/ranking.h"

#include <cstdio>

#include "foundation/car_texts.h"
#include "foundation/course_logos.h"
#include "foundation/course_names.h"
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "garage/garage.h"
#include "platform/kit.h"

RankingState Ranking;

namespace {

// The time and car id a row keeps when no unlisted ranking car is left to fill it.
constexpr int kNoTime = 99999999;
// The largest time shown, 99:59.999.
constexpr int kLongestTime = 99 * 60000 + 59 * 1000 + 999;

static_assert(RankingThumbnails == CourseNameCount, "one day thumbnail per course");

// The car's record of the entry; the book's default when the index is out of range.
void RecordOf(int carId, int course, int direction, int* time, DateRecord* date) {
  const TimeRecord* r = FindTimeRecord(course, direction, carId);
  const int e = RecordEntryIndex(course, direction);
  if (r && e >= 0) {
    *time = r->total;
    *date = RecordBook.cars[carId].dates[e];
  } else {
    *time = DefaultTimeRecord(carId, direction).total;
    *date = DefaultDateRecord();
  }
}

void DrawRankingTime(int x, int y, int ms, int style) {
  const RankingTime t = SplitRankingTime(ms);
  DrawTime(x, y, t.minutes, t.seconds, t.milliseconds, 0, style);
}

// The car's display name (the car id alone).
const char* CarName(int carId) {
  FormatCarText(carId, 0, 0, 0, 0, 0, 0);
  return carNameText;
}

// A result of -1 makes RankingFrame return ScreenBack in the same frame, after everything has been
// released.
void Leave(int sound) {
  Ranking.result = -1;
  RankingEnd();
  RequestMenuSound(sound);
}

}  // namespace

bool IsRankingCar(int carId) { return IsRankedCar(carId); }

// Progress 0 gives last course 9 and 4 gives 13; any value outside 0..4 gives 9.
int RankingLastCourse(int progress) { return progress >= 0 && progress <= 4 ? 9 + progress : 9; }

RankingTime SplitRankingTime(int ms) {
  if (ms < 0) ms = 0;
  if (ms > kLongestTime) ms = kLongestTime;
  // Example: 83456 ms splits into 1 minute, 23 seconds and 456 ms.
  return RankingTime{ms / 60000, ms % 60000 / 1000, ms % 1000};
}

// A selection sort. Row 0 starts from car 0's record and takes any ranking car that is strictly
// faster, so on a tie the earlier id keeps it. Each later row takes the fastest car not already in
// a row above, and because of <= a tie goes to the later id.
void BuildRanking() {
  RankingState& r = Ranking;
  RankingEntry* t = r.table;
  RankingEntry& best = t[0];
  best.carId = 0;
  RecordOf(0, r.course, r.direction, &best.time, &best.date);
  for (int id = 0; id <= RankingLastCarId; ++id) {
    if (!IsRankingCar(id)) continue;
    int time = 0;
    DateRecord date{};
    RecordOf(id, r.course, r.direction, &time, &date);
    if (time < best.time) best = RankingEntry{time, id, date};
  }
  for (int i = 1; i < RankingRows; ++i) {
    t[i] = RankingEntry{kNoTime, kNoTime, DateRecord{}};
    for (int id = 0; id <= RankingLastCarId; ++id) {
      if (!IsRankingCar(id)) continue;
      bool listed = false;
      for (int k = 0; k < i; ++k) listed = listed || t[k].carId == id;
      if (listed) continue;
      int time = 0;
      DateRecord date{};
      RecordOf(id, r.course, r.direction, &time, &date);
      if (time <= t[i].time) t[i] = RankingEntry{time, id, date};
    }
  }
}

void RankingInit() {
  RankingState& r = Ranking;
  r.width = Profile.screenWidth;
  r.height = Profile.screenHeight;
  r.result = 0;
  r.selector = 0;
  r.lastCourse = RankingLastCourse(Profile.progress);
  r.course = 0;
  r.direction = 0;
  ResetBarMenuAnim(r.anim);

  CreateGarageFont(&r.font16, 16);
  CreateGarageFont(&r.font25, 25);
  // The fonts are made before the loading frame because it draws with font16.
  DrawGarageNowLoading(r.width, r.height, r.font16);
  TipLineFont = r.font16;
  // The pictures decode in the background behind "Now Loading..." (below).
  SetAsyncLoading(1);
  LoadModeLogo("GameData\\Graph\\Race\\ModeLogo\\SelectName\\ITEMSELECT.png",
               "GameData\\Graph\\Race\\ModeLogo\\SelectName\\ITEMSELECT_Effect.png", 0);
  for (int i = 0; i < RankingThumbnails; ++i) {
    // Each slot is released before LoadPackImage is given its address.
    ReleaseImageSlot(&r.thumbnails[i]);
    char path[96];
    std::snprintf(path, sizeof path, "GameData\\Graph\\Load\\Thum\\DAY\\DAY_%s01.png", CourseName(i));
    r.thumbnails[i] = LoadPackImage(path, &r.thumbnails[i]);
  }
  ReleaseImageSlot(&r.frame);
  r.frame = LoadPackImage("GameData\\Graph\\Menu\\Garage\\TARanking\\Ranking.png", &r.frame);
  ReleaseImageSlot(&r.arrow);
  r.arrow = LoadPackImage("GameData\\Graph\\Menu\\typebox2.png", &r.arrow);
  ReleaseImageSlot(&r.upDownArrow);
  r.upDownArrow = LoadPackImage("GameData\\Graph\\Menu\\typebox2-2.png", &r.upDownArrow);
  ReleaseCourseLogos();
  LoadCourseLogos();
  SetAsyncLoading(0);
  ResetCourseLogo(0);
  // The table is ready before the first frame.
  BuildRanking();
  HoldNowLoading(r.width / 2 - 70, r.height / 2 - 10, r.font16);
}

ScreenOutcome RankingFrame() {
  RankingState& r = Ranking;
  BarMenuAnim& a = r.anim;
  const int w = r.width;
  const int h = r.height;
  const int white = MakeScreenColor(255, 255, 255);

  // A course outside the thumbnail range draws picture -1.
  const int thumbnail = r.course >= 0 && r.course < RankingThumbnails ? r.thumbnails[r.course] : -1;
  DrawImageRotated(w / 2, h / 2, 1.0, 0.0, thumbnail, 0, 0);
  DrawImageRotated(w / 2, h / 2 + a.slide, 1.0, 0.0, r.frame, 1, 0);

  // Example: direction 1 on route kind 1 picks logo 3.
  const int routeLogo = r.direction + 2 * GetRouteKind(r.course);
  DrawCourseLogo(2, r.course < 14 ? r.course : -1, routeLogo, static_cast<int>(w * 1.4 * 0.5),
                 static_cast<int>((h * 0.6 + a.slide) * 0.5 - 100), 1.0);
  TickCourseLogo(2);

  if (a.slide < 0) a.slide += 50;
  TickBarMenuAnim(a);
  const int s = a.slide;

  const RankingEntry& best = r.table[0];
  DrawRankingTime(w / 2 - 10, h / 2 + s - 110, best.time, 1);
  DrawTextFormattedWithFont(w / 2 - 355, h / 2 + s - 125, white, r.font25, "%s", CarName(best.carId));
  DrawTextFormattedWithFont(w / 2 + 250, h / 2 + s - 135, white, r.font25, "%d/%02d/%02d", best.date.year,
                            best.date.month, best.date.day);
  DrawTextFormattedWithFont(w / 2 + 355, h / 2 + s - 110, white, r.font25, "%02d:%02d", best.date.hour,
                            best.date.minute);
  for (int row = 0; row < RankingRows - 1; ++row) {
    const RankingEntry& e = r.table[row + 1];
    DrawRankingTime(w / 2 + 12, h / 2 + s - 60 + 37 * row, e.time, 3);
    DrawTextFormattedWithFont(w / 2 - 340, h / 2 + s - 70 + 37 * row, white, r.font16, "%s", CarName(e.carId));
    DrawTextFormattedWithFont(w / 2 + 257, h / 2 + s - 70 + 37 * row, white, r.font16, "%d/%02d/%02d %02d:%02d",
                              e.date.year, e.date.month, e.date.day, e.date.hour, e.date.minute);
  }

  // The selector arrow: right of the course logo, or mirrored toward the route logo.
  const int arrowY = static_cast<int>(h * 0.3 - 100) + s;
  const int arrowX = r.selector == 0 ? static_cast<int>(w * 0.7) + a.arrowSway / 2
                                     : static_cast<int>(w * 0.7) - a.arrowSway / 2;
  // Selector 1 mirrors the arrow and sways it the other way.
  const int mirror = r.selector == 0 ? 0 : 1;
  DrawImageRotated(arrowX, arrowY, 0.3, 0.0, r.arrow, 1, mirror);
  SetDrawBlend(BlendAdd, a.arrowAlpha);
  DrawImageRotated(arrowX, arrowY, a.arrowScale - 0.2, 0.0, r.arrow, 1, mirror);
  SetDrawBlend(BlendNone, 255);

  // The up and down arrows over the half that Up and Down change.
  const int upDownX = static_cast<int>(w * 0.7 - 120 - a.scroll * 1.2);
  const int upY = static_cast<int>(h * 0.3 - 150 - a.arrowSway / 2) + s;
  const int downY = static_cast<int>(h * 0.3 - 50 + a.arrowSway / 2) + s;
  DrawImageRotated(upDownX, upY, 0.3, 0.0, r.upDownArrow, 1, 0);
  // The down arrow is the up picture turned half a turn.
  DrawImageRotated(upDownX, downY, 0.3, 3.14159265358979323846, r.upDownArrow, 1, 0);
  SetDrawBlend(BlendAdd, a.arrowAlpha);
  DrawImageRotated(upDownX, upY, a.arrowScale - 0.2, 0.0, r.upDownArrow, 1, 0);
  DrawImageRotated(upDownX, downY, a.arrowScale - 0.2, 3.14159265358979323846, r.upDownArrow, 1, 0);
  SetDrawBlend(BlendNone, 255);

  // Input waits until the frame has slid in.
  if (s < 0) return ScreenRunning;
  StepBarMenuScroll(a, r.selector);
  for (int step : {-1, 1}) {
    if (!ActionPressed(step < 0 ? ActionUp : ActionDown)) continue;
    if (r.selector == 0) {
      r.course += step;
      // The course wraps over 0..lastCourse.
      if (r.course < 0) r.course = r.lastCourse;
      if (r.course > r.lastCourse) r.course = 0;
    } else {
      r.direction = r.direction == 0 ? 1 : 0;
    }
    // The logo restarts and the sound plays only when no select sound is already requested.
    if (SoundRequestFlags[SoundSelect] == 0) {
      ResetCourseLogo(r.selector == 0 ? 0 : 1);
      RequestMenuSound(SoundSelect);
    }
    BuildRanking();
  }
  if (ActionPressed(ActionLeft) || ActionPressed(ActionRight)) {
    // Each of Left and Right flips the selector, so pressing both in one frame leaves it as it
    // was.
    if (ActionPressed(ActionLeft)) r.selector = r.selector == 0 ? 1 : 0;
    if (ActionPressed(ActionRight)) r.selector = r.selector == 1 ? 0 : 1;
    RequestMenuSound(SoundSelect);
    BuildRanking();
  }
  // Accel is tested first, so pressing both leaves with the OK sound.
  if (ActionPressed(ActionAccel)) {
    Leave(SoundOk);
  } else if (ActionPressed(ActionBrake)) {
    Leave(SoundCancel);
  }
  return Ranking.result == -1 ? ScreenBack : ScreenRunning;
}

void RankingEnd() {
  RankingState& r = Ranking;
  for (int& t : r.thumbnails) ReleaseImageSlot(&t);
  ReleaseImageSlot(&r.arrow);
  ReleaseImageSlot(&r.upDownArrow);
  ReleaseImageSlot(&r.frame);
  DeleteGarageFont(&r.font16);
  DeleteGarageFont(&r.font25);
  ReleaseModeLogo();
  ReleaseCourseLogos();
}
