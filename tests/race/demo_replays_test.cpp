// The demo replays of the built data set (skipped when the build made none):
// each is a whole race that plays back headless to its finish, the car
// driving its course to the goal, and some of them race a rival.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/resource_pack.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/replay.h"
#include "tests/support/test_support.h"
#include "tools/race/race_runner.h"

namespace {

// The replay `path` of the image pack, read through the game's pack reader.
std::string PackedReplay(const char* path) {
  const int size = PackFileSize(path);
  const int file = size > 0 ? OpenPackFile(path) : 0;
  if (file == 0) return "";
  std::string bytes(static_cast<size_t>(size), '\0');
  const int got = ReadFileBytes(bytes.data(), size, file);
  DeleteHandle(file);
  return got == size ? bytes : "";
}

TEST(DemoReplays, EachPlaysBackToTheGoalAndItsResult) {
  const std::string game = BuiltDataSetDir();
  if (!HasBuiltPacks(game)) GTEST_SKIP() << "no data set was built";
  TempDir dir;
  ASSERT_TRUE(CopyBuiltPacks(game, dir.path));
  ScopedWorkingDir cwd(dir.path);
  int againstRival = 0;
  for (const char* path : DemoReplayPaths) {
    SCOPED_TRACE(path);
    KitSetHeadless(true);
    KitHeadlessFullReset();
    OpenPacks();
    const std::string bytes = PackedReplay(path);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(ReplayDataBytes));
    static ReplayDataRecord block;
    ASSERT_EQ(DecodeReplayData(bytes.data(), bytes.size(), &block), 0);
    ASSERT_EQ(CheckReplayHeaders(block), 0);
    againstRival += block.records[0].header.timeAttack == 0;
    ASSERT_TRUE(WriteWholeFile("demo.dat", bytes));

    RaceRunOptions play;
    play.playPath = "demo.dat";
    play.maxFrames = ReplayFrameCount + 600;  // past the log's end a car gets no input
    play.kitSeed = 77;                        // the replay keeps its own seed
    bool reachedGoal = false;
    int retired = 0;
    play.afterFrame = [&](int) {
      reachedGoal = reachedGoal || PlayerCar.goalPasses >= PlayerCar.lapsToRun + 1;
      retired = retired || PlayerCar.retireState > 0 || PlayerCar.capturedByRival > 0;
    };
    RaceRunResult r;
    ASSERT_EQ(RunHeadlessRace(play, &r), 0) << r.error;
    std::printf("%s: %s\n", path, FormatRaceResult(r).c_str());
    // The playback ended itself once its race was decided, well within the
    // log's frames.
    EXPECT_NE(r.result, RaceUndecided);
    EXPECT_LT(r.frames, ReplayFrameCount);
    EXPECT_GE(r.resultFrame, 0);
    // The car drove every section to the goal.
    EXPECT_TRUE(reachedGoal);
    EXPECT_FALSE(retired);
    for (int s : r.sectionsMs) EXPECT_GT(s, 20000);
  }
  EXPECT_GE(againstRival, 2);
  KitHeadlessFullReset();
}

}  // namespace
