/*
 * Runs one frame of the player car's drift and boost logic on PlayerCar. It probes the ground
 * kind, opens a 15-frame window from brake plus steer, and starts a drift when the accelerator
 * follows within that window. It counts drift frames and adds drift gain to the boost gauge. It
 * drains the gauge on wall hits, clamps it, computes the catch-up boost, rebuilds the seven gear
 * top speeds from both bonuses, and scores the rev zone. The numeric helpers are pure functions of
 * their arguments.
 */
#include "race/car_drift.h"

#include <algorithm>

#include "platform/collision.h"
#include "race/car_engine.h"
#include "race/course_env.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/rev_meter.h"

namespace {

constexpr int kDriftWindowFrames = 15;
constexpr int kDriftStartMs = 600;       // no drift starts before this race time
constexpr float kBoostMax = 0.01f;       // the drift boost's bound, 0.009999999776482582
constexpr double kCatchUpMax = 0.01;
constexpr float kNoBoostProbe = 500.0f;  // ground-kind probe depth
constexpr int kNoBoostFrame = 6;         // collision frame of the no-boost ground

// States 1 and 3 are timed by driftFrames and state 2 by driftTwoFrames; both windows run from
// frame 20 to frame 60 inclusive.
bool InEarlyWindow(const PlayerCarRecord& c) {
  const bool oneOrThree = c.driftLeft == 1 || c.driftLeft == 3 || c.driftRight == 1 || c.driftRight == 3;
  const bool two = c.driftLeft == 2 || c.driftRight == 2;
  return (oneOrThree && c.driftFrames >= 20 && c.driftFrames <= 60) ||
         (two && c.driftTwoFrames >= 20 && c.driftTwoFrames <= 60);
}

// Drift starts towards one side: `own`/`other` the drift states, `otherSteer`
// the other side's steering amount, `window` this side's window.
void StartDrift(int16_t& own, const int16_t& other, double otherSteer, int& window) {
  PlayerCarRecord& c = PlayerCar;
  // 0 becomes 1 while the other side is not steered. A drift already running on the other side
  // gives 2, but only while the latch is clear. Otherwise 1 becomes 3. Setting the latch blocks
  // another state 2 until step 6 clears it, and zeroing the window lets one window start only
  // once.
  if (otherSteer == 0 && own == 0) {
    own = 1;
  } else if (otherSteer > 0 && other > 0 && c.driftLatch == 0) {
    own = 2;
  } else if (own == 1) {
    own = 3;
  }
  c.driftLatch = 1;
  window = 0;
  c.driftPeak = std::max(c.driftPeak, own);
}

}  // namespace

double GainDriftBoost(double gauge, bool earlyWindow, int driftFrames, int driveType, double slipAngle,
                      double height, double boostTrim, int bodyLevel, int driftPeak) {
  // e runs from 5 at Body level 1 to 1 at level 5, dividing every gain. Example: early window,
  // slip above 0.45, drive type 1, level 3, peak 1 gives (2e-6 + 5e-6)/3 ≈ 2.33e-6. A slip of
  // exactly 0.45 gains nothing.
  const double e = 6 - bodyLevel;
  if (e <= 0) return gauge;  // a Body level beyond 5 gains nothing
  const double p = std::max(driftPeak, 1);
  const double d = driveType;
  if (earlyWindow) {
    if (slipAngle > 0.45) {
      gauge += ((3 - d) * 1e-6 + 5e-6) / e / p;
    } else if (slipAngle < 0.45) {
      gauge += driveType > 1 ? ((3 - d) * 1e-6 + 3e-6) / e / p : 5e-6 / e / p;
    }
  } else if (driftFrames <= 180) {
    if (slipAngle > 0.45) {
      // A height of 2000 gives 1e6/1e12 = 1e-6; the term never exceeds 3e-6.
      const double h = std::clamp((height - 1000) * (height - 1000) / 10000 / 1e8, 0.0, 3e-6);
      double j = boostTrim / 100000;
      // A negative trim weighs ten times as much: a trim of -5 gives -5e-4, which is clamped to
      // -2e-5.
      if (j < 0) j *= 10;
      j = std::clamp(j, -2e-5, 9e-6);
      gauge += ((3 - d) * 1.2e-6 + 8e-6) / e / p;
      gauge += h / e / p;
      gauge += j / e / p;
    } else if (slipAngle < 0.45) {
      gauge += driveType > 1 ? ((3 - d) * 1.2e-6 + 6e-6) / e / p : 8.4e-6 / e / p;
    }
  }
  return gauge;
}

double CatchUpBoost(int racePhase, double lead, double boostTrim, int opponentLevel) {
  if (opponentLevel == 0) return kCatchUpMax;
  const double b2 = boostTrim * 100 / 1.5;
  // With a trim of 0, b2 is 0 and n is max(-20, -10) = -10. A lead of -60 then gives 0.01/120 x 60
  // = 0.005, or 0.0075 at level 1. Level 0 gets the maximum whatever the phase or lead.
  const double n = std::max(-20 - b2, -10.0);
  double v = 0;
  if (racePhase != 0 && lead < n) {
    const double divisor = 120 - b2;
    // A zero divisor is the limit of the formula for a lead behind: the maximum.
    v = divisor == 0 ? kCatchUpMax : -(0.01 / divisor * lead);
    if (opponentLevel == 1) v *= 1.5;
    v = std::clamp(v, 0.0, kCatchUpMax);
  }
  return v;
}

double BoostSpeedBonus(double boostGauge, double catchUp, int course) {
  const double larger = std::max(boostGauge, catchUp);
  // A full gauge of 0.01 gives 30 on courses 0..2 and 20 elsewhere, both clamped to 20; a gauge of
  // 0.005 gives 15 or 10.
  return std::clamp(larger * (course >= 0 && course <= 2 ? 3000 : 2000), 0.0, 20.0);
}

double WeightSpeedBonus(double weight) {
  const double w = (weight - 1000) / 100000 * 2000;
  // A weight of 1100 gives 2/2.9 ≈ 0.69. A weight of 900 gives -2, which is not divided.
  return w > 0 ? w / 2.9 : w;
}

void UpdateDriftAndBoost() {
  PlayerCarRecord& c = PlayerCar;
  const RaceSettingsRecord& s = RaceSettings;
  const DriveInputs in = CurrentDriveInputs();
  const bool accel = in.accel != 0;
  const bool brake = in.brake != 0;

  // 1. Ground kind.
  const Vec3f down{c.position.x, c.position.y - kNoBoostProbe, c.position.z};
  // A segment from the car 500 units straight down, tested against collision frame 6.
  c.overNoBoostGround = CollideModelSegment(CourseEnv.collisionModel, kNoBoostFrame, c.position, down).hit ? 1 : 0;

  // 2. Drift windows.
  if (!accel && brake) {
    if (in.leftSteer >= 1 && in.rightSteer == 0) c.driftWindowLeft = kDriftWindowFrames;
    // A window set here is already counted down to 14 in this frame, and a start needs more than
    // 1.
    if (in.rightSteer >= 1 && in.leftSteer == 0) c.driftWindowRight = kDriftWindowFrames;
  }
  if (c.driftWindowLeft > 0) --c.driftWindowLeft;
  if (c.driftWindowRight > 0) --c.driftWindowRight;

  // 3, 4. Starts, left before right.
  const bool startAllowed = RaceTimers.totalMs > kDriftStartMs && !brake && accel && c.shownSpeed >= 30 &&
                            c.gutterState == 0;
  if (startAllowed && c.driftWindowLeft > 1) StartDrift(c.driftLeft, c.driftRight, c.steerRight, c.driftWindowLeft);
  if (startAllowed && c.driftWindowRight > 1) {
    StartDrift(c.driftRight, c.driftLeft, c.steerLeft, c.driftWindowRight);
  }

  // 5. Counters.
  const bool drifting = c.driftLeft >= 1 || c.driftRight >= 1;
  if (drifting) ++c.driftFrames;
  if (c.driftLeft == 2 || c.driftRight == 2) {
    ++c.driftTwoFrames;
  } else {
    c.driftTwoFrames = 0;
  }
  // Ending the drift resets both counters and the peak, so the next drift divides by a peak of 1
  // again.
  if (!drifting) c.driftFrames = c.driftTwoFrames = c.driftPeak = 0;

  // 6. Latch.
  if (drifting && ((c.driftFrames > 59 && c.driftTwoFrames == 0) || c.driftTwoFrames > 59)) c.driftLatch = 0;
  if (RaceResult != RaceUndecided || c.retireState != RetireNone) c.driftLatch = 0;

  // 7. Boost gain.
  if (drifting && c.overNoBoostGround == 0 && c.shownSpeed > c.courseRefSpeed / 1.5) {
    c.boostGauge = GainDriftBoost(c.boostGauge, InEarlyWindow(c), c.driftFrames, c.carSpec.driveType, c.slipAngle,
                                  c.carSpec.height, c.carSpec.boostTrim, s.bodyLevel, c.driftPeak);
  }
  // 8. Wall drain.
  if (c.wallHitFrames > 0 && (c.gutterState == 0 || c.gutterWallHit == 1)) {
    // With Body level 3 and a trim of 0 this drains 3 x 6.6e-5 = 1.98e-4 per frame.
    c.boostGauge -= (6 - s.bodyLevel) * (6.6e-5 - c.carSpec.boostTrim / 100000 * 3);
  }
  // 9.
  c.boostGauge = std::clamp(c.boostGauge, 0.0, static_cast<double>(kBoostMax));
  // The meter shows the clamped gauge scaled by 1e5, so a full gauge reads 1000.
  c.boostMeter = static_cast<int>(c.boostGauge * 100000);

  // 10. Catch-up (a time attack keeps the value).
  if (s.timeAttack == 0) {
    c.catchUp = CatchUpBoost(RacePhase, c.lead, c.carSpec.boostTrim, OpponentDriver.level);
    c.catchUpMeter = static_cast<int>(c.catchUp * 100000);
  }

  // 11. Top speeds.
  const double x = BoostSpeedBonus(c.boostGauge, c.catchUp, s.course);
  const double w = WeightSpeedBonus(c.carSpec.weight);
  // gearTop is indexed 1..7 and gearTopBase 0..6.
  for (int g = 1; g <= 7; ++g) c.gearTop[g] = c.gearTopBase[g - 1] + x + w;

  // 12.
  if (c.shownSpeed > c.topShownSpeed) c.topShownSpeed = static_cast<int>(c.shownSpeed);

  // 13. Rev-zone score (the zone the meter logic left in the previous frame).
  if (RaceResult == RaceUndecided) {
    const int zone = RevMeter.revMeterZone;
    // n is the gear count plus 1, so lower gears weigh more: with a count of 5, gear 3 in zone 2
    // gains (6 - 3)/18 ≈ 0.167.
    const double n = GearCountOfType(c.carSpec.gearType) + 1;
    if (zone <= 0) {
      c.shiftScore -= c.gear / 12.0;
    } else if (zone == 2) {
      c.shiftScore += (n - c.gear) / 18;
    } else if (zone >= 3) {
      c.shiftScore -= (n - c.gear) / 5;
    }
    // The shown score is taken before the clamp to -50..1000.
    c.shiftScoreShown = static_cast<int>(c.shiftScore);
    c.shiftScore = std::clamp(c.shiftScore, -50.0, 1000.0);
  }
}
