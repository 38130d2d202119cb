// Whole races on the fixture course through the headless race runner.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "tests/race/race_test_env.h"
#include "tests/support/pack_builder.h"
#include "tools/race/race_runner.h"

namespace {

using RaceRunTest = RaceTest;

TEST_F(RaceRunTest, ATimeAttackRunsToTheFinishAndTheSectionsMakeTheTotal) {
  RaceRunOptions options;
  RaceRunResult result;
  ASSERT_EQ(RunHeadlessRace(options, &result), 0) << result.error;
  EXPECT_NE(result.result, 0);
  EXPECT_GT(result.totalMs, 0);
  EXPECT_EQ(result.sectionsMs[0] + result.sectionsMs[1] + result.sectionsMs[2] + result.sectionsMs[3],
            result.totalMs);
  for (int s : result.sectionsMs) EXPECT_GT(s, 0);
  std::printf("%s\n", FormatRaceResult(result).c_str());
}

TEST_F(RaceRunTest, AStoryRaceRunsBothScenesAroundTheSameRace) {
  RaceRunOptions options;
  RaceRunResult plain;
  ASSERT_EQ(RunHeadlessRace(options, &plain), 0) << plain.error;
  ASSERT_EQ(plain.result, RaceWin);  // the default record is beaten
  EXPECT_EQ(plain.storyFrames[0], -1);
  // Two-line scripts of race chapter 1, episode 1 (script 0, 0) in the image pack.
  PackFiles images = RaceFixtureImageFiles();
  images.push_back({"Story01-01-00.txt", "--A\r\nOne\r\nTwo\r\n\\\r\n"});
  images.push_back({"Story01-01-01.txt", "Three\r\n\\\r\n"});
  WriteTestPack(dir_.path, "0001.mvkr", images);
  OpenPacks();
  options.storyChapter = 1;
  options.storyEpisode = 1;
  RaceRunResult story;
  ASSERT_EQ(RunHeadlessRace(options, &story), 0) << story.error;
  // A line shows at once and goes on 40 frames after it began; Accel comes on
  // every other frame, so a scene's last line takes one frame more: two
  // lines, then one.
  EXPECT_EQ(story.storyFrames[0], 81);
  EXPECT_EQ(story.storyFrames[1], 41);
  EXPECT_EQ(story.hash, plain.hash);
  EXPECT_EQ(story.totalMs, plain.totalMs);
  EXPECT_NE(FormatRaceResult(story).find(" story_frames=81,41"), std::string::npos);
}

// The runner reads the save files of its folder and writes them only when
// asked: a recording that sets a new record and its playback in one folder
// meet the same record, so the playback's equal time is the same win.
TEST_F(RaceRunTest, TheSavesAreReadButWrittenOnlyWhenAsked) {
  // A record no race beats is read: the time attack is lost.
  DefaultSystemRecord();
  const int fast[5] = {1000, 250, 250, 250, 250};
  StoreTimeRecord(0, 0, 0, fast);
  ASSERT_EQ(SaveSystemRecord(), 0);
  const std::string book = ReadWholeFile(SystemRecordFileName);
  RaceRunOptions options;
  options.maxFrames = 20000;
  RaceRunResult beaten;
  ASSERT_EQ(RunHeadlessRace(options, &beaten), 0) << beaten.error;
  EXPECT_EQ(beaten.result, RaceLose);
  EXPECT_EQ(ReadWholeFile(SystemRecordFileName), book);
  EXPECT_FALSE(std::filesystem::exists(ProfileFileName));

  // No saves: a new record is recorded, then played back to the same win.
  std::remove(SystemRecordFileName);
  options.recordPath = "record.dat";
  RaceRunResult recorded;
  ASSERT_EQ(RunHeadlessRace(options, &recorded), 0) << recorded.error;
  ASSERT_EQ(recorded.result, RaceWin);
  EXPECT_FALSE(std::filesystem::exists(SystemRecordFileName));
  EXPECT_FALSE(std::filesystem::exists(ProfileFileName));
  EXPECT_TRUE(std::filesystem::exists("record.dat"));
  RaceRunOptions play;
  play.playPath = "record.dat";
  RaceRunResult played;
  ASSERT_EQ(RunHeadlessRace(play, &played), 0) << played.error;
  EXPECT_EQ(played.result, RaceWin);
  EXPECT_EQ(played.totalMs, recorded.totalMs);
  EXPECT_EQ(played.hash, recorded.hash);

  // --save: the record and the profile are written as the game writes them.
  options.recordPath.clear();
  options.save = true;
  RaceRunResult saved;
  ASSERT_EQ(RunHeadlessRace(options, &saved), 0) << saved.error;
  EXPECT_TRUE(std::filesystem::exists(ProfileFileName));
  ASSERT_EQ(LoadSystemRecord(), 0);
  ASSERT_NE(FindTimeRecord(0, 0, 0), nullptr);
  EXPECT_EQ(FindTimeRecord(0, 0, 0)->total, saved.totalMs);
}

// A save holding garage words outside their ranges (the profile's own checks
// leave them) records a race that plays back as it ran: the race takes them
// through the checks a replay's header goes through. The packs hold car 0's
// complete-aero body too, whose axles would change the drive.
TEST_F(RaceRunTest, GarageWordsOutOfRangeRecordARaceThatPlaysBackAsItRan) {
  PackFiles models = RaceFixtureModelFiles();
  for (const auto& [name, bytes] : RaceFixtureModelFiles())
    if (name == "FD3S.mqo") models.push_back({"FD3S_Genki.mqo", bytes});
  WriteTestPack(dir_.path, "0002.mvkr", models);
  DefaultProfile();
  GarageCar& car = Profile.garage[0];
  car.completeAero = 5;
  car.aeroSet = 9;
  car.lights = -3;
  car.aura = 40;
  ASSERT_EQ(SaveProfile(), 0);
  RaceRunOptions record;
  record.recordPath = "record.dat";
  RaceRunResult recorded;
  ASSERT_EQ(RunHeadlessRace(record, &recorded), 0) << recorded.error;
  RaceRunOptions play;
  play.playPath = "record.dat";
  RaceRunResult played;
  ASSERT_EQ(RunHeadlessRace(play, &played), 0) << played.error;
  EXPECT_EQ(played.hash, recorded.hash);
  EXPECT_EQ(played.totalMs, recorded.totalMs);
  EXPECT_EQ(RaceSettings.completeAero, 0);
  EXPECT_EQ(RaceSettings.aeroSet, 0);
}

bool Parse(std::vector<std::string> words, RaceRunOptions* o, std::string* error) {
  std::vector<char*> argv{const_cast<char*>("mvkr-race")};
  for (std::string& w : words) argv.push_back(w.data());
  return ParseRaceArguments(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(RaceArguments, BadArgumentsAreRefusedWithAReason) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--course", "0", "--direction", "0", "--time", "0", "--car", "0"},  // neither mode
      {"--course", "14", "--direction", "0", "--time", "0", "--car", "0", "--time-attack"},
      {"--course", "0", "--direction", "2", "--time", "0", "--car", "0", "--time-attack"},
      {"--course", "0", "--direction", "0", "--time", "0", "--car", "69", "--time-attack"},
      {"--course", "0", "--direction", "0", "--time", "0", "--car", "0", "--rival", "3"},  // no level
      {"--course", "0", "--direction", "0", "--time", "0", "--car", "0", "--time-attack", "--rival", "3",
       "--level", "2"},
      {"--course", "x", "--direction", "0", "--time", "0", "--car", "0", "--time-attack"},
      {"--course", "0", "--direction", "0", "--time", "0", "--car", "0", "--time-attack", "--bogus"},
      {"--course", "0", "--direction", "0", "--time", "0", "--car", "0", "--time-attack", "--record", "a",
       "--play", "b"},
      {"--course", "0", "--direction", "0", "--time", "0", "--car", "0", "--time-attack", "--script",
       "/nonexistent/script.txt"},
  };
  for (const auto& words : bad) {
    RaceRunOptions o;
    std::string error;
    EXPECT_FALSE(Parse(words, &o, &error)) << words.size();
    EXPECT_FALSE(error.empty());
  }
  RaceRunOptions o;
  std::string error;
  ASSERT_TRUE(Parse({"--course", "13", "--direction", "1", "--time", "2", "--car", "68", "--rival", "-1",
                     "--level", "8", "--driver", "line", "--record", "r.dat"},
                    &o, &error))
      << error;
  EXPECT_FALSE(o.save);
  EXPECT_EQ(o.course, 13);
  EXPECT_FALSE(o.timeAttack);
  EXPECT_EQ(o.level, 8);
  EXPECT_EQ(o.recordPath, "r.dat");
  ASSERT_TRUE(Parse({"--course", "0", "--direction", "0", "--time", "0", "--car", "0", "--time-attack", "--save"}, &o,
                    &error))
      << error;
  EXPECT_TRUE(o.save);
}

TEST(RaceArguments, ScriptsAreFramesBitsAndStick) {
  std::vector<RaceScriptEntry> script;
  std::string error;
  ASSERT_TRUE(ParseRaceScript("# accelerate, then steer\n0 0x200 0\n60 0x200 -400  # left\n\n", &script, &error));
  ASSERT_EQ(script.size(), 2u);
  EXPECT_EQ(script[1].frame, 60);
  EXPECT_EQ(script[1].bits, 0x200);
  EXPECT_EQ(script[1].stickX, -400);
  for (const char* bad : {"0 1", "0 1 2 3", "5 1 0\n4 1 0", "0 1 1001", "a b c"}) {
    EXPECT_FALSE(ParseRaceScript(bad, &script, &error)) << bad;
  }
}

TEST_F(RaceRunTest, ABadReplayToPlayIsRefusedAndNoDemoOfThePacksStandsIn) {
  // A good replay, recorded here; the packs get it as a demo replay too, so a
  // refused file could fall back to it.
  RaceRunOptions record;
  record.recordPath = "good.dat";
  record.maxFrames = 400;
  RaceRunResult recorded;
  ASSERT_EQ(RunHeadlessRace(record, &recorded), 0) << recorded.error;
  const std::string good = ReadWholeFile("good.dat");
  ASSERT_EQ(good.size(), static_cast<size_t>(ReplayDataBytes));
  PackFiles images = RaceFixtureImageFiles();
  for (const char* demo : DemoReplayPaths) images.emplace_back(std::strrchr(demo, '\\') + 1, good);
  WriteWholeFile("0001.mvkr", MakePackBytes(images));

  struct Bad {
    const char* what;
    std::string bytes;  // written to the file; "" with fifo: a named pipe
    bool fifo;
  };
  std::string garbage = good;
  for (size_t i = 0; i < garbage.size(); i += 7) garbage[i] = static_cast<char>(0xA5 ^ i);
  const Bad bad[] = {
      {"missing", "", false},
      {"short", good.substr(0, good.size() - 1), false},
      {"long", good + "x", false},
      {"garbage", garbage, false},
      {"a named pipe", "", true},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    std::remove("play.dat");
    if (b.fifo) {
      ASSERT_EQ(mkfifo("play.dat", 0600), 0);
    } else if (!b.bytes.empty()) {
      WriteWholeFile("play.dat", b.bytes);
    }
    RaceRunOptions play;
    play.playPath = "play.dat";
    RaceRunResult result;
    EXPECT_EQ(RunHeadlessRace(play, &result), -1);
    EXPECT_NE(result.error.find("refused"), std::string::npos) << result.error;
  }
  // The good file plays.
  std::remove("play.dat");
  WriteWholeFile("play.dat", good);
  RaceRunOptions play;
  play.playPath = "play.dat";
  RaceRunResult result;
  EXPECT_EQ(RunHeadlessRace(play, &result), 0) << result.error;
}

TEST_F(RaceRunTest, MissingPacksAreReported) {
  std::remove("0002.mvkr");
  RaceRunResult result;
  EXPECT_EQ(RunHeadlessRace(RaceRunOptions{}, &result), -1);
  EXPECT_NE(result.error.find("0002.mvkr"), std::string::npos);
}

TEST_F(RaceRunTest, ACourseWithoutItsDrivingLineIsReported) {
  RaceRunOptions options;
  options.course = 5;
  RaceRunResult result;
  EXPECT_EQ(RunHeadlessRace(options, &result), -1);
  EXPECT_NE(result.error.find("no driving line"), std::string::npos);
}

TEST_F(RaceRunTest, ACarWhoseModelIsMissingIsReportedAndNoRoundRuns) {
  RaceRunOptions options;
  options.car = 5;  // the fixture packs hold car 0's body only
  options.timeAttack = true;
  RaceRunResult result;
  EXPECT_EQ(RunHeadlessRace(options, &result), -1);
  EXPECT_NE(result.error.find("did not load"), std::string::npos) << result.error;
  EXPECT_EQ(result.frames, 0);
}

}  // namespace
