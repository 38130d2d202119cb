// PLACEHOLDER for the player's car simulation: goes when the real code lands.
// The car takes the start at GO and then runs along the course line at a
// fixed speed (the line holds the whole race), counting the goal and halfway
// passes at the gate pairs of the course collision model, so a race runs to
// the finish.
#include <cmath>

#include "foundation/input_pacing.h"
#include "race/car_engine.h"
#include "platform/kit.h"
#include "race/course_env.h"
#include "race/driving_line.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"

namespace {

constexpr double kStandInSpeed = 25.0;  // 100 km/h

// The number of leading usable points of the course line.
int UsablePoints() {
  int n = 0;
  while (n < DrivingLinePointCount && !IsNoDataPoint(CourseLine, n)) ++n;
  return n;
}

int NearestPoint(Vec3f position, int points) {
  int best = 0;
  float bestDistance = 0;
  for (int i = 0; i < points; ++i) {
    const float d = VectorLength(SubtractVectors(CourseLine.pointPosition[i], position));
    if (i == 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// A pair counts when its first gate was met first; leaving every gate resets
// the state.
void CountGatePasses() {
  PlayerCarRecord& c = PlayerCar;
  static const int kFrames[2][4] = {{2, 3, 4, 5}, {3, 2, 5, 4}};
  const int* f = kFrames[RaceSettings.direction == 1 ? 1 : 0];
  bool hit[4];
  for (int g = 0; g < 4; ++g)
    hit[g] = CollideModelSegment(CourseEnv.collisionModel, f[g], c.position,
                                 SubtractVectors(c.position, Vec3f{0, 100, 0})).hit == 1;
  if (!hit[0] && !hit[1] && !hit[2] && !hit[3]) {
    c.goalGateState = 0;
    return;
  }
  if (hit[1]) {
    if (c.goalGateState == 1) {
      ++c.goalPasses;
      c.halfwayPassed = 0;
      c.goalGateState = 2;
    } else if (c.goalGateState == 0) {
      c.goalGateState = 2;
    }
  }
  if (hit[0] && c.goalGateState == 0) c.goalGateState = 1;
  if (hit[3]) {
    if (c.goalGateState == 1) {
      c.halfwayPassed = 1;
      c.goalGateState = 2;
    } else if (c.goalGateState == 0) {
      c.goalGateState = 2;
    }
  }
  if (hit[2] && c.goalGateState == 0) c.goalGateState = 1;
}

}  // namespace

void ResetGearAccel() {
  for (double& a : PlayerCar.gearAccel) a = 0.1 - PlayerCar.spec.accelOffset;
}

void UpdatePlayerCar() {
  const int points = UsablePoints();
  if (StartSequence.startState == StartGo) {
    RacePhase = RacePhaseRacing;
    if (points >= 2) PlayerCar.lineIndex = NearestPoint(PlayerCar.position, points);
    StartSequence.startState = StartRacing;
    PlayerCar.rollingStart = 0;
  } else if (RacePhase == RacePhaseRacing) {
    StartSequence.startState = StartRacing;
  }
  // The retire key.
  const int retireCode = RaceSettings.raceKeys[RaceKeyRetire];
  if (RacePhase == RacePhaseRacing && RaceSettings.retireOption == 1 &&
      retireCode >= 0 && retireCode < InputCodeCount && Input.hold[retireCode] >= 1 &&
      RaceSettings.extraRace != 1 && PlayerCar.rollingStart == 0 && RaceSettings.playback == 0 &&
      !PlayerCar.capturedByRival && PlayerCar.retireState == RetireNone) {
    PlayerCar.retireState = RetireAsked;
  }
  if (RacePhase == RacePhaseRacing && PlayerCar.retireState == RetireNone && points >= 2) {
    PlayerCar.speed = kStandInSpeed;
  }
  PlayerCar.shownSpeed = ShownSpeedFromSpeed(PlayerCar.speed);
  if (points < 2 || PlayerCar.speed <= 0) return;

  // Move along the line by whole points, up to its last one.
  double travel = PlayerCar.speed;
  int index = PlayerCar.lineIndex;
  while (travel > 0 && index + 1 < points) {
    const int next = index + 1;
    const Vec3f a = CourseLine.pointPosition[index];
    const Vec3f b = CourseLine.pointPosition[next];
    const float step = VectorLength(SubtractVectors(b, a));
    travel -= step > 0 ? step : 10.0;
    index = next;
  }
  PlayerCar.prevPosition = PlayerCar.position;
  PlayerCar.position = CourseLine.pointPosition[index];
  if (index + 1 < points) {
    const Vec3f heading = NormalizeVector(SubtractVectors(CourseLine.pointPosition[index + 1], PlayerCar.position));
    PlayerCar.facing = PlayerCar.travelDir = heading;
  }
  PlayerCar.velocity = SubtractVectors(PlayerCar.position, PlayerCar.prevPosition);
  PlayerCar.yaw = std::atan2(PlayerCar.facing.x, PlayerCar.facing.z);
  PlayerCar.lineIndex = index;
  CountGatePasses();
  if (PlayerCar.goalPasses >= PlayerCar.lapsToRun + 1) FinishRace();
}
