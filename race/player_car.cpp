/*
 * Defines the player's car globals and the fixed course tables, copies the active car parameter
 * block into the CarSpec, and restores the values each round starts with. ResetPlayerCarRound
 * reads carSpec.driveType to pick the grip factor, so CopyCarSpec has to have run for the current
 * car before a round is reset. Both the round reset and BuildSideRotations write straight into the
 * global PlayerCar.
 */
#include "race/player_car.h"

#include <cmath>

#include "foundation/car_params.h"

PlayerCarRecord PlayerCar;
PlayerCarModels PlayerModels;

namespace {

// Used only by BuildSideRotations.
constexpr float kHalfPi = 1.57079632679489661923f;

}  // namespace

// Courses 0..13 give km/h; any other course gives -1, which ResetPlayerCarRound ignores.
double CourseRefSpeed(int course) {
  switch (course) {
    case 0: case 13: return 130;
    case 1: case 2: case 3: return 110;
    case 7: case 11: case 12: return 70;
    case 4: case 5: case 6: case 8: case 9: case 10: return 80;
    default: return -1;
  }
}

// Course 0 and 8 share 7300 m and 4 and 11 share 5800 m; any other course gives -1.
double CourseLengthMetres(int course) {
  switch (course) {
    case 0: case 8: return 7300;
    case 1: return 8700;
    case 2: return 6000;
    case 3: return 7900;
    case 4: case 11: return 5800;
    case 5: return 5900;
    case 6: return 6300;
    case 7: return 4500;
    case 9: return 7800;
    case 10: return 7400;
    case 12: return 6700;
    case 13: return 13700;
    default: return -1;
  }
}

// Indexed by driveType (0 FF, 1 4WD, 2 FR, 3 MR): type 2 gives 0.65, type 7 returns `current`
// unchanged.
double GripFactorForDriveType(int driveType, double current) {
  static const double kGrip[4] = {0.4, 0.6, 0.65, 0.7};
  return driveType >= 0 && driveType < 4 ? kGrip[driveType] : current;
}

void CopyCarSpec() {
  const CarParams& p = ActiveCarParams;
  CarSpec& s = PlayerCar.carSpec;
  s.frontAxle = p.frontAxle;
  s.rearAxle = p.rearAxle;
  s.halfTrack = p.halfTrack;
  s.wheelScale = p.wheelScale;
  s.rideHeight = p.rideHeight;
  s.capsuleFront = p.capsuleFront;
  s.capsuleRear = p.capsuleRear;
  s.capsuleRadius = p.capsuleRadius;
  s.shadowHeight = p.shadowHeight;
  // The shadow scales are narrowed from the parameter doubles to float.
  s.shadowScaleX = static_cast<float>(p.shadowScaleX);
  s.shadowScaleY = static_cast<float>(p.shadowScaleY);
  s.steerBaseAccel = p.steerBaseAccel;
  s.steerBaseLift = p.steerBaseLift;
  s.steerRateBase = p.steerRateBase;
  s.brakeOffset = p.brakeOffset;
  s.accelOffset = p.accelOffset;
  s.reservedA = p.reservedA;
  s.driftSteerExtra = p.driftSteerExtra;
  s.boostTrim = p.boostTrim;
  s.weight = p.weight;
  s.length = p.length;
  s.width = p.width;
  s.height = p.height;
  s.driveType = p.driveType;
  s.extraPaintCount = p.extraPaintCount;
  s.afterfire = p.afterfire;
  s.partsKind = p.partsKind;
  s.engineSoundKind = p.engineSoundKind;
  s.gearType = static_cast<int16_t>(p.gearType);
  // reservedB is set to 2 here, not taken from the parameters.
  s.reservedB = 2;
  s.cameraHeightType = p.cameraHeightType;
}

void BuildSideRotations() {
  // For row vectors RotY(-pi/2) turns a heading to its left-hand side and RotY(+pi/2) to its
  // right.
  PlayerCar.sideRotMinus = MakeRotationMatrixY(-kHalfPi);
  PlayerCar.sideRotPlus = MakeRotationMatrixY(kHalfPi);
}

void ResetPlayerCarRound(int course) {
  PlayerCarRecord& c = PlayerCar;
  c.gear = 1;
  c.shiftLock = 0;
  c.shiftLockFrames = 0;
  c.speed = 0;
  c.shownSpeed = 0;
  c.steerLeft = c.steerRight = 0;
  c.steerRate = 0;
  c.steerOffsetAccel = c.steerOffsetLift = 20;
  c.steerLimit = c.driftSteerLimit = 1.25;
  c.slipBlend = 0;
  c.slipAngle = 0;
  c.driftSlipDivisor = 1.0;
  c.driftSteerScale = 0.9;
  // An unknown drive type keeps the grip factor the record already held.
  c.gripFactor = GripFactorForDriveType(c.carSpec.driveType, c.gripFactor);
  c.overspeedDecel = 0.18;
  c.coastDecel = 0.035;
  c.pitchFactor = 1.0;
  c.topGearFactor = 0;
  // Course 13 loses twice the share of speed at a wall hit.
  c.wallSpeedLoss = course == 13 ? 0.7 : 0.35;
  // Only a known course overwrites courseRefSpeed; otherwise the earlier value stays.
  if (CourseRefSpeed(course) > 0) c.courseRefSpeed = CourseRefSpeed(course);
  c.driftLeft = c.driftRight = 0;
  c.driftLatch = 0;
  c.driftPeak = 0;
  c.driftFrames = c.driftTwoFrames = 0;
  c.driftWindowLeft = c.driftWindowRight = 15;
  c.overNoBoostGround = 0;
  c.boostGauge = 0;
  c.boostMeter = 0;
  c.catchUp = 0;
  c.catchUpMeter = 0;
  c.wheelSpin = 1;
  c.wearValue = 100;
  c.pitchA = c.pitchB = 0;
  c.bumpPitch = 0;
  c.brakePitch = 0;
  c.shiftPitch = 0;
  c.shiftPitchState = 0;
  c.bodyRoll = 0;
  c.wheelSteerAngle = 0;
  c.brakeDiscGlow = 0;
  c.gutterState = c.gutterSide = c.gutterSideCopy = c.gutterRide = c.gutterWallHit = 0;
  c.gutterSound = 0;
  c.gutterSoundLatch = 0;
  c.wallContact = 0;
  c.wallContactFrames = 0;
  c.wallHitFrames = 0;
  c.wallHitNow = 0;
  c.rivalHitSound = 0;
  c.hitSoundFrames = 0;
  c.hitSoundRequest = 0;
  c.lineIndex = 0;
  c.lead = 0;
  c.mileageRaw = 0;
  c.mileage = 0;
  c.noGroundFrames = 0;
  // Only the safe position is cleared; position and headings are left to the grid placement.
  c.lastSafePosition = Vec3f{0, 0, 0};
  c.gearSound = 0;
  c.topShownSpeed = 0;
  c.shiftScore = 0;
  c.shiftScoreShown = 0;
  c.storyGateState = c.storyGatePasses = 0;
  // The side rotations are rebuilt as the last step of every round reset.
  BuildSideRotations();
}
