// The race settings, the car set-up, the grid and the round reset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/car_params.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "frontend/arcade.h"
#include "race/driving_line.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "platform/udp_probe.h"
#include "race/race_datagram.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "tests/race/race_test_env.h"

namespace {

// The race key array takes the same bindings as the action array, but with accel, brake and the
// two shifts moved to their race slots.
TEST(RaceKeys, AccelBrakeAndTheShiftsAreSwappedIntoRaceOrder) {
  int bindings[RaceKeyCount];
  // Each binding is 100 plus its index, so every copied value shows where it came from; for
  // example, 104 can only have come from binding 4.
  for (int i = 0; i < RaceKeyCount; ++i) bindings[i] = 100 + i;
  int keys[RaceKeyCount];
  CopyRaceKeys(bindings, keys);
  EXPECT_EQ(keys[RaceKeyAccel], bindings[ActionAccel]);
  EXPECT_EQ(keys[RaceKeyBrake], bindings[ActionBrake]);
  EXPECT_EQ(keys[RaceKeyShiftUp], bindings[ActionShiftUp]);
  EXPECT_EQ(keys[RaceKeyShiftDown], bindings[ActionShiftDown]);
  // The other checked slots, 0 to 3 and 8 to 11, keep their index unchanged between the two
  // orders.
  for (int i : {0, 1, 2, 3, 8, 9, 10, 11}) EXPECT_EQ(keys[i], bindings[i]);
}

// Query words 0 to 3 give the time attack flag, course, direction and time of day in that order;
// word 4 and word -1 both give 0.
TEST(RaceSettingQuery, NamesFourWordsAndZeroOtherwise) {
  RaceSettings.timeAttack = 1;
  RaceSettings.course = 9;
  RaceSettings.direction = 1;
  RaceSettings.timeOfDay = 2;
  const int want[] = {1, 9, 1, 2, 0, 0};
  const int which[] = {0, 1, 2, 3, 4, -1};
  // Each query word is printed on failure, so a bad mapping names the word at fault.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(GetRaceSetting(which[i]), want[i]) << which[i];
}

// The result is clamped to 0.05 to 0.4: a 3000 weight bottoms out at 0.05, while a -0.3 offset and
// an unknown level with a current of 0.9 both top out at 0.4. An unknown level of 6 returns the
// current 0.3 as it stands.
TEST(BrakeDecel, ClampsAtBothEnds) {
  struct Case {
    int steerLevel;
    double brakeOffset, weight, current, want;
  };
  const Case cases[] = {
      {0, 0, 1000, 0.3, 0.14},
      {5, 0, 1000, 0.3, 0.23},
      {3, 0, 1330, 0.3, 0.19 - 0.0165},
      {0, 0, 3000, 0.3, 0.05},   // heavy car
      {5, -0.3, 1000, 0.3, 0.4},  // a negative offset brakes harder
      {6, 0, 1000, 0.3, 0.3},    // an unknown level keeps the old value
      {-1, 0, 1000, 0.9, 0.4},   // ... which is clamped too
  };
  // The 1e-12 tolerance allows only rounding, so each expected value must follow the function's
  // arithmetic exactly.
  for (const Case& c : cases) {
    EXPECT_NEAR(RoundBrakeDecel(c.steerLevel, c.brakeOffset, c.weight, c.current), c.want, 1e-12)
        << c.steerLevel << " " << c.weight;
  }
}

// The whole start table by course and direction (headings as listed, not
// normalised), and the course lengths and reference speeds of the round.
TEST(GridStart, TableByCourseAndDirectionHeadingsAsListed) {
  // Each row holds position x, y, z then heading x, y, z for direction 0 and 1. Headings are
  // compared as listed, such as {0.65, -0.01, 0.75}, so they must match the start table bit for
  // bit.
  const float table[14][2][6] = {
      {{12845, -45, -1093, 0, 0, 1}, {13015, -50, -719, 0, 0, -1}},
      {{14333, 11, -9764, 1, 0, 0}, {14662, 9, -9929, -1, 0, 0}},
      {{5840, 20, -7695, 1, 0, 0}, {6260, 20, -7867, -1, 0, 0}},
      {{-68277, 5266, -19425, 0.65f, -0.01f, 0.75f}, {71383, -4958, 3410, -0.654f, 0.047f, -0.755f}},
      {{31833, 3970, 36272, -0.675f, 0, -0.738f}, {-36979, -7780, -35097, 0.8f, 0, -0.5f}},
      {{49575, 112, -13070, -0.87f, 0, 0.479f}, {-64845, 1959, 11589, 0.99f, 0, -0.04f}},
      {{-62510, -5505, 32820, 0.4f, 0, 0.8f}, {15400, -11870, 25650, -0.8f, 0, 0.5f}},
      {{20293, -164, -35559, -0.48f, 0.05f, 0.87f}, {-27663, -6463, 34305, 0.895f, 0, -0.447f}},
      {{-34614, 6422, -39510, 0.23f, 0, 0.97f}, {35890, -6172, 33348, -0.282f, 0, -0.957f}},
      {{-11241, 3719, -54045, -0.6f, 0, 0.8f}, {-1610, -6996, 51451, 0.195f, 0, -0.98f}},
      {{-15873, 4345, 37931, 0.18f, 0, -0.984f}, {-27068, -4225, -32032, 0.9f, 0, -0.1f}},
      {{23419, 2905, -60225, 0.609f, 0, 0.793f}, {16920, -3758, 60597, -0.08f, 0, -0.99f}},
      {{-9933, -383, 50642, 0.7f, 0, -0.7f}, {24640, -10159, -10660, -0.6f, 0, -0.8f}},
      {{-215207, 11320, -171493, 0.696f, 0.015f, 0.718f}, {215381, -18450, 155800, -1, 0, 0}},
  };
  // All 28 course and direction pairs must be found; the trace names the pair that fails.
  for (int course = 0; course < 14; ++course) {
    for (int direction = 0; direction < 2; ++direction) {
      SCOPED_TRACE(::testing::Message() << "course " << course << " direction " << direction);
      const float* w = table[course][direction];
      GridStart g;
      ASSERT_TRUE(FindGridStart(course, direction, &g));
      // These are exact float comparisons, with no tolerance, because the values are copied from a
      // table rather than computed.
      EXPECT_EQ(g.position.x, w[0]);
      EXPECT_EQ(g.position.y, w[1]);
      EXPECT_EQ(g.position.z, w[2]);
      EXPECT_EQ(g.heading.x, w[3]);
      EXPECT_EQ(g.heading.y, w[4]);
      EXPECT_EQ(g.heading.z, w[5]);
    }
  }
  // A course outside 0 to 13 or a direction other than 0 or 1 finds no start and returns false.
  GridStart g;
  EXPECT_FALSE(FindGridStart(14, 0, &g));
  EXPECT_FALSE(FindGridStart(-1, 0, &g));
  EXPECT_FALSE(FindGridStart(0, 2, &g));
  // Both arrays are indexed by course; course 0 expects 7300 metres and 130 as its reference
  // speed.
  const double lengths[14] = {7300, 8700, 6000, 7900, 5800, 5900, 6300, 4500, 7300, 7800, 7400, 5800, 6700, 13700};
  const double refSpeeds[14] = {130, 110, 110, 110, 80, 80, 80, 70, 80, 80, 80, 70, 70, 130};
  for (int course = 0; course < 14; ++course) {
    EXPECT_EQ(CourseLengthMetres(course), lengths[course]) << "course " << course;
    EXPECT_EQ(CourseRefSpeed(course), refSpeeds[course]) << "course " << course;
  }
  // Past the table both lookups return a negative value rather than failing outright.
  EXPECT_LT(CourseLengthMetres(14), 0);
  EXPECT_LT(CourseRefSpeed(-1), 0);
}

// Each test starts from a request with mode 1 and handling setting 11, no arcade run, no extra
// round and car 0 selected. TearDown releases the round's models before the shared teardown.
class SetUpTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    RaceRequest = RaceRequestRecord{};
    RaceRequest.mode = 1;
    RaceRequest.handlingSetting = 11;
    ArcadeRun = ArcadeRunState{};
    ExtraRace = 0;
    Profile.selectedCar = 0;
  }
  void TearDown() override {
    ReleaseRoundModels();
    RaceTest::TearDown();
  }
};

// Each case sets the request words and the extra round flag, then reads back course, time attack
// and retire from the settings that InitRaceSettings fills.
TEST_F(SetUpTest, InitCopiesTheRequestAndTheOptions) {
  struct Case {
    const char* what;
    int course, mode, arcade, extra, network;
    int wantCourse, wantTimeAttack, wantRetire;
  };
  // Mode 1 gives a time attack only outside an arcade run; an arcade stage forces 0, while the
  // extra round gives 1 even with mode 0.
  const Case cases[] = {
      {"time attack", 0, 1, 0, 0, 0, 0, 1, 1},
      {"course 14 is no course", 14, 0, 0, 0, 0, -1, 0, 1},
      {"an arcade stage is never a time attack", 0, 1, 1, 0, 0, 0, 0, 1},
      {"the extra round is a time attack", 0, 0, 1, 1, 0, 0, 1, 1},
      {"no retire in a network race", 0, -1, 0, 0, 1, 0, 0, 0},
  };
  Profile.retireEnabled = 1;
  // A profile dead zone of 20 becomes 0.2 in the race settings.
  Profile.analogDeadZone = 20;
  for (const Case& c : cases) {
    RaceRequest.course = c.course;
    RaceRequest.mode = c.mode;
    RaceRequest.network = c.network;
    RaceRequest.arcade = c.arcade;
    ExtraRace = c.extra;
    InitRaceSettings();
    EXPECT_EQ(RaceSettings.course, c.wantCourse) << c.what;
    EXPECT_EQ(RaceSettings.timeAttack, c.wantTimeAttack) << c.what;
    EXPECT_EQ(RaceSettings.retireOption, c.wantRetire) << c.what;
    EXPECT_EQ(RaceSettings.deadZone, 0.2f);
    EXPECT_EQ(RaceSettings.raceKeys[RaceKeyAccel], ActiveKeyBindings[ActionAccel]);
    EXPECT_EQ(AfterRaceAction, 0);
    // InitRaceSettings may open a socket; it is deleted after each case so that cases do not leak
    // handles into each other.
    if (RaceSettings.socket != -1) DeleteHandle(RaceSettings.socket);
  }
}

// The display options of the option screen reach the race, both ways: each
// word is set opposite to what an earlier race left. The last value of each
// row is the profile's default.
TEST_F(SetUpTest, TheDisplayOptionsReachTheRace) {
  // Pointers to members pair each profile option with its race word. The race word is preset to
  // the opposite value, so a pass proves the copy happened rather than the value being left over.
  const struct {
    const char* what;
    int ProfileRecord::*option;
    int RaceSettingsRecord::*race;
    int values[2];
  } cases[] = {
      {"FPS display", &ProfileRecord::fpsDisplay, &RaceSettingsRecord::fpsDisplay, {0, 1}},
      {"race information", &ProfileRecord::raceInfo, &RaceSettingsRecord::raceInfo, {0, 1}},
      {"body effect", &ProfileRecord::bodyEffect, &RaceSettingsRecord::bodyEffect, {1, 0}},
      {"headlights", &ProfileRecord::headlights, &RaceSettingsRecord::headlights, {0, 1}},
      {"drawing level", &ProfileRecord::drawLevel, &RaceSettingsRecord::quality3d, {0, 2}},
  };
  // Each row runs twice, once per value, ending on the profile default as its row comment states.
  for (const auto& c : cases) {
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(testing::Message() << c.what << " " << c.values[i]);
      Profile.*c.option = c.values[i];
      RaceSettings.*c.race = c.values[1 - i];
      InitRaceSettings();
      EXPECT_EQ(RaceSettings.*c.race, c.values[i]);
      if (RaceSettings.socket != -1) DeleteHandle(RaceSettings.socket);
    }
  }
}

// A network race's socket is tied to its peer: datagrams of other senders,
// the last battle's peer among them, never reach it (not even as refusals),
// and the next battle ties its own socket to its own peer.
TEST_F(SetUpTest, ANetworkRaceSocketTakesOnlyItsPeer) {
  // Each battle's peer is the other battle's outside sender, which covers the previous battle's
  // peer reaching the next socket.
  const Ipv4Address peers[2] = {{{192, 168, 0, 20}}, {{192, 168, 0, 30}}};
  // All four datagrams carry one encoded default record, so only the sender address and port
  // differ between them.
  unsigned char record[NetRaceRecordBytes];
  EncodeNetRaceRecord(NetRaceRecord{}, record);
  const std::string bytes(reinterpret_cast<const char*>(record), sizeof record);
  RaceRequest.mode = -1;
  RaceRequest.network = 1;
  for (int battle = 0; battle < 2; ++battle) {
    SCOPED_TRACE(battle);
    const Ipv4Address peer = peers[battle], other = peers[1 - battle];
    RaceRequest.peerAddress = peer;
    InitRaceSettings();
    ASSERT_NE(RaceSettings.socket, -1);
    NetLink = NetLinkState{};
    const int now = KitHeadlessFrameIndex();
    // Three datagrams come from a wrong address or a wrong port and only the last comes from the
    // peer at RacePort. One received record with no refusals shows that the other three never
    // arrived.
    KitUdpScript(RacePort, now, other, RacePort, bytes);
    KitUdpScript(RacePort, now, Ipv4Address{{10, 0, 0, 9}}, RacePort, bytes);
    KitUdpScript(RacePort, now, peer, RacePort + 1, bytes);
    KitUdpScript(RacePort, now, peer, RacePort, bytes);
    EXPECT_EQ(NetReceiveNewest(), 1);
    EXPECT_EQ(NetLink.refused, 0);
    DeleteHandle(RaceSettings.socket);  // as the session's release does
    RaceSettings.socket = -1;
    PresentFrame();
  }
}

// The header is zeroed apart from the time attack flag and the eleven car words, and then passed
// through the playback path of InitRaceSettings.
TEST_F(SetUpTest, APlaybacksCarWordsAreTakenInRange) {
  // Words the header check leaves alone: outside their range each is taken as
  // 0, as the opponent's are; inside it, as written.
  struct Case {
    const char* what;
    int32_t words[11];  // complete aero, aero set, bonnet, rear spoiler, wheel number and brand,
                        // special 1 and 2, lights, special tune, aura
    int want[11];
  };
  // The first row is just out of range; for example, an aero set of 6 is one above its top of 5,
  // and special 1 at 2 is above its top of 1. The second row repeats each top value, which must
  // pass through unchanged.
  const Case cases[] = {
      {"out of range",
       {INT32_MIN, 6, -1, INT32_MIN, 6, 5, 2, -1, 3, 4, INT32_MAX},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"at the top of their range", {1, 5, 5, 6, 5, 4, 1, 1, 2, 3, 9}, {1, 5, 5, 6, 5, 4, 1, 1, 2, 3, 9}},
  };
  static ReplayDataRecord block;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(static_cast<void*>(&block), 0, sizeof block);
    ReplayHeader& h = block.records[0].header;
    h.timeAttack = 1;
    int32_t* in[11] = {&h.completeAero, &h.aeroSet, &h.bonnet,   &h.rearSpoiler, &h.wheelNumber, &h.wheelBrand,
                       &h.special1,     &h.special2, &h.lights, &h.specialTune, &h.aura};
    for (int k = 0; k < 11; ++k) *in[k] = c.words[k];
    ASSERT_TRUE(WriteWholeFile("replay.dat", EncodeReplayData(block)));
    // The path is pointed at the test file only for this call and is then set back to
    // ReplayFileName, so later reads use the usual file.
    ReplayFilePath = "replay.dat";
    RaceRequest.demo = 1;
    RaceRequest.replaySource = 0;
    InitRaceSettings();
    ReplayFilePath = ReplayFileName;
    // Demo mode with replay source 0 reads the file as a playback; without the flag set, the words
    // would not come from the header.
    ASSERT_EQ(RaceSettings.playback, 1);
    const RaceSettingsRecord& s = RaceSettings;
    const int got[11] = {s.completeAero, s.aeroSet, s.bonnet,   s.rearSpoiler, s.wheelNumber, s.wheelBrand,
                         s.special1,     s.special2, s.lights, s.specialTune, s.aura};
    for (int k = 0; k < 11; ++k) EXPECT_EQ(got[k], c.want[k]) << "word " << k;
  }
}

// A power, steer or body level below 3 forces setting 7 with the setting not allowed; at level 3
// on all three, the requested 11 stands.
TEST_F(SetUpTest, LowTuningForcesTheNeutralHandlingSetting) {
  struct Case {
    int power, steer, body, wantSetting, wantAllowed;
  };
  // Each low case lowers exactly one level to 2, so each of the three checks is hit on its own.
  const Case cases[] = {{3, 3, 3, 11, 1}, {2, 5, 5, 7, 0}, {5, 2, 5, 7, 0}, {5, 5, 2, 7, 0}};
  for (const Case& c : cases) {
    Profile.garage[0].powerLevel = c.power;
    Profile.garage[0].steerLevel = c.steer;
    Profile.garage[0].bodyLevel = c.body;
    InitRaceSettings();
    SetUpPlayerCar();
    EXPECT_EQ(RaceSettings.handlingSetting, c.wantSetting);
    EXPECT_EQ(RaceSettings.settingAllowed, c.wantAllowed);
    EXPECT_EQ(RaceSettings.bodyTuned, c.body >= 3 ? 1 : 0);
    EXPECT_EQ(PlayerCar.carSpec.reservedB, 2);
    EXPECT_EQ(PlayerCar.carSpec.shadowScaleX, static_cast<float>(ActiveCarParams.shadowScaleX));
    // Gear tops 1 to 6 take base entries 0 to 5, an offset of one index.
    for (int g = 1; g <= 6; ++g) EXPECT_EQ(PlayerCar.gearTop[g], PlayerCar.gearTopBase[g - 1]);
    // Models are released per case because SetUpPlayerCar runs again in each pass of the loop.
    ReleaseRoundModels();
  }
}

// With the swap set, course 0 moves the car 160 units from the listed start, while course 13
// leaves it in place and sets the rolling start instead.
TEST_F(SetUpTest, TheSideSwapMovesTheCarExceptOnTheRollingStartCourse) {
  InitRaceSettings();
  SetUpPlayerCar();
  for (int course : {0, 13}) {
    RaceSettings.course = course;
    RaceSettings.startSideSwap = 1;
    PlaceCarsOnGrid();
    GridStart g;
    // The car's offset is measured against the direction 0 start of that course.
    FindGridStart(course, 0, &g);
    const Vec3f moved = SubtractVectors(PlayerCar.position, g.position);
    // Course 0's heading is +z and its offset lies wholly along +x, which gives the length of 160.
    EXPECT_FLOAT_EQ(VectorLength(moved), course == 13 ? 0.0f : 160.0f) << course;
    EXPECT_EQ(PlayerCar.rollingStart, course == 13 ? 1 : 0);
    if (course == 0) {
      EXPECT_FLOAT_EQ(moved.x, 160.0f);  // +x is the right of heading +z
    }
  }
}

// In a playback the block is not cleared at a round start; live it is, and
// the headers are written at once.
TEST_F(SetUpTest, TheReplayIsClearedPerRoundOnlyWhenLive) {
  // The marker in accel[100] survives PlaceCarsOnGrid in a playback, but reads 0 after a live
  // round start clears the block.
  InitRaceSettings();
  SetUpPlayerCar();
  for (int playback : {1, 0}) {
    RaceSettings.playback = playback;
    ReplayData.records[0].accel[100] = 1;
    PlaceCarsOnGrid();
    EXPECT_EQ(ReplayData.records[0].accel[100], playback);
    if (!playback) {
      // A live start writes the header at once: the car id from the settings and time attack 1,
      // from the request mode 1.
      EXPECT_EQ(ReplayData.records[0].header.carId, RaceSettings.carId);
      EXPECT_EQ(ReplayData.records[0].header.timeAttack, 1);
    }
  }
}

// lineCount counts only the points that differ from the no-data marker in
// all three components.
TEST_F(SetUpTest, LineCountSkipsNoDataPoints) {
  // Every fixture centre line point is counted, as is the point at loop + 1, whose three
  // components differ from the marker. The point at loop is not counted, so the total comes to
  // loop + 1.
  InitRaceSettings();
  SetUpPlayerCar();
  const int loop = static_cast<int>(RaceFixtureCentreLine(0).size());
  CourseLine.pointPosition[loop] = Vec3f{5, 0, 1};  // one component at 5: not counted
  CourseLine.pointPosition[loop + 1] = Vec3f{6, 6, 6};
  ResetRaceState();
  EXPECT_EQ(PlayerCar.lineCount, loop + 1);
  // Length and reference speed are course 0's entries from the table in GridStart.
  EXPECT_EQ(PlayerCar.courseLength, 7300);
  EXPECT_EQ(PlayerCar.courseRefSpeed, 130);
}

// A shown speed is four times the speed in units per frame: 25 becomes 100.
TEST(PlayerCarRecord, ShownSpeedOfOneHundredIsTwentyFiveUnitsPerFrame) {
  EXPECT_DOUBLE_EQ(ShownSpeedFromSpeed(25), 100.0);
}

// Every value the round reset sets, from a record full of garbage.
TEST(PlayerCarRecord, RoundResetValues) {
  // Every byte is filled with 0x5A, so a field the reset does not set fails its check.
  std::memset(static_cast<void*>(&PlayerCar), 0x5A, sizeof PlayerCar);
  // The drive type is set before the reset and is not one of the checked values.
  PlayerCar.carSpec.driveType = 2;
  ResetPlayerCarRound(13);
  const PlayerCarRecord& c = PlayerCar;
  struct Check {
    const char* name;
    double got, want;
  } checks[] = {
      {"gear", double(c.gear), 1},
      {"shiftLock", double(c.shiftLock), 0},
      {"speed", c.speed, 0},
      {"steerLeft", c.steerLeft, 0},
      {"steerRight", c.steerRight, 0},
      {"steerOffsetAccel", c.steerOffsetAccel, 20},
      {"steerOffsetLift", c.steerOffsetLift, 20},
      {"steerLimit", c.steerLimit, 1.25},
      {"driftSteerLimit", c.driftSteerLimit, 1.25},
      {"slipBlend", c.slipBlend, 0},
      {"slipAngle", c.slipAngle, 0},
      {"driftSlipDivisor", c.driftSlipDivisor, 1.0},
      {"driftSteerScale", c.driftSteerScale, 0.9},
      {"gripFactor", c.gripFactor, 0.65},
      {"overspeedDecel", c.overspeedDecel, 0.18},
      {"coastDecel", c.coastDecel, 0.035},
      {"pitchFactor", c.pitchFactor, 1.0},
      {"topGearFactor", c.topGearFactor, 0},
      {"wallSpeedLoss", c.wallSpeedLoss, 0.7},
      {"courseRefSpeed", c.courseRefSpeed, 130},
      {"driftLeft", double(c.driftLeft), 0},
      {"driftLatch", double(c.driftLatch), 0},
      {"driftPeak", double(c.driftPeak), 0},
      {"driftFrames", double(c.driftFrames), 0},
      {"driftWindowLeft", double(c.driftWindowLeft), 15},
      {"driftWindowRight", double(c.driftWindowRight), 15},
      {"boostGauge", c.boostGauge, 0},
      {"boostMeter", double(c.boostMeter), 0},
      {"catchUp", c.catchUp, 0},
      {"catchUpMeter", double(c.catchUpMeter), 0},
      {"wheelSpin", c.wheelSpin, 1},
      {"wearValue", c.wearValue, 100},
      {"pitchA", c.pitchA, 0},
      {"bumpPitch", c.bumpPitch, 0},
      {"brakePitch", c.brakePitch, 0},
      {"shiftPitch", c.shiftPitch, 0},
      {"bodyRoll", c.bodyRoll, 0},
      {"wheelSteerAngle", c.wheelSteerAngle, 0},
      {"brakeDiscGlow", c.brakeDiscGlow, 0},
      {"gutterState", double(c.gutterState), 0},
      {"wallContact", double(c.wallContact), 0},
      {"lineIndex", double(c.lineIndex), 0},
      {"lead", c.lead, 0},
      {"mileage", double(c.mileage), 0},
      {"mileageRaw", c.mileageRaw, 0},
      {"noGroundFrames", double(c.noGroundFrames), 0},
      {"lastSafePosition.x", double(c.lastSafePosition.x), 0},
      {"gearSound", double(c.gearSound), 0},
      {"sideRotPlus[0][2]", double(c.sideRotPlus.m[0][2]), -1},
  };
  // Integer and floating fields are all compared as doubles within 1e-6, so one table covers both;
  // courseRefSpeed 130 equals the course 13 entry of the reference speed table.
  for (const Check& k : checks) EXPECT_NEAR(k.got, k.want, 1e-6) << k.name;
}

}  // namespace
