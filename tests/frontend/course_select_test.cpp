// The course select on the headless kit: the steps' frame counts and backs,
// the scroll jump, Random with scripted draws, the network chooser, the race
// request it leaves, the record panel whatever the record book holds, the
// win-count colours, the thumbnail zoom and the handles of repeated visits.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/bgm_selector.h"
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "frontend/course_select.h"
#include "frontend/course_select_panels.h"
#include "frontend/main_menu.h"
#include "frontend/setting.h"
#include "platform/draw_log.h"
#include "platform/handles.h"
#include "race/race_settings.h"
#include "tests/frontend/screen_fixture.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"

namespace course_select_test {

constexpr int kTimeAttack = 2, kChallenge = 1, kConnect = 3;  // ModeId

std::string BareName(const std::string& path) {
  const size_t k = path.rfind('\\');
  return k == std::string::npos ? path : path.substr(k + 1);
}

class CourseSelectTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    DefaultSystemRecord();
    MenuSoundBank.musicVolume = 255;
    MenuSoundBank.fadeVolume = 255;
    MenuSoundBank.musicState = 0;
    CourseSelectFades.cutInCounter = 0;
  }
  void TearDown() override {
    CourseSelectEnd();
    ImagePack.Close();
    ClearImageRegistry();
    ScreenTest::TearDown();
  }
  void Tune(int level) {
    GarageCar& g = Profile.garage[Profile.selectedCar];
    g.powerLevel = g.steerLevel = g.bodyLevel = level;
  }
  void Start(int mode) {
    MainMenu.mode = mode;
    CourseSelectInit();
  }
  // One frame; in challenge and network mode as their screens run it.
  void Frame(int bits = 0) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    if (CourseSelect.mode == 1) {
      CourseSelectFrame();
      return;
    }
    SetDrawTarget(DrawTargetBackBuffer);
    ClearDrawTarget();
    UpdateInput();
    CourseSelectFrame();
    MenuSoundPlayer(MenuMusicMenu);
    PresentFrame();
  }
  void Press(int action) {
    Frame(Bit(action));
    Frame(0);
  }
  // The thirteen frames of a list's slide-in (input counts from the 14th).
  void SlideIn() {
    for (int i = 0; i < 13; ++i) Frame();
  }
  // Slides in, then presses.
  void Choose(int action) {
    SlideIn();
    Press(action);
  }
  void FramesUntilStep(int step, int limit = 200) {
    for (int i = 0; i < limit && CourseSelect.step != step; ++i) Frame();
    // The setting screen slides in before it reads a key.
    if (step == 4 && CourseSelect.step == 4) SlideIn();
  }
  // A picture pack with every picture the screen loads (its paths come from
  // the image registry of one visit without a pack) and the digit strips.
  void OpenPicturePack(int mode) {
    MainMenu.mode = mode;
    CourseSelectInit();
    std::set<std::string> names;
    for (const std::string& p : ImageRegistry.paths) names.insert(BareName(p));
    CourseSelectEnd();
    ClearImageRegistry();
    PackFiles files;
    for (const std::string& n : names) files.push_back({n, SolidPng(8, 8, 0xFFFFFFFFu)});
    for (const char* n : {"Num.png", "Num1.png", "Num2.png", "Num3.png", "Num4.png"})
      files.push_back({n, SolidPng(480, 72, 0xFFFFFFFFu)});
    for (const char* n : {"Num_Symbol.png", "Num_Symbol1.png"}) files.push_back({n, SolidPng(240, 72, 0xFFFFFFFFu)});
    ASSERT_EQ(OpenPack(&ImagePack, WriteTestPack(dir.path, "0001.mvkr", files).c_str()), 0);
    DigitFontsLoad();
  }
  // Draws of the last presented frame (a time-attack frame presents itself).
  int DrawsOf(int handle) {
    int n = 0;
    for (const DrawRecord& r : KitDrawLogLastFrame()->records) n += r.op == DrawOp::Image && r.handle == handle;
    return n;
  }
  int DigitDraws() {
    std::set<int> digits(std::begin(DigitFonts.Num), std::end(DigitFonts.Num));
    int n = 0;
    for (const DrawRecord& r : KitDrawLogLastFrame()->records) n += r.op == DrawOp::Image && digits.count(r.handle);
    return n;
  }
  TempDir dir;
  ScopedWorkingDir cwd{dir.path};
};

TEST_F(CourseSelectTest, InputFromTheFourteenthFrameAndLeftOnCourse0JumpsToHakone) {
  Start(kTimeAttack);
  EXPECT_EQ(CourseSelect.lastCourse, 13);
  for (int frame = 1; frame <= 13; ++frame) Frame(frame % 2 == 0 ? Bit(ActionLeft) : 0);
  EXPECT_EQ(RaceRequest.course, 0);
  Frame(Bit(ActionLeft));  // frame 14
  EXPECT_EQ(RaceRequest.course, 13);
  EXPECT_EQ(BgmSelection.track, 15);  // Hakone's track
  Frame();
  EXPECT_EQ(CourseSelectScreen.anim.scroll, -1640);  // jumped to 1000 before -2600, then 40 on
  for (int i = 0; i < 24; ++i) Frame();
  EXPECT_EQ(CourseSelectScreen.anim.scroll, -2600);
  Press(ActionRight);  // wraps to 0, jumping from the other side
  EXPECT_EQ(RaceRequest.course, 0);
  EXPECT_EQ(CourseSelectScreen.anim.scroll, -960);
}

TEST_F(CourseSelectTest, BacksResetTheirStepAndACancelledSettingKeepsBoth) {
  Tune(3);
  Start(kTimeAttack);
  SlideIn();
  for (int i = 0; i < 5; ++i) Press(ActionRight);
  ASSERT_EQ(RaceRequest.course, 5);
  Press(ActionAccel);
  ASSERT_EQ(CourseSelect.step, 1);
  Choose(ActionRight);
  EXPECT_EQ(RaceRequest.direction, 1);
  Press(ActionAccel);
  Choose(ActionLeft);  // Day to RedNight
  EXPECT_EQ(RaceRequest.timeOfDay, 2);
  Press(ActionBrake);
  EXPECT_EQ(CourseSelect.step, 1);
  EXPECT_EQ(RaceRequest.timeOfDay, 0);
  Choose(ActionBrake);
  EXPECT_EQ(CourseSelect.step, 0);
  EXPECT_EQ(RaceRequest.direction, 0);
  // Again to the setting, then cancel it.
  Choose(ActionAccel);
  Choose(ActionRight);
  Press(ActionAccel);
  Choose(ActionLeft);
  Press(ActionAccel);
  FramesUntilStep(4);
  ASSERT_EQ(CourseSelect.step, 4);
  EXPECT_EQ(SettingState.value, 7);
  Press(ActionBrake);
  EXPECT_EQ(CourseSelect.step, 0);
  EXPECT_EQ(RaceRequest.course, 5);
  EXPECT_EQ(RaceRequest.direction, 1);
  EXPECT_EQ(RaceRequest.timeOfDay, 2);
}

// In the setting step the music plate slides in with the setting screen:
// drawn at 190 minus the screen's slide, from 890 to 190 in 50-pixel steps.
TEST_F(CourseSelectTest, TheMusicPlateSlidesInWithTheSettingScreen) {
  OpenPicturePack(kTimeAttack);
  Tune(3);
  Start(kTimeAttack);
  Choose(ActionAccel);
  Choose(ActionAccel);
  Choose(ActionAccel);
  for (int i = 0; i < 200 && CourseSelect.step != 4; ++i) Frame();
  ASSERT_EQ(CourseSelect.step, 4);
  // The plate's own slide (a new title moves it) comes on top.
  std::vector<int> xs;
  for (int i = 0; i < 16; ++i) {
    const int own = BgmSelection.slideOffset;
    Frame();
    for (const DrawRecord& r : KitDrawLogLastFrame()->records) {
      if (r.op != DrawOp::Image || r.handle != BgmSelection.backs[0]) continue;
      xs.push_back(static_cast<int>(std::lround((r.x[0] + r.x[2]) / 2)) - own);
      EXPECT_EQ(std::lround((r.y[0] + r.y[2]) / 2), 540 - 105 - own);
    }
  }
  std::vector<int> want;
  for (int i = 0; i < 16; ++i) want.push_back(190 + std::max(700 - 50 * i, 0));
  EXPECT_EQ(xs, want);
}

TEST_F(CourseSelectTest, TheRaceGetsTheChoiceTheMusicAndTheSettingAndNothingElse) {
  Tune(3);
  Start(kTimeAttack);
  RaceRequest.arcade = 1;  // a word an earlier mode could have left: Init resets the request
  CourseSelectEnd();
  Start(kTimeAttack);
  SlideIn();
  for (int i = 0; i < 5; ++i) Press(ActionRight);
  Press(ActionAccel);
  Choose(ActionRight);
  Press(ActionAccel);
  Choose(ActionRight);
  Press(ActionAccel);
  FramesUntilStep(4);
  Press(ActionRight);
  Press(ActionRight);
  Press(ActionAccel);
  FramesUntilStep(6, 3);
  ASSERT_EQ(CourseSelect.step, 6);
  RaceRequestRecord want{};
  want.course = 5;
  want.direction = 1;
  want.timeOfDay = 1;
  want.mode = 1;
  want.bgmAlbum = BgmSelection.album;
  want.bgmTrack = 6;  // follows course 5
  want.handlingSetting = 9;
  EXPECT_EQ(std::memcmp(&RaceRequest, &want, sizeof want), 0);
  EXPECT_EQ(BgmSelection.track, 6);

  // An untuned car skips the setting and races with 7.
  CourseSelectEnd();
  Tune(0);
  Profile.garage[Profile.selectedCar].handlingSetting = 11;
  Start(kTimeAttack);
  Choose(ActionAccel);
  Choose(ActionAccel);
  Choose(ActionAccel);
  FramesUntilStep(6, 3);
  EXPECT_EQ(CourseSelect.step, 6);
  EXPECT_EQ(RaceRequest.handlingSetting, 7);
}

TEST_F(CourseSelectTest, TheConfirmationWaitsForTheMenuMusicAndNotAtVolumeZero) {
  const int profileVolume = Profile.bgmVolume;
  for (int volume : {profileVolume, 0}) {
    SCOPED_TRACE(volume);
    Profile.bgmVolume = volume;
    Start(kTimeAttack);
    Choose(ActionAccel);
    Choose(ActionAccel);
    SlideIn();
    MenuSoundBank.musicState = 1;  // an intro preview plays
    MenuSoundBank.fadeVolume = 0;
    Frame(Bit(ActionAccel));
    int frames = 0;
    while (CourseSelect.step == 3 && frames < 100) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(CourseSelect.step, 6);
    if (volume == 0) {
      EXPECT_LE(frames, 2);
    } else {
      EXPECT_GE(frames, 20);  // the fade back in 10s up to 255
    }
    CourseSelectEnd();
  }
}

TEST_F(CourseSelectTest, RandomDrawsCourseDirectionDayOrNightAndAlwaysShowsTheSetting) {
  Profile.garage[Profile.selectedCar].handlingSetting = 11;  // stored by an earlier tuning, not in force
  Start(kChallenge);
  EXPECT_EQ(CourseSelect.randomBar, 13);
  SlideIn();
  Press(ActionLeft);
  ASSERT_EQ(RaceRequest.course, 13);  // the Random bar
  EXPECT_EQ(DifficultyBadge(RaceRequest.course, 0, CourseSelect.randomBar), 9);
  EXPECT_EQ(BgmSelection.track, BgmSelection.randomIndex);
  // Each draw is scripted for its own bound, so a draw of another range
  // finds none: the course of 0..12, the direction and Day or Night of 0..1
  // (never RedNight), the track of the album's tracks.
  const int trackBound = BgmSelection.trackCount - 1;
  ASSERT_NE(trackBound, 12);
  ASSERT_NE(trackBound, 1);
  KitHeadlessScriptRandomFor(12, {12});
  KitHeadlessScriptRandomFor(1, {1, 1});
  KitHeadlessScriptRandomFor(trackBound, {3});
  Press(ActionAccel);
  EXPECT_EQ(CourseSelect.step, 3);
  EXPECT_EQ(RaceRequest.course, 12);
  EXPECT_EQ(RaceRequest.direction, 1);
  EXPECT_EQ(RaceRequest.timeOfDay, 1);
  EXPECT_EQ(BgmSelection.track, 4);
  EXPECT_EQ(KitHeadlessScriptedRandomLeftFor(12), 0);
  EXPECT_EQ(KitHeadlessScriptedRandomLeftFor(1), 0);
  EXPECT_EQ(KitHeadlessScriptedRandomLeftFor(trackBound), 0);
  // The challenge's cut-in runs to 40 first; then the setting shows as a
  // confirmation with the neutral value.
  int frames = 0;
  while (CourseSelect.step == 3 && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_GT(frames, 20);
  EXPECT_EQ(CourseSelect.step, 4);
  EXPECT_EQ(SettingState.value, 7);
  SlideIn();
  Press(ActionAccel);
  FramesUntilStep(6, 3);
  EXPECT_EQ(RaceRequest.handlingSetting, 7);
  EXPECT_EQ(RaceRequest.mode, 0);
  EXPECT_EQ(RaceRequest.network, 0);
}

TEST_F(CourseSelectTest, TheRandomBarShowsBadge10AfterACancelledRedNight) {
  Tune(3);
  Start(kChallenge);
  Choose(ActionAccel);
  Choose(ActionAccel);
  Choose(ActionLeft);
  Press(ActionAccel);
  FramesUntilStep(4);
  ASSERT_EQ(CourseSelect.step, 4);
  Press(ActionBrake);
  ASSERT_EQ(CourseSelect.step, 0);
  Choose(ActionLeft);
  EXPECT_EQ(RaceRequest.course, 13);
  EXPECT_EQ(DifficultyBadge(RaceRequest.course, RaceRequest.timeOfDay, CourseSelect.randomBar), 10);
}

TEST_F(CourseSelectTest, TheNetworkChooserCannotBackOutAndStartsSwapped) {
  Start(kConnect);
  EXPECT_EQ(RaceRequest.network, 1);
  EXPECT_EQ(RaceRequest.startSideSwap, 0);
  Frame();
  EXPECT_EQ(RaceRequest.startSideSwap, 1);
  Choose(ActionBrake);
  EXPECT_EQ(CourseSelect.step, 0);
  Press(ActionAccel);
  EXPECT_EQ(CourseSelect.step, 1);
  Choose(ActionBrake);  // Brake works from the direction step on
  EXPECT_EQ(CourseSelect.step, 0);
}

TEST_F(CourseSelectTest, EndWithoutInitDoesNothingAndVisitsLeaveNoHandles) {
  CourseSelectEnd();
  OpenPicturePack(kTimeAttack);
  const int images = KitLiveHandleCount(HandleType::Image);
  const int fonts = KitLiveHandleCount(HandleType::Font);
  const int sounds = KitLiveHandleCount(HandleType::Sound);
  for (int round = 0; round < 10; ++round) {
    Start(round % 2 ? kChallenge : kTimeAttack);
    for (int i = 0; i < 3; ++i) Frame();
    CourseSelectEnd();
    CourseSelectEnd();
  }
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), images);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Font), fonts);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Sound), sounds);
}

TEST_F(CourseSelectTest, UnlockProgressIsRaisedByClearedRoutesAndNeverLowered) {
  struct Case {
    int route, before, after;
  } cases[] = {{10, 0, 1}, {11, 0, 2}, {14, 1, 3}, {18, 0, 4}, {12, 0, 0}, {10, 4, 4}};
  for (const Case& c : cases) {
    Profile.arcadeRecords[Profile.selectedCar] = CarArcadeRecord{};
    Profile.arcadeRecords[Profile.selectedCar].rivalRouteWins[c.route] = 1;
    Profile.progress = c.before;
    Start(kTimeAttack);
    EXPECT_EQ(Profile.progress, c.after) << c.route;
    CourseSelectEnd();
  }
}

// ---- records ------------------------------------------------------------------------

void SetTotal(int car, int course, int direction, int total) {
  RecordBook.cars[car].times[RecordEntryIndex(course, direction)].total = total;
}

TEST(FindTopTime, TheLowestRankedCarWithTiesToTheLowerIdAndTheSplit) {
  DefaultSystemRecord();
  DefaultProfile();
  struct Case {
    std::vector<std::pair<int, int>> times;  // car, total on course 4 direction 0
    int top;
    int minutes, seconds, milliseconds;
  } cases[] = {
      {{}, 0, 6, 0, 0},                                  // defaults: car 0 holds 360,000
      {{{40, 200000}, {10, 200000}}, 10, 3, 20, 0},      // a tie keeps the lower id
      {{{27, 100}, {31, 100}, {49, 100}, {55, 100}, {56, 100}, {5, 59999}}, 5, 0, 59, 999},
      {{{68, 60000}}, 68, 1, 0, 0},
      {{{85, 1000}}, 0, 6, 0, 0},                        // beyond the ids scanned
  };
  for (const Case& c : cases) {
    DefaultSystemRecord();
    for (auto [car, total] : c.times) SetTotal(car, 4, 0, total);
    RaceRequest = RaceRequestRecord{};
    RaceRequest.course = 4;
    FindTopTime();
    EXPECT_EQ(CourseSelect.topCar[0], c.top);
    const CourseSelectTime& t = CourseSelectTimes.best[0];
    EXPECT_EQ(t.minutes, c.minutes) << c.top;
    EXPECT_EQ(t.seconds, c.seconds) << c.top;
    EXPECT_EQ(t.milliseconds, c.milliseconds) << c.top;
  }
  for (int ms : {-1, 360000, INT_MAX, INT_MIN}) EXPECT_FALSE(IsShownRecordTime(ms)) << ms;
  for (int ms : {0, 359999}) EXPECT_TRUE(IsShownRecordTime(ms)) << ms;
}

TEST_F(CourseSelectTest, ThePanelShowsTimesAndMedalsOnlyForRecordsItCanShow) {
  OpenPicturePack(kTimeAttack);
  struct Case {
    int total;
    bool shown;
  } cases[] = {{100000, true}, {360000, false}, {-5000, false}, {INT_MAX, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    DefaultSystemRecord();
    SetTotal(Profile.selectedCar, 0, 0, c.total);
    SetTotal(Profile.selectedCar, 0, 1, c.total);
    Start(kTimeAttack);
    SlideIn();
    KitDrawLogClear();
    Frame();
    // The course step shows both directions' bests; the direction step the
    // chosen direction's best and the car's own time.
    for (int step : {0, 1}) {
      SCOPED_TRACE(step);
      if (step == 1) {
        Press(ActionAccel);
        SlideIn();
        ASSERT_EQ(CourseSelect.step, 1);
        KitDrawLogClear();
        Frame();
      }
      const int plain = DrawsOf(CourseSelectPictures.medals[5]);
      if (c.shown) {
        EXPECT_EQ(plain, 0);
        EXPECT_GT(DigitDraws(), 0);
      } else {
        EXPECT_EQ(plain, 2);
        EXPECT_EQ(DigitDraws(), 0);
      }
    }
    CourseSelectEnd();
  }
}

TEST_F(CourseSelectTest, WinCountsOfAnyValueDrawInsideTheirCells) {
  OpenPicturePack(kChallenge);
  for (int count : {-7, 0, 42, 9999, INT_MAX}) {
    SCOPED_TRACE(count);
    for (int& w : Profile.challengeRecords[Profile.selectedCar].courseWins) w = count;
    Start(kChallenge);
    SlideIn();
    Frame();
    CourseSelectEnd();
  }
}

TEST(WinCountColour, ByTableAndCyclingPerRowFromAThousand) {
  struct Case {
    int count, r, g, b;
  } cases[] = {{0, 255, 255, 255},   {9, 255, 255, 255}, {10, 255, 255, 0},   {24, 255, 255, 0},
               {25, 255, 155, 0},    {49, 255, 155, 0},  {50, 255, 75, 75},   {99, 255, 75, 75},
               {100, 0, 255, 255},   {199, 0, 255, 255}, {200, 75, 75, 255},  {499, 75, 75, 255},
               {500, 255, 100, 255}, {999, 255, 100, 255}, {-3, 255, 255, 255}};
  for (const Case& c : cases) {
    int rgb[3];
    PickWinCountColour(c.count, 0, rgb);
    EXPECT_EQ(rgb[0], c.r) << c.count;
    EXPECT_EQ(rgb[1], c.g) << c.count;
    EXPECT_EQ(rgb[2], c.b) << c.count;
  }
  int rgb[3];
  PickWinCountColour(1000, 0, rgb);
  EXPECT_EQ(rgb[0], 100);
  EXPECT_EQ(rgb[2], 100);
  PickWinCountColour(1000, 0, rgb);
  EXPECT_EQ(rgb[0], 103);  // red rises first
  PickWinCountColour(5, 1, rgb);  // the other row keeps its own phase
  PickWinCountColour(2000, 0, rgb);
  EXPECT_EQ(rgb[0], 106);
  for (int i = 0; i < 60; ++i) PickWinCountColour(2000, 0, rgb);
  // Red reaches 255 at the 50th of them; then it falls while green rises.
  EXPECT_EQ(rgb[0], 255 - 3 * 10);
  EXPECT_EQ(rgb[1], 100 + 3 * 10);
  PickWinCountColour(999, 0, rgb);  // below a thousand: the cycle restarts
  PickWinCountColour(1000, 0, rgb);
  EXPECT_EQ(rgb[0], 100);
  EXPECT_EQ(rgb[1], 100);
}

TEST_F(CourseSelectTest, TheThumbnailZoomsFromFourToAHalfInTwentyFrames) {
  Start(kTimeAttack);
  std::vector<double> scales;
  for (int i = 0; i < 21; ++i) {
    RenderCourseThumbnail();
    scales.push_back(CourseSelectFades.thumbScale);
  }
  EXPECT_GT(scales[18], 0.5);
  EXPECT_EQ(scales[19], 0.5);
  EXPECT_EQ(CourseSelectFades.thumbOffset, 0);
}

TEST(DifficultyBadgeTable, ByCourseOneHigherAtRedNight) {
  const int badges[14] = {0, 1, 1, 2, 3, 3, 3, 3, 4, 4, 5, 5, 6, 7};
  for (int c = 0; c < 14; ++c) {
    EXPECT_EQ(DifficultyBadge(c, 0, 14), badges[c]) << c;
    EXPECT_EQ(DifficultyBadge(c, 1, 14), badges[c]) << c;
    EXPECT_EQ(DifficultyBadge(c, 2, 14), badges[c] + 1) << c;
  }
  EXPECT_EQ(DifficultyBadge(13, 0, 13), 9);
  EXPECT_EQ(DifficultyBadge(13, 2, 13), 10);
  EXPECT_EQ(DifficultyBadge(-1, 0, 14), -1);
}

}  // namespace course_select_test
