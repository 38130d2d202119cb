/*
 * Runs one frame of the player's car: the steering rules turn a horizontal copy of the travel
 * direction, and then the ground, gutter, line, rival, wall, attitude, move, goal and wear steps
 * follow in a fixed order. The turn matrices are built from the previous frame's steering amounts
 * before the rules change them, so a new amount turns the car only on the next frame. The rules
 * work on the steering amounts and drift states in PlayerCar, and each rule sees the states the
 * one before it left. When CarStepTrace is set, it is given each named step as that step starts.
 */
#include "race/car_steering.h"

#include <algorithm>

#include "foundation/input_pacing.h"
#include "race/car_goal.h"
#include "race/car_ground.h"
#include "race/car_walls.h"
#include "race/course_env.h"
#include "race/driving_line.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"

void (*CarStepTrace)(const char* step) = nullptr;

namespace {

// pi as the single-precision constant, widened: the turn angles use it.
constexpr double kPiF = static_cast<double>(3.14159265358979323846f);
constexpr float kOneTenthF = 0.1f;
constexpr float kSixTenthsF = 0.6f;
constexpr int kRival22 = 22;
constexpr int kRival20 = 20;

void Trace(const char* step) {
  if (CarStepTrace != nullptr) CarStepTrace(step);
}

// The angle is amount x pi / divisor in radians, and a negative divisor turns the other way.
// Example: amount 1.5 over divisor 30 gives 0.157 rad, about 9 degrees.
Mat4f TurnMatrix(double amount, double divisor) {
  return MakeRotationMatrixY(static_cast<float>(amount * kPiF / divisor));
}

// What the steering rules of one frame read.
struct SteerFrame {
  double lin, rin;  // the steering inputs, 0..1000
  double r;         // steerRate
  bool accel, brake;
  double limit;     // S = driftSteerScale x driftSteerLimit
};

// Both rotations read the active pair that step 4 chooses, so no rule may run before that step.
void RotateLeft() { PlayerCar.velocity = TransformDirection(PlayerCar.velocity, PlayerCar.activeTurnLeft); }
void RotateRight() { PlayerCar.velocity = TransformDirection(PlayerCar.velocity, PlayerCar.activeTurnRight); }

// The slip of a drift state: the larger amount over the divisor, and the
// blend rising to 1 (not once the race is decided or retired).
void DriftSlip() {
  PlayerCarRecord& c = PlayerCar;
  if (RaceResult != RaceUndecided || c.retireState != RetireNone) return;
  // When the amounts are equal, slipAngle keeps its previous value.
  if (c.steerLeft > c.steerRight) {
    c.slipAngle = c.gripFactor * c.steerLeft / c.driftSlipDivisor;
  } else if (c.steerRight > c.steerLeft) {
    c.slipAngle = c.gripFactor * c.steerRight / c.driftSlipDivisor;
  }
  // From 0 the blend reaches 1 after 50 calls.
  c.slipBlend = std::min(c.slipBlend + 0.02, 1.0);
}

void SteerNoDrift(const SteerFrame& f) {
  PlayerCarRecord& c = PlayerCar;
  double& l = c.steerLeft;
  double& r = c.steerRight;
  // A side that is not held decays by the rate, or by twice the rate while the other side is held,
  // and stops at 0. While moving it keeps turning the car until it is spent.
  if (f.lin == 0) {
    l -= f.r;
    if (f.rin > 0) l -= f.r;
    if (l < 0) l = 0;
    if (l > 0 && c.speed > 0) RotateLeft();
  }
  if (f.rin == 0) {
    r -= f.r;
    if (f.lin > 0) r -= f.r;
    if (r < 0) r = 0;
    if (r > 0 && c.speed > 0) RotateRight();
  }
  if (f.lin > 0) {
    // With both sides held, each amount shrinks by the rate and the car does not turn.
    if (f.rin > 0) {
      if (l > 0) l -= f.r;
    } else if (c.speed > 0) {
      // The held side grows only once the opposite amount is 0, so a switch of side first unwinds
      // the old one.
      if (r == 0) l += f.r;
      if (l > c.steerLimit) l = c.steerLimit;
      RotateLeft();
    } else if (l > 0) {
      l -= f.r;
    }
  }
  if (f.rin > 0) {
    if (f.lin > 0) {
      if (r > 0) r -= f.r;
    } else if (c.speed > 0) {
      if (l == 0) r += f.r;
      if (r > c.steerLimit) r = c.steerLimit;
      RotateRight();
    } else if (r > 0) {
      r -= f.r;
    }
  }
  // Example: gripFactor 0.2 with l = 1.5 gives slipAngle 0.3.
  if (l > r) {
    c.slipAngle = c.gripFactor * l;
  } else if (r > l) {
    c.slipAngle = c.gripFactor * r;
  }
}

// State 1 on one side: `own` amount and state, `other` the other side's.
void SteerStateOne(const SteerFrame& f, double ownIn, double otherIn, double& own, int16_t& ownState,
                   const int16_t& otherState, bool left) {
  PlayerCarRecord& c = PlayerCar;
  // Example: rate 0.06 adds 0.06, or 0.02 while accelerating.
  if (ownIn > 0) own += f.accel ? f.r / 3 : f.r;
  // For drive types 0..3, driftLatch 1 adds a sixth of the rate and any other latch value takes
  // off an eighth.
  if (c.carSpec.driveType >= 0 && c.carSpec.driveType <= 3) {
    if (c.driftLatch == 1) {
      own += f.r / 6;
    } else {
      own -= f.r * 0.125;
    }
  }
  // Holding the opposite side takes off half the rate while braking or accelerating, and otherwise
  // a third.
  if (otherIn > 0) own -= f.brake || f.accel ? f.r * 0.5 : f.r / 3;
  own = std::clamp(own, 0.0, f.limit);
  DriftSlip();
  if (left) {
    RotateLeft();
  } else {
    RotateRight();
  }
  // After more than 10 drift frames the state ends once the amount, the slip or the blend is
  // spent, or once the other side has entered state 2.
  if (c.driftFrames > 10) {
    if (own <= 0 || c.slipAngle <= 0 || c.slipBlend <= 0) ownState = 0;
    if (otherState == 2) ownState = 0;
  }
}

// State 2 (a switch towards this side): the other side's amount decays to 0,
// then this side's grows.
void SteerStateTwo(const SteerFrame& f, double ownIn, double& own, double& other, int16_t& ownState,
                   int16_t& otherState, bool left) {
  if (ownIn > 0) {
    // This is captured before the decay, so the states become 2 and 0 only if the other side was
    // already 0 on entry, not on the frame it reaches 0.
    const bool otherWasZero = other == 0;
    if (other > 0) {
      other -= f.accel ? f.r / 1.5 : f.r;
      if (other < 0) other = 0;
    }
    if (own < 0) own = 0;
    if (otherWasZero) {
      ownState = 2;
      otherState = 0;
    }
    // This can happen on the same frame the other side first reaches 0.
    if (other == 0) own = std::min(own + (f.accel ? f.r / 1.5 : f.r), f.limit);
  } else if (own > 0) {
    ownState = 1;
  } else if (other > 0) {
    otherState = 1;
    ownState = 0;
  } else {
    ownState = otherState = 0;
  }
  DriftSlip();
  // The car turns towards whichever side is larger, so while the old side still dominates it turns
  // back that way.
  if (own >= other) {
    if (left) RotateLeft(); else RotateRight();
  } else {
    if (left) RotateRight(); else RotateLeft();
  }
}

// State 3 (a deepened drift): grows faster while the other side is 0.
void SteerStateThree(const SteerFrame& f, double ownIn, double& own, double& other, int16_t& ownState,
                     int16_t& otherState, bool left) {
  if (ownIn >= 1 && other == 0) {
    // Example: rate 0.06 adds 0.09, or 0.03 while accelerating.
    own = std::min(own + (f.accel ? f.r * 0.5 : f.r * 1.5), f.limit);
    if (own < 0) own = 0;
    if (other < 0) other = 0;
  } else if (ownIn == 0) {
    if (own > 0) {
      ownState = 1;
    } else {
      ownState = otherState = 0;
    }
  }
  DriftSlip();
  // The car turns towards this side whatever the amounts are.
  if (left) RotateLeft(); else RotateRight();
}

// Step 7: the rules by drift state, each on the states the previous left.
void SteerByDriftState(const SteerFrame& f) {
  PlayerCarRecord& c = PlayerCar;
  // These checks run one after another and do not exclude each other. Each reads the states as the
  // calls before it left them, so one side's rule can decide whether the other side's later rule
  // runs this frame. SteerNoDrift never changes a drift state.
  if (c.driftLeft == 0 && c.driftRight == 0) SteerNoDrift(f);
  if (c.driftLeft == 1) SteerStateOne(f, f.lin, f.rin, c.steerLeft, c.driftLeft, c.driftRight, true);
  if (c.driftRight == 1) SteerStateOne(f, f.rin, f.lin, c.steerRight, c.driftRight, c.driftLeft, false);
  if (c.driftLeft == 2) SteerStateTwo(f, f.lin, c.steerLeft, c.steerRight, c.driftLeft, c.driftRight, true);
  if (c.driftRight == 2) SteerStateTwo(f, f.rin, c.steerRight, c.steerLeft, c.driftRight, c.driftLeft, false);
  if (c.driftLeft == 3) SteerStateThree(f, f.lin, c.steerLeft, c.steerRight, c.driftLeft, c.driftRight, true);
  if (c.driftRight == 3) SteerStateThree(f, f.rin, c.steerRight, c.steerLeft, c.driftRight, c.driftLeft, false);
}

// Step 8: drift scale, slip divisor and blend after the rules.
void SteerTail() {
  PlayerCarRecord& c = PlayerCar;
  const bool drifting = c.driftLeft >= 1 || c.driftRight >= 1;
  // In states 2 and 3 the scale jumps to 1.2. Otherwise it eases down by 0.005 a frame, which
  // takes 60 frames to get from 1.2 to 0.9.
  if (c.driftLeft > 1 || c.driftRight > 1) {
    c.driftSteerScale = 1.2;
  } else {
    if (c.driftSteerScale > 0.9) c.driftSteerScale -= 0.005;
    if (c.driftSteerScale <= 0.9) c.driftSteerScale = 0.9;
  }
  if (drifting) {
    // The divisor starts from 1.2 when a drift begins and takes 20 frames to fall to 1.0, so slip
    // = grip x amount / divisor grows over those frames.
    c.driftSlipDivisor = std::max(c.driftSlipDivisor - 0.01, 1.0);
  } else {
    c.driftSlipDivisor = 1.2;
    // Out of a drift the blend creeps up by 0.002 towards 0.1, and a larger blend is cut to 0.1 at
    // once.
    if (c.slipBlend < 0.1) {
      c.slipBlend += 0.002;
    } else if (c.slipBlend > 0.1) {
      c.slipBlend = 0.1;
    }
  }
  // With no steering left or no blend, the slip is switched off.
  if ((c.steerLeft == 0 && c.steerRight == 0) || c.slipBlend <= 0) c.slipBlend = 0;
  if (c.gripFactor < 0) c.gripFactor = 0;
}

// Step 9: half-strength turns along the course-8 gutter.
void SteerInGutter() {
  PlayerCarRecord& c = PlayerCar;
  // Only gutter state 1 turns the car. Any other state clears the flags this step and CheckGutter
  // set.
  if (c.gutterState != 1) {
    c.gutterRide = 0;
    c.gutterWallHit = 0;
    return;
  }
  // The extra turn is half a normal accelerated turn. gutterSide 1 uses the left amount and 2 the
  // right; 3 (both wheels in) adds no turn.
  const double divisor = c.carSpec.steerBaseAccel + c.steerOffsetAccel;
  if (c.gutterSide == 1 && c.steerLeft > 0) {
    c.velocity = TransformDirection(c.velocity, MakeRotationMatrixY(static_cast<float>(
                                                    c.steerLeft * 0.5 * kPiF / -divisor)));
  } else if (c.gutterSide == 2 && c.steerRight > 0) {
    c.velocity = TransformDirection(c.velocity, MakeRotationMatrixY(static_cast<float>(
                                                    c.steerRight * 0.5 * kPiF / divisor)));
  }
  // gutterRide spares a wall hit its sound and, in shallow hits, its speed loss.
  if (RaceSettings.course == 8) c.gutterRide = 1;
}

// Step 10 on the rolling start: the car is carried by the rolling-start line.
void FollowRollingStartLine() {
  PlayerCarRecord& c = PlayerCar;
  const DrivingLine& line = RollingStartLine;
  // The clamp holds the last point when the opponent line's counter runs past the table.
  const int i = std::clamp(OpponentLine.lineCounter, 0, DrivingLinePointCount - 1);
  c.position = line.pointPosition[i];
  c.travelDir = c.facing = line.pointFacing[i];
  c.shownSpeed = line.pointSpeed[i];
  // Example: a shown speed of 160 gives a speed of 40.
  c.speed = c.shownSpeed * 10 / 40;
  c.lineBrake = line.pointBrake[i];
  // The drift states and amounts are copied as well, so the rules continue from the line's state
  // when the car leaves the line.
  c.driftLeft = static_cast<int16_t>(line.pointDriftLeft[i]);
  c.driftRight = static_cast<int16_t>(line.pointDriftRight[i]);
  c.steerLeft = line.pointSteerLeft[i];
  c.steerRight = line.pointSteerRight[i];
}

}  // namespace

int CarFramePhase() {
  return RaceSettings.playback ? CurrentDriveInputs().framePhase : FramePacer.frameIndex;
}

void SteerLimitForSpeed(double v, double* steerLimit, double* driftBase) {
  double limit;
  if (v < 60) {
    *steerLimit = 1.5;
    *driftBase = 1.5 + static_cast<double>(kOneTenthF);
    return;
  }
  // The pieces join without jumps: 1.5 at 60, 1.25 at 80, 1.0 at 100 and 0.5 at 200. Example: v =
  // 150 gives 0.75.
  if (v < 80) {
    limit = (1.8 - v / 100) * 1.25;
  } else if (v <= 100) {
    limit = 100 / v;
  } else if (v <= 200) {
    limit = (200 - v) / 200 + 0.5;
  } else {
    limit = 0.5;
  }
  *steerLimit = limit;
  *driftBase = v > 200 ? static_cast<double>(kSixTenthsF) : limit + static_cast<double>(kOneTenthF);
}

void UpdateCarDynamics() {
  PlayerCarRecord& c = PlayerCar;
  const RaceSettingsRecord& s = RaceSettings;
  const DriveInputs in = CurrentDriveInputs();
  SteerFrame f{};
  f.lin = in.leftSteer;
  f.rin = in.rightSteer;
  f.accel = in.accel != 0;
  f.brake = in.brake != 0;

  // 1. Offsets by drift state (a: the previous frame's limit).
  const double a = c.steerLimit;
  // The first matching branch wins, so left in state 1 with right in state 2 uses the state-1
  // offsets.
  if (c.driftLeft == 0 && c.driftRight == 0) {
    c.steerOffsetAccel = 20;
    c.steerOffsetLift = 15;
  } else if (c.driftLeft == 1 || c.driftRight == 1) {
    c.steerOffsetAccel = 15;
    c.steerOffsetLift = 10;
  } else if (c.driftLeft == 2 || c.driftRight == 2) {
    c.steerOffsetAccel = 9 - 8 * a;
    c.steerOffsetLift = 4 - 8 * a;
  } else if (c.driftLeft == 3 || c.driftRight == 3) {
    c.steerOffsetAccel = 13 - 8 * a;
    c.steerOffsetLift = 8 - 8 * a;
  }
  // 2. Turn rotations from the previous frame's amounts.
  const double accelDivisor = c.carSpec.steerBaseAccel + c.steerOffsetAccel;
  const double liftDivisor = c.carSpec.steerBaseLift + c.steerOffsetLift;
  // The left matrices negate the divisor, so the same amount turns the opposite way.
  c.turnLeftAccel = TurnMatrix(c.steerLeft, -accelDivisor);
  c.turnRightAccel = TurnMatrix(c.steerRight, accelDivisor);
  c.turnLeftLift = TurnMatrix(c.steerLeft, -liftDivisor);
  c.turnRightLift = TurnMatrix(c.steerRight, liftDivisor);
  // 3. Rate: an analogue input holds the amount where it reached input / 800.
  const bool drifting = c.driftLeft >= 1 || c.driftRight >= 1;
  // The rate is zeroed only while some input is held, the car is not drifting and every held side
  // has reached input / 800. Example: rin 400 with steerRight 0.5 gives rate 0, which freezes the
  // amount.
  if ((f.rin > 0 && f.rin / 800 > c.steerRight) || (f.lin > 0 && f.lin / 800 > c.steerLeft) ||
      (f.lin <= 0 && f.rin <= 0) || drifting) {
    c.steerRate = c.carSpec.steerRateBase;
  } else {
    c.steerRate = 0;
  }
  f.r = c.steerRate;
  // 4. Active pair.
  c.activeTurnLeft = f.accel ? c.turnLeftAccel : c.turnLeftLift;
  c.activeTurnRight = f.accel ? c.turnRightAccel : c.turnRightLift;
  // 5. Limits.
  double driftBase = 0;
  SteerLimitForSpeed(c.shownSpeed, &c.steerLimit, &driftBase);
  c.driftSteerLimit = c.carSpec.driftSteerExtra + driftBase;
  // 6. The travel direction without its height.
  c.velocity = NormalizeVector(Vec3f{c.travelDir.x, 0, c.travelDir.z});
  // 7.
  if (c.rollingStart != 1) {
    // This reads driftSteerScale before SteerTail adjusts it for the next frame.
    f.limit = c.driftSteerScale * c.driftSteerLimit;
    SteerByDriftState(f);
  }
  // 8.
  SteerTail();
  // 9.
  SteerInGutter();
  // 10, 11.
  if (c.rollingStart == 1) {
    FollowRollingStartLine();
  } else {
    // The rules turned velocity as a unit horizontal vector, and it becomes the travel direction.
    c.travelDir = NormalizeVector(c.velocity);
  }
  c.facing = NormalizeVector(c.travelDir);
  c.travelSideA = TransformDirection(c.travelDir, c.sideRotMinus);
  c.travelSideB = TransformDirection(c.travelDir, c.sideRotPlus);
  // 12.
  Trace("FollowGround");
  FollowGround();
  // 13.
  if (s.course == 8 || s.course == 9) {
    Trace("CheckGutter");
    CheckGutter();
  }
  // 14. Slip.
  c.slipRotLeft = MakeRotationMatrixY(static_cast<float>(-(c.slipBlend * c.slipAngle)));
  c.slipRotRight = MakeRotationMatrixY(static_cast<float>(c.slipBlend * c.slipAngle));
  if (c.steerLeft > c.steerRight) {
    c.facing = TransformDirection(c.facing, c.slipRotLeft);
  } else if (c.steerRight > c.steerLeft) {
    c.facing = TransformDirection(c.facing, c.slipRotRight);
  }
  // 15. Standing.
  if (c.shownSpeed <= 0) {
    c.travelDir = c.facing;
    c.steerLeft = c.steerRight = 0;
    c.driftLeft = c.driftRight = 0;
    c.slipBlend = 0;
  }
  // 16.
  c.facingSideA = TransformDirection(c.facing, c.sideRotMinus);
  c.facingSideB = TransformDirection(c.facing, c.sideRotPlus);
  // 17, 18. Periodic steps. The paint shade is only aimed here (it sets the
  // race camera's target); the drawing renders it.
  PlayerPaintShade.due = 0;
  if (s.timeOfDay == 0 && CarFramePhase() % 3 == 0 && CourseEnv.courseShadeKind >= 1) {
    Trace("AimPaintShade");
    AimPaintShade();
  }
  if (CarFramePhase() % 4 == 0 && s.storyChapter > 0) {
    Trace("CheckStoryGates");
    CheckStoryGates();
  }
  // 19.
  Trace("UpdateLineProgress");
  UpdateLineProgress();
  // 20. Rival.
  if (s.timeAttack == 0) {
    const int rival = OpponentDriver.characterId;
    // The rival collision is skipped on the rolling start, against kRival22, and against kRival20
    // while its action runs.
    if (c.rollingStart == 0 && rival != kRival22 && !(rival == kRival20 && RivalActionRunning())) {
      Trace("CollideWithRival");
      CollideWithRival();
    }
    // The capture is only ever set here. Outside a time attack it stops the goal-line check in
    // step 23.
    if (RacePhase >= RacePhaseRacing && rival == kRival22 && (c.lead < 10 || c.retireState >= 1)) {
      c.capturedByRival = 1;
    }
  }
  // 21.
  Trace("CollideWithWalls");
  // Besides pushing the car out of walls, this recomputes the gear acceleration table for the next
  // frame.
  CollideWithWalls();
  Trace("UpdateAttitude");
  UpdateAttitude();
  Trace("UpdatePitchAngles");
  UpdatePitchAngles();
  // 22.
  c.velocity = ScaleVector(c.travelDir, static_cast<float>(c.speed));
  Trace("MoveCarAndWheels");
  MoveCarAndWheels(c.velocity);
  // 23.
  if (s.timeAttack == 1 || !c.capturedByRival) {
    Trace("CheckGoalLine");
    CheckGoalLine();
  }
  // 24.
  Trace("UpdateMileage");
  UpdateMileage();
  Trace("UpdateWearValue");
  UpdateWearValue(c.shownSpeed);
}
