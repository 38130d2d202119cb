#include "race/car_engine.h"

#include <algorithm>

#include "foundation/input_pacing.h"
#include "platform/model.h"
#include "race/car_drift.h"
#include "race/car_steering.h"
#include "race/car_walls.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/start_sequence.h"

namespace {

constexpr int kSlotCount = 13;
constexpr int kGearTypeCount = 5;

// One acceleration slot of a gear type: (base - coef x level) where the level
// term uses P = 5 - powerLevel (slots 0..6) or B = 5 - bodyLevel (slots
// 7..12). The bases are single-precision constants widened to double.
struct SlotFormula {
  float base;
  double coef;
  bool used;
  bool topGear;  // divided by topGearFactor
};

constexpr SlotFormula S(float base, double coef, bool topGear = false) { return {base, coef, true, topGear}; }
constexpr SlotFormula kNone{0.0f, 0.0, false, false};

const SlotFormula kSlots[kGearTypeCount][kSlotCount] = {
    // 0: 5 gears
    {S(0.219f, 0.004), S(0.102f, 0.003), S(0.07f, 0.003), S(0.043f, 0.002), S(0.02f, 0.001, true), kNone,
     kNone, S(0.097f, 0.003), S(0.062f, 0.003), S(0.035f, 0.002), S(0.01f, 0.002, true), kNone, kNone},
    // 1: 6 gears
    {S(0.219f, 0.004), S(0.102f, 0.003), S(0.072f, 0.003), S(0.062f, 0.003), S(0.043f, 0.002),
     S(0.02f, 0.002, true), kNone, S(0.097f, 0.003), S(0.062f, 0.003), S(0.043f, 0.003), S(0.035f, 0.002),
     S(0.01f, 0.002, true), kNone},
    // 2: 4 gears
    {S(0.219f, 0.004), S(0.102f, 0.003), S(0.055f, 0.003), S(0.02f, 0.002, true), kNone, kNone, kNone,
     S(0.097f, 0.003), S(0.043f, 0.003), S(0.01f, 0.002, true), kNone, kNone, kNone},
    // 3: 7 gears
    {S(0.219f, 0.004), S(0.102f, 0.003), S(0.072f, 0.003), S(0.062f, 0.003), S(0.043f, 0.002),
     S(0.03f, 0.002, true), S(0.02f, 0.002, true), S(0.097f, 0.003), S(0.062f, 0.003), S(0.043f, 0.003),
     S(0.035f, 0.002), S(0.02f, 0.002, true), S(0.01f, 0.002, true)},
    // 4: 3 gears (no top-gear division)
    {S(0.102f, 0.004), S(0.055f, 0.003), S(0.02f, 0.003), kNone, kNone, kNone, kNone, S(0.043f, 0.003),
     S(0.01f, 0.003), kNone, kNone, kNone, kNone},
};

// The slot table of a gear type; an unknown type uses the 5-gear table.
const SlotFormula* SlotsOf(int gearType) {
  return kSlots[gearType >= 0 && gearType < kGearTypeCount ? gearType : 0];
}

constexpr float kCreep = 0.1f;  // automatic creep, speed units per frame

void ChangeGear(int gear) {
  PlayerCar.gear = static_cast<int16_t>(gear);
  PlayerCar.gearSound = 1;
  PlayerCar.shiftPitchState = 1;
}

// Steps 3 to 8 of the engine (only while racing or on the rolling start).
void RunEngineSteps(const DriveInputs& in, bool driftAtStart) {
  PlayerCarRecord& c = PlayerCar;
  const RaceSettingsRecord& s = RaceSettings;
  const double shown = c.shownSpeed;  // every comparison below uses the value of the frame's start
  const bool accel = in.accel != 0;
  const bool brake = in.brake != 0;
  const bool rolling = c.rollingStart == 1;

  // Retire key (read live: retiring is not recorded).
  const int retireCode = s.raceKeys[RaceKeyRetire];
  if (s.retireOption == 1 && retireCode >= 0 && retireCode < InputCodeCount && Input.hold[retireCode] >= 1 &&
      s.extraRace == 0 && !rolling && s.playback == 0 && !c.capturedByRival) {
    c.retireState = RetireAsked;
  }
  // Shift lock.
  if (c.shiftLock == 0) {
    c.shiftLockFrames = 0;
  } else if (c.shiftLock == 1 && ++c.shiftLockFrames > 6) {
    c.shiftLock = 0;
  }

  // Gear step: the block of gear g; after an upshift the new gear's block
  // runs at once (so it can add its own acceleration), after a downshift the
  // step ends.
  const int gears = GearCountOfType(c.carSpec.gearType);
  for (;;) {
    const int g = std::clamp<int>(c.gear, 1, 7);
    // a. Drive.
    if (!rolling && accel && !brake) {
      if (shown < c.gearTop[g]) {
        const AccelSlotUse use = AccelSlotForGear(
            g, SteerBandOf(c.wallContact, c.steerLeft, c.steerRight, c.steerLimit), shown > c.courseRefSpeed);
        if (use.scale != SlotNone) c.speed += SlotGain(c.gearAccel, use);
      }
    } else {
      c.speed -= c.coastDecel;
    }
    // b. Over-speed.
    if (g <= 4 ? shown >= c.gearTop[g] : shown > c.gearTop[g]) c.speed -= c.overspeedDecel;
    // c. Manual.
    if (c.transmission == 1 && !rolling) {
      if (in.shiftDown && c.shiftLock == 0) {
        c.shiftLock = 1;
        if (g > 1) {
          ChangeGear(g - 1);
          break;
        }
      }
      if (in.shiftUp && c.shiftLock == 0) {
        c.shiftLock = 1;
        if (g + 1 <= gears) {
          ChangeGear(g + 1);
          continue;
        }
      }
      break;
    }
    // d. Automatic (also a manual car on the rolling start).
    if (c.transmission == 0 || rolling) {
      if (g + 1 <= gears && shown >= c.gearTop[g] - 5) {
        ChangeGear(g + 1);
        continue;
      }
      if (g > 1 && c.gearTop[g - 1] - 10 > shown) ChangeGear(g - 1);
    }
    break;
  }

  // Drift speed loss.
  if (driftAtStart && shown >= c.courseRefSpeed - 40) {
    const double k = std::clamp((1700 - c.carSpec.width) / 1000, -0.02, 0.02);
    const double st = c.steerLeft > c.steerRight ? c.steerLeft : c.steerRight;
    c.speed -= st * st * st * (c.coastDecel + k) * 0.5;
  }
  // Automatic creep.
  if (c.transmission == 0 && !rolling && shown < 5 && RacePhase == RacePhaseRacing && !brake) c.speed += kCreep;
  // Brakes.
  if (brake && !rolling) {
    if (shown > c.courseRefSpeed && !accel) c.speed -= driftAtStart ? c.brakeDecel / 1.5 : c.brakeDecel;
    if (shown < c.courseRefSpeed) {
      if (!accel) c.speed -= driftAtStart ? c.brakeDecel / 4.5 : c.brakeDecel / 3;
      if (c.speed < 0) c.speed = 0;
    }
  }
  // Top-gear factor.
  c.topGearFactor = TopGearFactorFor(c.carSpec.gearType, c.gear, c.gearTop[std::clamp<int>(c.gear, 0, 7)], shown,
                                     c.carSpec.length);
  if (c.speed < 0) c.speed = 0;
}

}  // namespace

int GearCountOfType(int gearType) {
  static const int kGears[kGearTypeCount] = {5, 6, 4, 7, 3};
  return gearType >= 0 && gearType < kGearTypeCount ? kGears[gearType] : 5;
}

int SteerBandOf(int wallContact, double steerLeft, double steerRight, double steerLimit) {
  if (wallContact >= 1) return BandWall;
  if (steerLeft < steerLimit * 0.5 && steerRight < steerLimit * 0.5) return BandStraight;
  if (steerLeft < steerLimit && steerRight < steerLimit) return BandModerate;
  return BandHard;
}

AccelSlotUse AccelSlotForGear(int gear, int band, bool aboveRefSpeed) {
  if (gear <= 1) return {0, SlotWhole};
  const int straight = gear - 1;  // slots 1..6
  const int turning = gear + 5;   // slots 7..12
  switch (band) {
    case BandStraight:
      return {straight, SlotWhole};
    case BandModerate:
      return {turning, SlotWhole};
    case BandWall:
      return {gear == 2 ? 2 : turning, SlotWhole};
    default:  // hard
      if (gear == 2) return {2, SlotWhole};
      if (gear == 3) return {8, SlotTwoThirds};
      if (gear >= 5 && !aboveRefSpeed) return {turning, SlotNone};
      return {turning, SlotHalf};
  }
}

double SlotGain(const double gearAccel[13], AccelSlotUse use) {
  const double a = gearAccel[std::clamp(use.slot, 0, kSlotCount - 1)];
  switch (use.scale) {
    case SlotWhole: return a;
    case SlotHalf: return a * 0.5;
    case SlotTwoThirds: return a / 1.5;
    default: return 0.0;
  }
}

double TopGearFactorFor(int gearType, int gear, double gearTop, double shownSpeed, double lengthMm) {
  const double l = std::clamp((lengthMm - 4300) / 250, -5.0, 5.0);
  const double x = gearTop - shownSpeed;
  if (gear == GearCountOfType(gearType) && x <= 15 - l) return 16 - l - x;
  return 1.0;
}

void ResetGearAccel() {
  PlayerCarRecord& c = PlayerCar;
  const SlotFormula* slots = SlotsOf(c.carSpec.gearType);
  for (int i = 0; i < kSlotCount; ++i) {
    if (slots[i].used) c.gearAccel[i] = static_cast<double>(slots[i].base) - c.carSpec.accelOffset;
  }
}

void ComputeGearAccel() {
  PlayerCarRecord& c = PlayerCar;
  const RaceSettingsRecord& s = RaceSettings;
  const SlotFormula* slots = SlotsOf(c.carSpec.gearType);
  const int p = 5 - s.powerLevel;
  const int b = 5 - s.bodyLevel;
  // topGearFactor is 0 until the engine has set it (from the first racing
  // frame on); until then the top gear's slots are left undivided.
  const double tg = c.topGearFactor > 0 ? c.topGearFactor : 1.0;
  for (int i = 0; i < kSlotCount; ++i) {
    const SlotFormula& f = slots[i];
    if (!f.used) continue;
    const int level = i < 7 ? p : b;
    double v = (static_cast<double>(f.base) - f.coef * level - c.carSpec.accelOffset - c.settingAccelTrim) * c.pitchFactor;
    if (f.topGear) v /= tg;
    c.gearAccel[i] = v;
  }
}

void UpdatePlayerCar() {
  PlayerCarRecord& c = PlayerCar;
  const DriveInputs in = CurrentDriveInputs();
  const bool driftAtStart = c.driftLeft >= 1 || c.driftRight >= 1;
  StepHitSoundClock();
  // The last frame's sounds have played its sound words: a gear change's
  // request ends, a gutter just entered is now running.
  c.gearSound = 0;
  if (c.gutterSound == 1) c.gutterSound = 2;

  // 1. Start.
  if (StartSequence.startState == StartGo) {
    RacePhase = RacePhaseRacing;
    if (OpponentDriver.lineIndex == 0 && RaceSettings.timeAttack == 0 && c.rollingStart != 1) {
      OpponentDriver.lineIndex = 1;
    }
    StartSequence.startState = StartRacing;
    c.rollingStart = 0;
    c.driftLeft = c.driftRight = 0;
  } else if (RacePhase == RacePhaseRacing) {
    StartSequence.startState = StartRacing;
  }
  // 2.
  c.shownSpeed = ShownSpeedFromSpeed(c.speed);
  // 3 to 8.
  if (RacePhase == RacePhaseRacing || c.rollingStart == 1) RunEngineSteps(in, driftAtStart);
  // 9.
  if (RacePhase == RacePhaseRacing && c.rollingStart == 0) UpdateDriftAndBoost();
  UpdateCarDynamics();
  // 10. The lamps are the drawing's (PosePlayerLamps).
}
