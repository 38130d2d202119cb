// PLACEHOLDER for the opponent: goes when the real code lands. The opponent
// takes its car words from the OpponentCar, starts at the player's start
// point and runs along its driving line at a fixed speed from GO, finishing
// after two laps.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/car_models.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "platform/kit.h"
#include "race/driving_line.h"
#include "race/opponent.h"
#include "race/race_datagram.h"
#include "race/race_frame.h"

// The one opponent record: SetUpOpponent fills its car words, PlaceOpponent its start state,
// UpdateOpponent its motion each frame and DrawOpponentModels reads it.
OpponentDriverRecord OpponentDriver;

namespace {

// Travel per frame along the driving line in world units; by the shown-speed rule (x 40 / 10) it
// reads as 96 km/h.
constexpr double kStandInSpeed = 24.0;

// Counts leading line points until the first no-data point or DrivingLinePointCount, so points
// after a gap are never used and the loop closes on the last counted point.
int UsablePoints() {
  int n = 0;
  while (n < DrivingLinePointCount && !IsNoDataPoint(OpponentLine, n)) ++n;
  return n;
}

}  // namespace

void SetUpOpponent() {
  // A generic driver gets characterId -1 and variant 0 whatever OpponentCar holds.
  OpponentDriver.characterId = OpponentCar.genericDriver ? -1 : OpponentCar.characterId;
  OpponentDriver.variant = OpponentCar.genericDriver ? 0 : OpponentCar.variant;
  OpponentDriver.genericDriver = OpponentCar.genericDriver;
  OpponentDriver.carId = static_cast<int16_t>(OpponentCar.carId);
  OpponentDriver.colorSlot = static_cast<int16_t>(OpponentCar.colorSlot);
  OpponentDriver.paintType = static_cast<int16_t>(OpponentCar.paintType);
  OpponentDriver.level = static_cast<int16_t>(OpponentCar.level);
  OpponentDriver.auraType = OpponentCar.aura;
  OpponentDriver.auraSecond = OpponentCar.auraSecond;
}

const char* OpponentName() {
  // Copies the whole displayName buffer from RivalRecord.name, then ends the string at index 12 so
  // the returned name is never longer than 12 characters.
  std::memcpy(OpponentDriver.displayName, RivalRecord.name, sizeof OpponentDriver.displayName);
  OpponentDriver.displayName[12] = 0;
  return OpponentDriver.displayName;
}

void LoadOpponentCar() {
  LoadCarModel(OpponentDriver.carId, OpponentDriver.completeAero, &OpponentDriver.bodyModel);
  OpponentDriver.shadowModel = LoadPackModel("GameData\\Model\\Effect\\Shadow.mqo");
}

void SetUpOpponentCar() {}

// Halves the body model's scale on all three axes; no paint is applied here.
void PaintOpponentCar() { SetModelScale(OpponentDriver.bodyModel, Vec3f{0.5f, 0.5f, 0.5f}); }

// The two int arguments are ignored. Speed 0 and opponentFinished 0 make the next racing frame of
// UpdateOpponent take its start branch.
void PlaceOpponent(Vec3f startPosition, int, int) {
  OpponentDriver.position = startPosition;
  OpponentDriver.lineIndex = 0;
  OpponentDriver.goalPasses = 0;
  OpponentDriver.opponentFinished = 0;
  OpponentDriver.speed = 0;
  OpponentDriver.lapsToRun = 2;
  OpponentLine.lineCounter = 0;
}

void UpdateOpponent(int racePhase) {
  const int points = UsablePoints();
  // With fewer than two usable points there is no segment; the function returns before speed,
  // shownSpeed or position change.
  if (points < 2) return;
  // Only on the first racing frame, while speed is still 0: the car is put on the nearest line
  // point, and on a tie the strict < keeps the lowest index.
  if (racePhase >= RacePhaseRacing && OpponentDriver.speed == 0 && !OpponentDriver.opponentFinished) {
    // The start: from the line point nearest to the grid.
    int best = 0;
    float bestDistance = 0;
    for (int i = 0; i < points; ++i) {
      const float d = VectorLength(SubtractVectors(OpponentLine.pointPosition[i], OpponentDriver.position));
      if (i == 0 || d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
    OpponentDriver.lineIndex = best;
  }
  // Racing and unfinished resets the speed to 24 every frame; once finished it falls by 0.5 per
  // frame, so from 24 it reaches 0 after 48 frames.
  if (racePhase >= RacePhaseRacing && !OpponentDriver.opponentFinished) OpponentDriver.speed = kStandInSpeed;
  if (OpponentDriver.opponentFinished) OpponentDriver.speed = std::max(0.0, OpponentDriver.speed - 0.5);
  OpponentDriver.shownSpeed = OpponentDriver.speed * 40.0 / 10.0;
  // A standing car returns here, keeping its last position, facing and velocity.
  if (OpponentDriver.speed <= 0) return;
  double travel = OpponentDriver.speed;
  int index = OpponentDriver.lineIndex;
  const int before = index;
  // Steps point by point, subtracting each segment length until the travel is used up, so the car
  // lands on the first point at least 24 units ahead, and always at least one point on. Segments
  // of 10, 10 and 10 leave -6 after three steps: the car moves three points. A zero-length segment
  // counts as 10 so the loop ends.
  while (travel > 0) {
    const int next = (index + 1) % points;
    const float step = VectorLength(SubtractVectors(OpponentLine.pointPosition[next], OpponentLine.pointPosition[index]));
    travel -= step > 0 ? step : 10.0;
    index = next;
  }
  const Vec3f old = OpponentDriver.position;
  // The car snaps onto a line point, so velocity is the actual jump from the old position, not
  // speed along the facing.
  OpponentDriver.position = OpponentLine.pointPosition[index];
  OpponentDriver.facing = OpponentDriver.travelDir = NormalizeVector(
      SubtractVectors(OpponentLine.pointPosition[(index + 1) % points], OpponentDriver.position));
  OpponentDriver.velocity = SubtractVectors(OpponentDriver.position, old);
  // atan2(x, z): facing (0, 0, 1) gives yaw 0, facing +x gives pi/2.
  OpponentDriver.yaw = std::atan2(OpponentDriver.facing.x, OpponentDriver.facing.z);
  OpponentDriver.lineIndex = index;
  // Wrapping past the line's end makes the new index smaller; each wrap is one goal pass, and with
  // lapsToRun 2 the third pass finishes the opponent.
  if (index < before) ++OpponentDriver.goalPasses;
  if (OpponentDriver.goalPasses >= OpponentDriver.lapsToRun + 1) OpponentDriver.opponentFinished = 1;
}

void ResetNetRace() {
  // Value-initialises the send, receive and link records.
  NetSendRecord = {};
  NetReceiveRecord = {};
  NetLink = {};
}

void UpdateRivalVisibility(int) {}

// The wheels stay where they were loaded; the body stands at the opponent's
// position, turned to its facing.
void DrawOpponentModels() {
  // Wheels are drawn in the order 1, 2, 3, 0 without being moved.
  for (int i : {1, 2, 3, 0}) DrawWholeModel(OpponentDriver.wheelModels[i]);
  SetModelPosition(OpponentDriver.bodyModel, OpponentDriver.position);
  // The body is turned half a turn beyond the yaw computed in UpdateOpponent.
  SetModelRotationXYZ(OpponentDriver.bodyModel, Vec3f{0, static_cast<float>(OpponentDriver.yaw + 3.14159265358979), 0});
  DrawWholeModel(OpponentDriver.bodyModel);
}

void DrawOpponentShadow() {}

void UpdateOpponentBrakeDiscGlow() {}

void DrawOpponentAuras() {}
