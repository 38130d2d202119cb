// The rev meter's logic: a golden trace of the needles, the rev gauge and the
// shift lights over a scripted acceleration run; the edge cases of the needle
// step and the zones; and in a whole race the step fed with the car's words
// and the replay's accelerator, and a playback that meets the same zones.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frontend/arcade.h"
#include "frontend/challenge.h"
#include "game/race_session.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/rev_meter.h"
#include "race/start_sequence.h"
#include "race_view/result_pages.h"
#include "tests/race/math_helpers.h"
#include "tests/race/race_test_env.h"

namespace {

double Rad(double degrees) { return degrees * kPi / 180.0; }

void FreshMeter(int design) {
  RevMeter = RevMeterRecord{};
  RaceSettings.meterDesign = design;
  ResetRevMeter();
}

struct GoldenFrame {
  int frame;
  double speed;
  int gear;
  double soundNeedle, shownNeedle, value, gauge;
  int zone, red, green, blue;
};

// Design 1 (needle 1 from -90 degrees over 270, zones 60 / 150 / 170), a
// five-speed box with tops 60, 95, 130, 165 and 200 km/h. Accel is held on
// the grid for 40 frames and released for 20, then the race starts and the
// speed climbs 1 km/h per frame to 210, upshifting at 97 % of each top. Each
// frame steps the lights first and then the needles, as the race frame does.
// The values were computed apart from this code, in the same double
// arithmetic.
constexpr GoldenFrame kGolden[] = {
    {0, 0, 1, -0.054853205062678927, -0.35405250540456396, 4, 70.03713991769547, 0, 0, 0, 15},
    {20, 0, 1, 1.0301167606922301, -0.016186785666986253, 84, 73.193630427901326, 0, 0, 0, 255},
    {39, 0, 1, 2.3561951134906547, 1.3089990582100002, 160, 81.012756369805089, 1, 0, 45, 210},
    {40, 0, 1, 2.3861148654396116, 1.338918382754402, 156, 81.26790061068715, 1, 0, 60, 195},
    {41, 0, 1, 2.3875394968089316, 1.3403427088347539, 152, 81.320164141142939, 1, 0, 75, 180},
    {59, 0, 1, 1.3085797374832664, 0.26138218807458208, 80, 74.779572762676025, 0, 0, 15, 240},
    {60, 1, 1, 1.1740592527615554, 0.12686170284203876, 78, 74.474494386821831, 0, 0, 0, 255},
    {61, 2, 1, 1.0679998822346515, 0.020802331950254493, 76, 74.207825522626663, 0, 0, 0, 255},
    {62, 3, 1, 0.98226987898975249, -0.064927671555273278, 74, 73.970786837443256, 0, 0, 0, 255},
    {80, 21, 1, 0.78834742031253124, -0.10209550352507205, 0, 73.536134455692221, 0, 0, 0, 255},
    {100, 41, 1, 2.1642326575271702, 1.453005383866065, 0, 83.433659337479895, 1, 0, 75, 180},
    {120, 61, 2, 2.5760385165245729, 1.9162956165029668, 0, 88.898024103426579, 1, 15, 240, 0},
    {140, 81, 2, 2.9382864797258743, 2.3238245854324395, 0, 91.335981437365092, 1, 0, 255, 0},
    {160, 101, 3, 2.701639439536609, 2.05759666523186, 0, 88.73734749484754, 1, 0, 255, 0},
    {180, 121, 3, 3.2947060652788105, 2.7247966191918516, 0, 95.586490797240671, 2, 30, 225, 0},
    {200, 141, 4, 2.9978723590527294, 2.3908586996875103, 0, 91.751707931036407, 1, 0, 255, 0},
    {220, 161, 5, 3.2499455520591529, 2.6744410418197364, 0, 95.422289353607908, 2, 165, 90, 0},
    {240, 181, 5, 3.0376043647244897, 2.4355572060682409, 0, 92.074346623853359, 1, 0, 255, 0},
    {260, 201, 5, 3.4358061731718341, 2.8835342405715032, 0, 97.219128063282412, 2, 165, 90, 0},
    {280, 210, 5, 3.6639600251816371, 3.1402073240825308, 0, 100, 3, 0, 0, 0},
    {300, 210, 5, 3.6651899574184226, 3.1415909978489149, 0, 100, 3, 300, 0, 0},
    {320, 210, 5, 3.6651914274290385, 3.1415926516108574, 0, 100, 3, 250, 0, 0},
    {380, 210, 5, 3.6651914291880918, 3.1415926535897927, 0, 100, 3, 100, 0, 0},
};

TEST(RevMeter, GoldenTraceOfAScriptedAccelerationRun) {
  FreshMeter(1);
  const double tops[8] = {0, 60, 95, 130, 165, 200, 0, 0};
  double speed = 0;
  int gear = 1;
  size_t next = 0;
  for (int f = 0; f <= 380; ++f) {
    const int racing = f >= 60 ? 1 : 0;
    const int accel = f < 40 || f >= 60 ? 1 : 0;
    if (racing) {
      if (speed < 210) speed += 1;
      while (gear < 5 && speed >= tops[gear] * 0.97) ++gear;
    }
    StepShiftLights();
    const double rpm = MeterNeedleUpdate(gear, racing, speed, tops[gear], 0, accel);
    EXPECT_EQ(rpm, RevMeter.needles[0].shownAngle);
    if (next < std::size(kGolden) && kGolden[next].frame == f) {
      const GoldenFrame& g = kGolden[next++];
      SCOPED_TRACE(testing::Message() << "frame " << f);
      ASSERT_EQ(speed, g.speed);
      ASSERT_EQ(gear, g.gear);
      EXPECT_EQ(RevMeter.needles[0].shownAngle, g.soundNeedle);
      EXPECT_EQ(RevMeter.needles[1].shownAngle, g.shownNeedle);
      EXPECT_EQ(RevMeter.needles[1].value, g.value);
      EXPECT_EQ(RevMeter.revGauge, g.gauge);
      EXPECT_EQ(RevMeter.revMeterZone, g.zone);
      EXPECT_EQ(RevMeter.lightRed, g.red);
      EXPECT_EQ(RevMeter.lightGreen, g.green);
      EXPECT_EQ(RevMeter.lightBlue, g.blue);
    }
  }
  EXPECT_EQ(next, std::size(kGolden));
}

TEST(RevMeter, TheGridNeedleClimbsBouncesAndFallsBack) {
  FreshMeter(0);
  std::vector<double> values;
  for (int f = 0; f < 80; ++f) {
    MeterNeedleUpdate(1, 0, 0, 60, 0, 1);
    values.push_back(RevMeter.needles[1].value);
  }
  // +4 per frame; at R - 10 = 230 it bounces 10 down, and climbs again.
  EXPECT_EQ(values[0], 4);
  EXPECT_EQ(values[56], 228);
  EXPECT_EQ(values[57], 222);  // 232 reached the bounce
  EXPECT_EQ(values[58], 226);
  for (double v : values) EXPECT_LT(v, 230);
  // Released: -4 per frame down to 0, the target resting at the start plus 15.
  for (int f = 0; f < 80; ++f) MeterNeedleUpdate(1, 0, 0, 60, 0, 0);
  EXPECT_EQ(RevMeter.needles[1].value, 0);
  EXPECT_EQ(RevMeter.needles[1].targetAngle, Rad(-30 + 15));
}

TEST(RevMeter, RacingTargetsTheGearsPositionWithCapFloorAndTopGearBonus) {
  struct Case {
    int gearType, gear;
    double speed, top, expectDegrees;
  } cases[] = {
      {0, 3, 65, 130, -30 + 240.0 / 130 * 65},       // half way up the third gear
      {0, 5, 200, 200, -30 + 240.0 / 210 * 200},     // top gear of a 5-speed: below the end
      {1, 6, 200, 200, -30 + 240.0 / 210 * 200},     // top gear of a 6-speed
      {2, 4, 200, 200, -30 + 240.0 / 210 * 200},     // top gear of a 4-speed
      {0, 4, 200, 200, 210},                         // not the top gear: capped at the end
      {0, 2, 1, 95, -15},                            // floored at the start plus 15
      {0, 2, 100, 0, -15},                           // no top speed: held at the floor, finite
      {0, 2, 100, -20, -15},
  };
  for (const Case& c : cases) {
    FreshMeter(0);
    const double rpm = MeterNeedleUpdate(c.gear, 1, c.speed, c.top, c.gearType, 1);
    EXPECT_TRUE(std::isfinite(rpm));
    EXPECT_TRUE(std::isfinite(RevMeter.revGauge));
    EXPECT_EQ(RevMeter.needles[1].targetAngle, Rad(c.expectDegrees)) << c.gear << " " << c.speed;
  }
}

TEST(RevMeter, AfterTheGridTheNeedleFallsTwoDegreesPerFrameToTheGearsPosition) {
  FreshMeter(0);
  for (int f = 0; f < 40; ++f) MeterNeedleUpdate(1, 0, 0, 60, 0, 1);
  const double grid = RevMeter.needles[1].value;
  ASSERT_GT(grid, 100);
  MeterNeedleUpdate(1, 1, 10, 60, 0, 1);
  EXPECT_EQ(RevMeter.needles[1].value, grid - 2);
  EXPECT_EQ(RevMeter.needles[1].targetAngle, Rad(grid - 2 - 30));
  int frames = 1;
  while (RevMeter.needles[1].value != 0 && frames < 200) {
    MeterNeedleUpdate(1, 1, 10, 60, 0, 1);
    ++frames;
  }
  EXPECT_LT(frames, 200);
  EXPECT_EQ(RevMeter.needles[1].targetAngle, Rad(-30 + 240.0 / 60 * 10));
}

TEST(RevMeter, ZonesTurnAtTheDesignsThresholds) {
  for (int design = 0; design < 3; ++design) {
    const RevMeterDesign* d = FindRevMeterDesign(design);
    ASSERT_NE(d, nullptr);
    const double edges[3] = {d->greenFrom, d->redFrom, d->overRevFrom};
    for (int i = 0; i < 3; ++i) {
      FreshMeter(design);
      RevMeter.needles[1].shownAngle = std::nextafter(Rad(edges[i]), -10.0);
      StepShiftLights();
      EXPECT_EQ(RevMeter.revMeterZone, i) << "design " << design;
      RevMeter.needles[1].shownAngle = Rad(edges[i]);
      StepShiftLights();
      EXPECT_EQ(RevMeter.revMeterZone, i + 1) << "design " << design;
    }
  }
  EXPECT_EQ(FindRevMeterDesign(3), nullptr);
  EXPECT_EQ(FindRevMeterDesign(-1), nullptr);
}

TEST(RevMeter, TheOverRevLightBlinks) {
  FreshMeter(0);
  RevMeter.needles[1].shownAngle = Rad(220);
  std::vector<int> red;
  for (int f = 0; f < 8; ++f) {
    StepShiftLights();
    red.push_back(RevMeter.lightRed);
  }
  EXPECT_EQ(red, (std::vector<int>{50, 100, 150, 200, 250, 300, 0, 50}));
}

TEST(RevMeter, TheRevGaugeStaysInSeventyToHundred) {
  FreshMeter(2);
  for (int f = 0; f < 200; ++f) MeterNeedleUpdate(5, 1, 400, 200, 0, 1);
  EXPECT_EQ(RevMeter.revGauge, 100);
  for (int f = 0; f < 200; ++f) MeterNeedleUpdate(1, 1, 0, 60, 0, 0);
  EXPECT_GE(RevMeter.revGauge, 70);
  EXPECT_LT(RevMeter.revGauge, 71);
}

TEST(RevMeter, TheRoundResetKeepsTheShownAngles) {
  FreshMeter(0);
  for (int f = 0; f < 30; ++f) MeterNeedleUpdate(1, 0, 0, 60, 0, 1);
  const double shown0 = RevMeter.needles[0].shownAngle, shown1 = RevMeter.needles[1].shownAngle;
  RaceSettings.meterDesign = 7;  // unknown: keeps needle 1's design words
  ResetRevMeter();
  EXPECT_EQ(RevMeter.needles[0].shownAngle, shown0);
  EXPECT_EQ(RevMeter.needles[1].shownAngle, shown1);
  EXPECT_EQ(RevMeter.needles[1].startAngle, -30);
  EXPECT_EQ(RevMeter.needles[1].value, 0);
  EXPECT_EQ(RevMeter.revGauge, 70);
  EXPECT_EQ(RevMeter.historyIndex, 0);
}

// A whole time attack on the fixture course with Accel held from the start:
// every race frame moves the needles from the car's words of that frame and
// the replay's accelerator, and the engine rpm is needle 0's angle.
class RevMeterRace : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    FreshRaceSession(1);
  }
  void TearDown() override {
    KitHeadlessSetFrameHook({});
    RaceTest::TearDown();
  }
};

TEST_F(RevMeterRace, TheRaceFrameFeedsTheNeedlesTheCarAndTheReplay) {
  const int accelBit = 1 << ActiveKeyBindings[ActionAccel];
  KitHeadlessScriptPad(0, accelBit, 0, 0);
  RevMeterRecord before{};
  bool have = false;
  int last = 0, checked = 0, gridRise = 0;
  KitHeadlessSetFrameHook([&](int) {
    const bool raceFrame = RaceTimers.raceFrameCount == last + 1;
    last = RaceTimers.raceFrameCount;
    if (!raceFrame) return;
    if (have) {
      // The same step applied to the meter as the previous frame left it.
      const RevMeterRecord now = RevMeter;
      RevMeter = before;
      const PlayerCarRecord& c = PlayerCar;
      const int gear = c.gear;
      const double top = gear >= 1 && gear <= 7 ? c.gearTop[gear] : 0;
      const int accel = StoredDriveInputs(ReplayCursor.replayFrame - 1).accel;
      const double rpm = MeterNeedleUpdate(gear, c.rollingStart ? 1 : RacePhase, c.shownSpeed, top,
                                           c.carSpec.gearType, accel);
      EXPECT_EQ(RevMeter.needles[0].shownAngle, now.needles[0].shownAngle) << "frame " << last;
      EXPECT_EQ(RevMeter.needles[1].shownAngle, now.needles[1].shownAngle) << "frame " << last;
      EXPECT_EQ(RevMeter.revGauge, now.revGauge) << "frame " << last;
      EXPECT_EQ(now.shownAngle, rpm);
      if (RacePhase == RacePhaseBeforeStart && accel == 1 && now.needles[1].value > before.needles[1].value) {
        ++gridRise;
      }
      RevMeter = now;
      ++checked;
    }
    before = RevMeter;
    have = true;
    if (last >= 500) AfterRaceAction = 3;
  });
  RunRaceSession();
  EXPECT_GT(checked, 400);
  EXPECT_GT(gridRise, 10) << "the needle climbs on the grid while the recorded Accel is held";
}

// The zone is stepped while the HUD would show the meter: from the
// countdown on, undecided, not caught, no result page and not the closed
// extra round; a playback steps it too (the drift score of the replayed race
// reads it), though it draws no meter.
TEST(RevMeterZone, StepsWhileTheMeterWouldShowAndInAPlayback) {
  struct Case {
    const char* what;
    int startState, pageState, caught, result, playback, storyEpisode, closing, extra;
    bool steps;
  } cases[] = {
      {"racing", StartGo, 0, 0, 0, 0, 0, 0, 0, true},
      {"in a playback", StartRacing, 0, 0, 0, 1, 0, 0, 0, true},
      {"the countdown begun", StartIntroOver, 0, 0, 0, 0, 0, 0, 0, true},
      {"before the countdown", 2, 0, 0, 0, 0, 0, 0, 0, false},
      {"on a result page", StartRacing, 1, 0, 0, 0, 0, 0, 0, false},
      {"caught", StartRacing, 0, 1, 0, 0, 0, 0, 0, false},
      {"decided", StartRacing, 0, 0, 1, 0, 0, 0, 0, false},
      {"the closed extra round of episode 3", StartRacing, 0, 0, 0, 0, 3, 2, 1, false},
      {"the extra round before its closing", StartRacing, 0, 0, 0, 0, 3, 1, 1, true},
  };
  for (const Case& c : cases) {
    FreshMeter(0);
    RevMeter.needles[1].shownAngle = Rad(100);  // green
    StartSequence.startState = c.startState;
    RaceTimers.resultPagesShown = c.pageState;
    PlayerCar.capturedByRival = c.caught;
    RaceResult = c.result;
    RaceSettings.playback = c.playback;
    RaceSettings.storyEpisode = c.storyEpisode;
    PlayerCar.closingState = c.closing;
    RaceSettings.extraRace = c.extra;
    StepRevMeterZone();
    EXPECT_EQ(RevMeter.revMeterZone, c.steps ? 1 : 0) << c.what;
    EXPECT_EQ(RevMeter.lightGreen, c.steps ? 15 : 0) << c.what;
  }
  StartSequence = StartSequenceRecord{};
  ResultPageState = ResultPageStateRecord{};
  PlayerCar = PlayerCarRecord{};
  RaceResult = 0;
  RaceSettings = RaceSettingsRecord{};
}

}  // namespace
