/*
 * Runs the course-selection screen as a step machine over CourseSelect.step: 0 is course, 1
 * direction, 2 time of day, 3 confirmation, 4 handling setting, 5 closing the setting, 6 finished
 * and -1 back. CourseSelectInit takes the mode from MainMenu.mode, clears RaceRequest and loads
 * every picture. CourseSelectFrame then draws and dispatches once per frame, and each step writes
 * its choice into RaceRequest and moves the step on. CourseSelectEnd releases what Init made. The
 * steps share CourseSelect, CourseSelectScreen with its bar-menu animation, CourseSelectFades,
 * BgmSelection and RaceRequest; Finish fills in the rest of RaceRequest once the choice is final.
 */
#include "frontend/course_select.h"

#include <cstdio>

#include "foundation/bgm_selector.h"
#include "foundation/button_guide.h"
#include "foundation/course_logos.h"
#include "foundation/course_names.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/record_gauges.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "frontend/course_select_panels.h"
#include "frontend/main_menu.h"
#include "frontend/setting.h"
#include "platform/kit.h"
#include "race/race_settings.h"

CourseSelectState CourseSelect = {{0, 0}, 0, 13, 2, 1, 14, 0, 0};
CourseSelectTimesRecord CourseSelectTimes = {};
CourseSelectScreenRecord CourseSelectScreen = {};

namespace {

// Six minutes in milliseconds, the total used when no record exists; IsShownRecordTime shows only
// totals below it.
constexpr int kNoRecordMs = 360000;
// MainMenu.mode 2 maps to time attack, 3 to network and any other value to challenge.
constexpr int kModeTimeAttack = 1, kModeChallenge = 0, kModeNetwork = -1;

const char* const kDirectionBarNames[6] = {"Normal", "Reverse", "Downhill", "Hillclimb", "Outbound", "Inbound"};
const char* const kTimeBarNames[3] = {"Day", "Night", "RedNight"};
// Indexed by course 0..13. Example: course 4 gives badge 3, or 4 at RedNight.
const int kCourseBadges[14] = {0, 1, 1, 2, 3, 3, 3, 3, 4, 4, 5, 5, 6, 7};

const char* const kSettingLogo = "GameData\\Graph\\Race\\ModeLogo\\SelectName\\SETTINGSELECT.png";
const char* const kSettingLogoGlow = "GameData\\Graph\\Race\\ModeLogo\\SelectName\\SETTINGSELECT_Effect.png";
const char* const kCourseLogo = "GameData\\Graph\\Race\\ModeLogo\\SelectName\\COURSESELECT.png";
const char* const kCourseLogoGlow = "GameData\\Graph\\Race\\ModeLogo\\SelectName\\COURSESELECT_Effect.png";

CourseSelectScreenRecord& Screen() { return CourseSelectScreen; }
BarMenuAnim& Anim() { return CourseSelectScreen.anim; }
bool TimeAttack() { return CourseSelect.mode == kModeTimeAttack; }

void LoadBar(int* slot, const char* name) {
  char path[96];
  // snprintf cuts a path longer than 95 characters instead of overrunning the buffer.
  std::snprintf(path, sizeof path, "GameData\\Graph\\Menu\\CourseBar\\CourseBar_%s.png", name);
  LoadPictureInto(slot, path);
}

// The fields are total, minutes, seconds and milliseconds: 83456 splits into 1, 23 and 456.
CourseSelectTime SplitRecordTime(int ms) { return {ms, ms / 60000, ms % 60000 / 1000, ms % 1000}; }

// "Now Loading..." in yellow over the last frame, presented.
void ShowNowLoading() {
  const CourseSelectScreenRecord& sc = CourseSelectScreen;
  SetDrawTarget(DrawTargetBackBuffer);
  DrawTextFormattedWithFont(sc.width / 2 - 70, sc.height / 2 - 10, MakeScreenColor(255, 255, 0), sc.font16,
                            "Now Loading...");
  PresentFrame();
}

// ---- shared steps ----------------------------------------------------------------------

void RestartListSlide() {
  BarMenuAnim& a = Anim();
  a.boxTint = 255;
  a.boxTintFalling = 0;
  // ListStep adds 50 per frame, so the list takes 14 frames to arrive and accepts no input
  // meanwhile.
  a.slide = -700;
}

void ShrinkAllBars() {
  for (int i = 0; i < 15; ++i) {
    // Each of the 15 entries restarts small, so the next list grows its bars from 0.3.
    Anim().barScale[i] = 0.3;
    Anim().barLift[i] = 0;
  }
}

// Time attack: the record panel fades and slides in again with fresh times.
void RefreshRecordPanel() {
  if (!TimeAttack()) return;
  CourseSelectFades.panelAlpha = 0;
  CourseSelectFades.panelSlideIn = 50;
  FindTopTime();
}

// A drawn Random Select track becomes one of the album's tracks.
void ResolveRandomTrack() {
  BgmSelectionRecord& b = BgmSelection;
  // Runs on both paths into step 3, so CompleteRaceRequest later copies the drawn track, not the
  // Random Select entry.
  if (b.track == b.randomIndex) b.track = GetRandomUpTo(b.trackCount - 1) + 1;
}

// The words the race reads besides course, direction and time of day, once
// the choice is final.
void CompleteRaceRequest() {
  RaceRequest.mode = CourseSelect.mode;
  RaceRequest.network = CourseSelect.mode == kModeNetwork ? 1 : 0;
  RaceRequest.bgmAlbum = BgmSelection.album;
  RaceRequest.bgmTrack = BgmSelection.track;
  // A car without a setting races with 7, whatever SettingState holds.
  RaceRequest.handlingSetting = CourseSelect.settingAllowed ? SettingState.value : 7;
}

void Finish() {
  // Step 6 makes CourseSelectFrame return ScreenRaceRequested in time attack and ScreenDone
  // otherwise.
  CourseSelect.step = 6;
  CompleteRaceRequest();
}

// Preview, badge, bar-menu tick and record panel: the top of every step.
void DrawPanels(int chosenDirection) {
  DrawCoursePreview();
  DrawCourseDifficultyBadge();
  TickBarMenuAnim(Anim());
  const CourseSelectFadesRecord& f = CourseSelectFades;
  // The record panel's x follows the screen slide, pulled left by the panel's and the length's own
  // slide-ins.
  DrawCourseRecordPanel(chosenDirection, Screen().panelSlide - f.panelSlideIn - f.lengthSlide);
}

// The layout the three list steps share; false while the list slides in
// (no input this frame).
bool ListStep(const int* bars, int count, int selected) {
  CourseSelectScreenRecord& sc = Screen();
  BarMenuAnim& a = Anim();
  const int W = sc.width, H = sc.height;
  const int step = CourseSelect.step;
  // At step 0 no direction has been chosen yet, so the panel shows direction 0; the BGM selector
  // rides the slide only on that step.
  DrawPanels(step == 0 ? 0 : 1);
  DrawBgmSelector(W - 200, H - 130, step == 0 ? a.slide : 0, MenuSoundBank.musicState == 1 ? 1 : 0);
  SetDrawBlend(BlendAdd, a.glowAlpha);
  DrawImageRotated(a.slide + 250, H - a.slide - 60, 0.9, 0.0, sc.shared.menuBack, 1, 0);
  SetDrawBlend(BlendNone, 255);
  // DirectionStepFrame passes no bars for an unknown route kind; the box and arrows still draw.
  if (bars) DrawBarMenuBars(a, H, bars, count);
  if (a.slide < 0) a.slide += 50;
  if (sc.panelSlide < 0) sc.panelSlide += 50;
  DrawBarMenuBox(a, sc.shared, H);
  DrawBarMenuArrows(a, sc.shared, H);
  ButtonGuideSelectDecideBack(H - 30);
  ButtonGuideTick();
  // Input waits until the slide reaches 0; only after that does the selected bar grow toward 0.7.
  if (a.slide < 0) return false;
  StepBarMenuBars(a, count, selected, 0.7);
  StepBarMenuTint(a);
  return true;
}

// Scroll of the course list: 40 a frame, with a jump to within 1000 pixels
// of a target far along the wrap.
void ScrollCourseList() {
  BarMenuAnim& a = Anim();
  const int course = RaceRequest.course;
  // Each course sits 200 pixels along, so course 12 targets -2400.
  const int target = -200 * course;
  if (a.scroll > target) {
    // Example: moving from 0 to course 12, the gap of 2400 exceeds 1000, so scroll jumps to -1400
    // and then moves to -1440. Going back to course 0 from -2400 jumps to -1000, then -960.
    if (course >= 5 && a.scroll - target > 1000) a.scroll = target + 1000;
    a.scroll -= 40;
    if (a.scroll < target) a.scroll = target;
  } else if (a.scroll < target) {
    if (course < 5 && target - a.scroll > 1000) a.scroll = target - 1000;
    a.scroll += 40;
    if (a.scroll > target) a.scroll = target;
  }
  // The name line starts (0 to 1) only once the scroll rests on its target; any movement puts it
  // back to 0, and other states are kept.
  int& state = CourseSelectFades.nameLineState;
  if (a.scroll == target) {
    if (state == 0) state = 1;
  } else {
    state = 0;
  }
}

void MoveCourse(int by) {
  CourseSelectState& cs = CourseSelect;
  // Both modes wrap over 0..13 here: the last course in time attack is 13, and the Random bar in
  // the other modes is 13. Left on course 0 wraps to 13.
  const int last = TimeAttack() ? cs.lastCourse : cs.randomBar;
  int& course = RaceRequest.course;
  course += by;
  if (course < 0) course = last;
  if (course > last) course = 0;
  RequestMenuSound(SoundSelect);
  PlaceCourseMapIndexed(course >= 14 ? -1 : course);
  CourseSelectFades.badgeAlpha = 0;
  CourseSelectFades.lengthSlide = 50;
  CourseSelectFades.badgeSlide = 50;
  RestartThumbnailZoom();
  if (BgmSelection.followCourse) {
    // 2 for a move left, 1 for a move right.
    BgmSelection.slideDirection = by < 0 ? 2 : 1;
    // Course 13 asks for track 15 in time attack (Hakone) and for Random
    // Select on the Random bar of the other modes.
    if (course == 13) {
      LookUpTrackTitle(14, cs.randomBar + 1, 0);
    } else {
      LookUpTrackTitle(course, cs.randomBar, 0);
    }
  }
  if (TimeAttack()) FindTopTime();
}

// Accel on the Random bar: course, direction and Day or Night are drawn, and
// the choice goes straight to the confirmation.
void PickRandomCourse() {
  // Called after CourseStepFrame has set step 1; setting 3 here skips the direction and time
  // lists.
  CourseSelectState& cs = CourseSelect;
  cs.step = 3;
  cs.randomPicked = 1;
  RaceRequest.course = GetRandomUpTo(cs.lastCourse);
  RaceRequest.direction = GetRandomUpTo(1);
  RaceRequest.timeOfDay = GetRandomUpTo(1);
  ResolveRandomTrack();
  LookUpTrackTitle(0, 0, 1);
  BgmSelection.slideDirection = 1;
  PlaceCourseMapIndexed(RaceRequest.course);
}

void SwitchModeLogo(const char* logo, const char* glow, int offset) {
  ReleaseModeLogo();
  LoadModeLogo(logo, glow, offset);
}

// ---- steps 3 and 4 -------------------------------------------------------------------

void ConfirmationStep() {
  CourseSelectState& cs = CourseSelect;
  CourseSelectFadesRecord& f = CourseSelectFades;
  DrawPanels(1);
  // Challenge starts the counter at 1, and this step returns each frame until the counter reaches
  // 40. The other modes start at 40 and pass at once. A counter of 0 marks a fresh entry.
  if (f.cutInCounter == 0) f.cutInCounter = cs.mode == kModeChallenge ? 1 : 40;
  if (f.cutInCounter < 40) return;
  IntroPreviewStop();
  if (MenuSoundBank.musicState != 0) return;  // the menu music fades back in first
  // Cleared so that the next entry to step 3 restarts the count.
  f.cutInCounter = 0;
  if (cs.settingAllowed) {
    SettingInit(Screen().width, Screen().height);
    SwitchModeLogo(kSettingLogo, kSettingLogoGlow, 50);
    cs.step = 4;
    return;
  }
  // No setting for this car: the race uses the neutral 7. After a Random
  // pick the setting screen still shows, as a confirmation of the draw.
  SettingState.value = 7;
  if (cs.randomPicked) {
    SettingInit(Screen().width, Screen().height);
    // Set again after SettingInit so the neutral 7 holds whatever Init wrote.
    SettingState.value = 7;
    cs.step = 4;
  } else {
    Finish();
  }
}

void SettingStep() {
  CourseSelectState& cs = CourseSelect;
  DrawPanels(1);
  // The plate slides in with the setting screen, from the right.
  DrawBgmPlate(Screen().height - 105, SettingState.slide, 0);
  // Passes 0 for a car with a setting, otherwise randomPicked, which is 1 on the only path that
  // opens this screen for such a car.
  SettingFrame(cs.settingAllowed ? 0 : cs.randomPicked);
  // A result of -1 goes back to the course list; a result of 1 is caught in CourseSelectFrame,
  // which moves to step 5.
  if (SettingState.result != -1) return;
  cs.step = 0;
  cs.randomPicked = 0;
  SettingEnd();
  SwitchModeLogo(kCourseLogo, kCourseLogoGlow, 0);
  ResetCourseLogo(0);
}

}  // namespace

// Accepts 0..359999 ms; negative totals and the no-record total are not shown.
bool IsShownRecordTime(int ms) { return ms >= 0 && ms < kNoRecordMs; }

int DifficultyBadge(int course, int timeOfDay, int randomBar) {
  int badge = -1;
  // Checked before the table because outside time attack the Random bar is 13, which would
  // otherwise read the table. RedNight adds one, so the Random bar gives 9 or 10. A course outside
  // 0..13 that is not the Random bar gives -1.
  if (course == randomBar) {
    badge = 9;
  } else if (course >= 0 && course <= 13) {
    badge = kCourseBadges[course];
  }
  if (badge >= 0 && timeOfDay == 2) ++badge;
  return badge;
}

void FindTopTime() {
  CourseSelectState& cs = CourseSelect;
  const int course = RaceRequest.course;
  for (int d = 0; d < 2; ++d) {
    const int car = FindBestRankedCar(course, d);
    // Without a ranked car, the top car is 0 and the time is the no-record total.
    cs.topCar[d] = car >= 0 ? car : 0;
    const TimeRecord* r = car >= 0 ? FindTimeRecord(course, d, car) : nullptr;
    CourseSelectTimes.best[d] = SplitRecordTime(r ? r->total : kNoRecordMs);
  }
  // The player's own time uses the direction chosen now, while the two best times cover both
  // directions.
  const TimeRecord* own = FindTimeRecord(course, RaceRequest.direction, Profile.selectedCar);
  CourseSelectTimes.own = SplitRecordTime(own ? own->total : kNoRecordMs);
}

void CourseSelectInit() {
  CourseSelectState& cs = CourseSelect;
  CourseSelectScreenRecord& sc = Screen();
  // 1, 2. The race's words start from nothing.
  sc.width = Profile.screenWidth;
  sc.height = Profile.screenHeight;
  cs.step = 0;
  // Clearing first leaves course, direction and time of day at 0, where the lists open.
  RaceRequest = RaceRequestRecord{};
  cs.mode = MainMenu.mode == 2 ? kModeTimeAttack : (MainMenu.mode == 3 ? kModeNetwork : kModeChallenge);
  RaceRequest.mode = cs.mode;
  RaceRequest.network = cs.mode == kModeNetwork ? 1 : 0;
  // 3.
  RaiseUnlockProgress();
  // 4.
  cs.lastCourse = TimeAttack() ? 13 : 12;
  // Time attack lists 14 courses, and its Random bar, 14, lies past the list. The other modes list
  // 13 courses with the Random bar at 13, the last bar.
  cs.randomBar = cs.lastCourse + 1;
  cs.lastTimeOfDay = 2;
  cs.settingAllowed = SelectedCarAllowsSetting() ? 1 : 0;
  cs.randomPicked = 0;
  // 5.
  ResetBarMenuAnim(sc.anim);
  sc.panelSlide = -700;
  ResetCourseSelectFades();
  ButtonGuideReset();
  // 6.
  if (sc.initialised) CourseSelectEnd();  // a second Init keeps no second set
  // Any earlier fonts and pictures were released by the CourseSelectEnd call above, which runs
  // only while a set is held.
  sc.font16 = CreateFontToHandle("MS ゴシック", 16, -1, FontTypeEdge | FontTypeAntialias);
  sc.font11 = CreateFontToHandle("MS ゴシック", 11, -1, FontTypeEdge | FontTypeAntialias);
  // CourseSelectEnd clears TipLineFont when it points at one of these fonts.
  TipLineFont = sc.font16;
  ShowNowLoading();
  // 7. The pictures decode in the background behind "Now Loading..." (below).
  SetAsyncLoading(1);
  // Asynchronous loading covers every load up to SetAsyncLoading(0) below.
  for (int c = 0; c < 13; ++c) LoadBar(&sc.courseBars[c], CourseName(c, CourseSpelling::CourseBar));
  // Bar 13 is the fourteenth course in time attack and the Random picture otherwise.
  LoadBar(&sc.courseBars[13], TimeAttack() ? CourseName(13, CourseSpelling::CourseBar) : "random");
  for (int i = 0; i < 6; ++i) LoadBar(&sc.directionBars[i], kDirectionBarNames[i]);
  for (int i = 0; i < 3; ++i) LoadBar(&sc.timeBars[i], kTimeBarNames[i]);
  CourseSelectPanelsLoad(TimeAttack() ? 1 : 0);
  BarMenuPicturesLoad(sc.shared);
  // Time attack clears the opponent record, so no rival from an earlier screen carries over.
  if (TimeAttack()) OpponentCar = OpponentCarRecord{};
  // 8.
  LoadCourseMaps();
  LoadCourseLogos();
  CourseKiokuLoad();
  sc.thumbTarget = CreateRenderTargetImage(480, 270, 0);
  PlaceCourseMapIndexed(RaceRequest.course);
  FindTopTime();
  // 9. Its pictures too.
  InitBgmSelector(RaceRequest.course, cs.randomBar, 1, Profile.soundtrackAlbum);
  SetAsyncLoading(0);
  sc.initialised = 1;
  // The screen opens once every picture and preview is ready; until then the
  // player sees "Now Loading..." at the usual frame rate.
  HoldNowLoading(sc.width / 2 - 70, sc.height / 2 - 10, sc.font16);
}

ScreenOutcome CourseSelectFrame() {
  CourseSelectState& cs = CourseSelect;
  CourseSelectScreenRecord& sc = Screen();
  const int W = sc.width, H = sc.height;
  // 1.
  if (TimeAttack()) {
    // Only time attack clears the screen, reads input, draws its backdrop here and presents at
    // step 7; in other modes this function does none of that.
    SetDrawTarget(DrawTargetBackBuffer);
    ClearDrawTarget();
    UpdateInput();
    DrawMenuBackdrop(W, H, 0, -1);
    DrawTipLine(W, H);
    DrawModeIllust(W, H, 2, 0);
  }
  // 2.
  switch (cs.step) {
    case 0: CourseStepFrame(); break;
    case 1: DirectionStepFrame(); break;
    case 2: TimeStepFrame(); break;
    case 3: ConfirmationStep(); break;
    case 4: SettingStep(); break;
    case 5:
      SettingEnd();
      Finish();
      break;
    default: break;
  }
  // 3, 4.
  if (TimeAttack()) {
    DrawHeaderBar(2, W, H, -sc.panelSlide);
    ModeKiokuGaugeDraw(sc.panelSlide / 2, 2);
  } else if (cs.mode == kModeNetwork) {
    ModeKiokuGaugeDraw(sc.panelSlide / 2, 3);
  }
  // Read after the step ran, so the gauge and logo below show this frame's choice. The route logo
  // index is direction plus twice the route kind (reverse on kind 1 gives 3), and course 14, the
  // Random bar in time attack, goes to the logo as -1.
  const int course = RaceRequest.course;
  // The Random bar has no course gauge.
  if (course != cs.randomBar) CourseKiokuGaugeDraw(sc.panelSlide / 2, course);
  // 5. The course logo from step 1 on, the route logo from step 2 on.
  DrawCourseLogo(cs.step, course >= 14 ? -1 : course, RaceRequest.direction + 2 * GetRouteKind(course), W / 2,
                 H / 2 - 100, 1.0);
  TickCourseLogo(cs.step);
  // 6.
  if (cs.step <= 3) DrawRivalCheckCutIn();
  // 7.
  if (TimeAttack()) {
    MenuSoundPlayer(MenuMusicMenu);
    PresentFrame();
  }
  // 8.
  if (SettingState.result == 1 && cs.step == 4) cs.step = 5;
  // 9. The network chooser's side starts swapped; its datagram copies the choice.
  if (cs.mode == kModeNetwork) RaceRequest.startSideSwap = 1;
  // Step 4 becomes 5 above when the setting screen reports 1, and step 5 closes the setting and
  // finishes on the next frame. Step -1 (Brake on the course list) leaves, and any step short of 6
  // keeps the screen running.
  if (cs.step == -1) return ScreenBack;
  if (cs.step != 6) return ScreenRunning;
  return TimeAttack() ? ScreenRaceRequested : ScreenDone;
}

void CourseStepFrame() {
  CourseSelectState& cs = CourseSelect;
  // 14 bars in both modes: courses 0..13 in time attack, and courses 0..12 plus Random otherwise.
  const int count = (TimeAttack() ? cs.lastCourse : cs.randomBar) + 1;
  // While the list slides in, only the name line is drawn and input is ignored.
  if (!ListStep(Screen().courseBars, count, RaceRequest.course)) {
    DrawCourseNameLine();
    return;
  }
  ScrollCourseList();
  DrawCourseNameLine();
  HandleBgmSelectorInput(RaceRequest.course, cs.randomBar);
  if (ActionPressed(ActionLeft)) {
    MoveCourse(-1);
  } else if (ActionPressed(ActionRight)) {
    MoveCourse(1);
  } else if (ActionPressed(ActionAccel)) {
    cs.step = 1;
    // The Random bar jumps straight to the confirmation through PickRandomCourse, which overrides
    // step 1.
    if (RaceRequest.course == cs.randomBar) PickRandomCourse();
    RequestMenuSound(SoundOk);
    RestartListSlide();
    // The next list starts unscrolled, and its name line restarts.
    Anim().scroll = 0;
    CourseSelectFades.nameLineState = 0;
    if (TimeAttack()) {
      CourseSelectFades.panelAlpha = 0;
      CourseSelectFades.panelSlideIn = 50;
    }
    ShrinkAllBars();
    if (TimeAttack()) FindTopTime();
  } else if (ActionPressed(ActionBrake) && cs.mode != kModeNetwork) {
    // Only reached outside network mode: a network chooser cannot back out of the course list.
    cs.step = -1;
    RequestMenuSound(SoundCancel);
    RestartListSlide();
  }
}

void DirectionStepFrame() {
  CourseSelectState& cs = CourseSelect;
  const int kind = GetRouteKind(RaceRequest.course);
  // Route kinds 0..2 choose the pairs Normal/Reverse, Downhill/Hillclimb and Outbound/Inbound; any
  // other kind draws no bars.
  const int* bars = kind >= 0 && kind <= 2 ? &Screen().directionBars[2 * kind] : nullptr;
  if (!ListStep(bars, 2, RaceRequest.direction)) return;
  StepBarMenuScroll(Anim(), RaceRequest.direction);
  if (ActionPressed(ActionLeft) || ActionPressed(ActionRight)) {
    // With only two directions, left and right both toggle.
    RaceRequest.direction = RaceRequest.direction == 0 ? 1 : 0;
    RequestMenuSound(SoundSelect);
    RefreshRecordPanel();
  }
  HandleBgmSelectorInput(RaceRequest.course, cs.randomBar);
  if (ActionPressed(ActionAccel)) {
    cs.step = 2;
    RequestMenuSound(SoundOk);
    RestartListSlide();
    Anim().scroll = 0;
    ShrinkAllBars();
  } else if (ActionPressed(ActionBrake)) {
    cs.step = 0;
    // Backing out resets the direction, so a return to this step starts at 0.
    RaceRequest.direction = 0;
    RequestMenuSound(SoundCancel);
    RestartListSlide();
    RefreshRecordPanel();
    ResetCourseLogo(0);
  }
}

void TimeStepFrame() {
  CourseSelectState& cs = CourseSelect;
  if (!ListStep(Screen().timeBars, cs.lastTimeOfDay + 1, RaceRequest.timeOfDay)) return;
  StepBarMenuScroll(Anim(), RaceRequest.timeOfDay);
  int& t = RaceRequest.timeOfDay;
  const int by = ActionPressed(ActionLeft) ? -1 : (ActionPressed(ActionRight) ? 1 : 0);
  if (by != 0) {
    const int old = t;
    t += by;
    // Wraps across 0..lastTimeOfDay: left on Day lands on RedNight.
    if (t < 0) t = cs.lastTimeOfDay;
    if (t > cs.lastTimeOfDay) t = 0;
    RequestMenuSound(SoundSelect);
    RestartThumbnailZoom();
    // The badge changes only when RedNight is entered or left, because DifficultyBadge adds one
    // for it, so only then does it slide in again.
    if (old == 2 || t == 2) CourseSelectFades.badgeSlide = 50;
  }
  HandleBgmSelectorInput(RaceRequest.course, cs.randomBar);
  if (ActionPressed(ActionAccel)) {
    IntroPreviewStop();
    cs.step = 3;
    RequestMenuSound(SoundOk);
    RestartListSlide();
    // The track is drawn here, before Finish copies it into RaceRequest.
    ResolveRandomTrack();
    LookUpTrackTitle(0, 0, 1);
    BgmSelection.slideDirection = 1;
    ShrinkAllBars();
  } else if (ActionPressed(ActionBrake)) {
    cs.step = 1;
    // Time of day resets to Day on the way back.
    t = 0;
    RequestMenuSound(SoundCancel);
    RestartListSlide();
    ResetCourseLogo(1);
  }
}

void CourseSelectEnd() {
  CourseSelectScreenRecord& sc = Screen();
  // A second End, or End before Init, returns at once.
  if (!sc.initialised) return;
  sc.initialised = 0;
  for (int* font : {&sc.font16, &sc.font11}) {
    if (*font != -1) DeleteHandle(*font);
    // Compared before the handle is set to -1, so a TipLineFont pointing at this font is cleared
    // too.
    if (TipLineFont == *font) TipLineFont = -1;
    *font = -1;
  }
  for (int& slot : sc.courseBars) ReleaseImageSlot(&slot);
  for (int& slot : sc.directionBars) ReleaseImageSlot(&slot);
  for (int& slot : sc.timeBars) ReleaseImageSlot(&slot);
  BarMenuPicturesRelease(sc.shared);
  CourseSelectPanelsRelease();
  if (sc.thumbTarget != -1) DeleteHandle(sc.thumbTarget);
  sc.thumbTarget = -1;
  ReleaseCourseMaps();
  ReleaseCourseLogos();
  ReleaseBgmSelector();
  IntroPreviewRelease();
  CourseKiokuRelease();
}
