// One computer opponent's frame step (line following, target speed, ground
// probe, gates, line index) on a generated course of the demo courses' size:
// a closed road of 60,000 collision triangles with hills and banking, its gate
// pairs, and a driving line recorded at 120 km/h over three laps.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/car_params.h"
#include "foundation/rival_catalogue.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/course_env.h"
#include "race/driving_line.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_random.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSections = 5000;  // 6 road quads each: 60,000 triangles
constexpr double kRadius = 20000.0;
constexpr double kHalfWidth = 250.0;

// The centre of the road at angle a (radians round the loop) and its height.
Vec3f Centre(double a) {
  const double wobble = 1.0 + 0.12 * std::sin(a * 7.0);
  return {static_cast<float>(std::cos(a) * kRadius * wobble), static_cast<float>(300.0 * std::sin(a * 5.0)),
          static_cast<float>(std::sin(a) * kRadius * wobble)};
}

// Point j (0..6) across the road at section i, left to right of the
// direction of increasing angle.
Vec3f Across(int i, int j) {
  const double a = 2.0 * kPi * i / kSections;
  const Vec3f c = Centre(a);
  const double out = -kHalfWidth + (2.0 * kHalfWidth) * j / 6.0;
  const double bank = 8.0 * std::sin(a * 11.0) * out / kHalfWidth;
  return {static_cast<float>(c.x + std::cos(a) * out), static_cast<float>(c.y + bank),
          static_cast<float>(c.z + std::sin(a) * out)};
}

void Object(std::string& s, const std::vector<std::vector<Vec3f>>& quads) {
  char b[160];
  s += "Object \"o\" {\n\tvertex " + std::to_string(quads.size() * 4) + " {\n";
  for (const auto& q : quads)
    for (Vec3f p : q) {
      std::snprintf(b, sizeof b, "\t\t%.3f %.3f %.3f\n", p.x, p.y, p.z);
      s += b;
    }
  s += "\t}\n\tface " + std::to_string(quads.size()) + " {\n";
  for (size_t k = 0; k < quads.size(); ++k) {
    // Wound so that the face normal points up.
    std::snprintf(b, sizeof b, "\t\t4 V(%zu %zu %zu %zu) M(0)\n", 4 * k, 4 * k + 3, 4 * k + 2, 4 * k + 1);
    s += b;
  }
  s += "\t}\n}\n";
}

// Two touching strips across the road from section i (the gate pair).
std::vector<Vec3f> Strip(int i, int sections) {
  return {Across(i, 0), Across(i, 6), Across(i + sections, 6), Across(i + sections, 0)};
}

std::string CourseMqo() {
  std::string s = "Metasequoia Document\nFormat Text Ver 1.0\n\nMaterial 1 {\n\t\"road\" col(1 1 1 1)\n}\n";
  std::vector<std::vector<Vec3f>> road;
  for (int i = 0; i < kSections; ++i)
    for (int j = 0; j < 6; ++j) {
      const int n = (i + 1) % kSections;
      road.push_back({Across(i, j), Across(i, j + 1), Across(n, j + 1), Across(n, j)});
    }
  Object(s, road);
  Object(s, {});
  Object(s, {Strip(10, 2)});
  Object(s, {Strip(12, 2)});
  Object(s, {Strip(kSections / 2, 2)});
  Object(s, {Strip(kSections / 2 + 2, 2)});
  return s + "Eof\n";
}

struct World {
  std::string text;
  World() {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    text = CourseMqo();
    CourseEnv.collisionModel =
        LoadModelFromMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, nullptr);
    SetupModelCollision(CourseEnv.collisionModel, -1, 8, 8, 8);
    // The line: 30 units a point (a frame at 120 km/h), three laps.
    ClearDrivingLine();
    const double step = 30.0;
    double a = 0.0;
    for (int i = 0; i < DrivingLinePointCount - 100; ++i) {
      const Vec3f p = Centre(a);
      const Vec3f q = Centre(a + 0.001);
      const Vec3f f = NormalizeVector(SubtractVectors(q, p));
      for (DrivingLine* l : {&OpponentLine, &CourseLine}) {
        l->pointPosition[i] = {p.x, p.y + 23.0f, p.z};
        l->pointFacing[i] = f;
        l->pointSpeed[i] = 120.0;
        l->pointBrake[i] = 0;
        l->pointDriftLeft[i] = l->pointDriftRight[i] = 0;
        l->pointSteerLeft[i] = 0.1;
        l->pointSteerRight[i] = 0.0;
        l->pointRpm[i] = 3.0;
      }
      a += step / (kRadius * (1.0 + 0.12 * std::sin(a * 7.0)));
      if (a > 6.0 * kPi) break;
    }
    RaceSettings = RaceSettingsRecord{};
    RaceSettings.course = 4;
    RaceSettings.quality3d = 0;
    PlayerCar = PlayerCarRecord{};
    PlayerCar.lead = 30.0;
    PlayerCar.speed = 30.0;
    StartSequence.startState = StartRacing;
    RacePhase = RacePhaseRacing;
    RaceResult = RaceUndecided;
    SeedRaceRandom(1);
    OpponentCar = OpponentCarRecord{};
    OpponentCar.genericDriver = 1;
    OpponentCar.level = 6;
    SetUpOpponent();
    SetUpOpponentCar();
  }
  void Start() {
    PlaceOpponent(OpponentLine.pointPosition[0], 0, RaceSettings.course);
    OpponentDriver.position = OpponentLine.pointPosition[0];
    OpponentDriver.speed = 25.0;
  }
};

void BM_OpponentUpdate(benchmark::State& state) {
  static World world;
  world.Start();
  long frames = 0;
  for (auto _ : state) {
    UpdateOpponent(RacePhaseRacing);
    if (OpponentDriver.lineIndex > DrivingLinePointCount - 600 || OpponentDriver.opponentFinished) world.Start();
    ++frames;
  }
  state.counters["line_index"] = OpponentDriver.lineIndex;
  // The car rides on the road: its height above the line point it is at.
  state.counters["height_off_line"] =
      OpponentDriver.position.y - OpponentLine.pointPosition[OpponentDriver.lineIndex].y;
  benchmark::DoNotOptimize(OpponentDriver.position);
}
BENCHMARK(BM_OpponentUpdate)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
