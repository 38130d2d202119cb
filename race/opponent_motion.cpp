/*
 * Moves and poses the opponent car against the course. A downward probe keeps it on the ground and
 * turns its travel direction along the surface, and a probe under the front wheels sets the gutter
 * state. An attitude step eases yaw and pitch toward the facing and derives brake pitch, body roll
 * and wheel spin. Wheel centres and probe points are rebuilt from position, facing and travel
 * sides, and the pose goes into slot 1 of CarPoses and onto the hull model. AimOpponentPaintShade
 * marks a paint-shade render due; RenderOpponentPaintShade performs it once and clears it.
 */
#include "race/opponent_motion.h"

#include <algorithm>
#include <cmath>

#include "platform/kit.h"
#include "race/car_pose.h"
#include "race/opponent.h"

PaintShadeAim OpponentPaintShade;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2.0;

bool IsZero(Vec3f v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// p + a x u + b x w, in double, narrowed to float.
Vec3f Offset(Vec3f p, double a, Vec3f u, double b, Vec3f w) {
  return {static_cast<float>(p.x + a * u.x + b * w.x), static_cast<float>(p.y + a * u.y + b * w.y),
          static_cast<float>(p.z + a * u.z + b * w.z)};
}

// The angle moves to `target` but by at most a quarter turn per frame.
double FollowAngle(double current, double target) {
  double d = target - current;
  // Wraps the difference into -pi..pi so the turn takes the short way round.
  if (d > kPi)
    d -= 2.0 * kPi;
  else if (d < -kPi)
    d += 2.0 * kPi;
  // e is the part of the difference beyond a quarter turn. For current 0 and target 3: d = 3, e =
  // 3 - 1.571 = 1.429, and the result is 1.571. Within a quarter turn, e is 0 and the angle jumps
  // straight to the target.
  const double e = d > 0.0 ? std::max(0.0, d - kHalfPi) : std::min(0.0, d + kHalfPi);
  return target - e;
}

// Renders the shade of the near stage over `swatch` into `target` and puts
// the target on texture `texture` of the body.
void ShadePass(const PaintShadeAim& aim, int target, int swatch, int nearStageModel) {
  const Vec3f ahead = aim.look;
  SetDrawTarget(target);
  ClearDrawTarget();
  SetCameraClipRange(2.0f, 300.0f);
  SetCameraEyeLookAt(aim.eye, ahead);
  // The swatch is drawn as a large billboard 10 units below the look point. The near stage's frame
  // 3 is then drawn over it at 0.3 opacity, and its opacity is restored to 1.
  DrawImageBillboard(SubtractVectors(ahead, {0.0f, 10.0f, 0.0f}), 0.5f, 0.5f, 500.0f, 0.0f, swatch, 1, 0);
  SetModelFrameOpacity(nearStageModel, 3, 0.3f);
  DrawModelFrame(nearStageModel, 3);
  SetModelFrameOpacity(nearStageModel, 3, 1.0f);
}

}  // namespace

void OpponentFollowGround(int courseCollision, int startState) {
  OpponentDriverRecord& o = OpponentDriver;
  const Vec3f p = o.probePoints[1];
  // A 600-unit vertical segment through the ground probe is tested against frame 0 of the course
  // collision.
  const CollisionHit hit =
      CollideModelSegment(courseCollision, 0, {p.x, p.y + 300.0f, p.z}, {p.x, p.y - 300.0f, p.z});
  if (hit.hit != 1) {
    // With no ground below, the car sinks 1 unit a frame, but only while the start state is 2 or
    // less.
    if (startState <= 2) o.position.y = static_cast<float>(o.position.y - 1.0);
    return;
  }
  const Vec3f n = hit.normal;
  const Vec3f s = o.travelSideA;
  // The cross product of the normal and travelSideA lies in the ground surface, so travelDir
  // follows slopes.
  const Vec3f along{n.y * s.z - n.z * s.y, n.z * s.x - n.x * s.z, n.x * s.y - n.y * s.x};
  if (!IsZero(along)) o.travelDir = NormalizeVector(along);
  // Height moves at most 1 unit a frame toward ground + rideHeight + 6, so it stays within 1 unit
  // of that: from 100 toward 103.5 it goes 101, 102, 103, 104, 103 and so on.
  const double target = hit.position.y + o.rideHeight + 6.0;
  if (o.position.y > target) o.position.y = static_cast<float>(o.position.y - 1.0);
  if (o.position.y < target) o.position.y = static_cast<float>(o.position.y + 1.0);
}

void CheckOpponentGutter(int courseCollision, int course) {
  OpponentDriverRecord& o = OpponentDriver;
  bool hits[2];
  for (int k = 0; k < 2; ++k) {
    const Vec3f c = o.wheelCentres[k];
    // Only front wheels 0 and 1 are tested, against frame 12.
    hits[k] = CollideModelSegment(courseCollision, 12, {c.x, c.y + 300.0f, c.z}, {c.x, c.y - 300.0f, c.z}).hit == 1;
  }
  if (!hits[0] && !hits[1]) {
    o.gutterState = 0;
    o.gutterSide = 0;
    return;
  }
  o.gutterState = course == 8 ? 1 : 2;
  // Side 1 means wheel 0 only, 2 means wheel 1 only, and 3 means both. UpdateOpponentAttitude
  // tilts only for sides 1 and 2.
  o.gutterSide = hits[0] && hits[1] ? 3 : (hits[0] ? 1 : 2);
  // On course 9 the gutter brakes the car between 10 and 80 km/h and is ignored from 80 up.
  if (course == 9) {
    if (o.shownSpeed >= 10.0 && o.shownSpeed < 80.0) o.speed -= 2.0 * o.decel;
    if (o.shownSpeed >= 80.0) {
      o.gutterState = 0;
      o.gutterSide = 0;
    }
  }
}

void AimOpponentPaintShade() {
  const OpponentDriverRecord& o = OpponentDriver;
  // The camera sits 200 units above the car, looking at a point 5 units ahead along its facing.
  OpponentPaintShade = PaintShadeAim{1, AddVectors(o.position, {0.0f, 200.0f, 0.0f}),
                                     AddVectors(o.position, ScaleVector(o.facing, 5.0f))};
}

void RenderOpponentPaintShade(int nearStageModel) {
  if (!OpponentPaintShade.due) return;
  // The aim is copied and cleared before drawing, so each aim renders once.
  const PaintShadeAim aim = OpponentPaintShade;
  OpponentPaintShade.due = 0;
  OpponentDriverRecord& o = OpponentDriver;
  ShadePass(aim, o.paintShadeTargets[0], o.swatchImage, nearStageModel);
  // The first target replaces body texture 1. With one extra paint, the second goes to texture 2,
  // and for car 54 to texture 3 as well.
  SetModelTextureImage(o.bodyModel, 1, o.paintShadeTargets[0], 1);
  if (o.extraPaintCount == 1) {
    ShadePass(aim, o.paintShadeTargets[1], o.secondSwatchImage, nearStageModel);
    SetModelTextureImage(o.bodyModel, 2, o.paintShadeTargets[1], 1);
    if (o.carId == 54) SetModelTextureImage(o.bodyModel, 3, o.paintShadeTargets[1], 1);
  }
}

void UpdateOpponentAttitude() {
  OpponentDriverRecord& o = OpponentDriver;
  // 1, 2. Yaw and pitch follow the facing, a quarter turn per frame at most.
  o.yaw = FollowAngle(o.yaw, std::atan2(static_cast<double>(o.facing.x), static_cast<double>(o.facing.z)));
  o.pitch = FollowAngle(o.pitch, std::atan2(static_cast<double>(o.facing.y), 1.0));

  // 3. Brake pitch.
  if (o.driveMode == 1 && o.speed > 0.0) {
    o.brakePitch += 0.001;
    if (o.brakePitch > 0.02) o.brakePitch = 0.02;
  }
  if (o.driveMode != 1 && o.brakePitch > 0.0) o.brakePitch -= 0.001;
  if (o.speed == 0.0 && o.brakePitch > 0.0) o.brakePitch -= 0.001;
  if (o.opponentFinished != 0 && o.speed > 0.0) {
    o.brakePitch += 0.005;
    if (o.brakePitch > 0.02) o.brakePitch = 0.02;
  }

  // 4. Body roll from the line's steering (only Steer level 5 halves it).
  if (o.steerLeft > 0.0) {
    o.bodyRoll = o.steerLeft;
    if (o.steerLevel != 0) {
      // The limit is steerLeft x (6 - steerLevel) / 2. Level 5 gives half, level 4 the full value,
      // and lower levels more than the value, which the comparison ignores.
      const double k = o.steerLeft / (2.0 / (6 - o.steerLevel));
      if (k < o.bodyRoll) o.bodyRoll = k;
    }
  }
  if (o.steerRight > 0.0) {
    o.bodyRoll = -o.steerRight;
    if (o.steerLevel != 0) {
      const double k = -(o.steerRight / (2.0 / (6 - o.steerLevel)));
      if (k > o.bodyRoll) o.bodyRoll = k;
    }
  }
  if (o.steerLeft == 0.0 && o.steerRight == 0.0) {
    // With no steering, roll eases 0.1 a frame toward zero.
    if (o.bodyRoll > 0.0) o.bodyRoll -= 0.1;
    if (o.bodyRoll < 0.0) o.bodyRoll += 0.1;
  }

  // 5. Gutter tilt.
  if (o.gutterState >= 1 && (o.gutterSide == 1 || o.gutterSide == 2)) {
    const float a = o.gutterState == 1 ? 0.0314159f : 0.1570796f;
    const Mat4f turn = MakeAxisRotationMatrix(o.facing, o.gutterSide == 1 ? a : -a);
    o.travelSideA = TransformDirection(o.travelSideA, turn);
    o.travelSideB = TransformDirection(o.travelSideB, turn);
    const double roll = o.gutterState == 1 ? 0.625 : 1.25;
    o.bodyRoll = o.gutterSide == 1 ? -roll : roll;
  }

  // 6. Wheels: spin and heading (the front wheels are not steered).
  const Vec3f wheelTurn{static_cast<float>(o.wheelSpin * kPi), static_cast<float>(o.yaw + kPi), 0.0f};
  // All four wheels get the same turn.
  for (Vec3f& turn : CarPoses[1].wheelTurn) turn = wheelTurn;

  // 7. Spin by speed.
  if (o.shownSpeed > 150.0)
    o.wheelSpin -= 0.15;
  else
    o.wheelSpin -= o.shownSpeed * 0.01 / 10.0;
  // Spin only falls, and below -100 half turns it wraps to 0. Above 150 km/h it falls 0.15 a
  // frame, otherwise by shownSpeed / 1000; 100 km/h gives 0.1.
  if (o.wheelSpin < -100.0) o.wheelSpin = 0.0;
}

void PlaceOpponentWheelsAndProbes(Vec3f forward) {
  OpponentDriverRecord& o = OpponentDriver;
  o.facingSideA = TransformDirection(forward, o.sideRotMinus);
  o.facingSideB = TransformDirection(forward, o.sideRotPlus);
  // Wheel centres use the facing sides; the two probes use the travel sides and sit at the front
  // axle only.
  o.wheelCentres[0] = Offset(o.position, o.frontAxle, forward, o.halfTrack, o.facingSideA);
  o.wheelCentres[1] = Offset(o.position, o.frontAxle, forward, o.halfTrack, o.facingSideB);
  o.wheelCentres[2] = Offset(o.position, o.rearAxle, forward, o.halfTrack, o.facingSideA);
  o.wheelCentres[3] = Offset(o.position, o.rearAxle, forward, o.halfTrack, o.facingSideB);
  o.probePoints[0] = Offset(o.position, o.frontAxle, forward, o.halfTrack, o.travelSideA);
  o.probePoints[1] = Offset(o.position, o.frontAxle, forward, o.halfTrack, o.travelSideB);
  for (int w = 0; w < 4; ++w) CarPoses[1].wheelCentre[w] = o.wheelCentres[w];
}

void PoseOpponentBody() {
  const OpponentDriverRecord& o = OpponentDriver;
  CarPoseRecord& pose = CarPoses[1];
  // S x RotX(pitch - brakePitch) x RotZ(roll / 10) x RotY(yaw + pi) x T.
  pose.bodyPosition = o.position;
  // Brake pitch is subtracted from the pitch and the roll is scaled by 1/10 before posing.
  pose.bodyPitch = static_cast<float>(o.pitch - o.brakePitch);
  pose.bodyRoll = static_cast<float>(o.bodyRoll / 10.0);
  pose.bodyHeading = static_cast<float>(o.yaw + kPi);
  // The hull, not the drawn body, gets the matrix here, built with the hull's own scale.
  SetModelPosition(o.hullModel, o.position);
  SetModelMatrix(o.hullModel, CarBodyMatrix(GetModelScale(o.hullModel), pose));
}

void MoveOpponentAndWheels() {
  OpponentDriverRecord& o = OpponentDriver;
  // Position moves first, so wheels, probes and pose all follow the moved car.
  o.position = AddVectors(o.position, o.velocity);
  PlaceOpponentWheelsAndProbes(o.facing);
  PoseOpponentBody();
}
