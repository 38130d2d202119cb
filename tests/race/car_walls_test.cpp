// Wall, rival and gutter collision. Car 0's capsule: front 61, rear -73,
// radius 46; wall speed loss 0.35 (course 0).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/sound.h"
#include "race/car_ground.h"
#include "race/car_pose.h"
#include "race/car_walls.h"
#include "race_view/race_sounds.h"
#include "tests/race/car_test_env.h"

namespace {

using CarWallsTest = CarTest;

// A wall at z = 100 facing -z (towards a car coming from below), as one
// triangle or as four triangles round the point (0, 23, 100).
std::vector<TestFrame> WallCourse(bool fourPieces) {
  // The flat ground sits in frame 0 and the wall goes into frame 1; both become objects of one
  // test model.
  std::vector<TestFrame> frames = FlatCourseFrames();
  const Vec3f toward{0, 0, -1};
  if (!fourPieces) {
    // One triangle spanning x -10000..10000 at z 100 reaches well past the car on every side, so
    // one hit is expected. Triangle flips its winding so the normal points -z, towards the car.
    frames[1].Triangle({-10000, -100, 100}, {10000, -100, 100}, {0, 10000, 100}, toward);
  } else {
    const Vec3f c{0, 23, 100};
    const Vec3f k[4] = {{-5000, -100, 100}, {5000, -100, 100}, {5000, 500, 100}, {-5000, 500, 100}};
    // Each triangle is c plus one edge of the rectangle x -5000..5000, y -100..500. The four meet
    // at c, at the car's height straight ahead, so a car at x 0 touches all four at once.
    for (int i = 0; i < 4; ++i) frames[1].Triangle(c, k[i], k[(i + 1) % 4], toward);
  }
  return frames;
}

// Car 0 at (0, 23, 70) travelling at `kmh` with the impact angle `g` degrees
// against the wall's normal (180 head-on).
void CarAgainstWall(double kmh, double g) {
  SetUpTestCar(0, 0, 0);
  // Heading is (sin t, 0, cos t) with t = 180 - g. At g 180, t is 0, the heading is +z, opposite
  // the wall normal (0, 0, -1). At g 90 the heading is +x, along the wall. At g 80 the heading is
  // (0.98, 0, -0.17), already moving away.
  const double t = (180 - g) * kDegToRad;
  PlaceTestCar({0, 23, 70}, {static_cast<float>(std::sin(t)), 0, static_cast<float>(std::cos(t))});
  RacePhase = RacePhaseRacing;
  // SpeedOf(100) = 100 x 10 / 40 = 25 units per frame, the 25 every expected loss below is taken
  // from.
  PlayerCar.speed = SpeedOf(kmh);
  PlayerCar.shownSpeed = kmh;
}

// One row of the angle table: g is the impact angle, loss is the expected drop from speed 25, and
// contact is the expected wallContact.
struct AngleCase {
  const char* name;
  double g;
  double loss;
  int contact;
};

class WallAngle : public CarTest, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(WallAngle, CostsSpeedAndSetsContactByAngle) {
  const AngleCase& k = GetParam();
  UseCourse(WallCourse(false));
  CarAgainstWall(100, k.g);  // a time attack: the penalty always applies
  const Vec3f before = PlayerCar.position;
  CollideWithWalls();
  EXPECT_NEAR(25 - PlayerCar.speed, k.loss, 1e-12);
  EXPECT_EQ(PlayerCar.wallContact, k.contact);
  EXPECT_EQ(PlayerCar.wallHitFrames, 1);
  // Pushed out along the normal by speed x |cos g| + 1.
  EXPECT_NEAR(before.z - PlayerCar.position.z, 25 * std::fabs(std::cos(k.g * kDegToRad)) + 1, 1e-3);
}

// In the rows, loss is 0.7 from 126 degrees up, 0.35 from 101 to 124, and 0.35 / 1.5 at 99 and
// below. Contact is 3 down to 111, 2 at 101..109 and 1 below. Each threshold lies between two
// neighbouring rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, WallAngle,
    ::testing::Values(AngleCase{"head_on", 180, 0.7, 3}, AngleCase{"126", 126, 0.7, 3},
                      AngleCase{"124", 124, 0.35, 3}, AngleCase{"111", 111, 0.35, 3},
                      AngleCase{"109", 109, 0.35, 2}, AngleCase{"101", 101, 0.35, 2},
                      AngleCase{"99", 99, 0.35 / 1.5, 1}, AngleCase{"glancing_95", 95, 0.35 / 1.5, 1},
                      AngleCase{"moving_away_80", 80, 0.35 / 1.5, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarWallsTest, HeadOnContactRestrictsTheDriveTo240Frames) {
  UseCourse(WallCourse(false));
  CarAgainstWall(100, 180);
  CollideWithWalls();
  ASSERT_EQ(PlayerCar.wallContact, 3);
  // Moved 5000 units away, the car can touch nothing more. Any further change to wallContact comes
  // from its own count running out.
  PlaceTestCar({0, 23, -5000}, {0, 0, 1});  // away from the wall
  for (int f = 0; f < 239; ++f) CollideWithWalls();
  EXPECT_EQ(PlayerCar.wallContact, 3);
  EXPECT_EQ(PlayerCar.wallHitFrames, 0);
  // The hit's call plus 239 clear ones keep contact 3. This 240th call drops it and zeroes its
  // frame count.
  CollideWithWalls();
  EXPECT_EQ(PlayerCar.wallContact, 0);
  EXPECT_EQ(PlayerCar.wallContactFrames, 0);
}

TEST_F(CarWallsTest, EveryTriangleTouchedIsAHit) {
  for (bool four : {false, true}) {
    ResetCarWorld();
    UseCourse(WallCourse(four));
    CarAgainstWall(100, 180);
    const Vec3f before = PlayerCar.position;
    CollideWithWalls();
    const int hits = four ? 4 : 1;
    // The loss is paid per triangle touched: 4 x 0.7 = 2.8 for the split wall. The push below
    // stays 26 either way.
    EXPECT_NEAR(25 - PlayerCar.speed, 0.7 * hits, 1e-12) << hits << " triangles";
    // The triangles of one flat wall push once between them: speed + 1.
    EXPECT_NEAR(before.z - PlayerCar.position.z, 26, 1e-3) << hits << " triangles";
  }
}

TEST_F(CarWallsTest, WallsMeetingAtACornerEachPushInFull) {
  std::vector<TestFrame> frames = FlatCourseFrames();
  // The second wall is the plane x 40 facing -x. Both planes lie within the car's radius of 46
  // from (0, 23, 70).
  frames[1].Triangle({-10000, -100, 100}, {10000, -100, 100}, {0, 10000, 100}, {0, 0, -1});   // ahead
  frames[1].Triangle({40, -100, -10000}, {40, -100, 10000}, {40, 10000, 0}, {-1, 0, 0});      // right
  UseCourse(frames);
  CarAgainstWall(100, 135);  // heading (0.707, 0, 0.707): into both
  const Vec3f before = PlayerCar.position;
  CollideWithWalls();
  // Each: 25 x cos 45 + 1 along its own normal (the second after the first's loss).
  EXPECT_NEAR(before.z - PlayerCar.position.z, 25 * std::sqrt(0.5) + 1, 1e-3);
  // 25 x 0.7071 + 1 = 18.68 along z from the first wall. (25 - 0.7) x 0.7071 + 1 = 18.18 along x
  // from the second.
  EXPECT_NEAR(before.x - PlayerCar.position.x, (25 - 0.7) * std::sqrt(0.5) + 1, 1e-3);  // after a 135-degree loss
}

TEST_F(CarWallsTest, ThePenaltyTest) {
  struct Case {
    const char* name;
    int timeAttack, network, level;
    float opponentDistance;
    double boost, g, loss;
  } cases[] = {
      {"offline level 0: free", 0, 0, 0, 5000, 0, 180, 0},
      {"network level 0: costs", 0, 1, 0, 5000, 0, 180, 0.7},
      {"level 3, far: costs", 0, 0, 3, 5000, 0, 180, 0.7},
      {"glancing within 400 with a boost: free", 0, 0, 3, 390, 0.001, 95, 0},
      {"glancing within 400 without a boost: costs", 0, 0, 3, 390, 0, 95, 0.35 / 1.5},
      {"head-on at 350 with a boost: costs (limit 300)", 0, 0, 3, 350, 0.001, 180, 0.7},
      {"head-on at 290 with a boost: free", 0, 0, 3, 290, 0.001, 180, 0},
      {"a time attack always costs", 1, 0, 0, 10, 0.01, 180, 0.7},
  };
  for (const auto& k : cases) {
    ResetCarWorld();
    UseCourse(WallCourse(false));
    CarAgainstWall(100, k.g);
    // ResetCarWorld sets timeAttack to 1, so each case must set it back to its own value.
    RaceSettings.timeAttack = k.timeAttack;
    RaceSettings.network = k.network;
    OpponentDriver.level = static_cast<int16_t>(k.level);
    // The rival stands opponentDistance units to the side, along x. The 400 and 300 limits in the
    // case names are measured against it.
    OpponentDriver.position = AddVectors(PlayerCar.position, Vec3f{k.opponentDistance, 0, 0});
    PlayerCar.boostGauge = k.boost;
    CollideWithWalls();
    EXPECT_NEAR(25 - PlayerCar.speed, k.loss, 1e-12) << k.name;
  }
}

// A silent mono 16-bit WAV of `ms` milliseconds at 1000 Hz.
std::string SilentWav(int ms) {
  // Writes v in `bytes` little-endian bytes, as RIFF headers require.
  auto put = [](std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  // 16-bit mono at 1000 samples per second gives 2 bytes per millisecond: 500 ms is 1000 data
  // bytes.
  const uint32_t data = static_cast<uint32_t>(ms) * 2;
  std::string w = "RIFF";
  // The RIFF size counts what follows it: "WAVE" (4), the fmt chunk (8 + 16) and the data header
  // (8) make 36, plus the samples.
  put(w, 36 + data, 4);
  w += "WAVEfmt ";
  put(w, 16, 4);
  // The format chunk: PCM, 1 channel, 1000 Hz, 2000 bytes per second, block align 2, 16 bits per
  // sample.
  put(w, 1, 2);
  put(w, 1, 2);
  put(w, 1000, 4);
  put(w, 2000, 4);
  put(w, 2, 2);
  put(w, 16, 2);
  w += "data";
  put(w, data, 4);
  w.append(data, '\0');
  return w;
}

TEST_F(CarWallsTest, TheHitIsHeardOncePerSoundAndTheSameInAPlayback) {
  static const std::string wav = SilentWav(500);  // 30 frames
  RaceSounds.hitSound = LoadSoundFromMemory(wav.data(), static_cast<int>(wav.size()), -1);
  ASSERT_NE(RaceSounds.hitSound, -1);
  SetHitSoundLength(GetSoundLengthMs(RaceSounds.hitSound));
  // 500 ms comes to 30 frames, which is 60 frames per second.
  EXPECT_EQ(HitSoundLengthFrames, 30);
  for (int playback : {0, 1}) {
    ResetCarWorld();
    UseCourse(WallCourse(false));
    CarAgainstWall(100, 95);
    RaceSettings.playback = playback;
    std::vector<int> heard, asked;
    for (int f = 0; f < 40; ++f) {
      StepHitSoundClock();
      // The position is put back every frame, so the car is in contact on each of the 40 frames.
      // Only the sound clock decides when a hit is heard.
      PlayerCar.position = Vec3f{0, 23, 70};  // stay at the wall
      CollideWithWalls();
      heard.push_back(PlayerCar.wallHitNow);
      asked.push_back(PlayerCar.hitSoundRequest);
    }
    EXPECT_EQ(heard[0], 1) << "playback " << playback;
    // Frames 1..29 fall inside the 30-frame sound and stay silent; the next hit is heard at frame
    // 30. Playback 0 and 1 must give the same pattern.
    for (int f = 1; f < 30; ++f) EXPECT_EQ(heard[static_cast<size_t>(f)], 0) << "frame " << f;
    EXPECT_EQ(heard[30], 1) << "playback " << playback;
    EXPECT_EQ(asked, heard) << "the race sounds are asked in the frames a hit is heard";
    // The simulation itself plays nothing: the race sounds start the sound.
    EXPECT_EQ(IsSoundActive(RaceSounds.hitSound), 0);
  }
  // ResetCarWorld does not touch the hit sound or its length, so the test clears them itself.
  RaceSounds.hitSound = -1;
  HitSoundLengthFrames = 0;
}

TEST_F(CarWallsTest, AnglesStayFiniteForCosinesJustOutsideOne) {
  // Cosines just past ±1, or NaN, come back as 0, 180 and 90 degrees, not NaN.
  EXPECT_EQ(ImpactAngleDegrees(1.0000001), 0.0);
  EXPECT_EQ(ImpactAngleDegrees(-1.0000001), 180.0);
  EXPECT_EQ(ImpactAngleDegrees(std::nan("")), 90.0);
  EXPECT_NEAR(ImpactAngleDegrees(0.5), 60.0, 1e-12);
}

// The opponent's hull: frame 22 of its body model, one triangle in the plane
// x = 0 facing -x.
int OpponentHull() {
  // 23 frames so that index 22 exists; the other 22 frames are empty.
  std::vector<TestFrame> frames(23);
  frames[22].Triangle({0, -100, -1000}, {0, -100, 1000}, {0, 1000, 0}, {-1, 0, 0});
  return LoadTestModel(frames);
}

TEST_F(CarWallsTest, TheSlowerCarIsPushedOffTheRivalUnlessAWallWasHit) {
  struct Case {
    const char* name;
    double speed, opponentSpeed;
    Vec3f heading;
    int wallHitFrames;
    float wantX;
  } cases[] = {
      // n = (-1, 0, 0); the player starts at x = -30.
      {"player faster, heading into it (J 127): 20 x 0.6 - 0.01", 20, 10, {0.6f, 0, 0.8f}, 0, -30 - 11.99f},
      {"player faster, alongside (J 90): -0.01 draws it in", 20, 10, {0, 0, 1}, 0, -30 + 0.01f},
      {"opponent faster: its speed and direction, 20 x 0.6 - 0.01", 10, 20, {0, 0, 1}, 0, -30 - 11.99f},
      {"after a wall hit: no push", 10, 20, {0, 0, 1}, 1, -30},
  };
  for (const auto& k : cases) {
    ResetCarWorld();
    UseCourse(FlatCourseFrames());
    SetUpTestCar(0, 0, 0);
    PlaceTestCar({-30, 23, 0}, k.heading);
    RaceSettings.timeAttack = 0;
    RacePhase = RacePhaseRacing;
    OpponentDriver.hullModel = OpponentHull();
    OpponentDriver.speed = k.opponentSpeed;
    OpponentDriver.travelDir = Vec3f{-0.6f, 0, 0.8f};
    PlayerCar.speed = k.speed;
    // A nonzero wallHitFrames stands for a wall hit earlier in the frame. The last case expects
    // the rival push to be skipped then.
    PlayerCar.wallHitFrames = static_cast<int16_t>(k.wallHitFrames);
    CollideWithRival();
    // Each of the first and third cases moves the car 20 x 0.6 - 0.01 = 11.99 along n: -30 goes to
    // -41.99. The first uses the player's heading; the third uses the faster opponent's travelDir.
    // Alongside, only the -0.01 is left, drawing the car 0.01 towards the hull.
    EXPECT_NEAR(PlayerCar.position.x, k.wantX, 1e-4f) << k.name;
    DeleteModel(OpponentDriver.hullModel);
  }
}

// A round places the opponent's hull where its body stands on the grid: the
// first rival query sees it there, not where the last round left it.
TEST_F(CarWallsTest, ARoundPlacesTheRivalHullOnTheGrid) {
  for (bool placed : {false, true}) {
    ResetCarWorld();
    UseCourse(FlatCourseFrames());
    SetUpTestCar(0, 0, 0);
    PlaceTestCar({-30, 23, 0}, {0.6f, 0, 0.8f});
    RaceSettings.timeAttack = 0;
    RacePhase = RacePhaseRacing;
    OpponentDriver.hullModel = OpponentHull();
    // Where the last round ended: far off.
    SetModelPosition(OpponentDriver.hullModel, Vec3f{5000, 0, 5000});
    // The collision data now holds the hull at (5000, 0, 5000). Without PlaceRivalHull the query
    // misses and x stays -30.
    RefreshModelCollision(OpponentDriver.hullModel, 22);
    // This round's grid: the hull's plane at x = 0 (yaw pi turns it by 2 pi).
    OpponentDriver.position = Vec3f{0, 0, 0};
    OpponentDriver.yaw = 3.14159265358979323846;
    if (placed) PlaceRivalHull();
    EXPECT_FLOAT_EQ(CarPoses[1].bodyHeading, placed ? 2 * 3.14159265f : 0.0f) << "the drawing poses the body alike";
    PlayerCar.speed = 20;
    OpponentDriver.speed = 0;
    CollideWithRival();
    EXPECT_NEAR(PlayerCar.position.x, placed ? -30 - 11.99f : -30, 1e-4f);
    DeleteModel(OpponentDriver.hullModel);
  }
}

TEST_F(CarWallsTest, Gutters) {
  struct Case {
    const char* name;
    int course;
    double kmh;
    int drift;
    int wantState, wantSide, wantSound;
    double loss;
  } cases[] = {
      {"course 8: the gutter", 8, 60, 0, 1, 3, 1, 0},
      {"course 8 while drifting: state 2", 8, 60, 1, 2, 0, 2, 0},
      {"course 9 below 10 km/h: nothing", 9, 9, 0, 2, 3, 1, 0},
      {"course 9 from 10 km/h: brakes", 9, 10, 0, 2, 3, 1, 2 * 0.2235},
      {"course 9 at 80 km/h: only sounds", 9, 80, 0, 0, 0, 2, 0},
  };
  for (const auto& k : cases) {
    ResetCarWorld();
    std::vector<TestFrame> frames = FlatCourseFrames();
    // The gutter strip is frame 12: a floor 1 unit above the ground, 400 x 400, under both front
    // wheels set below.
    frames[12].Floor(-200, 200, -200, 200, 1);
    UseCourse(frames);
    SetUpTestCar(0, k.course, 0);
    RaceSettings.course = k.course;
    PlaceTestCar({0, 23, 0}, {0, 0, 1});
    PlayerCar.wheelCentres[0] = Vec3f{-34, 10, 62};
    PlayerCar.wheelCentres[1] = Vec3f{34, 10, 62};
    PlayerCar.shownSpeed = k.kmh;
    PlayerCar.speed = SpeedOf(k.kmh);
    PlayerCar.driftLeft = static_cast<int16_t>(k.drift);
    CheckGutter();
    EXPECT_EQ(PlayerCar.gutterState, k.wantState) << k.name;
    EXPECT_EQ(PlayerCar.gutterSide, k.wantSide) << k.name;
    EXPECT_EQ(PlayerCar.gutterSound, k.wantSound) << k.name;
    // Only course 9 from 10 km/h loses speed, 2 x 0.2235 = 0.447. At 9 km/h and at 80 the speed is
    // kept.
    EXPECT_NEAR(SpeedOf(k.kmh) - PlayerCar.speed, k.loss, 1e-12) << k.name;
  }
  // Off the strip everything clears.
  PlayerCar.wheelCentres[0] = PlayerCar.wheelCentres[1] = Vec3f{1000, 10, 1000};
  // With both wheels at (1000, 10, 1000), off the strip, the check zeroes the state and the sound.
  CheckGutter();
  EXPECT_EQ(PlayerCar.gutterState, 0);
  EXPECT_EQ(PlayerCar.gutterSound, 0);
}

}  // namespace
