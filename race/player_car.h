// The player's race car: one global record that the car simulation updates
// once per frame, with the CarSpec (the player's copy of the car parameter
// block) and the per-round reset.
//
// Conventions shared by every step of the car simulation:
// - positions are world units in a left-handed space with y up; with facing
//   (0, 0, 1) the right-hand side is +x;
// - `speed` is world units per frame and the shown speed in km/h is
//   speed x 40 / 10 (100 km/h is 25 units per frame, ShownSpeedFromSpeed);
// - angles are radians unless a field says degrees; rotations about y use
//   MakeRotationMatrixY for row vectors: a negative angle turns left, so
//   RotY(-pi/2) gives the left-hand side vector and RotY(+pi/2) the right;
// - time is counted in frames (60 per second); the driving inputs of a frame
//   come from the replay log only (race/replay.h, CurrentDriveInputs);
// - vectors are Vec3f (floats), scalars doubles unless a field says
//   otherwise; a double stored into a Vec3f is narrowed to float. The types
//   are part of the arithmetic: keep them.
//
// Lifetime: the CarSpec, transmission, gearTopBase, gearTop[1..6],
// settingAccelTrim and the steering bases are written at every car set-up
// (SetUpPlayerCar, race/race_settings.h); ResetPlayerCarRound sets the round
// values at every round; the simulation writes the rest every frame.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/math3d.h"

// The copy of ActiveCarParams the race makes for the player's car. Field order
// and types as the race keeps them (not a file format).
struct CarSpec {
  double frontAxle, rearAxle, halfTrack;   // wheel and probe placement, camera
  double wheelScale;                        // wheel model scale
  double rideHeight;                        // ground follow
  double capsuleFront, capsuleRear, capsuleRadius;  // wall and rival capsules
  double shadowHeight;
  float shadowScaleX, shadowScaleY;         // narrowed from the parameter doubles
  double steerBaseAccel, steerBaseLift;     // turn divisors, shifted by the tuning
  double steerRateBase;
  double brakeOffset;
  double accelOffset;
  double reservedA;                         // not read
  double driftSteerExtra;                   // added to driftSteerLimit
  double boostTrim;
  double weight;                            // kg
  double length, width, height;             // mm
  int driveType;                            // 0 FF, 1 4WD, 2 FR, 3 MR
  int extraPaintCount;                      // 0..2
  int afterfire;                            // 1: turbo fire
  int partsKind;
  int engineSoundKind;
  int16_t gearType;                         // 0..4 = 5, 6, 4, 7 or 3 gears
  int16_t reservedB;                        // copied, then set to 2; not read
  int16_t cameraHeightType;
};

// The player's race car state. Per race (set-up fields) and per round (the
// rest); the groups follow the simulation steps that own them.
struct PlayerCarRecord {
  CarSpec carSpec;

  // Drive train.
  double gearAccel[13];      // speed units added per frame, per (gear, steering band) slot
  double gearTopBase[7];     // top shown speed (km/h) of gears 1..7 from the tuning
  double gearTop[8];         // effective top shown speed of gear g = 1..7 (entry 0 unused)
  double courseRefSpeed;     // km/h, per course
  double overspeedDecel;     // 0.18
  double brakeDecel;         // 0.05..0.4
  double coastDecel;         // 0.035
  double pitchFactor;        // 1.0 or 0.8
  double settingAccelTrim;
  double topGearFactor;
  double speed;              // world units per frame
  double shownSpeed;         // km/h
  int16_t gear;              // 1..7
  int16_t shiftLock;
  int16_t transmission;      // 0 automatic, 1 manual
  int shiftLockFrames;
  int gearSound;             // 1 in the frame of a gear change (the race sounds play it)
  int topShownSpeed;         // highest shownSpeed of the race, truncated
  double shiftScore;         // -50..1000
  int shiftScoreShown;

  // Steering and slip.
  double steerLeft, steerRight;
  double steerLimit;
  double driftSteerLimit;
  double steerRate;
  double steerOffsetAccel, steerOffsetLift;
  Mat4f turnLeftAccel, turnRightAccel, turnLeftLift, turnRightLift;
  Mat4f activeTurnLeft, activeTurnRight;
  double slipAngle;
  double slipBlend;          // 0..1
  double gripFactor;
  double driftSlipDivisor;   // 1.0..1.2
  double driftSteerScale;    // 0.9..1.2
  Mat4f slipRotLeft, slipRotRight;
  Mat4f sideRotMinus, sideRotPlus;  // RotY(-pi/2), RotY(+pi/2)

  // Drift and boost.
  int16_t driftLeft, driftRight;    // 0..3
  int16_t driftLatch;
  int16_t driftPeak;
  int driftWindowLeft, driftWindowRight;
  int driftFrames, driftTwoFrames;
  uint8_t overNoBoostGround;
  double boostGauge;         // 0..0.01
  int boostMeter;            // 0..1000
  double catchUp;            // 0..0.01
  int catchUpMeter;

  // Motion and attitude.
  Vec3f position;
  Vec3f velocity;
  Vec3f prevPosition, movedPosition;
  Vec3f travelDir;
  Vec3f facing;
  Vec3f prevFacing, prevFacingAttitude;
  Vec3f travelSideA, travelSideB;   // left and right of travel
  Vec3f facingSideA, facingSideB;
  Vec3f wheelCentres[4];            // front-left, front-right, rear-left, rear-right
  Vec3f probePoints[2];
  Vec3f lastSafePosition;
  int noGroundFrames;
  int lineBrake;
  double yaw;
  double pitchA, pitchB;
  double bumpPitch;          // degrees
  double brakePitch;         // 0..0.02
  double shiftPitch;         // 0..0.01
  int shiftPitchState;       // 0..3
  double bodyRoll;
  double wheelSteerAngle;
  double wheelSpin;

  // Collision.
  int16_t wallContact;       // 0..3
  int wallContactFrames;
  int16_t wallHitFrames;
  double wallSpeedLoss;      // 0.35; 0.7 on course 13
  uint8_t wallHitNow;
  int gutterState, gutterSide, gutterSideCopy, gutterRide, gutterWallHit;
  int gutterSound;           // 0 off, 1 in the frame the gutter is entered (the race sounds play it), 2 running
  uint8_t gutterSoundLatch;
  int rivalHitSound;
  int hitSoundFrames;        // frames the hit sound still plays, counted by the simulation
  int hitSoundRequest;       // 1 in the frame a hit starts the hit sound (the race sounds play it)
  Vec3f hitSoundPosition;    // where the last wall or rival hit was, for the hit sound

  // Course progress.
  int lineIndex;
  double lineStart, lineCount;
  double courseLength;       // metres
  double lead;               // metres, positive when the player is ahead
  int goalGateState, goalPasses, backwardPasses, lapsToRun, halfwayPassed, checkpointBanner;
  int checkpointSound;       // 1 from the gate pass that raises the checkpoint signal until the car leaves the gates
  int storyGateState, storyGatePasses;
  double mileageRaw;
  int mileage;

  // Other.
  double brakeDiscGlow;      // 0..1
  double wearValue;

  // Race words kept with the car.
  int retireState;           // 0 racing, 2 retire asked, 3 retired
  int capturedByRival;       // 1 once rival 22 has caught the car
  int rollingStart;          // 1 while the car runs the rolling start of course 13
  int sceneBrightness;       // 1 at the grid placement; stepped by StepRaceClosing, the scene draws with it
  int closingState;          // 0..3: the closing of the extra round and of a playback (StepRaceClosing)
  int endingThemeRequest;    // 1 in the frame the extra round's ending theme starts (the race sounds play it)
  int closingFrames;         // frames the ending theme has played
  int wrongWay;              // 1 while the car drives back along the course (race/wrong_way.h)
};

static_assert(std::is_trivially_copyable_v<PlayerCarRecord>);

extern PlayerCarRecord PlayerCar;

// The player's model handles: per race (body, shadow) and per round (wheels).
struct PlayerCarModels {
  int bodyModel = -1;
  int wheelModels[4] = {-1, -1, -1, -1};  // front-left, front-right, rear-left, rear-right
  int shadowModel = -1;
};

extern PlayerCarModels PlayerModels;

// Shown speed in km/h of a speed in world units per frame (x 40 / 10).
inline double ShownSpeedFromSpeed(double speed) { return speed * 40.0 / 10.0; }

// The CarSpec from ActiveCarParams (reservedB then set to 2).
void CopyCarSpec();

// The values every round starts with: gear 1, speed 0, steering and drift
// values, decelerations, limits, wheelSpin 1, wearValue 100, ... (the grip
// factor by drive type, the wall speed loss and reference speed by `course`).
// Position and headings are left to the grid placement; brakeDecel and
// gearAccel to ResetRaceState.
void ResetPlayerCarRound(int course);

// RotY(-pi/2) and RotY(+pi/2) into sideRotMinus / sideRotPlus.
void BuildSideRotations();

// Course tables: reference speed (km/h), course length (metres), wall speed
// loss. A course outside 0..13 gives -1 for the first two.
double CourseRefSpeed(int course);
double CourseLengthMetres(int course);
// Grip factor by drive type 0..3 (another type keeps `current`).
double GripFactorForDriveType(int driveType, double current);
