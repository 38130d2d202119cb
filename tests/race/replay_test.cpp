// The replay block: its file layout, the loaders' refusals, the recorder,
// and a race recorded and played back to the bit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/input_pacing.h"
#include "game/race_session.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "tests/race/race_test_env.h"
#include "tools/race/race_runner.h"

namespace {

uint32_t U32At(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8) |
         (static_cast<uint8_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}
uint16_t U16At(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

// A block with a distinct value in every field the layout names.
ReplayDataRecord& MarkedBlock() {
  static ReplayDataRecord data;
  std::memset(static_cast<void*>(&data), 0, sizeof data);
  for (int r = 0; r < 2; ++r) {
    ReplayRecord& rec = data.records[r];
    rec.framePhase[1] = 0x01020304 + r;
    rec.framePhase[17999] = 59;
    rec.leftSteer[2] = static_cast<int16_t>(-2 - r);
    rec.rightSteer[3] = static_cast<int16_t>(1000 - r);
    rec.shiftUp[4] = 1;
    rec.shiftDown[5] = 1;
    rec.accel[6] = 1;
    rec.brake[7] = 1;
    rec.lightHold[8] = 1000;
    ReplayHeader& h = rec.header;
    h.course = 13;
    h.direction = 1;
    h.timeOfDay = 2;
    h.carId = 68;
    h.transmission = 1;
    h.handlingSetting = 14;
    h.plateType = 4;
    std::memcpy(h.plate[3], "123456789ABCDEF", 15);  // no end zero
    h.aura = 0x11;
    h.aura2 = 0x33;
    h.timeAttack = 1;
    h.bgmTrack = 0x44;
    h.bgmAlbum = 0x55;
    h.storyChapter = 0x22;
    h.level = 8;
    h.characterId = 25;
    h.variant = 1;
    h.genericDriver = 0xAB;
  }
  return data;
}

TEST(ReplayLayout, FieldsSitAtTheirFileOffsets) {
  const std::string b = EncodeReplayData(MarkedBlock());
  ASSERT_EQ(b.size(), 504384u);
  for (size_t base : {size_t{0}, size_t{252192}}) {
    const int r = base ? 1 : 0;
    EXPECT_EQ(U32At(b, base + 4), 0x01020304u + r);
    EXPECT_EQ(U32At(b, base + 17999 * 4), 59u);
    EXPECT_EQ(static_cast<int16_t>(U16At(b, base + 72000 + 4)), -2 - r);
    EXPECT_EQ(U16At(b, base + 108000 + 6), 1000 - r);
    EXPECT_EQ(b[base + 144000 + 4], 1);
    EXPECT_EQ(b[base + 162000 + 5], 1);
    EXPECT_EQ(b[base + 180000 + 6], 1);
    EXPECT_EQ(b[base + 198000 + 7], 1);
    EXPECT_EQ(U16At(b, base + 216000 + 16), 1000);
    const size_t h = base + 252000;
    EXPECT_EQ(U32At(b, h + 0), 13u);
    EXPECT_EQ(U32At(b, h + 4), 1u);
    EXPECT_EQ(U32At(b, h + 8), 2u);
    EXPECT_EQ(U32At(b, h + 12), 68u);
    EXPECT_EQ(U32At(b, h + 24), 1u);
    EXPECT_EQ(U32At(b, h + 28), 14u);
    EXPECT_EQ(U32At(b, h + 88), 4u);
    EXPECT_EQ(b.compare(h + 92 + 45, 15, "123456789ABCDEF"), 0);
    EXPECT_EQ(U32At(b, h + 152), 0x11u);
    EXPECT_EQ(U32At(b, h + 156), 0x33u);
    EXPECT_EQ(U32At(b, h + 160), 1u);
    EXPECT_EQ(U32At(b, h + 164), 0x44u);
    EXPECT_EQ(U32At(b, h + 168), 0x55u);
    EXPECT_EQ(U32At(b, h + 172), 0x22u);
    EXPECT_EQ(U32At(b, h + 176), 8u);
    EXPECT_EQ(U32At(b, h + 180), 25u);
    EXPECT_EQ(U32At(b, h + 184), 1u);
    EXPECT_EQ(static_cast<uint8_t>(b[h + 188]), 0xABu);
  }
}

TEST(ReplayLayout, RoundTripIsIdenticalAndOtherSizesAreRefused) {
  const ReplayDataRecord& marked = MarkedBlock();
  const std::string bytes = EncodeReplayData(marked);
  static ReplayDataRecord back;
  ASSERT_EQ(DecodeReplayData(bytes.data(), bytes.size(), &back), 0);
  EXPECT_EQ(std::memcmp(&back, &marked, sizeof back), 0);
  for (size_t size : {size_t{0}, bytes.size() - 1, bytes.size() + 1}) {
    std::string other = bytes;
    other.resize(size, '\0');
    EXPECT_EQ(DecodeReplayData(other.data(), other.size(), &back), -1) << size;
  }
}

// A header value out of range refuses the replay.
TEST(ReplayLayout, HeadersOutOfRangeAreRefused) {
  struct Case {
    const char* what;
    void (*spoil)(ReplayDataRecord&);
  };
  const Case cases[] = {
      {"course 14", [](ReplayDataRecord& d) { d.records[0].header.course = 14; }},
      {"direction 2", [](ReplayDataRecord& d) { d.records[0].header.direction = 2; }},
      {"time of day -1", [](ReplayDataRecord& d) { d.records[0].header.timeOfDay = -1; }},
      {"car 69", [](ReplayDataRecord& d) { d.records[0].header.carId = 69; }},
      {"colour 10", [](ReplayDataRecord& d) { d.records[0].header.colorSlot = 10; }},
      {"paint 3", [](ReplayDataRecord& d) { d.records[0].header.paintType = 3; }},
      {"transmission 2", [](ReplayDataRecord& d) { d.records[0].header.transmission = 2; }},
      {"handling 15", [](ReplayDataRecord& d) { d.records[0].header.handlingSetting = 15; }},
      {"power 6", [](ReplayDataRecord& d) { d.records[0].header.powerLevel = 6; }},
      {"plate 5", [](ReplayDataRecord& d) { d.records[0].header.plateType = 5; }},
      {"opponent car -1", [](ReplayDataRecord& d) { d.records[1].header.carId = -1; }},
      {"opponent level 9", [](ReplayDataRecord& d) { d.records[1].header.level = 9; }},
      {"opponent character 26", [](ReplayDataRecord& d) { d.records[1].header.characterId = 26; }},
  };
  static ReplayDataRecord good;
  good = MarkedBlock();
  good.records[0].header.timeAttack = 0;  // a race against the opponent: both headers are read
  good.records[1].header.carId = 3;
  ASSERT_EQ(CheckReplayHeaders(good), 0);
  for (const Case& c : cases) {
    static ReplayDataRecord bad;
    bad = good;
    c.spoil(bad);
    EXPECT_EQ(CheckReplayHeaders(bad), -1) << c.what;
  }
  // In time attack the opponent's header is not read.
  static ReplayDataRecord solo;
  solo = good;
  solo.records[0].header.timeAttack = 1;
  solo.records[1].header.level = 99;
  EXPECT_EQ(CheckReplayHeaders(solo), 0);
}

using ReplayFileTest = RaceTest;

// A short, long or garbage replay file is refused: the block stays zero,
// playback falls to the demo, which the fixture packs do not have.
TEST_F(ReplayFileTest, ShortLongAndGarbageFilesAreRefused) {
  const std::string good = EncodeReplayData(MarkedBlock());
  std::string garbage(504384, '\xFF');
  const std::string files[] = {good.substr(0, 1000), good + "x", garbage, ""};
  for (const std::string& bytes : files) {
    ASSERT_TRUE(WriteWholeFile(dir_.path + "/replay.dat", bytes));
    ReplayData.records[0].accel[0] = 1;
    ReplayFilePath = "replay.dat";
    RaceRequest.replaySource = 0;
    EXPECT_EQ(LoadReplayFile(), -1) << bytes.size();
    EXPECT_EQ(ReplayData.records[0].accel[0], 0);
    EXPECT_EQ(RaceRequest.replaySource, 1);
    EXPECT_EQ(LoadDemoReplay(), -1);
  }
  ReplayFilePath = ReplayFileName;
}

TEST_F(ReplayFileTest, AReplayThatCannotBeLoadedRunsNoRound) {
  RaceRequest = RaceRequestRecord{};
  RaceRequest.demo = 1;
  ReplayFilePath = "missing.dat";
  RunRaceSession();
  ReplayFilePath = ReplayFileName;
  EXPECT_EQ(AfterRaceAction, 3);
  EXPECT_EQ(RaceTimers.raceFrameCount, 0);
}

class RecorderTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    ClearReplayData();
    RaceSettings = RaceSettingsRecord{};
    CopyRaceKeys(ActiveKeyBindings, RaceSettings.raceKeys);
    ExtraRace = 0;
  }
  // One recorded frame with these hold counts and stick, then the next frame.
  void Record(int accel, int light, int stickX) {
    Input = KeyHoldCounters{};
    Input.hold[RaceSettings.raceKeys[RaceKeyAccel]] = accel;
    Input.hold[RaceSettings.raceKeys[RaceKeyLight]] = light;
    Input.analogX = stickX;
    RecordInputFrame();
    ++ReplayCursor.replayFrame;
  }
};

// The Light key held for 2000 frames records 1..999 and then 1000; one of
// the two steering values is always 0.
TEST_F(RecorderTest, LightHoldCapsAtOneThousandAndSteeringHasOneSide) {
  for (int f = 0; f < 2000; ++f) Record(f + 1, f + 1, (f % 3 - 1) * 700);
  const ReplayRecord& r = ReplayData.records[0];
  EXPECT_EQ(r.lightHold[0], 1);
  EXPECT_EQ(r.lightHold[998], 999);
  EXPECT_EQ(r.lightHold[999], 1000);
  EXPECT_EQ(r.lightHold[1999], 1000);
  for (int f = 0; f < 2000; ++f) {
    EXPECT_TRUE(r.leftSteer[f] == 0 || r.rightSteer[f] == 0) << f;
    EXPECT_EQ(r.leftSteer[f] + r.rightSteer[f], (f % 3 - 1) == 0 ? 0 : 700);
    EXPECT_EQ(r.accel[f], 1);
  }
}

// The shift keys are recorded in the frame they are pressed only: held on,
// they record 0; released and pressed again, 1 once more. Accel and Brake
// record every held frame.
TEST_F(RecorderTest, ShiftKeysRecordOnlyTheirPressFrame) {
  const int holds[] = {1, 2, 3, 0, 1, 5};
  const int want[] = {1, 0, 0, 0, 1, 0};
  for (int hold : holds) {
    Input = KeyHoldCounters{};
    Input.hold[RaceSettings.raceKeys[RaceKeyShiftUp]] = hold;
    Input.hold[RaceSettings.raceKeys[RaceKeyShiftDown]] = hold;
    Input.hold[RaceSettings.raceKeys[RaceKeyBrake]] = hold;
    RecordInputFrame();
    ++ReplayCursor.replayFrame;
  }
  const ReplayRecord& r = ReplayData.records[0];
  for (int f = 0; f < 6; ++f) {
    EXPECT_EQ(r.shiftUp[f], want[f]) << "frame " << f;
    EXPECT_EQ(r.shiftDown[f], want[f]) << "frame " << f;
    EXPECT_EQ(r.brake[f], holds[f] > 0 ? 1 : 0) << "frame " << f;
  }
}

// From frame 18000 on the inputs go to the live slot: the stored arrays and
// the headers keep their values, the car still reads the live inputs, and a
// playback reads zero input there.
TEST_F(RecorderTest, FramesFromEighteenThousandUseTheLiveSlot) {
  ReplayData.records[0].header.course = 5;
  for (int f = 0; f < ReplayFrameCount; ++f) Record(f % 2, 0, 0);
  EXPECT_EQ(ReplayCursor.replayFull, 0);
  const std::string before = EncodeReplayData(ReplayData);
  Record(1, 7, -300);
  EXPECT_EQ(ReplayCursor.replayFull, 1);
  ReplayCursor.replayFrame = ReplayFrameCount;
  Record(1, 7, -300);
  EXPECT_EQ(EncodeReplayData(ReplayData), before);
  ReplayCursor.replayFrame = ReplayFrameCount;
  const DriveInputs live = CurrentDriveInputs();
  EXPECT_EQ(live.accel, 1);
  EXPECT_EQ(live.leftSteer, 300);
  EXPECT_EQ(live.lightHold, 7);
  RaceSettings.playback = 1;
  EXPECT_EQ(CurrentDriveInputs().accel, 0);
  EXPECT_EQ(CurrentDriveInputs().leftSteer, 0);
}

// A race recorded on the fixture course and played back from its file runs
// the same trajectory, frame for frame.
TEST_F(ReplayFileTest, ARecordedRacePlaysBackToTheBit) {
  RaceRunOptions record;
  record.timeAttack = false;
  record.rival = -1;
  record.level = 4;
  record.direction = 1;  // the playback takes it from the header
  record.recordPath = dir_.path + "/recorded.dat";
  record.kitSeed = 77;
  RaceRunResult recorded;
  ASSERT_EQ(RunHeadlessRace(record, &recorded), 0) << recorded.error;
  ASSERT_NE(recorded.result, 0);

  RaceRunOptions play = record;
  play.recordPath.clear();
  play.playPath = record.recordPath;
  play.kitSeed = 5;  // the recording keeps its own seed
  RaceRunResult played;
  ASSERT_EQ(RunHeadlessRace(play, &played), 0) << played.error;
  EXPECT_EQ(played.result, recorded.result);
  EXPECT_EQ(played.totalMs, recorded.totalMs);
  ASSERT_EQ(played.frameHashes.size(), recorded.frameHashes.size());
  for (size_t f = 0; f < played.frameHashes.size(); ++f) {
    ASSERT_EQ(played.frameHashes[f], recorded.frameHashes[f]) << "the trajectories part at frame " << f;
  }
  EXPECT_EQ(played.hash, recorded.hash);
}

}  // namespace
