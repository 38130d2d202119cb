// The idle title's demo race: the whole program on the headless kit with the
// race fixture packs, whose demo replays (and, in some runs, the saved replay
// file) are short races recorded here first. The caution pages are passed
// with Accel; then nothing is pressed on the title until the demo race
// starts, a key ends the demo and the title comes back, where the window
// closes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/input_pacing.h"
#include "foundation/resource_pack.h"
#include "frontend/title.h"
#include "game/program.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_random.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "tests/e2e/walk_helpers.h"
#include "tests/support/pack_builder.h"
#include "tests/support/program_fixture.h"
#include "tests/support/race_fixture.h"
#include "tests/support/test_support.h"
#include "tools/race/race_runner.h"

namespace title_demo_test {

using mvkr_test::kFontFile;

// What the run saw.
struct DemoRun {
  int keyOnTitle = -1;   // the title frame of the key that restarts the idle count (-1: none pressed)
  int pressKeyAt = -1;   // the script: press it once the title has idled this long
  int demoStart = -1;    // the frame the outer loop handed over to the demo race
  int demoEnd = -1;      // the frame it returned
  int races = 0;
  int idleAtStart = 0;
  RaceRequestRecord request{};
  int playback = -1;            // in the demo's race frames
  int replaySource = -1;
  uint32_t seed = 0;
  int raceFrameAtKey = -1;      // the race frame of the key that ends the demo
  int frameOfKey = -1;
  int resultAtKey = -1;
  double travelled = 0;         // the car's distance from its grid place at the key
  Vec3f grid{};
  bool inDemo = false;
  bool cautionAgain = false;    // the caution pages ran after the demo
  int titleAgain = -1;          // the first frame of the title after the demo
};
DemoRun g;

void DemoRace() {
  ++g.races;
  g.demoStart = KitHeadlessFrameIndex();
  g.idleAtStart = Title.idle;
  g.request = RaceRequest;
  g.inDemo = true;
  DefaultOuterLoop.runRaceSession();
  g.inDemo = false;
  g.demoEnd = KitHeadlessFrameIndex();
}

int Bit(int action) { return 1 << ActiveKeyBindings[action]; }

void Hook(int frame) {
  if (frame > 20000) {  // a run that stalls ends with what it reached
    if (frame == 20001) ADD_FAILURE() << "stalled: demo races " << g.races;
    KitHeadlessRequestClose();
    return;
  }
  int bits = 0;
  if (g.inDemo) {
    if (RaceTimers.raceFrameCount == 1) g.grid = PlayerCar.position;
    if (RaceTimers.raceFrameCount > 0) {
      g.playback = RaceSettings.playback;
      g.replaySource = RaceRequest.replaySource;
      g.seed = RaceSeed;
    }
    // Any key: here the tenth pad button (the Space key), which the race
    // does not bind to Accel.
    if (g.raceFrameAtKey < 0 && RaceTimers.raceFrameCount >= 1000) {
      g.raceFrameAtKey = RaceTimers.raceFrameCount;
      g.frameOfKey = frame;
      g.resultAtKey = RaceResult;
      const Vec3f d = SubtractVectors(PlayerCar.position, g.grid);
      g.travelled = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.z) * d.z);
      bits = PadBitButton1 << 9;
    }
  } else if (g.demoEnd >= 0) {
    if (Caution.phase != 5) g.cautionAgain = true;
    if (Title.idleFrames > 0 && g.titleAgain < 0) {
      g.titleAgain = frame;
      KitHeadlessRequestClose();
    }
  } else if (Caution.phase < 5) {
    bits = frame % 2 == 0 ? Bit(ActionAccel) : 0;
  } else if (g.pressKeyAt >= 0 && g.keyOnTitle < 0 && Title.idleFrames == g.pressKeyAt) {
    g.keyOnTitle = frame;
    bits = Bit(ActionLeft);  // does nothing on the title's first page
  }
  KitHeadlessScriptPad(frame, bits, 0, 0);
}

class TitleDemoTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
    cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path);
    images_ = RaceFixtureImageFiles();
    images_.push_back({"msgothic.ttc", ReadWholeFile(kFontFile)});
    WriteTestPack(dir_.path, "0001.mvkr", images_);
    WriteTestPack(dir_.path, "0002.mvkr", RaceFixtureModelFiles());
    WriteTestPack(dir_.path, "0003.mvkr", RaceFixtureSoundFiles());
    // Two short time attacks on the fixture course, told apart by the race
    // seed their headers keep: one for the packs' demos, one to save.
    demo_ = Record(11);
    saved_ = Record(22);
    ASSERT_NE(SeedOf(demo_), SeedOf(saved_));
    for (const char* path : DemoReplayPaths) images_.push_back({std::strrchr(path, '\\') + 1, demo_});
    WriteTestPack(dir_.path, "0001.mvkr", images_);
    g = DemoRun{};
  }
  void TearDown() override {
    KitHeadlessSetFrameHook({});
    OuterLoop = DefaultOuterLoop;
    KitHeadlessFullReset();
    cwd_.reset();
    ProgramTest::TearDown();
  }

  std::string Record(uint32_t seed) {
    RaceRunOptions options;
    options.recordPath = "recorded.dat";
    options.maxFrames = 1500;
    options.kitSeed = seed;
    RaceRunResult result;
    EXPECT_EQ(RunHeadlessRace(options, &result), 0) << result.error;
    std::string bytes = ReadWholeFile("recorded.dat");
    std::filesystem::remove("recorded.dat");
    EXPECT_EQ(bytes.size(), static_cast<size_t>(ReplayDataBytes));
    return bytes;
  }
  static uint32_t SeedOf(const std::string& bytes) {
    static ReplayDataRecord block;
    if (DecodeReplayData(bytes.data(), bytes.size(), &block) != 0) return 0;
    return static_cast<uint32_t>(block.records[0].header.raceSeed);
  }

  void RunProgram() {
    KitHeadlessFullReset();
    OpenPacks();
    OuterLoop = DefaultOuterLoop;
    OuterLoop.runRaceSession = DemoRace;
    KitHeadlessSetFrameHook(Hook);
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    KitHeadlessSetFrameHook({});
  }

  TempDir dir_;
  std::unique_ptr<ScopedWorkingDir> cwd_;
  PackFiles images_;
  std::string demo_, saved_;
};

// A key on the title restarts the count: the demo race starts 1800 frames
// after it, through the outer loop, as a playback of a demo of the packs (no
// replay file is saved); the car drives the recorded race; a key ends the
// demo and the title is back at once, without the caution pages.
TEST_F(TitleDemoTest, ThirtySecondsWithoutInputRunTheDemoUntilAKeyReturnsToTheTitle) {
  g.pressKeyAt = 600;
  // Words an earlier network battle and arcade run left in the request.
  RaceRequest.network = 1;
  RaceRequest.arcade = 1;
  RaceRequest.arcadeStage = 2;
  RunProgram();
  ASSERT_GE(g.keyOnTitle, 0);
  EXPECT_EQ(g.races, 1);
  // The key's frame, then 30 seconds (1800 frames) without input; the frame
  // that sets the idle flag presents before the title hands over.
  EXPECT_EQ(g.demoStart - g.keyOnTitle, 1800 + 1);
  EXPECT_EQ(g.idleAtStart, 1);
  EXPECT_EQ(g.request.demo, 1);
  EXPECT_EQ(g.request.titleDemo, 1);  // its loading screen shows no mode logo
  EXPECT_EQ(g.request.network, 0);
  EXPECT_EQ(g.request.arcade, 0);
  EXPECT_EQ(g.request.arcadeStage, 0);
  EXPECT_EQ(g.playback, 1);
  EXPECT_EQ(g.replaySource, 1);
  EXPECT_EQ(g.seed, SeedOf(demo_));
  EXPECT_GT(g.travelled, 1000.0);
  // The key ended the demo before its race was decided: the scene faded out
  // (255 by 3 a frame) and the title came back in the next frame.
  ASSERT_GE(g.raceFrameAtKey, 1000);
  EXPECT_EQ(g.resultAtKey, RaceUndecided);
  EXPECT_GT(g.demoEnd - g.frameOfKey, 80);
  EXPECT_LT(g.demoEnd - g.frameOfKey, 100);
  EXPECT_FALSE(g.cautionAgain);
  ASSERT_GE(g.titleAgain, 0);
  EXPECT_LE(g.titleAgain - g.demoEnd, 2);
  EXPECT_EQ(RaceRequest.demo, 0);  // the title asks for no demo any more
  EXPECT_EQ(RaceRequest.titleDemo, 0);
}

// The saved replay file is played when it is there and whole; a file that is
// refused falls back to a demo of the packs.
TEST_F(TitleDemoTest, TheSavedReplayIsPreferredAndABadOneFallsBackToTheDemo) {
  struct Case {
    const char* what;
    int file;  // 0 none, 1 the saved race, 2 the saved race cut short, 3 garbage of the right size
    int wantSource;
    bool wantSaved;
  };
  const Case cases[] = {
      {"no saved replay", 0, 1, false},
      {"a saved replay", 1, 0, true},
      {"a saved replay cut short", 2, 1, false},
      {"garbage of the replay's size", 3, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("ReplayData");
    if (c.file != 0) {
      std::filesystem::create_directory("ReplayData");
      std::string bytes = saved_;
      if (c.file == 2) bytes.resize(bytes.size() - 100);
      if (c.file == 3) bytes.assign(bytes.size(), '\x7F');
      ASSERT_TRUE(WriteWholeFile(ReplayFileName, bytes));
    }
    g = DemoRun{};
    RunProgram();
    EXPECT_EQ(g.races, 1);
    EXPECT_EQ(g.playback, 1);
    EXPECT_EQ(g.replaySource, c.wantSource);
    EXPECT_EQ(g.seed, SeedOf(c.wantSaved ? saved_ : demo_));
    EXPECT_GE(g.titleAgain, 0);
  }
}

}  // namespace title_demo_test
