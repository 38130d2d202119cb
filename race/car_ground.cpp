/*
 * Keeps the player's car on the course surface and sets its attitude and the pose the drawing
 * reads. FollowGround probes the collision model around probePoints[1], which MoveCarAndWheels
 * sets, to lay facing and travelDir along the ground and set the car's height, or to count frames
 * without ground. UpdateLineProgress tracks the nearest driving-line point and the lead over the
 * opponent. UpdateAttitude steps yaw, brake and shift pitch, roll, gutter tilt and wheel angles
 * into PlayerCar and CarPoses[0], and UpdatePitchAngles turns facing into pitch angles and the
 * pitchFactor that the gear acceleration uses.
 */
#include "race/car_ground.h"

#include <algorithm>
#include <cmath>

#include "platform/collision.h"
#include "race/afterfire.h"
#include "race/car_pose.h"
#include "race/course_env.h"
#include "race/driving_line.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/rev_meter.h"
#include "race/start_sequence.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kPiF = 3.14159265358979323846f;
constexpr float kHalfPiF = kPiF / 2;
constexpr float kTwoPiF = kPiF * 2;
constexpr float kProbeReach = 300.0f;  // ground probe: this far above and below the probe point
constexpr int kNoGroundLimit = 119;    // frames without ground before the car is put back
constexpr float kShiftPitchStep = 0.001f;
// Half-width of the search window NearestLinePoint uses around the last line index.
constexpr int kLineWindow = 15;

// p + a x ka + b x kb, summed in double and narrowed to float per component.
Vec3f Offset(Vec3f p, Vec3f a, double ka, Vec3f b, double kb) {
  return Vec3f{static_cast<float>(p.x + a.x * ka + b.x * kb), static_cast<float>(p.y + a.y * ka + b.y * kb),
               static_cast<float>(p.z + a.z * ka + b.z * kb)};
}

bool IsZero(Vec3f v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// Yaw follows the facing's heading by at most a quarter turn per frame
// (single-precision arithmetic).
void FollowYaw(PlayerCarRecord& c) {
  // Example: heading 0 and yaw -2 give d = 2, e = 2 - 1.571 = 0.429, so yaw becomes -0.429, still
  // a quarter turn behind; any d within a quarter turn makes yaw equal the heading at once. A
  // non-finite difference counts as none.
  const float a = std::atan2(c.facing.x, c.facing.z);
  float d = a - static_cast<float>(c.yaw);
  if (!std::isfinite(d)) d = 0;
  while (d > kPiF) d -= kTwoPiF;
  while (d < -kPiF) d += kTwoPiF;
  float e = 0;
  if (d - kHalfPiF > 0) {
    e = d - kHalfPiF;
  } else if (d + kHalfPiF < 0) {
    e = d + kHalfPiF;
  }
  c.yaw = a - e;
}

void StepPitches(PlayerCarRecord& c, bool accel, bool brake) {
  // Brake pitch rises 0.001 per frame up to 0.02 while braking without the accelerator and moving.
  if (brake && !accel && c.speed > 0) {
    c.brakePitch = std::min(c.brakePitch + 0.001, 0.02);
  } else if ((!brake || accel) && c.brakePitch > 0) {
    // A standing car with the brake held loses its pitch in step 3 only.
    c.brakePitch = std::max(c.brakePitch - 0.001, 0.0);
  }
  // Shift pitch: 1 -> 2 (nose up by 0.001 per frame to 0.01) -> 3 (back to 0).
  if (c.shiftPitchState == 1) c.shiftPitchState = 2;
  // State 1 turns into 2 in the same call, so the rise starts at once; at speed 10 or below the
  // pitch holds and the state waits.
  if (c.shiftPitchState == 2) {
    if (c.speed > 10 && c.shiftPitch <= 0.01) c.shiftPitch += kShiftPitchStep;
    if (c.shiftPitch >= 0.01) c.shiftPitchState = 3;
  }
  if (c.shiftPitchState == 3) {
    if (c.speed > 10 && c.shiftPitch >= 0) c.shiftPitch -= kShiftPitchStep;
    if (c.shiftPitch <= 0) {
      c.shiftPitch = 0;
      c.shiftPitchState = 0;
    }
  }
}

void StepRoll(PlayerCarRecord& c, int steerLevel) {
  // k = 2 / (6 - steerLevel), or 0 from level 6 up. Roll takes steer / k only when that is
  // smaller, so only k above 1 scales it: level 5 gives k = 2 and half the steer, levels 4 and
  // below keep the full steer.
  const double k = 6 - steerLevel > 0 ? 2.0 / (6 - steerLevel) : 0.0;
  if (c.steerLeft > 0) {
    c.bodyRoll = c.steerLeft;
    if (k > 0 && c.steerLeft / k < c.bodyRoll) c.bodyRoll = c.steerLeft / k;
  }
  // Right steer is applied after left, so it wins when both are set; roll is negative for right.
  if (c.steerRight > 0) {
    c.bodyRoll = -c.steerRight;
    if (k > 0 && -(c.steerRight / k) > c.bodyRoll) c.bodyRoll = -(c.steerRight / k);
  }
  if (c.steerLeft == 0 && c.steerRight == 0) {
    // With no steer, roll moves 0.1 towards zero each frame.
    if (c.bodyRoll > 0) c.bodyRoll -= 0.1;
    if (c.bodyRoll < 0) c.bodyRoll += 0.1;
  }
}

// The car leaning against the gutter (course 8) or the strip (course 9).
void StepGutterTilt(PlayerCarRecord& c, int course) {
  if (c.gutterState == 0) {
    // Off the gutter, a negative bumpPitch rises by 1 per frame and any other value becomes 0.
    c.bumpPitch = c.bumpPitch < 0 ? c.bumpPitch + 1 : 0;
    return;
  }
  const bool gutter = c.gutterState == 1;
  // gutterState 2 tilts only on course 9; any other state leaves the car as it is, bumpPitch
  // included.
  if (!gutter && !(c.gutterState == 2 && course == 9)) return;
  const double d = gutter ? kPi / 100 : kPi / 20;
  const double floor = gutter ? -1 : -9;
  const Mat4f plus = MakeAxisRotationMatrix(c.facing, static_cast<float>(d));
  const Mat4f minus = MakeAxisRotationMatrix(c.facing, static_cast<float>(-d));
  // bumpPitch sinks by 1 per frame to its floor, one step on the gutter and nine on the strip;
  // UpdateAttitude reads it as degrees.
  if (c.bumpPitch > floor) c.bumpPitch -= 1;
  const double roll = gutter ? 0.625 : 1.25;
  // Side 1 turns both travel side vectors by +d about facing every frame and rolls the body
  // negative; side 2 mirrors both.
  if (c.gutterSide == 1) {
    c.travelSideA = TransformDirection(c.travelSideA, plus);
    c.travelSideB = TransformDirection(c.travelSideB, plus);
    c.bodyRoll = -roll;
  } else if (c.gutterSide == 2) {
    c.travelSideA = TransformDirection(c.travelSideA, minus);
    c.travelSideB = TransformDirection(c.travelSideB, minus);
    c.bodyRoll = roll;
  }
}

void StepWheelSteerAngle(PlayerCarRecord& c, const DriveInputs& in) {
  // The wheel angle moves by half steerRate per frame and stays within half steerLimit either way.
  const double d = c.steerRate * 0.5;
  const double h = c.steerLimit * 0.5;
  double& angle = c.wheelSteerAngle;
  if (in.leftSteer > 0) {
    if (c.speed > 0) {
      angle = std::max(angle - d, -h);
    } else {
      angle -= d;
      // Standing, the step is taken and then undone if it passes a target scaled by the input: h
      // 0.4 and leftSteer 500 give -0.2, and the angle stops within one step of it.
      const double target = std::max(-h * in.leftSteer / 1000, -h);
      if (angle < target) angle += d;
    }
  } else if (in.rightSteer > 0) {
    if (c.speed > 0) {
      angle = std::min(angle + d, h);
    } else {
      angle += d;
      const double target = std::min(h * in.rightSteer / 1000, h);
      if (angle > target) angle -= d;
    }
  } else {
    // With no steer the angle steps by d towards zero.
    if (angle > 0) angle -= d;
    if (angle < 0) angle += d;
  }
}

}  // namespace

void FollowGround() {
  PlayerCarRecord& c = PlayerCar;
  // The segment reaches kProbeReach above and below probePoints[1].
  const Vec3f p = c.probePoints[1];
  const CollisionHit hit = CollideModelSegment(CourseEnv.collisionModel, 0, Vec3f{p.x, p.y + kProbeReach, p.z},
                                               Vec3f{p.x, p.y - kProbeReach, p.z});
  if (!hit.hit) {
    // While the start sequence is at state 2 or below, a car with no ground sinks 1 unit per
    // frame.
    if (StartSequence.startState <= 2) c.position.y -= 1.0f;
    // After 120 frames in a row without ground the car goes back to lastSafePosition, the last
    // position that had ground.
    if (++c.noGroundFrames > kNoGroundLimit) {
      c.position = c.lastSafePosition;
      c.noGroundFrames = 0;
    }
    return;
  }
  c.prevFacing = c.facing;
  // The travel direction laid along the ground, as a unit vector; a normal
  // along the side vector gives no direction, and the old one stays.
  const Vec3f along = NormalizeVector(CrossVectors(hit.normal, c.travelSideA));
  if (!IsZero(along)) c.facing = c.travelDir = along;
  // Example: ground y 10 and rideHeight 30 give height 46.
  const double height = c.carSpec.rideHeight + 6 + hit.position.y;
  // Once racing, the car snaps to that height; before the start it moves at most 1 unit per frame
  // towards it, so 50 becomes 49.
  if (RacePhase > RacePhaseBeforeStart) {
    c.position.y = static_cast<float>(height);
  } else if (c.position.y < height) {
    c.position.y = static_cast<float>(std::min<double>(c.position.y + 1.0, height));
  } else if (c.position.y > height) {
    c.position.y = static_cast<float>(std::max<double>(c.position.y - 1.0, height));
  }
  c.lastSafePosition = c.position;
  c.noGroundFrames = 0;
}

int NearestLinePoint(const Vec3f* positions, int count, int lineIndex, Vec3f p) {
  // The window runs from lineIndex - 15 up to but not including lineIndex + 15, clipped to
  // 0..count; an empty window keeps lineIndex.
  const int lo = std::max(lineIndex - kLineWindow, 0);
  const int hi = std::min(lineIndex + kLineWindow, count);
  if (lo >= hi) return lineIndex;
  auto dist2 = [&](int i) {
    const double dx = static_cast<double>(positions[i].x) - p.x;
    const double dy = static_cast<double>(positions[i].y) - p.y;
    const double dz = static_cast<double>(positions[i].z) - p.z;
    return dx * dx + dy * dy + dz * dz;
  };
  int best = lo;
  double bestDist = dist2(lo);
  for (int i = lo + 1; i < hi; ++i) {
    const double d = dist2(i);
    // On equal distances the later point wins.
    if (d <= bestDist) {
      best = i;
      bestDist = d;
    }
  }
  // A best point at the window's first slot keeps lineIndex: with lineIndex 100 the window is
  // 85..114, a best of 90 returns 90 but a best of 85 returns 100.
  return best == lo ? lineIndex : best;
}

double LeadMetres(int playerIndex, int opponentIndex, double lineStart, double lineCount, double courseLength) {
  const double points = lineCount - lineStart;
  // A zero, negative or NaN point count gives a lead of 0 rather than a division.
  if (!(points > 0)) return 0;
  // Each line point stands for courseLength / points: lineStart 0, lineCount 1000 and courseLength
  // 5000 give 5 per point, so a player at 300 and an opponent at 280 lead by 100.
  const double d = courseLength / points;
  return (playerIndex - lineStart) * d - (opponentIndex - lineStart) * d;
}

void UpdateLineProgress() {
  PlayerCarRecord& c = PlayerCar;
  c.lineIndex = NearestLinePoint(CourseLine.pointPosition, DrivingLinePointCount, c.lineIndex, c.position);
  // The lead keeps its last value in time attack, once the opponent has finished, the result is
  // decided or the car retires; CatchUpBoost reads it.
  if (RaceSettings.timeAttack == 0 && OpponentDriver.opponentFinished == 0 && RaceResult == RaceUndecided &&
      c.retireState == RetireNone) {
    c.lead = LeadMetres(c.lineIndex, OpponentDriver.lineIndex, c.lineStart, c.lineCount, c.courseLength);
  }
}

void UpdateAttitude() {
  PlayerCarRecord& c = PlayerCar;
  const RaceSettingsRecord& s = RaceSettings;
  const DriveInputs in = CurrentDriveInputs();
  const bool accel = in.accel != 0;
  const bool brake = in.brake != 0;

  // 1.
  FollowYaw(c);
  // 2.
  if (c.rollingStart != 1) StepPitches(c, accel, brake);
  // 3.
  if (c.speed == 0 && c.brakePitch > 0) c.brakePitch = std::max(c.brakePitch - 0.001, 0.0);
  // A standing car sheds brake pitch by 0.001 per frame; once the result is decided, a moving car
  // gains 0.005 per frame up to 0.02.
  if (RaceResult != RaceUndecided && c.speed > 0) c.brakePitch = std::min(c.brakePitch + 0.005, 0.02);
  // 4.
  StepRoll(c, s.steerLevel);
  // 5.
  c.prevFacingAttitude = c.facing;
  // prevFacingAttitude keeps the facing from before bump and gutter tilt, for pitchA. The bump
  // matrix is built before StepGutterTilt changes travelSideA and bumpPitch, so it uses their
  // values from before this frame's tilt.
  const Mat4f bump = MakeAxisRotationMatrix(c.travelSideA, static_cast<float>(c.bumpPitch * kPi / 180));
  // 6.
  StepGutterTilt(c, s.course);
  // 7.
  c.facing = TransformDirection(c.facing, bump);
  // 8. Wheels (the drawing turns the models by these).
  const float spin = static_cast<float>(c.wheelSpin * kPi);
  const float heading = static_cast<float>(c.yaw + kPi);
  Vec3f* wheels = CarPoses[0].wheelTurn;
  // On the rolling start all four wheels point along the heading; otherwise the front pair adds
  // wheelSteerAngle.
  if (c.rollingStart == 1) {
    for (int w = 0; w < 4; ++w) wheels[w] = Vec3f{spin, heading, 0};
  } else {
    const float steered = static_cast<float>(c.yaw + kPi + c.wheelSteerAngle);
    wheels[0] = wheels[1] = Vec3f{spin, steered, 0};
    wheels[2] = wheels[3] = Vec3f{spin, heading, 0};
  }
  // 9.
  if (c.rollingStart == 0 && RaceTimers.resultPagesShown == 0) StepWheelSteerAngle(c, in);
  // 10.
  c.wheelSpin -= c.shownSpeed <= 150 ? c.shownSpeed * 0.01 / 10 : 0.15;
  // Spin falls by 0.001 x shown speed per frame, fixed at 0.15 above 150. Resetting at -100 shows
  // no jump, since -100 x pi is 50 whole turns.
  if (c.wheelSpin < -100) c.wheelSpin = 0;
}

void UpdatePitchAngles() {
  PlayerCarRecord& c = PlayerCar;
  // pitch = atan2(facing.y, 1.1), so facing.y -0.11 gives about -0.0997; pitchA uses the facing
  // from before bump and tilt, pitchB the final one.
  c.pitchA = static_cast<float>(std::atan2(static_cast<double>(c.prevFacingAttitude.y), 1.1));
  c.pitchB = static_cast<float>(std::atan2(static_cast<double>(c.facing.y), 1.1));
  // ComputeGearAccel multiplies every slot by pitchFactor: 1.0 when pitchA is negative, 0.8
  // otherwise.
  c.pitchFactor = c.pitchA < 0 ? 1.0 : 0.8;
}

void MoveCarAndWheels(Vec3f velocity) {
  PlayerCarRecord& c = PlayerCar;
  const CarSpec& carSpec = c.carSpec;
  CarPoseRecord& pose = CarPoses[0];
  // 1.
  c.prevPosition = c.position;
  c.position = AddVectors(c.position, velocity);
  // movedPosition and prevPosition give UpdateMileage this frame's move.
  c.movedPosition = c.position;
  pose.bodyPosition = c.position;
  // 2. Turbo fire.
  if (carSpec.afterfire > 0) {
    UpdateAfterfire(&Afterfires[0], c.position, c.facing, c.pitchB - c.brakePitch - c.shiftPitch, c.yaw + kPi,
                    CurrentDriveInputs().accel, RevMeter.shownAngle);
  }
  const OpponentDriverRecord& o = OpponentDriver;
  // Only with an opponent: its fire takes o.braking == 0 as the accelerator and its rpm as the rev
  // angle.
  if (RaceSettings.timeAttack == 0 && o.afterfire >= 1) {
    UpdateAfterfire(&Afterfires[1], o.position, o.facing, o.pitch - o.brakePitch, o.yaw + kPi, o.braking == 0 ? 1 : 0,
                    o.rpm);
  }
  // 3. Wheels and probes.
  const Vec3f p = c.position;
  const Vec3f f = c.facing;
  // Wheel centres sit on the facing's side vectors, while both probe points use the travel side
  // vectors at the front axle; FollowGround probes from probePoints[1].
  c.wheelCentres[0] = Offset(p, f, carSpec.frontAxle, c.facingSideA, carSpec.halfTrack);
  c.wheelCentres[1] = Offset(p, f, carSpec.frontAxle, c.facingSideB, carSpec.halfTrack);
  c.wheelCentres[2] = Offset(p, f, carSpec.rearAxle, c.facingSideA, carSpec.halfTrack);
  c.wheelCentres[3] = Offset(p, f, carSpec.rearAxle, c.facingSideB, carSpec.halfTrack);
  c.probePoints[0] = Offset(p, f, carSpec.frontAxle, c.travelSideA, carSpec.halfTrack);
  c.probePoints[1] = Offset(p, f, carSpec.frontAxle, c.travelSideB, carSpec.halfTrack);
  for (int w = 0; w < 4; ++w) pose.wheelCentre[w] = c.wheelCentres[w];
  // 4. The body's turn (the drawing makes its matrix: CarBodyMatrix).
  pose.bodyPitch = static_cast<float>(c.pitchB - c.brakePitch - c.shiftPitch);
  pose.bodyRoll = static_cast<float>(c.bodyRoll / 10);
  pose.bodyHeading = static_cast<float>(c.yaw + kPi);
}
