// The opponent: set-up from its three sources, placement, the frame step
// (speed, line following, gates, line index, network peer), the drawing
// pieces and the rival fades.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/car_params.h"
#include "foundation/rival_catalogue.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/chara_action.h"
#include "race/course_env.h"
#include "race/driving_line.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_datagram.h"
#include "race/race_frame.h"
#include "race/race_random.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/rival_tuning.h"
#include "race/start_sequence.h"
#include "race_view/race_lights.h"
#include "tests/race/opponent_fixture.h"

namespace {

// Fixture for the opponent tests. Each test starts with the kit headless and every global the
// opponent code reads reset to its zero record: opponent, car, rival, special action, opponent
// light, headlight words and replay header. The race starts in its racing phase with no result, so
// a test only sets what it checks.
class OpponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Headless mode is switched on before the full reset, so the reset and every later draw go
    // through the headless kit and its draw log.
    KitSetHeadless(true);
    KitHeadlessFullReset();
    // Seed 1 makes any draw from the race generator during set-up or placement repeat from run to
    // run.
    SeedRaceRandom(1);
    RaceSettings = RaceSettingsRecord{};
    RaceSettings.course = 0;
    PlayerCar = PlayerCarRecord{};
    OpponentDriver = OpponentDriverRecord{};
    OpponentCar = OpponentCarRecord{};
    RivalRecord = RivalRecordData{};
    CharaActionState = CharaActionStateRecord{};
    RaceLights[RaceLightOpponent] = RaceLightRecord{};
    OpponentHeadlight = OpponentHeadlightWords{};
    // StartRacing and RacePhaseRacing make a stepped opponent treat the race as under way unless a
    // test lowers them, as the before-start and fade tests do.
    StartSequence.startState = StartRacing;
    ExtraRace = 0;
    RacePhase = RacePhaseRacing;
    RaceResult = RaceUndecided;
    // Only record 1's header is cleared, the one the replay-header source in the table test writes
    // into.
    ReplayData.records[1].header = ReplayHeader{};
    ClearDrivingLine();
  }
  // The courses and cars a test builds go with it.
  void TearDown() override { KitHeadlessFullReset(); }

  // A straight line along +z from z 0, recorded at `kmh` (a point per frame of
  // that speed, at least 10 units apart), with the no-data marker after
  // `points` points.
  static void StraightLine(int points, double kmh) {
    // The spacing is a quarter of the speed, but never under 10 units. For example, 120 km/h gives
    // 30 units, so 1400 points reach 42,000; 200 gives 50; 40 gives exactly 10.
    const float spacing = kmh / 4.0 > 10.0 ? static_cast<float>(kmh / 4.0) : 10.0f;
    ClearDrivingLine();
    for (int i = 0; i < points; ++i) {
      // Both lines get identical points, so the opponent's line and the course line agree on every
      // index.
      for (DrivingLine* l : {&OpponentLine, &CourseLine}) {
        l->pointPosition[i] = {0.0f, 16.0f, spacing * i};
        l->pointFacing[i] = {0.0f, 0.0f, 1.0f};
        l->pointSpeed[i] = kmh;
        l->pointBrake[i] = 0;
        l->pointDriftLeft[i] = l->pointDriftRight[i] = 0;
        l->pointSteerLeft[i] = l->pointSteerRight[i] = 0.0;
        l->pointRpm[i] = 2.0;
      }
    }
  }

  // A generic level-4 computer opponent on the straight course, placed at z 0.
  void ComputerOnStraight(int course = 4) {
    // The course is set before SetUpOpponent so that set-up and placement read the same course
    // number.
    RaceSettings.course = course;
    OpponentCar.genericDriver = 1;
    OpponentCar.level = 4;
    SetUpOpponent();
    SetUpOpponentCar();
    // The arguments place the goal-line gate pair near 40,000 and the halfway pair near 20,000.
    // The gate test crosses them at 40,050/40,150 and 20,050/20,150.
    CourseEnv.collisionModel = StraightCourse(40000, 20000);
    PlaceOpponent({-160.0f, 16.0f, 0.0f}, 0, course);
    // Whatever side offset the placement adds to x, this puts the car back on the line at x 0, z
    // 0.
    OpponentDriver.position = {0.0f, 16.0f, 0.0f};
  }
};

// ---- set-up -------------------------------------------------------------------------

TEST_F(OpponentTest, ANetworkOpponentIsAlwaysAGenericDriver) {
  RaceSettings.network = 1;
  OpponentCar.characterId = 20;
  OpponentCar.variant = 1;
  OpponentCar.genericDriver = 0;
  OpponentCar.level = 8;
  OpponentCar.specialTune = 3;
  OpponentCar.engineKind = 3;
  OpponentCar.carId = 12;
  OpponentCar.colorSlot = 4;
  OpponentCar.aura = 5;
  OpponentCar.auraSecond = 1;
  OpponentCar.bodyLevel = 3;
  OpponentCar.steerLevel = 5;
  // With network set, the peer's character, variant, level, special tune and second aura are
  // dropped, and engine kind comes out as 1. Car, colour, aura and steer level pass through, and
  // body level 3 reads as tuned.
  SetUpOpponent();
  const OpponentDriverRecord& o = OpponentDriver;
  EXPECT_EQ(o.characterId, -1);
  EXPECT_EQ(o.variant, 0);
  EXPECT_EQ(o.level, 0);
  EXPECT_EQ(o.genericDriver, 1);
  EXPECT_EQ(o.specialTune, 0);
  EXPECT_EQ(o.engineKind, 1);
  EXPECT_EQ(o.carId, 12);
  EXPECT_EQ(o.colorSlot, 4);
  EXPECT_EQ(o.auraType, 5);
  EXPECT_EQ(o.auraSecond, 0);
  EXPECT_EQ(o.bodyTuned, 1);
  EXPECT_EQ(o.steerLevel, 5);
  EXPECT_EQ(RivalTuning.characterId, -1);
  // 3000 is the gap of the generic tuning row that every network opponent uses.
  EXPECT_EQ(RivalTuning.gapDistance, 3000);  // the generic row
}

TEST_F(OpponentTest, TheGenericFlagOverridesTheNamedRival) {
  OpponentCar.characterId = 14;
  OpponentCar.variant = 1;
  OpponentCar.genericDriver = 1;
  OpponentCar.level = 5;
  SetUpOpponent();
  EXPECT_EQ(OpponentDriver.characterId, -1);
  EXPECT_EQ(OpponentDriver.variant, 0);
  EXPECT_EQ(OpponentDriver.level, 5);
  // The generic row starts its first burst counter at 0, while rival 14 variant 1 starts it at
  // 300.
  EXPECT_EQ(RivalTuning.phases[0].burstCounterStart, 0);

  // The same car record, with only the flag cleared, now selects rival 14 and its tuning row.
  OpponentCar.genericDriver = 0;
  SetUpOpponent();
  EXPECT_EQ(OpponentDriver.characterId, 14);
  EXPECT_EQ(OpponentDriver.variant, 1);
  EXPECT_EQ(RivalTuning.phases[0].burstCounterStart, 300);
}

// Each of the three sources writes words outside their tables' ranges. After set-up, every
// table-index word must read 0, and the remaining ones must fall inside their clamps.
TEST_F(OpponentTest, EveryWordFromOutsideIsCheckedBeforeItIndexesATable) {
  struct Source {
    const char* name;
    void (*fill)();
  };
  // Each fill touches only its own source's globals: SetUp() runs before each, so no value carries
  // over from the previous source.
  const Source sources[] = {
      {"peer",
       [] {
         RaceSettings.network = 1;
         OpponentCarRecord& c = OpponentCar;
         c.carId = 200, c.colorSlot = 10, c.paintType = 3, c.completeAero = 2, c.aeroSet = 6, c.bonnet = -1;
         c.rearSpoiler = 7, c.wheelNumber = 6, c.wheelBrand = 5, c.special1 = 2, c.special2 = -2, c.lights = 3;
         c.plateType = 5, c.aura = 10, c.steerLevel = 6;
       }},
      {"replay header",
       [] {
         RaceSettings.playback = 1;
         ReplayHeader& h = ReplayData.records[1].header;
         h.carId = 69, h.colorSlot = -1, h.paintType = 9, h.completeAero = -1, h.aeroSet = 99, h.bonnet = 6;
         h.rearSpoiler = -1, h.wheelNumber = -6, h.wheelBrand = 99, h.special1 = 9, h.special2 = 9, h.lights = -1;
         h.plateType = 255, h.aura = -1, h.aura2 = 7, h.steerLevel = -1, h.characterId = 26, h.variant = 2;
         h.level = 0x10009;  // read as 16 bits: 9, held at 8
         h.specialTune = 4;
       }},
      {"rival",
       [] {
         OpponentCarRecord& c = OpponentCar;
         // Negative values test the lower bound of each check, as the peer and header sources test
         // the upper bound.
         c.carId = -5, c.level = -3, c.characterId = -2, c.variant = -1, c.engineKind = 4, c.specialTune = -1;
         c.auraSecond = 2, c.plateType = -1;
       }},
  };
  for (const Source& src : sources) {
    SCOPED_TRACE(src.name);
    SetUp();
    src.fill();
    SetUpOpponent();
    const OpponentDriverRecord& o = OpponentDriver;
    // For these inputs, each of these words must fall back to 0 rather than be clamped to an end
    // of its range.
    for (int16_t w : {o.carId, o.colorSlot, o.paintType, o.completeAero, o.aeroSet, o.bonnet, o.rearSpoiler,
                      o.wheelNumber, o.wheelBrand, o.special1, o.special2, o.lights, o.plateType, o.steerLevel,
                      o.specialTune})
      EXPECT_EQ(w, 0);
    EXPECT_GE(o.level, 0);
    EXPECT_LE(o.level, 8);
    EXPECT_GE(o.characterId, -1);
    EXPECT_LE(o.characterId, 25);
    EXPECT_GE(o.engineKind, 0);
    EXPECT_LE(o.engineKind, 3);
    // For these aura inputs the check accepts only 0 or 5 as the resulting aura type.
    EXPECT_EQ(o.auraType == 0 || o.auraType == 5, true);
    EXPECT_EQ(o.auraSecond, 0);
    EXPECT_GE(o.variant, 0);
    EXPECT_LE(o.variant, 1);
  }
  // The replay header's level is read as 16 bits.
  SetUp();
  RaceSettings.playback = 1;
  // 0x10003 keeps only its low 16 bits, giving level 3.
  ReplayData.records[1].header.level = 0x10003;
  ReplayData.records[1].header.characterId = 7;
  ReplayData.records[1].header.genericDriver = 0;
  SetUpOpponent();
  EXPECT_EQ(OpponentDriver.level, 3);
  EXPECT_EQ(OpponentDriver.characterId, 7);
  // 6800 is the gap of the tuning row for character 7, which the header's character selects
  // because its generic flag is 0.
  EXPECT_EQ(RivalTuning.gapDistance, 6800);
}

TEST_F(OpponentTest, TheNameIsAlwaysCutAndEnded) {
  // Twelve letters plus the terminator fill the rival record's name, which comes back unchanged.
  std::memcpy(RivalRecord.name, "ABCDEFGHIJKL", 13);
  EXPECT_STREQ(OpponentName(), "ABCDEFGHIJKL");
  // With network set, the name is taken from the peer's car record instead of the rival record.
  RaceSettings.network = 1;
  std::memset(OpponentCar.name, 'N', sizeof OpponentCar.name);  // no end zero from the peer
  EXPECT_STREQ(OpponentName(), "NNNNNNNNNNNN");
  // The first byte of a two-byte character sits at the twelfth byte. Cutting at twelve bytes would
  // split the pair, so the lead byte is dropped and eleven letters remain.
  std::memcpy(OpponentCar.name, "ABCDEFGHIJK\x82\xa0", 13);  // a double-byte character across the end
  EXPECT_STREQ(OpponentName(), "ABCDEFGHIJK");
  // In an extra race the name is replaced by five full-width question marks.
  ExtraRace = 2;
  const char* name = OpponentName();
  EXPECT_EQ(std::strlen(name), 10u);
  EXPECT_STREQ(name, "？？？？？");
  // Even the 10-byte replacement leaves byte 12 as zero, so the name stays ended at its fixed
  // length.
  EXPECT_EQ(name[12], 0);
}

TEST_F(OpponentTest, PlacementBySideCourseAndLevel) {
  OpponentCar.genericDriver = 1;
  const Vec3f start{1000.0f, 50.0f, 2000.0f};
  struct Case {
    int course, direction, swap, level;
    Vec3f position;
    int maxShown;
    double divisor;
  };
  // Each case pairs a course, direction, side swap and level. The position shows the side offset,
  // while the maximum shown speed and accel divisor are checked as placement sets them. Course 9's
  // offset of 128 and 96 is 160 along a tilted facing, and course 13 adds no offset.
  const Case cases[] = {
      {0, 0, 0, 0, {1160.0f, 50.0f, 2000.0f}, 230, 2.0},  // 160 to the right of (0, 0, 1)
      {0, 0, 1, 1, {840.0f, 50.0f, 2000.0f}, 230, 1.8},   // to the left
      {0, 1, 0, 2, {840.0f, 50.0f, 2000.0f}, 230, 1.5},
      {1, 0, 0, 5, {1000.0f, 50.0f, 1840.0f}, 230, 1.4},
      {9, 0, 0, 6, {1000.0f + 128.0f, 50.0f, 2000.0f + 96.0f}, 280, 1.2},
      {13, 0, 0, 7, start, 420, 1.0},
      {13, 1, 1, 8, start, 420, 1.0},
      {5, 0, 0, 3, {1000.0f + 76.64f, 50.0f, 2000.0f + 139.2f}, 200, 1.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("course " + std::to_string(c.course) + " direction " + std::to_string(c.direction));
    RaceSettings.startSideSwap = c.swap;
    OpponentCar.level = c.level;
    SetUpOpponent();
    // A non-zero speed and goal count are planted so the checks below prove placement resets them.
    OpponentDriver.speed = 30;
    OpponentDriver.goalPasses = 2;
    PlaceOpponent(start, c.direction, c.course);
    const OpponentDriverRecord& o = OpponentDriver;
    EXPECT_NEAR(o.position.x, c.position.x, 1e-3);
    EXPECT_NEAR(o.position.y, c.position.y, 1e-3);
    EXPECT_NEAR(o.position.z, c.position.z, 1e-3);
    EXPECT_EQ(o.maxShownSpeed, c.maxShown);
    EXPECT_EQ(o.accelDivisor, c.divisor);
    EXPECT_EQ(o.speed, 0.0);
    EXPECT_EQ(o.goalPasses, 0);
    EXPECT_EQ(o.lapsToRun, 2);
    EXPECT_EQ(o.speedFactor, 1.0);
    EXPECT_EQ(o.wheelSpin, 1.0);
  }
}

TEST_F(OpponentTest, RivalTwentyIsInvisibleAtEveryRoundStart) {
  OpponentCar.characterId = 20;
  OpponentCar.level = 4;
  SetUpOpponent();
  OpponentDriver.bodyModel = QuadModel({{Flat(0, 1)}});
  for (int round = 0; round < 2; ++round) {
    // Placement runs once per round, and both rounds must leave rival 20 fully transparent.
    PlaceOpponent({0, 0, 0}, 0, 0);
    EXPECT_EQ(OpponentDriver.opponentOpacity, 0.0f);
    KitDrawLogClear();
    DrawWholeModel(OpponentDriver.bodyModel);
    // At opacity 0, drawing the body model records nothing in the draw log.
    EXPECT_TRUE(KitDrawLogCurrent().empty());  // nothing of it is drawn
    // Setting opacity back to 1 makes the second placement clear it again, rather than find it
    // still 0.
    OpponentDriver.opponentOpacity = 1.0f;  // as the round left it
  }
  OpponentCar.characterId = 3;
  SetUpOpponent();
  PlaceOpponent({0, 0, 0}, 0, 0);
  // For another rival, placement leaves the opacity at 1.
  EXPECT_EQ(OpponentDriver.opponentOpacity, 1.0f);
}

TEST_F(OpponentTest, TheHeadlightStartsOnAtNightAndOnThreeCourses) {
  OpponentCar.genericDriver = 1;
  SetUpOpponent();
  // Every time of day is crossed with courses 0 to 13. The light is on for any time of day but 0,
  // and on courses 1, 10 and 11 even at time 0.
  for (int tod = 0; tod < 3; ++tod)
    for (int course = 0; course < 14; ++course) {
      RaceSettings.timeOfDay = tod;
      PlaceOpponent({0, 0, 0}, 0, course);
      const bool on = tod != 0 || course == 1 || course == 10 || course == 11;
      EXPECT_EQ(RaceLights[RaceLightOpponent].on, on ? 1 : 0) << tod << " " << course;
    }
}

TEST_F(OpponentTest, EveryRoundClearsTheSpecialActionOfAnyOpponent) {
  // A running action left from an earlier race is planted to show that placement clears it for any
  // opponent, generic drivers included.
  CharaActionState.state = CharaActionRunning;
  CharaActionState.visible = 1;
  CharaActionState.alpha = 200;
  OpponentCar.genericDriver = 1;
  SetUpOpponent();
  PlaceOpponent({0, 0, 0}, 0, 0);
  EXPECT_EQ(CharaActionState.state, 0);
  EXPECT_EQ(CharaActionState.visible, 0);
  EXPECT_EQ(CharaActionState.alpha, 0);
}

// ---- the frame step -------------------------------------------------------------------

TEST_F(OpponentTest, BeforeTheStartTheComputerOpponentStandsStill) {
  StraightLine(3000, 200);
  ComputerOnStraight();
  // Before the start, even a planted speed of 10 in drive mode must fall to 0.
  RacePhase = RacePhaseBeforeStart;
  OpponentDriver.speed = 10;
  OpponentDriver.driveMode = 0;
  const Vec3f at = OpponentDriver.position;
  for (int k = 0; k < 30; ++k) UpdateOpponent(RacePhase);
  EXPECT_EQ(OpponentDriver.speed, 0.0);
  EXPECT_EQ(OpponentDriver.velocity.x, 0.0f);
  EXPECT_EQ(OpponentDriver.velocity.z, 0.0f);
  // The z position stays where the fixture put it after 30 steps.
  EXPECT_FLOAT_EQ(OpponentDriver.position.z, at.z + 0.0f);
  EXPECT_FLOAT_EQ(OpponentDriver.facing.z, 1.0f);  // from line point 0
}

TEST_F(OpponentTest, TheSpeedIsHeldBelowTheCourseLimit) {
  StraightLine(3000, 300);
  ComputerOnStraight(0);
  OpponentDriver.speed = 231.0 / 4.0;  // shown 231 km/h, the limit is 230
  StepOpponentDrive(RacePhaseRacing);
  EXPECT_EQ(OpponentDriver.speed, 57.0);  // 230 x 10 / 40 truncated
  // The clamp applies only to the internal speed; the shown speed this step reports is still 231.
  EXPECT_EQ(OpponentDriver.shownSpeed, 231.0);
}

// One racing frame's speed step by drive mode: 0 accelerates by the step of
// the frame before, 1 brakes by twice the deceleration, 2 coasts by a tenth
// of it; a finished opponent coasts and brakes once more while moving.
TEST_F(OpponentTest, EachDriveModeStepsTheSpeedOnce) {
  struct Case {
    const char* name;
    int driveMode;
    int finished;
    double delta;  // in units of decel, or +1 for the accel step
  } cases[] = {{"drive", 0, 0, 0}, {"brake", 1, 0, -2.0}, {"coast", 2, 0, -0.1}, {"finished", 0, 1, -1.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StraightLine(3000, 200);
    ComputerOnStraight(0);
    RaceResult = RaceUndecided;
    OpponentDriver.speed = 20.0;
    OpponentDriver.decel = 0.25;
    OpponentDriver.accelStep = 0.125;
    OpponentDriver.driveMode = c.driveMode;
    OpponentDriver.opponentFinished = c.finished;
    StepOpponentDrive(RacePhaseRacing);
    // Worked values: drive gives 20.125, brake 20 − 0.5 = 19.5, coast 20 − 0.025 = 19.975,
    // finished 20 − 0.275 = 19.725.
    const double want = c.driveMode == 0 && !c.finished ? 20.0 + 0.125 : 20.0 + c.delta * 0.25;
    EXPECT_DOUBLE_EQ(OpponentDriver.speed, want);
  }
}

TEST_F(OpponentTest, AComputerOpponentFollowsItsLineAndStopsAfterItsGoal) {
  StraightLine(1400, 120);  // 42,000 units; the goal-line pair is at 40,000
  ComputerOnStraight();
  // Two passes already counted: the next goal-line pass finishes.
  OpponentDriver.goalPasses = 2;
  // Phase 3 is the phase reached after the last halfway pass, so the next goal pass is the third
  // and final one.
  OpponentDriver.phase = 3;
  int frames = 0;
  // The loop is capped at 5000 steps, so a missed finish fails the assert rather than hanging.
  while (OpponentDriver.opponentFinished == 0 && frames < 5000) {
    UpdateOpponent(RacePhaseRacing);
    ++frames;
  }
  ASSERT_EQ(OpponentDriver.opponentFinished, 1);
  EXPECT_EQ(OpponentDriver.goalPasses, 3);
  EXPECT_EQ(OpponentDriver.phase, 4);  // in the same frame
  // The finish is seen near z 40,150, the second gate of the goal pair, within one frame's travel.
  EXPECT_NEAR(OpponentDriver.position.z, 40150.0f, 60.0f);
  EXPECT_NEAR(OpponentDriver.position.x, 0.0f, 1e-3);
  // At 30 units a point, index 1330 lies near z 39,900, so the line index has kept up with the
  // car.
  EXPECT_GT(OpponentDriver.lineIndex, 1330);
  // After 600 more steps, the stop has braked to zero with the engine at 0 rpm, before the line
  // ends at 42,000.
  for (int k = 0; k < 600; ++k) UpdateOpponent(RacePhaseRacing);
  EXPECT_EQ(OpponentDriver.speed, 0.0);
  EXPECT_EQ(OpponentDriver.braking, 1);
  EXPECT_EQ(OpponentDriver.rpm, 0.0);
  EXPECT_LT(OpponentDriver.position.z, 42000.0f);
}

TEST_F(OpponentTest, GatePairsCountOnlyInDrivingOrder) {
  ComputerOnStraight();
  OpponentDriver.goalPasses = 1;
  auto at = [](float z) {
    OpponentDriver.position = {0.0f, 16.0f, z};
    // The argument is the course direction, which decides which gate of each pair comes first.
    CheckOpponentGates(0);
  };
  // B first, then A: no pass.
  at(40150);
  // Gate B alone sets state 2, and gate A after it leaves the state unchanged.
  EXPECT_EQ(OpponentDriver.gateState, 2);
  at(40050);
  EXPECT_EQ(OpponentDriver.gateState, 2);
  at(30000);
  // Moving away from both gates clears the state without counting a pass.
  EXPECT_EQ(OpponentDriver.gateState, 0);
  EXPECT_EQ(OpponentDriver.goalPasses, 1);
  // C then D: the halfway of the first lap; A then B: the second pass.
  at(20050);
  at(20150);
  // The halfway pair in order C then D moves phase 0 to 1.
  EXPECT_EQ(OpponentDriver.phase, 1);
  at(30000);
  at(40050);
  at(40150);
  EXPECT_EQ(OpponentDriver.goalPasses, 2);
  // A then B counts the second goal pass and moves the phase to 2.
  EXPECT_EQ(OpponentDriver.phase, 2);
  // Direction 1 swaps the gates of each pair.
  at(30000);
  OpponentDriver.position = {0.0f, 16.0f, 20150.0f};
  CheckOpponentGates(1);
  OpponentDriver.position = {0.0f, 16.0f, 20050.0f};
  CheckOpponentGates(1);
  // With direction 1, D before C is the driving order, so this halfway pass counts and the phase
  // reaches 3.
  EXPECT_EQ(OpponentDriver.phase, 3);

  // A halfway pass before any goal pass gives phase 4, which reads nothing
  // past the tuning's four phases.
  OpponentDriver.goalPasses = 0;
  at(30000);
  at(20050);
  at(20150);
  EXPECT_EQ(OpponentDriver.phase, 4);
  EXPECT_EQ(OpponentDriver.opponentFinished, 0);
  // The lead of 5 gives the target-speed step a non-trivial input while the phase is 4. Both calls
  // must run without reading past the tuning's phases.
  PlayerCar.lead = 5;
  OpponentTargetSpeed();
  StepCharaAction();
}

TEST_F(OpponentTest, TheLineIndexSearchNeverTakesTheWindowsFirstPoint) {
  // At 40 km/h the line has a point every 10 units, so point n sits at z 10n.
  StraightLine(DrivingLinePointCount, 40);  // a point every 10 units
  OpponentDriver.lineIndex = 100;
  // From index 100, the search window begins at point 85.
  OpponentDriver.position = {0.0f, 16.0f, 850.0f};  // nearest is point 85, the window's first
  PlaybackLineIndex();
  // When the nearest point is the window's first, the index stays where it was instead of moving
  // back.
  EXPECT_EQ(OpponentDriver.lineIndex, 100);
  OpponentDriver.position = {0.0f, 16.0f, 865.0f};  // 86 and 87 are equally near: the later wins
  PlaybackLineIndex();
  // z 865 is 5 units from both 86 at 860 and 87 at 870; the tie goes to the later point.
  EXPECT_EQ(OpponentDriver.lineIndex, 87);
  OpponentDriver.lineIndex = 0;
  OpponentDriver.position = {0.0f, 16.0f, 0.0f};
  PlaybackLineIndex();
  EXPECT_EQ(OpponentDriver.lineIndex, 0);
  // At the end of the line nothing is read past the last point.
  OpponentDriver.lineIndex = DrivingLinePointCount - 1;
  OpponentDriver.position = {0.0f, 16.0f, 1e6f};
  PlaybackLineIndex();
  // At the last index, a position far beyond the line still leaves the index on the last point.
  EXPECT_EQ(OpponentDriver.lineIndex, DrivingLinePointCount - 1);
  ComputerOnStraight();
  OpponentDriver.lineIndex = DrivingLinePointCount - 1;
  // One step from the last point, then the goal stop, must bring the speed to 0 because that point
  // is read as the no-data marker.
  UpdateOpponent(RacePhaseRacing);
  StopOpponentAtGoal();
  EXPECT_EQ(OpponentDriver.speed, 0.0);  // the end of the line counts as no data
}

// The opponent step leaves the lamps' glow; the drawing lights them.
TEST_F(OpponentTest, LampsFollowTheBrakeAndTheHeadlight) {
  StraightLine(3000, 100);
  ComputerOnStraight();
  // Material 0 is the tail lamp, whose red is checked, and material 2 is the glass, whose green is
  // checked.
  OpponentDriver.bodyModel = QuadModel({{Flat(0, 1)}, {Flat(1, 1)}, {Flat(2, 1)}});
  struct Case {
    int brake, headlight, rival;
    float tail, glass;
  };
  // Cases: a brake point lights the tail to 1.0, and idle leaves 0.1. The headlight gives a tail
  // of 0.5 and glass of 1.0. For rival 21 with the headlight on, the glass stays at 0.1.
  const Case cases[] = {{1, 0, -1, 1.0f, 0.1f}, {0, 0, -1, 0.1f, 0.1f}, {0, 1, -1, 0.5f, 1.0f}, {0, 1, 21, 0.5f, 0.1f}};
  for (const Case& c : cases) {
    OpponentLine.pointBrake[0] = OpponentLine.pointBrake[1] = c.brake;
    RaceLights[RaceLightOpponent].on = static_cast<uint8_t>(c.headlight);
    RivalTuning.characterId = c.rival;
    OpponentDriver.lineIndex = 0;
    // 0.25 is a marker value: the opponent step must leave it, and only the lamp pose overwrites
    // it.
    SetModelMaterialEmissive(OpponentDriver.bodyModel, 0, ColorF{0.25f, 0, 0, 0});
    UpdateOpponent(RacePhaseBeforeStart);
    EXPECT_EQ(GetModelMaterialEmissive(OpponentDriver.bodyModel, 0).r, 0.25f) << "the opponent step lights no lamp";
    PoseOpponentLamps();
    EXPECT_EQ(GetModelMaterialEmissive(OpponentDriver.bodyModel, 0).r, c.tail);
    EXPECT_EQ(GetModelMaterialEmissive(OpponentDriver.bodyModel, 2).g, c.glass);
  }
}

// ---- the network opponent -----------------------------------------------------------

TEST_F(OpponentTest, ANetworkOpponentHoldsStillUntilItsPeerIsHeard) {
  RaceSettings.network = 1;
  SetUpOpponent();
  SetUpOpponentCar();
  CourseEnv.collisionModel = StraightCourse(40000, 20000);
  // ResetNetRace clears peerHeard, so the opponent starts unheard at its grid spot.
  ResetNetRace();
  PlaceOpponent({-160.0f, 16.0f, 0.0f}, 0, 0);
  const Vec3f placed = OpponentDriver.position;
  // Ten racing steps with no accepted datagram leave the placed position unchanged.
  for (int k = 0; k < 10; ++k) UpdateOpponent(RacePhaseRacing);
  EXPECT_FLOAT_EQ(OpponentDriver.position.x, placed.x);
  EXPECT_FLOAT_EQ(OpponentDriver.position.z, placed.z);
  // With no heading received yet, the yaw and travel direction must still be numbers, not NaN.
  EXPECT_FALSE(std::isnan(OpponentDriver.yaw));
  EXPECT_FALSE(std::isnan(OpponentDriver.travelDir.x));

  // The peer's positions, frame by frame, as the receive step accepts them.
  for (int k = 0; k < 20; ++k) {
    // The peer sends position z 100 + 25k and facing (0, 0, 2), with shown speed 100 and start
    // sync 1.
    NetReceiveRecord = NetRaceRecord{{10.0f, 16.0f, 100.0f + 25.0f * k}, {0.0f, 0.0f, 2.0f}, 1, 0, 0, 0, 100.0, 0, 1};
    // Poll result 1 marks this frame's record as accepted, so the step copies it.
    NetLink.lastPollResult = 1;
    UpdateOpponent(RacePhaseRacing);
    EXPECT_FLOAT_EQ(OpponentDriver.position.z, 100.0f + 25.0f * k);
    EXPECT_FLOAT_EQ(OpponentDriver.facing.z, 1.0f);  // normalised
    EXPECT_EQ(OpponentDriver.speed, 0.0);
    EXPECT_EQ(OpponentDriver.shownSpeed, 100.0);
    // A peer opponent keeps speed 0 and braking 1 while it follows the peer's positions and shown
    // speed.
    EXPECT_EQ(OpponentDriver.braking, 1);
  }
  // A silent link: the opponent stays at the last accepted position.
  NetLink.lastPollResult = 0;
  for (int k = 0; k < 5; ++k) UpdateOpponent(RacePhaseRacing);
  EXPECT_FLOAT_EQ(OpponentDriver.position.z, 100.0f + 25.0f * 19);
  // A zero facing keeps the last one.
  NetReceiveRecord.facing[2] = 0.0f;
  NetLink.lastPollResult = 1;
  UpdateOpponent(RacePhaseRacing);
  EXPECT_FLOAT_EQ(OpponentDriver.facing.z, 1.0f);
}

TEST_F(OpponentTest, ResetNetRaceZeroesTheDatagramsAndTheLink) {
  NetSendRecord.startSync = 2;
  NetReceiveRecord.position[0] = 5.0f;
  NetLink.lastPollResult = 3;
  NetLink.linkTimeout = 1;
  OpponentDriver.peerHeard = 1;
  ResetNetRace();
  const NetRaceRecord zero{};
  // Both datagrams are compared byte for byte with a value-initialised record.
  EXPECT_EQ(std::memcmp(&NetSendRecord, &zero, sizeof zero), 0);
  EXPECT_EQ(std::memcmp(&NetReceiveRecord, &zero, sizeof zero), 0);
  EXPECT_EQ(NetLink.lastPollResult, 0);
  EXPECT_EQ(NetLink.linkTimeout, 0);
  EXPECT_EQ(OpponentDriver.peerHeard, 0);
}

// ---- drawing pieces and fades ------------------------------------------------------------

TEST_F(OpponentTest, BrakeDiscsGlowInOneHundredFramesAndCoolInTwoHundred) {
  OpponentDriverRecord& o = OpponentDriver;
  // Every wheel gets three materials, and material 2 carries the disc glow.
  for (int& w : o.wheelModels) w = QuadModel({{Flat(0, 1)}, {Flat(1, 1)}, {Flat(2, 1)}});
  o.braking = 1;
  o.speed = 10;
  int frames = 0;
  while (o.brakeDiscGlow < 1.0 && frames < 1000) {
    UpdateOpponentBrakeDiscGlow();
    ++frames;
  }
  // With braking and a non-zero speed, the glow goes from 0 to full in exactly 100 steps.
  EXPECT_EQ(frames, 100);
  EXPECT_EQ(GetModelMaterialEmissive(o.wheelModels[2], 2).r, 1.0f);
  o.braking = 0;
  frames = 0;
  while (o.brakeDiscGlow > 0.0 && frames < 1000) {
    UpdateOpponentBrakeDiscGlow();
    ++frames;
  }
  // With the brake released, full glow falls to 0 in exactly 200 steps.
  EXPECT_EQ(frames, 200);
  // A network peer's speed stays 0: its discs never glow.
  o.braking = 1;
  // Speed 0 keeps the discs from glowing even while braking, which is the case for a network peer.
  o.speed = 0;
  UpdateOpponentBrakeDiscGlow();
  EXPECT_EQ(o.brakeDiscGlow, 0.0);
}

TEST_F(OpponentTest, ModelsAndShadowDrawInOrderWithNearestShadowSampling) {
  OpponentDriverRecord& o = OpponentDriver;
  o.bodyModel = QuadModel({{Flat(0, 1)}});
  for (int& w : o.wheelModels) w = QuadModel({{Flat(0, 1)}});
  o.shadowModel = QuadModel({{Flat(0, 1)}});
  KitDrawLogClear();
  DrawOpponentModels();
  DrawOpponentShadow();
  DrawWholeModel(o.bodyModel);
  const auto& r = KitDrawLogCurrent();
  // Seven records: four wheels, the body, the shadow, and the extra body draw after it.
  ASSERT_EQ(r.size(), 7u);
  // The wheels draw in the order 1, 2, 3, 0, and the body draws after them.
  const int order[5] = {o.wheelModels[1], o.wheelModels[2], o.wheelModels[3], o.wheelModels[0], o.bodyModel};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(r[k].handle, order[k]) << k;
  EXPECT_EQ(r[5].handle, o.shadowModel);
  // The shadow uses filter 0. The body drawn next uses filter 1, so the shadow's sampling does not
  // carry over to later draws.
  EXPECT_EQ(r[5].filter, 0);
  EXPECT_EQ(r[6].filter, 1);
}

TEST_F(OpponentTest, RivalTwentyFadesInAfterTheIntroAndOutOnItsAction) {
  OpponentCar.characterId = 20;
  OpponentCar.level = 4;
  SetUpOpponent();
  RaceSettings.timeOfDay = 1;
  PlaceOpponent({0, 0, 0}, 0, 0);
  // A real spot light handle lets the fade switch the opponent's light and set its range.
  RaceLights[RaceLightOpponent].handle = CreateSpotLight({0, 0, 0}, {0, 1, 0}, 1.5f, 3.0f, 1000.0f, 0.2f, 0, 0.000006f);
  // In start state 0, rival 20 stays hidden through the before-start steps.
  StartSequence.startState = 0;
  for (int k = 0; k < 5; ++k) UpdateRivalVisibility(RacePhaseBeforeStart);
  EXPECT_EQ(OpponentDriver.opponentOpacity, 0.0f);
  StartSequence.startState = 1;
  int frames = 0;
  while (OpponentDriver.opponentOpacity < 1.0f && frames < 100) {
    UpdateRivalVisibility(RacePhaseBeforeStart);
    ++frames;
  }
  // From start state 1, the fade-in takes exactly 20 steps to reach full opacity, and it turns the
  // light on with ten times the headlight range.
  EXPECT_EQ(frames, 20);
  EXPECT_EQ(RaceLights[RaceLightOpponent].on, 1);
  EXPECT_FLOAT_EQ(RaceLights[RaceLightOpponent].range, 10.0f * HeadlightRange);
  // The action starts: it fades out in 20 frames and the light's first
  // attenuation rises to 20.
  CharaActionState.state = CharaActionTriggered;
  frames = 0;
  while (OpponentDriver.opponentOpacity > 0.0f && frames < 100) {
    UpdateRivalVisibility(RacePhaseRacing);
    ++frames;
  }
  EXPECT_EQ(frames, 20);
  // Through 300 more racing steps, it stays invisible with its light off.
  for (int k = 0; k < 300; ++k) UpdateRivalVisibility(RacePhaseRacing);
  EXPECT_EQ(OpponentDriver.opponentOpacity, 0.0f);
  EXPECT_EQ(OpponentHeadlight.attenuation[0], 20.0f);
  EXPECT_EQ(RaceLights[RaceLightOpponent].on, 0);
}

TEST_F(OpponentTest, RivalTwentyTwoFadesOnlyAfterAWin) {
  OpponentCar.characterId = 22;
  OpponentCar.level = 4;
  SetUpOpponent();
  PlaceOpponent({0, 0, 0}, 0, 0);
  RaceResult = RaceLose;
  // A lost race leaves rival 22 fully visible in the finished phase.
  for (int k = 0; k < 50; ++k) UpdateRivalVisibility(RacePhaseFinished);
  EXPECT_EQ(OpponentDriver.opponentOpacity, 1.0f);
  RaceResult = RaceWin;
  // After a win, 19 steps still show it faintly, and the twentieth reaches 0.
  for (int k = 0; k < 19; ++k) UpdateRivalVisibility(RacePhaseFinished);
  EXPECT_GT(OpponentDriver.opponentOpacity, 0.0f);
  UpdateRivalVisibility(RacePhaseFinished);
  EXPECT_EQ(OpponentDriver.opponentOpacity, 0.0f);
  // Rival 21 only loses its headlight; generic drivers are left alone.
  OpponentCar.characterId = 21;
  SetUpOpponent();
  RaceLights[RaceLightOpponent].on = 1;
  // Rival 21 does not fade; one racing step only turns its headlight off.
  UpdateRivalVisibility(RacePhaseRacing);
  EXPECT_EQ(RaceLights[RaceLightOpponent].on, 0);
  // With the generic flag, the visibility step leaves the light alone.
  OpponentCar.genericDriver = 1;
  SetUpOpponent();
  RaceLights[RaceLightOpponent].on = 1;
  UpdateRivalVisibility(RacePhaseRacing);
  EXPECT_EQ(RaceLights[RaceLightOpponent].on, 1);
}

}  // namespace
