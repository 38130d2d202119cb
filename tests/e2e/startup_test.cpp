// Whole-program runs of WinMain on the headless kit: start-up, the save
// files, and the outer loop's order of Inits, Ends and hand-overs, with
// scripted screens in place of the real ones (and one run through the
// screens the program has, driven by scripted input).
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <sys/stat.h>
#include <memory>
#include <string>
#include <vector>

#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "foundation/save_file.h"
#include "frontend/arcade.h"
#include "frontend/car_select.h"
#include "frontend/challenge.h"
#include "frontend/connect.h"
#include "frontend/course_select.h"
#include "frontend/entry.h"
#include "frontend/main_menu.h"
#include "frontend/option.h"
#include "frontend/title.h"
#include "game/program.h"
#include "game/race_session.h"
#include "garage/garage.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/kit_lifecycle.h"
#include "tests/e2e/walk_helpers.h"
#include "tests/support/pack_builder.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_support.h"

namespace startup_test {

using mvkr_test::kFontFile;

std::vector<std::string> Trace;

// What the scripted screens decide, in order. An empty queue closes the window.
struct Script {
  std::deque<int> title;   // title cursor per visit (-1: the title idles into its demo race)
  std::deque<int> menu;    // main menu: mode 0..5 chosen, or -2 back to the title
  std::deque<int> frames;  // mode frames: 0 back, 1 start a race, 2 back after a finished arcade run
  std::deque<int> races;   // AfterRaceAction per race (3 when empty)
};
Script S;
bool FilesAtTitle = false;   // both save files existed, whole, when the title first ran
std::string LogoAtMainMenu;  // the last picture loaded before the latest MainMenuInit

bool Pop(std::deque<int>& q, int* v) {
  if (q.empty()) {
    KitHeadlessRequestClose();
    return false;
  }
  *v = q.front();
  q.pop_front();
  return true;
}

const char* const kModeNames[ModeCount] = {"Arcade", "Challenge", "TimeAttack",
                                           "Connect", "Garage",    "Option"};

ScreenOutcome FakeTitle() {
  Trace.push_back("Title");
  if (Trace.size() == 1) {
    FilesAtTitle = std::filesystem::is_regular_file(ProfileFileName) &&
                     std::filesystem::file_size(ProfileFileName) == 64176 &&
                     std::filesystem::is_regular_file(SystemRecordFileName) &&
                     std::filesystem::file_size(SystemRecordFileName) == 123200;
  }
  int cursor;
  Title.idle = 0;
  if (!Pop(S.title, &cursor)) return ScreenRunning;
  if (cursor == -1) {  // the title idles: its demo race
    Title.idle = 1;
    return ScreenRaceRequested;
  }
  Title.phase = TitleDecided;
  Title.cursor = cursor;
  return ScreenDone;
}
void FakeTitleInit() {
  Trace.push_back("TitleInit");
  Title = TitleState{};
}
void FakeTitleEnd() { Trace.push_back("TitleEnd"); }
void FakeEntryInit() {
  Trace.push_back("EntryInit");
  Entry.newPlayerStep = 0;
}
ScreenOutcome FakeEntryFrame() {
  Trace.push_back("EntryFrame");
  Profile.registered = 1;
  return ScreenDone;
}
void FakeMainMenuInit() {
  Trace.push_back("MainMenuInit");
  LogoAtMainMenu = ImageRegistry.paths.empty() ? "" : ImageRegistry.paths.back();
  MainMenu.mode = 0;
  MainMenu.decision = 0;
}
ScreenOutcome FakeMainMenuFrame() {
  Trace.push_back("MainMenuFrame");
  int v;
  if (!Pop(S.menu, &v)) return ScreenRunning;
  if (v == -2) {
    MainMenu.decision = MainMenuToTitle;
    return ScreenBack;
  }
  MainMenu.mode = v;
  MainMenu.decision = MainMenuModeChosen;
  return ScreenDone;
}
void FakeMainMenuEnd() {
  Trace.push_back("MainMenuEnd");
  DefaultOuterLoop.mainMenuEnd();
}
void FakeBeginArcadeRun() {
  Trace.push_back("BeginArcadeRun");
  DefaultOuterLoop.beginArcadeRun();
}
void RaceOutcome() {
  AfterRaceAction = 3;
  if (!S.races.empty()) {
    AfterRaceAction = S.races.front();
    S.races.pop_front();
  }
}
void FakeRunRaceSession() {
  Trace.push_back("RunRaceSession");
  RaceOutcome();
}
void FakeRunArcadeStages() {
  Trace.push_back("RunArcadeStages");
  RaceOutcome();
}

template <int M>
void FakeModeInit() {
  Trace.push_back(std::string(kModeNames[M]) + "Init");
  if (M == ModeArcade) ArcadeMenu.arcadeFlag = 1;
}
// Back, or a race for the modes that start one (the garage and the options
// only go back).
template <int M>
ScreenOutcome FakeModeFrame() {
  Trace.push_back(std::string(kModeNames[M]) + "Frame");
  int v;
  if (!Pop(S.frames, &v)) return ScreenRunning;
  if (M == ModeArcade && v == 2) ArcadeRun.stage = 104;
  const bool racing = M != ModeGarage && M != ModeOption;
  return v == 1 && racing ? ScreenRaceRequested : ScreenBack;
}
template <int M>
void FakeModeEnd() {
  // The Arcade's End applies the run's stage through the program's own End.
  if (M == ModeArcade) DefaultOuterLoop.modes[ModeArcade].end();
  Trace.push_back(std::string(kModeNames[M]) + "End");
}

const OuterLoopCalls kFakes = {
    FakeTitle,
    FakeTitleInit,
    FakeTitleEnd,
    FakeEntryInit,
    FakeEntryFrame,
    FakeMainMenuInit,
    FakeMainMenuFrame,
    FakeMainMenuEnd,
    FakeBeginArcadeRun,
    FakeRunRaceSession,
    FakeRunArcadeStages,
    {
        {FakeModeInit<0>, FakeModeFrame<0>, FakeModeEnd<0>},
        {FakeModeInit<1>, FakeModeFrame<1>, FakeModeEnd<1>},
        {FakeModeInit<2>, FakeModeFrame<2>, FakeModeEnd<2>},
        {FakeModeInit<3>, FakeModeFrame<3>, FakeModeEnd<3>},
        {FakeModeInit<4>, FakeModeFrame<4>, FakeModeEnd<4>},
        {FakeModeInit<5>, FakeModeFrame<5>, FakeModeEnd<5>},
    },
};

// The program's own screens with their calls traced.
template <int M>
void TracedInit() {
  Trace.push_back(std::string(kModeNames[M]) + "Init");
  DefaultOuterLoop.modes[M].init();
}
template <int M>
ScreenOutcome TracedFrame() {
  Trace.push_back(std::string(kModeNames[M]) + "Frame");
  return DefaultOuterLoop.modes[M].frame();
}
template <int M>
void TracedEnd() {
  Trace.push_back(std::string(kModeNames[M]) + "End");
  DefaultOuterLoop.modes[M].end();
}
#define TRACED(name, field)       \
  [] {                              \
    Trace.push_back(name);          \
    return DefaultOuterLoop.field(); \
  }

const OuterLoopCalls kTraced = {
    TRACED("Title", runTitleSequence),
    TRACED("TitleInit", titleInit),
    TRACED("TitleEnd", titleEnd),
    TRACED("EntryInit", entryInit),
    TRACED("EntryFrame", entryFrame),
    TRACED("MainMenuInit", mainMenuInit),
    TRACED("MainMenuFrame", mainMenuFrame),
    TRACED("MainMenuEnd", mainMenuEnd),
    TRACED("BeginArcadeRun", beginArcadeRun),
    TRACED("RunRaceSession", runRaceSession),
    TRACED("RunArcadeStages", runArcadeStages),
    {
        {TracedInit<0>, TracedFrame<0>, TracedEnd<0>},
        {TracedInit<1>, TracedFrame<1>, TracedEnd<1>},
        {TracedInit<2>, TracedFrame<2>, TracedEnd<2>},
        {TracedInit<3>, TracedFrame<3>, TracedEnd<3>},
        {TracedInit<4>, TracedFrame<4>, TracedEnd<4>},
        {TracedInit<5>, TracedFrame<5>, TracedEnd<5>},
    },
};
#undef TRACED

// Consecutive repeats of a frame entry collapse into one.
std::vector<std::string> Collapsed(const std::vector<std::string>& t) {
  std::vector<std::string> out;
  for (const std::string& s : t) {
    if (!out.empty() && out.back() == s && s.ends_with("Frame")) continue;
    out.push_back(s);
  }
  return out;
}

class StartupTest : public ProgramTest {
 protected:
  TempDir dir;
  std::unique_ptr<ScopedWorkingDir> cwd;

  void SetUp() override {
    ProgramTest::SetUp();
    if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
    cwd = std::make_unique<ScopedWorkingDir>(dir.path);
    Trace.clear();
    S = Script{};
    Title = TitleState{};
    MainMenu = MainMenuState{};
    Entry = EntryState{};
    ArcadeRun = {};
    AfterRaceAction = 0;
    OuterLoop = kFakes;
    OpenImagePack(true);
    SoundPack.Close();
    ModelPack.Close();
  }
  void TearDown() override {
    OuterLoop = DefaultOuterLoop;
    ImagePack.Close();
    cwd.reset();
    ProgramTest::TearDown();
  }
  void OpenImagePack(bool withFont) {
    PackFiles files;
    if (withFont) files.push_back({"msgothic.ttc", ReadWholeFile(kFontFile)});
    ImagePack.Close();
    ASSERT_EQ(OpenPack(&ImagePack, WriteTestPack(dir.path, "0001.mvkr", files).c_str()), 0);
  }
  void WriteProfile(int registered, int album) {
    DefaultProfile();
    Profile.registered = registered;
    Profile.soundtrackAlbum = album;
    ASSERT_EQ(SaveProfile(), 0);
  }
  int Run() { return WinMain(nullptr, nullptr, nullptr, 0); }
};

// One scripted run per case; each runs in a program of its own, as a start
// of the game does.
struct RunCase {
  const char* tag;
  const char* what;
  int registered;  // -1: no save files at all
  Script script;
  std::vector<std::string> trace;
};

const RunCase kRunCases[] = {
    {"FirstStart",
     "first start, a mode and back, window closed in the main menu",
     -1,
     {{0}, {4}, {0}, {}},
     {"Title", "TitleEnd", "EntryInit", "EntryFrame", "MainMenuInit", "MainMenuFrame", "MainMenuEnd",
      "GarageInit", "GarageFrame", "GarageEnd", "MainMenuInit", "MainMenuFrame", "MainMenuEnd",
      "ArcadeInit", "ArcadeEnd", "MainMenuInit", "TitleInit"}},
    {"TitleOptions",
     "options from the title return to the title, then exit",
     1,
     {{1, 2}, {}, {0}, {}},
     {"Title", "TitleEnd", "OptionInit", "OptionFrame", "OptionEnd", "TitleInit", "Title", "TitleEnd",
      "MainMenuEnd"}},
    {"TitleDemo",
     "the idle title's demo race runs through the outer loop, then exit",
     1,
     {{-1, 2}, {}, {}, {3}},
     {"Title", "RunRaceSession", "Title", "TitleEnd", "MainMenuEnd"}},
    {"RegisteredPlayer",
     "a registered player passes the first start; back to the title from the menu",
     1,
     {{0}, {-2}, {}, {}},
     {"Title", "TitleEnd", "EntryInit", "MainMenuInit", "MainMenuFrame", "MainMenuEnd", "TitleInit",
      "Title", "TitleEnd", "EntryInit", "MainMenuInit", "TitleInit"}},
    {"AfterRaceAction2",
     "after-race action 2 re-enters the mode; time attack after the arcade is a single race",
     1,
     {{0}, {0, 2, -2}, {0, 1, 0}, {2}},
     {"Title", "TitleEnd", "EntryInit", "MainMenuInit", "MainMenuFrame", "MainMenuEnd", "ArcadeInit",
      "ArcadeFrame", "ArcadeEnd", "MainMenuInit", "MainMenuFrame", "MainMenuEnd", "TimeAttackInit",
      "TimeAttackFrame", "TimeAttackEnd", "BeginArcadeRun", "RunRaceSession", "MainMenuEnd",
      "TimeAttackInit", "TimeAttackFrame", "TimeAttackEnd", "MainMenuInit", "MainMenuFrame",
      "MainMenuEnd", "TitleInit", "Title", "TitleEnd", "EntryInit", "MainMenuInit", "TitleInit"}},
    {"ArcadeRun",
     "an arcade run returns to the main menu; back after a finished run",
     1,
     {{0}, {0, 0}, {1, 2}, {3}},
     {"Title", "TitleEnd", "EntryInit", "MainMenuInit", "MainMenuFrame", "MainMenuEnd", "ArcadeInit",
      "ArcadeFrame", "ArcadeEnd", "BeginArcadeRun", "RunArcadeStages", "MainMenuInit", "MainMenuFrame",
      "MainMenuEnd", "ArcadeInit", "ArcadeFrame", "ArcadeEnd", "MainMenuInit", "MainMenuFrame",
      "MainMenuEnd", "ArcadeInit", "ArcadeEnd", "MainMenuInit", "TitleInit"}},
    {"ChallengeAndConnect",
     "challenge and connect races, then the window closes in the main menu",
     1,
     {{0}, {1, 3}, {1, 1}, {3, 3}},
     {"Title", "TitleEnd", "EntryInit", "MainMenuInit", "MainMenuFrame", "MainMenuEnd", "ChallengeInit",
      "ChallengeFrame", "ChallengeEnd", "BeginArcadeRun", "RunRaceSession", "MainMenuInit",
      "MainMenuFrame", "MainMenuEnd", "ConnectInit", "ConnectFrame", "ConnectEnd", "BeginArcadeRun",
      "RunRaceSession", "MainMenuInit", "MainMenuFrame", "MainMenuEnd", "ArcadeInit", "ArcadeEnd",
      "MainMenuInit", "TitleInit"}},
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.tag; }

class ScriptedRun : public StartupTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ScriptedRun, FollowsTheOuterLoop) {
  const RunCase& c = GetParam();
  SCOPED_TRACE(c.what);
  if (c.registered >= 0) WriteProfile(c.registered, 0);
  S = c.script;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Collapsed(Trace), c.trace);
  EXPECT_EQ(std::filesystem::file_size(ProfileFileName), 64176u);
  EXPECT_EQ(std::filesystem::file_size(SystemRecordFileName), 123200u);
  if (c.registered < 0) {
    EXPECT_TRUE(FilesAtTitle);
  }
  if (Trace.size() > 2 && Trace[Trace.size() - 2] == "MainMenuInit") {
    EXPECT_TRUE(LogoAtMainMenu.ends_with("MODESELECT_Effect.png")) << LogoAtMainMenu;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, ScriptedRun, ::testing::ValuesIn(kRunCases));

TEST_F(StartupTest, ExitFromTheTitleKeepsTheSoundtrackAlbum) {
  WriteProfile(1, 2);
  S.title = {2};
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ((std::vector<std::string>{"Title", "TitleEnd", "MainMenuEnd"}), Trace);
  DefaultProfile();
  LoadProfile();
  EXPECT_EQ(Profile.soundtrackAlbum, 2);
}

struct SizeCase {
  int width, height, wantWidth, wantHeight;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class ScreenSize : public StartupTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ScreenSize, OutOfRangeIsResetAndSaved) {
  const SizeCase& c = GetParam();
  DefaultProfile();
  Profile.screenWidth = c.width;
  Profile.screenHeight = c.height;
  ASSERT_EQ(SaveProfile(), 0);
  EXPECT_EQ(Run(), 0);  // the window closes on the title
  DefaultProfile();
  LoadProfile();
  EXPECT_EQ(Profile.screenWidth, c.wantWidth);
  EXPECT_EQ(Profile.screenHeight, c.wantHeight);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenSize,
                         ::testing::Values(SizeCase{100000, 540, 960, 540}, SizeCase{960, 10, 960, 540},
                                           SizeCase{1280, 720, 1280, 720}, SizeCase{320, 240, 320, 240},
                                           SizeCase{7681, 4320, 960, 540}));

TEST_F(StartupTest, AProfileThatCannotBeReadIsNeverReplacedAtStartUp) {
  // The player's record book, and a profile the program cannot read: a pipe
  // at its name (a folder there gives the same).
  DefaultSystemRecord();
  const int times[5] = {200000, 50000, 50000, 50000, 50000};
  StoreTimeRecord(4, 1, 7, times);
  ASSERT_EQ(SaveSystemRecord(), 0);
  ASSERT_EQ(mkfifo(ProfileFileName, 0644), 0);
  EXPECT_EQ(Run(), 0);  // the window closes on the title
  EXPECT_TRUE(std::filesystem::is_fifo(ProfileFileName));
  EXPECT_EQ(Profile.driPoints, 0);  // the defaults for this run
  DefaultSystemRecord();
  ASSERT_EQ(LoadSystemRecord(), 0);
  EXPECT_EQ(FindTimeRecord(4, 1, 7)->total, 200000);
  ASSERT_EQ(KitHeadlessMessageLog().size(), 1u);
  EXPECT_NE(KitHeadlessMessageLog()[0].find("MVKR_Profile.dat"), std::string::npos);
  const auto& log = KitHeadlessLogLines();
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.starts_with("MVKR_Profile.dat exists but cannot be read"); }),
            1);
}

TEST_F(StartupTest, MissingGameFontEndsWithMinusOneAfterItsMessage) {
  OpenImagePack(false);
  const size_t messages = KitHeadlessMessageLog().size();
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(KitHeadlessMessageLog().size(), messages + 1);
  const std::string& text = KitHeadlessMessageLog().back();
  EXPECT_TRUE(text.starts_with("ゲームデータ読込失敗\n")) << text;
  EXPECT_NE(text.find("GameData\\Font\\msgothic.ttc is missing from 0001.mvkr"), std::string::npos) << text;
  EXPECT_TRUE(Trace.empty());
}

// The program's own screens, driven by pad input. A registered player at the
// pad: at every present it looks at the screen the program shows and presses
// (one frame held, one released) what leads on: through both caution pages,
// the title's main mode, the main menu to the Garage and back out of its car
// shop, then the return-to-title dialog's yes; at the second title it closes
// the window.
bool BotOn = false;
int BotLastBits = 0;

int BotDecide() {
  const int accel = 1 << ActiveKeyBindings[ActionAccel];
  const int brake = 1 << ActiveKeyBindings[ActionBrake];
  const int left = 1 << ActiveKeyBindings[ActionLeft];
  const int right = 1 << ActiveKeyBindings[ActionRight];
  const std::string last = Trace.empty() ? "" : Trace.back();
  const long titles = std::count(Trace.begin(), Trace.end(), "Title");
  const bool garageDone = std::count(Trace.begin(), Trace.end(), "GarageEnd") > 0;
  if (last == "Title") {
    if (titles >= 2) {
      KitHeadlessRequestClose();
      return 0;
    }
    if (Caution.phase < 5 || Title.phase == 0) return accel;
    return Title.phase == 1 && Title.boxOpening == 0 && Title.cursor == 0 ? accel : 0;
  }
  if (last == "GarageFrame") return Garage.state == 0 && Garage.anim.slide >= 0 ? brake : 0;  // the top menu
  if (last == "MainMenuInit" || last == "MainMenuFrame") {
    if (!garageDone) {
      if (MainMenu.decision != 0) return 0;
      return MainMenu.mode != ModeGarage ? right : accel;
    }
    if (MainMenu.decision == 0) return brake;
    if (MainMenu.decision == -1) return MainMenu.dialogCursor == 1 ? left : accel;
  }
  return 0;
}

void Bot() {
  if (!BotOn) return;
  const int bits = BotLastBits == 0 ? BotDecide() : 0;
  BotLastBits = bits;
  KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
}

TEST_F(StartupTest, ProgramScreensRunFromScriptedInput) {
  WriteProfile(1, 0);  // a registered player; the first start has tests of its own
  OuterLoop = kTraced;
  KitOnPresent(Bot);
  BotOn = true;
  BotLastBits = 0;
  const int result = Run();
  BotOn = false;
  EXPECT_EQ(result, 0);
  const std::vector<std::string> want = {
      "Title",       "TitleEnd",     "EntryInit",     "MainMenuInit", "MainMenuFrame", "MainMenuEnd",
      "GarageInit",  "GarageFrame",  "GarageEnd",     "MainMenuInit", "MainMenuFrame", "MainMenuEnd",
      "TitleInit",   "Title",        "TitleEnd"};
  std::vector<std::string> got = Collapsed(Trace);
  ASSERT_GE(got.size(), want.size());
  got.resize(want.size());
  EXPECT_EQ(got, want);
  // The window closed on the second caution screen, before the title.
  EXPECT_LT(Caution.phase, 5);
  EXPECT_TRUE(std::filesystem::exists(ProfileFileName));
  // Leaving the garage's car shop with Brake changed no car.
  DefaultProfile();
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(Profile.registered, 1);
  EXPECT_EQ(Profile.garage[Profile.selectedCar].owned, 0);
}

}  // namespace startup_test
