// The race camera: far clips, the View key, the field of view by result, the
// chase smoothing, the mirror, the replay camera's bounds and the listener.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/input_pacing.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/sound_probe.h"
#include "race/driving_line.h"
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"

namespace {

constexpr int kViewCode = 9;  // the View key's input code in these tests

class RaceCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    RaceSettings = RaceSettingsRecord{};
    RaceSettings.course = 4;
    RaceSettings.quality3d = 2;
    RaceSettings.raceKeys[RaceKeyView] = kViewCode;
    PlayerCar = PlayerCarRecord{};
    PlayerCar.carSpec.frontAxle = 60;
    PlayerCar.carSpec.capsuleRear = -100;
    PlayerCar.carSpec.cameraHeightType = 0;
    PlayerCar.position = Vec3f{100, 0, 200};
    PlayerCar.facing = Vec3f{0, 0, 1};
    RaceResult = RaceUndecided;
    Input = KeyHoldCounters{};
    ResetRaceCamera();
    StartSequence.startPhase = 4;
    StartSequence.startState = StartRacing;
  }
  void TearDown() override { KitHeadlessFullReset(); }

  // One frame of the race camera with the View key's hold count.
  void Frame(int viewHold = 0, int startState = StartRacing) {
    Input.hold[kViewCode] = viewHold;
    StartSequence.startState = startState;
    UpdateRaceCamera(startState);
  }
};

TEST_F(RaceCameraTest, FarClipsByLevelCourseAndNightLighting) {
  struct Case {
    int quality, course, timeOfDay, headlights;
    double far, mirror;
  } cases[] = {
      {0, 4, 0, 0, 8000, 1200},     {0, 4, 1, 1, 8000, 1200},    // level 0 ignores the night
      {1, 0, 0, 0, 38000, 32000},   {2, 2, 0, 0, 38000, 32000},  {2, 3, 0, 0, 22000, 10000},
      {2, 7, 0, 0, 30000, 22000},   {2, 10, 0, 0, 27000, 10000}, {2, 13, 0, 0, 31000, 22000},
      {2, 3, 1, 1, 18000, 6000},    {2, 3, 1, 0, 22000, 10000},  {2, 3, 2, 1, 22000, 10000},  // RedNight
      {1, -1, 0, 0, 31000, 22000},  // no real course
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.quality << " " << c.course << " " << c.timeOfDay << " " << c.headlights);
    EXPECT_EQ(RaceFarClip(c.quality, c.course, c.timeOfDay, c.headlights), c.far);
    EXPECT_EQ(MirrorFarClip(c.quality, c.course, c.timeOfDay, c.headlights), c.mirror);
  }
  // The reset leaves the mirror's clip set, and the race camera's in the record.
  EXPECT_EQ(RaceCamera.farClip, 31000);
  EXPECT_FLOAT_EQ(GetCameraFarClip(), 22000);
  EXPECT_FLOAT_EQ(GetCameraNearClip(), 10);
}

TEST_F(RaceCameraTest, ResetOffsetsByCameraHeightType) {
  struct Case {
    int type;
    double follow;
  } cases[] = {{0, -280}, {1, -270}, {2, -280}, {3, -470}, {7, -470}};
  for (const Case& c : cases) {
    PlayerCar.carSpec.cameraHeightType = static_cast<int16_t>(c.type);
    ResetRaceCamera();
    EXPECT_DOUBLE_EQ(RaceCamera.followHeight, c.follow) << "type " << c.type;
  }
  PlayerCar.brakePitch = 0.01;
  PlayerCar.shiftPitch = 0.01;
  ResetRaceCamera();
  EXPECT_DOUBLE_EQ(RaceCamera.targetLift, 28 - 1.5 - 1.0);
  EXPECT_DOUBLE_EQ(RaceCamera.followOffset, 100);
  EXPECT_DOUBLE_EQ(RaceCamera.eyeLift, 29.5);
  EXPECT_DOUBLE_EQ(RaceCamera.chaseDistance, 150);
  EXPECT_FLOAT_EQ(RaceCamera.fovDegrees, 70);
}

TEST_F(RaceCameraTest, ViewKeyTogglesUntilTheResultOrARetire) {
  Frame(1);
  EXPECT_EQ(RaceCamera.viewMode, 1);
  Frame(2);  // held: no second toggle
  EXPECT_EQ(RaceCamera.viewMode, 1);
  Frame(0);
  Frame(1);
  EXPECT_EQ(RaceCamera.viewMode, 0);
  PlayerCar.retireState = RetireDone;
  Frame(0);
  Frame(1);
  EXPECT_EQ(RaceCamera.viewMode, 0);
  PlayerCar.retireState = RetireNone;
  RaceResult = RaceLose;
  Frame(0);
  Frame(1);
  EXPECT_EQ(RaceCamera.viewMode, 0);
  // Before the countdown the key is not read.
  RaceResult = RaceUndecided;
  Frame(0, 2);
  Frame(1, 2);
  EXPECT_EQ(RaceCamera.viewMode, 0);
}

TEST_F(RaceCameraTest, ChaseAndRaisedViewsEaseTowardsTheirOffsets) {
  Frame();
  // Chase view at rest: the eye behind... at the front axle + 40 (the car's
  // forward vector points from the eye to the look-at point 150 ahead).
  EXPECT_FLOAT_EQ(RaceCamera.eye.z, 200 + 100);
  EXPECT_FLOAT_EQ(RaceCamera.eye.y, 29.5f);
  EXPECT_FLOAT_EQ(RaceCamera.target.z, 200 + 150);
  EXPECT_FLOAT_EQ(RaceCamera.target.y, 28);
  Frame(1);  // raised view
  EXPECT_DOUBLE_EQ(RaceCamera.targetLift, 33);
  EXPECT_DOUBLE_EQ(RaceCamera.followOffset, 80);
  EXPECT_DOUBLE_EQ(RaceCamera.eyeLift, 34.5);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_DOUBLE_EQ(RaceCamera.targetLift, 43);  // 28 + 5 steps, stops once not below 41.25
  EXPECT_DOUBLE_EQ(RaceCamera.eyeLift, 69.5);
  EXPECT_LE(RaceCamera.followOffset, RaceCamera.followHeight - 10);
  EXPECT_GT(RaceCamera.followOffset, RaceCamera.followHeight - 20);
  Frame(1);  // back to the chase view: the look-at point drops by 5, never below its rest
  EXPECT_DOUBLE_EQ(RaceCamera.targetLift, 38);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_DOUBLE_EQ(RaceCamera.targetLift, 28);
  EXPECT_GE(RaceCamera.followOffset, 100);
  EXPECT_LT(RaceCamera.followOffset, 120);
  EXPECT_DOUBLE_EQ(RaceCamera.eyeLift, 29.5);
  // The kit camera and the sound listener follow the eye.
  Vec3f eye, target, up;
  KitSoundListener(&eye, &target, &up);
  EXPECT_FLOAT_EQ(GetCameraEye().z, RaceCamera.eye.z);
  EXPECT_FLOAT_EQ(eye.z, RaceCamera.eye.z);
  EXPECT_FLOAT_EQ(target.z, RaceCamera.target.z);
}

TEST_F(RaceCameraTest, TheChaseViewRollsWithTheBody) {
  PlayerCar.bodyRoll = 2;  // -0.1 radians about the forward axis
  Frame();
  const Vec3f up = GetCameraUp();
  EXPECT_NEAR(up.x, std::sin(0.1), 1e-5);
  EXPECT_NEAR(up.y, std::cos(0.1), 1e-5);
  Frame(1);  // the raised view stays upright
  EXPECT_FLOAT_EQ(GetCameraUp().x, 0);
}

TEST_F(RaceCameraTest, FieldOfViewFollowsTheResultInTheDecidingFrame) {
  struct Case {
    int timeAttack, result, retire, startState;
    float fov;
  } cases[] = {
      {0, RaceUndecided, 0, StartRacing, 70}, {0, RaceWin, 0, StartRacing, 60},
      {0, RaceLose, 0, StartRacing, 70},      {1, RaceWin, 0, StartRacing, 55},
      {1, RaceLose, 0, StartRacing, 55},      {1, RaceUndecided, 0, StartRacing, 70},
      {0, RaceLose, RetireDone, StartRacing, 70}, {1, RaceLose, RetireDone, StartRacing, 70},
      {0, RaceUndecided, 0, 2, 60},           {1, RaceUndecided, 0, -2, 55},  // the intro is over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.timeAttack << " " << c.result << " " << c.retire << " " << c.startState);
    RaceSettings.timeAttack = c.timeAttack;
    RaceResult = c.result;
    PlayerCar.retireState = c.retire;
    Frame(0, c.startState);
    EXPECT_FLOAT_EQ(RaceCamera.fovDegrees, c.fov);
    EXPECT_NEAR(GetCameraFieldOfView(), c.fov * 3.14159265f / 180, 1e-6);
    EXPECT_FLOAT_EQ(GetCameraFarClip(), static_cast<float>(RaceCamera.farClip));
  }
}

TEST_F(RaceCameraTest, TheMirrorLooksBackUntilTheResult) {
  PlayerCar.brakePitch = 0.02;
  SetMirrorCamera();
  EXPECT_FLOAT_EQ(GetCameraFarClip(), static_cast<float>(RaceCamera.mirrorFarClip));
  EXPECT_FLOAT_EQ(GetCameraEye().z, 200 - 70);
  EXPECT_FLOAT_EQ(GetCameraEye().y, 27.5f);
  EXPECT_FLOAT_EQ(GetCameraLookAt().z, 200 - 150);
  EXPECT_FLOAT_EQ(GetCameraLookAt().y, 28);
  EXPECT_FLOAT_EQ(RaceCamera.eye.z, 200 - 70);
  RaceResult = RaceWin;
  PlayerCar.position = Vec3f{100, 0, 900};
  SetCameraEyeLookAt(Vec3f{1, 2, 3}, Vec3f{4, 5, 6});
  SetMirrorCamera();  // frozen: only the clip changes
  EXPECT_FLOAT_EQ(GetCameraEye().z, 3);
  EXPECT_FLOAT_EQ(RaceCamera.eye.z, 200 - 70);
}

TEST_F(RaceCameraTest, AfterAWinTheAfterRaceCameraTakesTheView) {
  Frame();
  const Vec3f chase = RaceCamera.eye;
  RaceResult = RaceWin;
  Frame();
  EXPECT_FALSE(RaceCamera.eye.x == chase.x && RaceCamera.eye.y == chase.y && RaceCamera.eye.z == chase.z);
  // A lost opponent race keeps the chase camera.
  RaceResult = RaceLose;
  Frame();
  EXPECT_FLOAT_EQ(RaceCamera.eye.z, chase.z);
}

class ReplayCameraTest : public RaceCameraTest {
 protected:
  void SetUp() override {
    RaceCameraTest::SetUp();
    RaceSettings.playback = 1;
    ClearDrivingLine();
    for (int i = 0; i < DrivingLinePointCount; ++i) {
      if (i < 50) {
        CourseLine.pointPosition[i] = Vec3f{0, 0, static_cast<float>(10 * i)};
        CourseLine.pointFacing[i] = Vec3f{0, 0, 1};
      } else {
        NoData(i);
      }
    }
  }
  static void NoData(int i) {
    DrivingLine& l = CourseLine;
    l.pointPosition[i] = l.pointFacing[i] = Vec3f{5, 5, 5};
    l.pointSpeed[i] = l.pointSteerLeft[i] = l.pointSteerRight[i] = l.pointRpm[i] = 5;
    l.pointBrake[i] = l.pointDriftLeft[i] = l.pointDriftRight[i] = 5;
  }
};

TEST_F(ReplayCameraTest, TheLineIndexStaysOnTheUsablePoints) {
  ResetReplayCamera(0);
  EXPECT_EQ(ReplayCamera.usablePoints, 50);
  struct Case {
    int phase, carIndex, expected;
  } cases[] = {{0, 5, 35}, {0, 30, 49}, {1, 49, 49}, {2, 40, 10}, {2, 10, 0}, {3, 0, 0}};
  for (const Case& c : cases) {
    ReplayCamera.phase = c.phase;
    PlayerCar.lineIndex = c.carIndex;
    PlaceReplayCamera();
    EXPECT_EQ(ReplayCamera.lineIndex, c.expected) << c.phase << " " << c.carIndex;
  }
  // No usable point at all: index 0, and a car on that point gives no NaN.
  for (int i = 0; i < 50; ++i) NoData(i);
  ResetReplayCamera(0);
  EXPECT_EQ(ReplayCamera.usablePoints, 0);
  PlayerCar.position = Vec3f{5, 5, 5};
  PlaceReplayCamera();
  EXPECT_EQ(ReplayCamera.lineIndex, 0);
  EXPECT_FALSE(std::isnan(ReplayCamera.eye.x));
  EXPECT_FLOAT_EQ(ReplayCamera.eye.y, 45);
}

TEST_F(ReplayCameraTest, TheCycleRunsItsFourPhases) {
  ResetReplayCamera(0);
  int frames = 0;
  while (ReplayCamera.phase == 0 && frames < 10000) StepReplayCameraCycle(), ++frames;
  EXPECT_EQ(frames, 134);  // -160 down by 0.3 until below -200
  EXPECT_DOUBLE_EQ(ReplayCamera.a, -200);
  EXPECT_DOUBLE_EQ(ReplayCamera.b, 160);
  while (ReplayCamera.phase == 1 && frames < 10000) StepReplayCameraCycle(), ++frames;
  EXPECT_EQ(ReplayCamera.phase, 2);
  EXPECT_DOUBLE_EQ(ReplayCamera.k, 35);
  while (ReplayCamera.phase != 0 && frames < 10000) StepReplayCameraCycle(), ++frames;
  EXPECT_DOUBLE_EQ(ReplayCamera.a, -100);
  EXPECT_DOUBLE_EQ(ReplayCamera.b, 160);
  // In playback the race camera takes the replay camera's eye, looking at the car.
  PlayerCar.lineIndex = 10;
  Frame();
  EXPECT_FLOAT_EQ(RaceCamera.target.z, PlayerCar.position.z);
  EXPECT_FLOAT_EQ(RaceCamera.eye.y, ReplayCamera.eye.y);
}

}  // namespace
