// PLACEHOLDER for the player's car simulation: goes when the real code lands.
// The car takes the start at GO and then runs along the course line at a
// fixed speed, counting a goal pass where the line starts (the line files
// start at the goal) and the halfway pass at its middle, so a race runs to
// the finish.
#include <cmath>

#include "foundation/input_pacing.h"
#include "race/car_engine.h"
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

  // Move along the line by whole points (about 10 units apart).
  double travel = PlayerCar.speed;
  int index = PlayerCar.lineIndex;
  const int before = index;
  while (travel > 0) {
    const int next = (index + 1) % points;
    const Vec3f a = CourseLine.pointPosition[index];
    const Vec3f b = CourseLine.pointPosition[next];
    const float step = VectorLength(SubtractVectors(b, a));
    travel -= step > 0 ? step : 10.0;
    index = next;
  }
  PlayerCar.prevPosition = PlayerCar.position;
  PlayerCar.position = CourseLine.pointPosition[index];
  const Vec3f heading = NormalizeVector(
      SubtractVectors(CourseLine.pointPosition[(index + 1) % points], PlayerCar.position));
  PlayerCar.facing = PlayerCar.travelDir = heading;
  PlayerCar.velocity = SubtractVectors(PlayerCar.position, PlayerCar.prevPosition);
  PlayerCar.yaw = std::atan2(heading.x, heading.z);
  PlayerCar.lineIndex = index;

  // The goal lies at the start of the line, halfway at its middle.
  if (index < before) {
    ++PlayerCar.goalPasses;
    PlayerCar.halfwayPassed = 0;
  }
  if (before < points / 2 && index >= points / 2 && PlayerCar.goalPasses >= 1) PlayerCar.halfwayPassed = 1;
  if (PlayerCar.goalPasses >= PlayerCar.lapsToRun + 1) FinishRace();
}
