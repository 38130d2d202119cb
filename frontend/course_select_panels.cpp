/*
 * Draws the course select's panels every frame, and loads and releases their pictures. Each draw
 * operation reads the current choice from RaceRequest and CourseSelect, draws with the alpha,
 * slide and scale held in CourseSelectFades, then moves those values one fixed step, so the
 * animations advance only while the operations keep being called. Some fades are shared between
 * operations: DrawCourseDifficultyBadge advances badgeAlpha and lengthSlide, which
 * DrawCoursePreview and DrawCourseRecordPanel also read. Every picture slot holds -1 until
 * CourseSelectPanelsLoad fills the slots the draws use.
 */
#include "frontend/course_select_panels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/car_texts.h"
#include "foundation/course_logos.h"
#include "foundation/course_names.h"
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "foundation/target_times.h"
#include "frontend/course_select.h"
#include "platform/kit.h"
#include "race/race_settings.h"

// The cut-in starts at rest: offset 1000 keeps DrawRivalCheckCutIn from drawing, and the scales
// and base alpha match what its idle case sets.
CourseSelectFadesRecord CourseSelectFades = [] {
  CourseSelectFadesRecord f{};
  f.cutInBaseAlpha = 255;
  f.cutInOffset = 1000;
  f.cutInScale[0] = f.cutInScale[1] = 1.0;
  return f;
}();

CourseSelectPanelPictures CourseSelectPictures = [] {
  CourseSelectPanelPictures p{};
  // An int made of 0xFF bytes reads -1, the panels' mark for no picture, so slots a mode never
  // loads hold -1 (WinNum and RivalCheck in time attack, and the Night and RedNight slots of the
  // Random thumbnail).
  std::memset(&p, 0xFF, sizeof p);  // every slot -1
  return p;
}();

namespace {

constexpr int kShownCount = 9999;  // the win counts' cap in the save record, and four digit cells

const char* const kThumbFolders[3] = {"DAY", "NIGHT", "REDNIGHT"};
const char* const kBadgeNames[10] = {"beginner",     "advanced",  "highadvanced", "expert",
                                     "highexpert",   "extra",     "highextra",    "superextra",
                                     "extraextra",   "Random"};
const char* const kLabelPictures[4] = {"GameData\\Graph\\Menu\\CourseSelect\\TopTime_Base1-1.png",
                                       "GameData\\Graph\\Menu\\CourseSelect\\TopTime_Base1-3.png",
                                       "GameData\\Graph\\Menu\\CourseSelect\\TopTime_Base1-2.png",
                                       "GameData\\Graph\\Menu\\CourseSelect\\TopTime_Base1-4.png"};
const char* const kMedalPictures[6] = {"GameData\\Graph\\Menu\\CourseSelect\\Base_R.png",
                                       "GameData\\Graph\\Menu\\CourseSelect\\Base_S.png",
                                       "GameData\\Graph\\Menu\\CourseSelect\\Base_A.png",
                                       "GameData\\Graph\\Menu\\CourseSelect\\Base_B.png",
                                       "GameData\\Graph\\Menu\\CourseSelect\\Base_C.png",
                                       "GameData\\Graph\\Menu\\CourseSelect\\Base_Normal.png"};

constexpr int kMedalNone = 5;

// Loads the picture of a printf pattern with up to three words.
void LoadFormatted(int* slot, const char* pattern, const char* a, const char* b = "", const char* c = "") {
  char path[160];
  // snprintf ignores surplus arguments, so a pattern with one %s uses only `a`; a path longer than
  // 159 bytes is cut short.
  std::snprintf(path, sizeof path, pattern, a, b, c);
  LoadPictureInto(slot, path);
}

int Width() { return CourseSelectScreen.width; }
int Height() { return CourseSelectScreen.height; }
int Slide() { return CourseSelectScreen.panelSlide; }
int Course() { return RaceRequest.course; }
bool OnRandomBar() { return RaceRequest.course == CourseSelect.randomBar; }

// The per-course slot of the current course: 13 for the Random bar, -1 for no
// course.
int CourseSlot() {
  // The Random bar is tested first so it always maps to slot 13, where CourseSelectPanelsLoad puts
  // the Random pictures outside time attack; in time attack slot 13 is course 13, Hakone.
  if (OnRandomBar()) return 13;
  const int c = Course();
  return c >= 0 && c <= 13 ? c : -1;
}

// The car text (FormatCarText's name) of `carId` with font 11 in white, centred on x.
void DrawCarName(int carId, int x, int y, int specialTune, int completeAero) {
  FormatCarText(carId, 0, 0, specialTune, completeAero, -1, 0);
  const int font = CourseSelectScreen.font11;
  // A negative measured width counts as 0, so the name then starts at x.
  const int width = MeasureTextWidth(carNameText, static_cast<int>(std::strlen(carNameText)), font);
  DrawTextFormattedWithFont(x - (width > 0 ? width : 0) / 2, y, MakeScreenColor(255, 255, 255), font, "%s",
                            carNameText);
}

void DrawSelectedCarName(int x, int y) {
  const int car = Profile.selectedCar;
  // A selected car outside the garage draws with no special tune or complete aero instead of
  // reading past the garage.
  const GarageCar* g = car >= 0 && car < GarageCarCount ? &Profile.garage[car] : nullptr;
  DrawCarName(car, x, y, g ? g->specialTune : 0, g ? g->completeAero : 0);
}

// The medal of a car's record (5, the plain one, for no shown record).
int MedalOf(const CourseSelectTime& t, int direction, int carId) {
  if (!IsShownRecordTime(t.total)) return kMedalNone;
  const int grade = GradeOfRecord(Course(), direction, carId);
  // A grade outside 0..5 falls back to the plain medal, so the medals array is never indexed out
  // of range.
  return grade >= 0 && grade <= kMedalNone ? grade : kMedalNone;
}

void DrawMedal(int medal, int x, int y) {
  DrawImageRotated(x, y, 0.55, 0.0, CourseSelectPictures.medals[medal], 1, 0);
}

void DrawLabel(int label, int x, int y) {
  if (label < 0 || label > 3) return;
  SetDrawFilter(1);
  DrawImageRotated(x, y, 0.55, 0.0, CourseSelectPictures.labels[label], 1, 0);
  SetDrawFilter(0);
}

void DrawRecordTime(const CourseSelectTime& t, int x, int y) {
  DrawTime(x, y, t.minutes, t.seconds, t.milliseconds, 0, 0);
}

// Challenge and network battle: the car's wins on both directions.
void DrawWinCounts(int X) {
  // Both rows show the selected car; only the direction differs. The medals are the plain one, as
  // wins carry no grade.
  const int H = Height();
  const int y[2] = {H / 2 + 28, H / 2 + 54};
  const int car = Profile.selectedCar;
  DrawMedal(kMedalNone, X - 200, y[0]);
  DrawMedal(kMedalNone, X - 200, y[1]);
  DrawLabel(GetRouteKind(Course()), X - 200, H / 2 + 40);
  for (int d = 0; d < 2; ++d) {
    int count = 0;
    const int entry = RecordEntryIndex(Course(), d);
    if (entry >= 0 && car >= 0 && car < GarageCarCount) {
      // Network battle reads the connect wins and challenge reads the challenge wins; a course
      // with no record entry, or a car outside the garage, shows 0.
      count = CourseSelect.mode == -1 ? Profile.connectStats[car].wins[entry]
                                      : Profile.challengeRecords[car].courseWins[entry];
    }
    // The clamp keeps the count within DrawNumber's four cells; the colour pick also sees the
    // clamped count, so 9,999 still cycles.
    count = std::clamp(count, 0, kShownCount);
    int rgb[3];
    PickWinCountColour(count, d, rgb);
    SetDrawBrightness(rgb[0], rgb[1], rgb[2]);
    DrawNumber(X - 300, y[d], count, 4, 0, 0);
  }
  SetDrawBrightness(255, 255, 255);
  SetDrawFilter(1);
  for (int d = 0; d < 2; ++d) DrawImageRotated(X - 210, y[d], 0.55, 0.0, CourseSelectPictures.winNum, 1, 0);
  SetDrawFilter(0);
  DrawSelectedCarName(X - 105, H / 2 + 21);
  DrawSelectedCarName(X - 105, H / 2 + 47);
}

// Time attack, course and direction steps: both directions' best times.
void DrawBothBestTimes(int X) {
  const int H = Height();
  const int y[2] = {H / 2 + 28, H / 2 + 54};
  const int nameY[2] = {H / 2 + 21, H / 2 + 47};
  // A medal is drawn for each direction even without a record (the plain one then); times and
  // holders appear only for shown records.
  for (int d = 0; d < 2; ++d) DrawMedal(MedalOf(CourseSelectTimes.best[d], d, CourseSelect.topCar[d]), X - 200, y[d]);
  DrawLabel(GetRouteKind(Course()), X - 200, H / 2 + 40);
  for (int d = 0; d < 2; ++d) {
    if (!IsShownRecordTime(CourseSelectTimes.best[d].total)) continue;
    DrawRecordTime(CourseSelectTimes.best[d], X - 330, y[d]);
    DrawCarName(CourseSelect.topCar[d], X - 105, nameY[d], 0, 0);
  }
}

// Time attack from the direction step on: the chosen direction's best and
// the car's own time.
void DrawChosenDirectionTimes(int X) {
  const int H = Height();
  const int y1 = H / 2 + 28, y2 = H / 2 + 54;
  // Any direction other than 1 reads as forward (0).
  const int d = RaceRequest.direction == 1 ? 1 : 0;
  const CourseSelectTime& best = CourseSelectTimes.best[d];
  const CourseSelectTime& own = CourseSelectTimes.own;
  DrawMedal(MedalOf(best, d, CourseSelect.topCar[d]), X - 200, y1);
  DrawMedal(MedalOf(own, d, Profile.selectedCar), X - 200, y2);
  // Label 3 is fixed here, while the other panels pick the label by route kind.
  DrawLabel(3, X - 200, H / 2 + 40);
  if (IsShownRecordTime(best.total)) {
    DrawRecordTime(best, X - 330, y1);
    DrawCarName(CourseSelect.topCar[d], X - 105, H / 2 + 21, 0, 0);
  }
  if (IsShownRecordTime(own.total)) DrawRecordTime(own, X - 330, y2);
  DrawSelectedCarName(X - 105, H / 2 + 47);
}

// One step of a colour channel towards `to` by `by`, not past it.
void StepTowards(int& v, int to, int by) { v = by > 0 ? std::min(to, v + by) : std::max(to, v + by); }

}  // namespace

void ResetCourseSelectFades() {
  CourseSelectFadesRecord& f = CourseSelectFades;
  f.badgeAlpha = 0;
  f.lengthSlide = 50;
  f.badgeSlide = 50;
  f.panelAlpha = 255;
  f.panelSlideIn = 0;
  RestartThumbnailZoom();
  // Zeroing winPhase makes the next count of 1,000 or more start its colour cycle again from grey
  // (100, 100, 100).
  f.nameLineState = f.nameLineAlpha = f.nameLineLength = f.spellAlpha = f.spellOffset = 0;
  f.winPhase[0] = f.winPhase[1] = 0;
}

void RestartThumbnailZoom() {
  // The zoom starts at four times size, 170 pixels right of the target's centre (240, 135), and
  // almost transparent.
  CourseSelectFades.thumbOffset = 170;
  CourseSelectFades.thumbScale = 4.0;
  CourseSelectFades.thumbAlpha = 10;
}

void CourseSelectPanelsLoad(int timeAttack) {
  CourseSelectPanelPictures& p = CourseSelectPictures;
  const char* const lengthPattern = "GameData\\Graph\\Menu\\CourseSelect\\CourseLenge\\Lenge_%s.png";
  const char* const spellPattern = "GameData\\Graph\\Menu\\CourseBar\\Spell\\CourseSpell_%s.png";
  // Time attack loads all three times of day for course 13 (Hakone). The other modes stop at 12
  // and fill slot 13 with the Random pictures below, with a thumbnail for day only.
  const int courses = timeAttack ? 14 : 13;
  for (int c = 0; c < courses; ++c) {
    for (int t = 0; t < 3; ++t) {
      // The folder name fills both the directory and the file prefix, and the course name follows.
      LoadFormatted(&p.thumbs[c][t], "GameData\\Graph\\Load\\Thum\\%s\\%s_%s01.png", kThumbFolders[t],
                    kThumbFolders[t], CourseName(c));
    }
    // Length pictures use the course name in its ByClass spelling; the thumbnails and spells use
    // the default spelling.
    LoadFormatted(&p.lengths[c], lengthPattern, CourseName(c, CourseSpelling::ByClass));
    LoadFormatted(&p.spells[c], spellPattern, CourseName(c));
  }
  if (!timeAttack) {
    LoadPictureInto(&p.thumbs[13][0], "GameData\\Graph\\Load\\Thum_random.png");
    LoadFormatted(&p.lengths[13], lengthPattern, "Random");
    LoadFormatted(&p.spells[13], spellPattern, "Random");
  }
  LoadPictureInto(&p.line, "GameData\\Graph\\Menu\\CourseSelect\\CourseSelectLine.png");
  LoadPictureInto(&p.line1, "GameData\\Graph\\Menu\\CourseSelect\\CourseSelectLine1.png");
  LoadPictureInto(&p.nameLine, "GameData\\Graph\\Menu\\CourseBar\\CourseNameLine.png");
  // Badges 0..9 are named by kBadgeNames; badge 10 is Not.png.
  for (int b = 0; b < 10; ++b) LoadFormatted(&p.badges[b], "GameData\\Graph\\Menu\\Difficulty\\%s.png", kBadgeNames[b]);
  LoadPictureInto(&p.badges[10], "GameData\\Graph\\Menu\\Not.png");
  for (int i = 0; i < 4; ++i) LoadPictureInto(&p.labels[i], kLabelPictures[i]);
  for (int i = 0; i < 6; ++i) LoadPictureInto(&p.medals[i], kMedalPictures[i]);
  if (!timeAttack) {
    LoadPictureInto(&p.winNum, "GameData\\Graph\\Menu\\CourseSelect\\WinNum.png");
    LoadPictureInto(&p.rivalCheck, "GameData\\Graph\\Menu\\Challenge\\RivalCheck.png");
  }
}

void CourseSelectPanelsRelease() {
  CourseSelectPanelPictures& p = CourseSelectPictures;
  for (auto& course : p.thumbs)
    for (int& slot : course) ReleaseImageSlot(&slot);
  for (int& slot : p.lengths) ReleaseImageSlot(&slot);
  for (int& slot : p.spells) ReleaseImageSlot(&slot);
  // WinNum and RivalCheck are released in every mode, although time attack never loads them.
  for (int* slot : {&p.line, &p.line1, &p.nameLine, &p.winNum, &p.rivalCheck}) ReleaseImageSlot(slot);
  for (int& slot : p.badges) ReleaseImageSlot(&slot);
  for (int& slot : p.labels) ReleaseImageSlot(&slot);
  for (int& slot : p.medals) ReleaseImageSlot(&slot);
}

void RenderCourseThumbnail() {
  CourseSelectFadesRecord& f = CourseSelectFades;
  const int slot = CourseSlot();
  const int t = RaceRequest.timeOfDay;
  // The thumbnail is drawn into its own 480 x 270 target, cleared each frame, and
  // DrawCoursePreview stretches that target onto the screen; the back buffer is made the target
  // again before returning.
  SetDrawTarget(CourseSelectScreen.thumbTarget);
  ClearDrawTarget();
  SetDrawBlend(BlendAlpha, f.thumbAlpha);
  // The Random thumbnail exists only for day, so the time of day is ignored there; a course
  // without a slot, or a time outside 0..2, leaves the target empty.
  if (OnRandomBar()) {
    DrawImageRotated(f.thumbOffset + 240, 135, f.thumbScale, 0.0, CourseSelectPictures.thumbs[13][0], 1, 0);
  } else if (slot >= 0 && t >= 0 && t <= 2) {
    DrawImageRotated(f.thumbOffset + 240, 135, f.thumbScale, 0.0, CourseSelectPictures.thumbs[slot][t], 0, 0);
  }
  SetDrawBlend(BlendNone, 255);
  SetDrawTarget(DrawTargetBackBuffer);
  // The values advance after the draw, so the first frame after a restart draws at scale 4.0. The
  // scale falls 0.2 a frame to about 1.0 (some 15 frames), then 0.1 a frame to 0.5; alpha reaches
  // 255 after 25 frames.
  if (f.thumbScale > 0.5) {
    f.thumbScale -= f.thumbScale >= 1.0 ? 0.2 : 0.1;
    if (f.thumbScale < 0.5) f.thumbScale = 0.5;
  }
  f.thumbAlpha = std::min(255, f.thumbAlpha + 10);
  // Only once the scale is below 1.0 does the offset slide: 170, 140, 110, 80, 50, 20, 0.
  if (f.thumbScale < 1.0) f.thumbOffset = std::max(0, f.thumbOffset - 30);
}

void DrawCoursePreview() {
  const CourseSelectFadesRecord& f = CourseSelectFades;
  const CourseSelectPanelPictures& p = CourseSelectPictures;
  const int W = Width(), H = Height(), P = Slide();
  // lineY is two-thirds of the height. The thumbnail fills from y 50 down to it, and the
  // separating line is 20 pixels tall around it.
  const int lineY = static_cast<int>(H / 1.5);
  RenderCourseThumbnail();
  // P is the panel slide (-700 rising to 0), so -P pushes the panels right by up to 700 pixels
  // while they slide in.
  DrawImageStretched(W / 3 - P, 50, W, lineY, CourseSelectScreen.thumbTarget, 1);
  DrawCourseMapIndexed(W - P - 270, H / 2 - 60, Course(), OnRandomBar() ? 1 : 0);
  SetDrawBlend(BlendAlpha, 150);
  DrawImageStretched(-P, static_cast<int>(H / 1.5 - 10), W, static_cast<int>(H / 1.5 + 10), p.line, 1);
  DrawImageStretched(W / 3 - 10, 50, W / 3 - P + 10, H - 50 + P, p.line1, 1);
  SetDrawBlend(BlendNone, 255);
  SetDrawBlend(BlendAlpha, f.badgeAlpha);
  SetDrawFilter(1);
  const int slot = CourseSlot();
  // No length picture is drawn on the Random bar, so slot 13 here can only be Hakone in time
  // attack, drawn smaller and 10 pixels further left.
  if (!OnRandomBar() && slot >= 0) {
    const int y = static_cast<int>(H / 1.5 - 50);
    if (slot == 13) {
      DrawImageRotated(W / 3 - P + f.lengthSlide + 135, y, 0.55, 0.0, p.lengths[13], 1, 0);
    } else {
      DrawImageRotated(W / 3 - P + f.lengthSlide + 145, y, 0.6, 0.0, p.lengths[slot], 1, 0);
    }
  }
  SetDrawFilter(0);
  SetDrawBlend(BlendNone, 255);
}

void DrawCourseNameLine() {
  CourseSelectFadesRecord& f = CourseSelectFades;
  const int H = Height();
  // Another caller sets nameLineState to 1. While it is 0, the line and the spell are reset every
  // frame, so the animation always starts from nothing.
  if (f.nameLineState == 0) {
    f.nameLineAlpha = f.nameLineLength = f.spellAlpha = f.spellOffset = 0;
  } else {
    f.nameLineLength = std::min(120, f.nameLineLength + 3);
    f.nameLineAlpha = std::min(255, f.nameLineAlpha + 5);
    // The line grows 3 a frame to 120, leftward from its right end at x 370. At 60 (20 frames) the
    // name starts, sliding 2 a frame to 30 and fading in 10 a frame, while the line keeps growing.
    if (f.nameLineState == 1 && f.nameLineLength >= 60) f.nameLineState = 2;
    if (f.nameLineState == 2) {
      f.spellOffset = std::min(30, f.spellOffset + 2);
      f.spellAlpha = std::min(255, f.spellAlpha + 10);
    }
  }
  SetDrawBlend(BlendAlpha, f.nameLineAlpha);
  DrawImageStretched(370 - f.nameLineLength, H / 2 + 80, 370, H / 2 + 90, CourseSelectPictures.nameLine, 1);
  SetDrawBlend(BlendAlpha, f.spellAlpha);
  SetDrawFilter(1);
  const int slot = CourseSlot();
  if (slot >= 0) DrawImageRotated(f.spellOffset + 280, H / 2 + 70, 0.7, 0.0, CourseSelectPictures.spells[slot], 1, 0);
  SetDrawFilter(0);
  SetDrawBlend(BlendNone, 255);
}

void DrawCourseDifficultyBadge() {
  CourseSelectFadesRecord& f = CourseSelectFades;
  const int H = Height(), P = Slide();
  const int badge = DifficultyBadge(Course(), RaceRequest.timeOfDay, CourseSelect.randomBar);
  // Badges 7 and 8 sit further right (150, 180) than the others (130).
  const int x = badge == 7 ? 150 : (badge == 8 ? 180 : 130);
  // Lightning tint: red in time attack (255, 50, 50), orange in network battle (255, 150, 50),
  // yellow in challenge (255, 255, 50).
  const int g = CourseSelect.mode == 1 ? 50 : (CourseSelect.mode == -1 ? 150 : 255);
  SetDrawBrightness(255, g, 50);
  DrawImageRotatedAboutPointScaledXY(P - f.badgeSlide + 60, H - 250, 480, 100, 0.5, 0.4, 0.0,
                                     CourseSelectScreen.shared.lightning, 1, 0);
  SetDrawBrightness(255, 255, 255);
  SetDrawBlend(BlendAlpha, f.badgeAlpha);
  // Badge -1 (a course outside 0..13 that is not the Random bar) draws nothing.
  if (badge >= 0 && badge <= 10) {
    DrawImageRotated(P - f.badgeSlide + x, H / 2 + 10, 0.9, 0.0, CourseSelectPictures.badges[badge], 1, 0);
  }
  SetDrawBlend(BlendNone, 255);
  // badgeAlpha rises from 0 to 240 in 12 frames, and both slides fall from 50 to 0 in 10.
  // lengthSlide is advanced here but read by DrawCoursePreview, so the length picture settles only
  // while this operation runs.
  f.badgeAlpha = std::min(240, f.badgeAlpha + 20);
  f.lengthSlide = std::max(0, f.lengthSlide - 5);
  f.badgeSlide = std::max(0, f.badgeSlide - 5);
}

void DrawCourseRecordPanel(int chosenDirection, int xOffset) {
  CourseSelectFadesRecord& f = CourseSelectFades;
  const int X = Width() - xOffset;
  // panelAlpha starts at 255 and the first call sets it to 220, so the panel follows the badge's
  // fade-in and stays at or below 220 from then on.
  SetDrawBlend(BlendAlpha, std::min(f.badgeAlpha, f.panelAlpha));
  if (CourseSelect.mode != 1) {
    // On the Random bar no win counts are shown.
    if (!OnRandomBar()) DrawWinCounts(X);
  } else if (chosenDirection == 0) {
    DrawBothBestTimes(X);
  } else {
    DrawChosenDirectionTimes(X);
  }
  SetDrawBlend(BlendNone, 255);
  f.panelAlpha = std::min(220, f.panelAlpha + 20);
  f.panelSlideIn = std::max(0, f.panelSlideIn - 5);
}

void PickWinCountColour(int count, int line, int rgb[3]) {
  static const struct {
    int below;
    int r, g, b;
  } kTable[] = {{10, 255, 255, 255}, {25, 255, 255, 0},  {50, 255, 155, 0},  {100, 255, 75, 75},
                {200, 0, 255, 255},  {500, 75, 75, 255}, {1000, 255, 100, 255}};
  CourseSelectFadesRecord& f = CourseSelectFades;
  const int row = line == 1 ? 1 : 0;
  // A count below 1,000 always finds a row, since the last bound is 1,000; e.g. 30 gives (255,
  // 155, 0). Such a count also resets the row's cycle.
  if (count < 1000) {
    f.winPhase[row] = 0;
    for (const auto& e : kTable) {
      if (count < e.below) {
        rgb[0] = e.r;
        rgb[1] = e.g;
        rgb[2] = e.b;
        return;
      }
    }
  }
  int* c = f.winColour[row];
  // From 1,000 on, each row cycles. Phase 0 sets grey 100; each later phase raises one channel 3 a
  // frame to 255 while lowering the channel raised before it to 100. Red needs 52 frames to go
  // from 100 to 255.
  switch (f.winPhase[row]) {
    case 1:
      StepTowards(c[0], 255, 3);
      StepTowards(c[2], 100, -3);
      if (c[0] >= 255) f.winPhase[row] = 2;
      break;
    case 2:
      StepTowards(c[1], 255, 3);
      StepTowards(c[0], 100, -3);
      if (c[1] >= 255) f.winPhase[row] = 3;
      break;
    case 3:
      StepTowards(c[2], 255, 3);
      StepTowards(c[1], 100, -3);
      if (c[2] >= 255) f.winPhase[row] = 1;
      break;
    default:
      c[0] = c[1] = c[2] = 100;
      f.winPhase[row] = 1;
      break;
  }
  rgb[0] = c[0];
  rgb[1] = c[1];
  rgb[2] = c[2];
}

void DrawRivalCheckCutIn() {
  CourseSelectFadesRecord& f = CourseSelectFades;
  // Counter 0 holds the cut-in at rest; a caller starts it by setting 1.
  switch (f.cutInCounter) {
    case 0:
      f.cutInScale[0] = f.cutInScale[1] = 1.0;
      f.cutInGlowAlpha = 0;
      f.cutInBaseAlpha = 255;
      f.cutInOffset = 1000;
      break;
    case 1:
      f.cutInBaseAlpha = std::min(255, f.cutInBaseAlpha + 50);
      // The offset falls from 1000 by 100 a frame to 200 (8 frames), then by 20 a frame to 0 (10
      // more), slowing near the centre.
      if (f.cutInOffset > 200) {
        f.cutInOffset -= 100;
      } else if (f.cutInOffset > 0) {
        f.cutInOffset -= 20;
      }
      if (f.cutInOffset <= 0) {
        f.cutInOffset = 0;
        f.cutInCounter = 2;
      }
      break;
    case 2:
      f.cutInGlowAlpha = std::min(255, f.cutInGlowAlpha + 50);
      // The glow grows 0.2 a frame from 1.0. On reaching 2.0 it snaps back to 1.0 for a second,
      // slower pulse in phase 3.
      if (f.cutInScale[1] < 2.0) f.cutInScale[1] += 0.2;
      if (f.cutInScale[1] >= 2.0) {
        f.cutInScale[1] = 1.0;
        f.cutInCounter = 3;
      }
      break;
    case 3:
      // In the second pulse the glow fades 30 a frame while its scale grows 0.1 a frame; the scale
      // is held at 2.0 once phase 4 begins.
      f.cutInGlowAlpha = std::max(0, f.cutInGlowAlpha - 30);
      if (f.cutInScale[1] < 2.0) f.cutInScale[1] += 0.1;
      if (f.cutInScale[1] >= 2.0) {
        f.cutInScale[1] = 2.0;
        f.cutInCounter = 4;
      }
      break;
    default:
      // From 4 the counter only counts up to 40 and then stops. The challenge's step 3 waits for
      // that value, and meanwhile the cut-in stays drawn at the centre.
      if (f.cutInCounter < 40) ++f.cutInCounter;
      break;
  }
  // Waiting, the cut-in rests 1000 pixels left of the centre, meant to be
  // off the screen; a screen wider than about 1360 pixels would show its
  // right end there, so a cut-in at rest is not drawn at all.
  if (f.cutInOffset >= 1000) return;
  const int x = Width() / 2 - f.cutInOffset, y = Height() / 2;
  SetDrawBlend(BlendAlpha, f.cutInBaseAlpha);
  DrawImageRotated(x, y, f.cutInScale[0], 0.0, CourseSelectPictures.rivalCheck, 1, 0);
  // The glow is a second copy of the picture, drawn with additive blend over the base.
  SetDrawBlend(BlendAdd, f.cutInGlowAlpha);
  DrawImageRotated(x, y, f.cutInScale[1], 0.0, CourseSelectPictures.rivalCheck, 1, 0);
  SetDrawBlend(BlendNone, 255);
}
