// The player car's test world: the race records reset, car 0 (or another
// car) set up as the race sets it up, inputs written into the replay log, and
// small courses built as .mqo text in world units (scale 1).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/car_params.h"
#include "foundation/input_pacing.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/car_engine.h"
#include "race/car_pose.h"
#include "race/car_steering.h"
#include "race/course_env.h"
#include "race/driving_line.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/rev_meter.h"
#include "race/start_sequence.h"
#include "race_view/race_lights.h"
#include "race_view/result_pages.h"
#include "tests/race/math_helpers.h"

// One frame of a test course: triangles in world units, each turned so that
// its normal points along the `want` vector given when it was added.
struct TestFrame {
  std::vector<Vec3f> vertices;

  void Triangle(Vec3f a, Vec3f b, Vec3f c, Vec3f want) {
    const Vec3f n = CrossVectors(SubtractVectors(b, a), SubtractVectors(c, a));
    if (DotVectors(n, want) < 0) std::swap(b, c);
    vertices.insert(vertices.end(), {a, b, c});
  }
  // The quad a b c d (in order round its edge) as two triangles.
  void Quad(Vec3f a, Vec3f b, Vec3f c, Vec3f d, Vec3f want) {
    Triangle(a, b, c, want);
    Triangle(a, c, d, want);
  }
  // A horizontal rectangle x0..x1, z0..z1 at height y, facing up.
  void Floor(float x0, float x1, float z0, float z1, float y) {
    Quad({x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, {0, 1, 0});
  }
};

// Loads frames 0..n-1 as a model (frame i = the i-th object). -1 on failure.
inline int LoadTestModel(const std::vector<TestFrame>& frames) {
  static std::vector<std::string> keep;  // the texts stay alive for the test program's life
  std::string s = "Metasequoia Document\nFormat Text Ver 1.0\n\nMaterial 1 {\n\t\"m\" col(1 1 1 1)\n}\n";
  char buf[200];
  for (size_t f = 0; f < frames.size(); ++f) {
    const std::vector<Vec3f>& v = frames[f].vertices;
    std::snprintf(buf, sizeof buf, "Object \"f%zu\" {\n\tvisible 15\n\tvertex %zu {\n", f, v.size());
    s += buf;
    for (Vec3f p : v) {
      std::snprintf(buf, sizeof buf, "\t\t%.5f %.5f %.5f\n", p.x, p.y, p.z);
      s += buf;
    }
    std::snprintf(buf, sizeof buf, "\t}\n\tface %zu {\n", v.size() / 3);
    s += buf;
    for (size_t t = 0; t + 2 < v.size(); t += 3) {
      std::snprintf(buf, sizeof buf, "\t\t3 V(%zu %zu %zu) M(0)\n", t, t + 1, t + 2);
      s += buf;
    }
    s += "\t}\n}\n";
  }
  s += "Eof\n";
  keep.push_back(s);
  return LoadModelFromMemory(keep.back().data(), static_cast<int>(keep.back().size()), nullptr, nullptr, nullptr);
}

// Every race record the car step reads, back to zero; the frame pacer at a
// phase that runs no periodic step; day 1 (Night), so no paint shade.
inline void ResetCarWorld() {
  PlayerCar = PlayerCarRecord{};
  PlayerModels = PlayerCarModels{};
  RaceSettings = RaceSettingsRecord{};
  RaceSettings.timeOfDay = 1;
  RaceSettings.timeAttack = 1;
  OpponentDriver = OpponentDriverRecord{};
  for (CarPoseRecord& pose : CarPoses) pose = CarPoseRecord{};
  ClearReplayData();
  RacePhase = RacePhaseBeforeStart;
  RaceResult = RaceUndecided;
  RaceTimers = RaceTimersRecord{};
  StartSequence = StartSequenceRecord{};
  CourseEnv = CourseEnvironmentRecord{};
  ResultPageState = ResultPageStateRecord{};
  RevMeter = RevMeterRecord{};
  ClearDrivingLine();  // also forgets which course's line each instance holds
  std::memset(&RollingStartLine, 0, sizeof RollingStartLine);
  FramePacer.frameIndex = 1;
  Input = KeyHoldCounters{};
  RaceLights[RaceLightPlayer].on = 0;
}

// Car `carId` as the race sets it up at a round on `course` (handling setting
// 7, tuning levels as given), standing at `position` heading `heading`.
inline void SetUpTestCar(int carId, int course, int transmission, int power = 5, int steer = 5, int body = 5) {
  RaceSettingsRecord& s = RaceSettings;
  s.course = course;
  s.carId = carId;
  s.powerLevel = power;
  s.steerLevel = steer;
  s.bodyLevel = body;
  s.handlingSetting = 7;
  SetCarParams(carId, 0, 0, 0);
  CopyCarSpec();
  PlayerCarRecord& c = PlayerCar;
  c.transmission = static_cast<int16_t>(transmission);
  c.settingAccelTrim = 0;
  ApplyTuning(7, c.carSpec.gearType, course, &c.carSpec.steerBaseAccel, &c.carSpec.steerBaseLift, c.gearTopBase,
              &c.settingAccelTrim, body, steer, power);
  for (int g = 1; g <= 7; ++g) c.gearTop[g] = c.gearTopBase[g - 1];
  ResetPlayerCarRound(course);
  ResetGearAccel();
  c.brakeDecel = RoundBrakeDecel(steer, c.carSpec.brakeOffset, c.carSpec.weight, 0.14);
  c.lapsToRun = 2;
}

inline void PlaceTestCar(Vec3f position, Vec3f heading) {
  PlayerCarRecord& c = PlayerCar;
  c.position = position;
  c.travelDir = c.facing = c.prevFacing = heading;
  c.travelSideA = TransformDirection(heading, c.sideRotMinus);
  c.travelSideB = TransformDirection(heading, c.sideRotPlus);
  // The probes as the previous frame's move would have left them.
  c.probePoints[1] = AddVectors(position, AddVectors(ScaleVector(heading, static_cast<float>(c.carSpec.frontAxle)),
                                                     ScaleVector(c.travelSideB, static_cast<float>(c.carSpec.halfTrack))));
  c.probePoints[0] = AddVectors(position, AddVectors(ScaleVector(heading, static_cast<float>(c.carSpec.frontAxle)),
                                                     ScaleVector(c.travelSideA, static_cast<float>(c.carSpec.halfTrack))));
  c.yaw = std::atan2(heading.x, heading.z);
}

// The inputs of the current replay frame.
struct TestInputs {
  int left = 0, right = 0;  // 0..1000
  bool accel = false, brake = false, shiftUp = false, shiftDown = false;
};

inline void SetInputs(const TestInputs& in) {
  ReplayRecord& r = ReplayData.records[0];
  const int f = ReplayCursor.replayFrame;
  r.leftSteer[f] = static_cast<int16_t>(in.left);
  r.rightSteer[f] = static_cast<int16_t>(in.right);
  r.accel[f] = in.accel;
  r.brake[f] = in.brake;
  r.shiftUp[f] = in.shiftUp;
  r.shiftDown[f] = in.shiftDown;
  r.framePhase[f] = FramePacer.frameIndex;
}

// One car frame with `in`, then the replay frame and the race clock move on
// as the race frame moves them.
inline void CarFrame(const TestInputs& in) {
  SetInputs(in);
  UpdatePlayerCar();
  UpdateRaceTimers();
  ++ReplayCursor.replayFrame;
}

// The car racing (RacePhase 1, start state 6, race time past the drift gate).
inline void SetRacing() {
  RacePhase = RacePhaseRacing;
  StartSequence.startState = StartRacing;
  RaceTimers.goMs = 0;
  RaceTimers.raceFrameCount = 120;
  RaceTimers.totalMs = 2000;
}

// Speed in units per frame for a shown speed in km/h.
inline double SpeedOf(double kmh) { return kmh * 10 / 40; }

// What the wall tests drive at: faster than any car's top gear on a normal
// course (173 km/h + 20 of boost + the weight term) and than course 13's
// fastest (307 + 20 + ...).
inline constexpr double kTopKmh = 340;

// A wide flat course: ground (frame 0) at y 0 over x, z in -50000..50000.
inline std::vector<TestFrame> FlatCourseFrames() {
  std::vector<TestFrame> frames(13);
  frames[0].Floor(-50000, 50000, -50000, 50000, 0);
  return frames;
}

// Every vector, scalar and matrix the car step writes is finite.
inline bool CarIsFinite() {
  const PlayerCarRecord& c = PlayerCar;
  for (Vec3f v : {c.position, c.velocity, c.travelDir, c.facing, c.travelSideA, c.travelSideB, c.facingSideA,
                  c.facingSideB, c.wheelCentres[0], c.wheelCentres[3], c.probePoints[1]}) {
    if (!Finite(v)) return false;
  }
  for (double d : {c.speed, c.shownSpeed, c.yaw, c.pitchA, c.pitchB, c.steerLeft, c.steerRight, c.slipAngle,
                   c.slipBlend, c.bodyRoll, c.wheelSteerAngle, c.wheelSpin, c.boostGauge, c.catchUp, c.lead,
                   c.topGearFactor, c.mileageRaw, c.wearValue, c.brakePitch, c.shiftPitch}) {
    if (!std::isfinite(d)) return false;
  }
  for (double a : c.gearAccel) {
    if (!std::isfinite(a)) return false;
  }
  for (const Mat4f* m : {&c.activeTurnLeft, &c.activeTurnRight, &c.slipRotLeft, &c.slipRotRight}) {
    for (const auto& row : m->m) {
      for (float f : row) {
        if (!std::isfinite(f)) return false;
      }
    }
  }
  return true;
}

class CarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    ResetCarWorld();
  }
  void TearDown() override {
    CarStepTrace = nullptr;
    ResetCarWorld();
    KitHeadlessFullReset();
  }
  // Loads `frames` as the course collision model.
  void UseCourse(const std::vector<TestFrame>& frames) {
    CourseEnv.collisionModel = LoadTestModel(frames);
    ASSERT_NE(CourseEnv.collisionModel, -1);
  }
};
