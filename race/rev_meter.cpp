/*
 * Steps the rev needles, rev gauge and shift lights once per frame. StepMeterNeedles looks up the
 * current gear's top speed and takes the accelerator from the replay inputs, then calls
 * MeterNeedleUpdate; that steps every needle, eases the rev gauge and logs needle 1's shown angle
 * into a ring buffer. StepRevMeterZone sorts needle 1's shown angle against the design's three
 * limit angles into a zone and fades the coloured lights toward it. ResetRevMeter must run at the
 * start of the round, because it loads needle 1's scale and the zone limits from the selected
 * design. Needle 0 keeps a fixed scale, and its shown angle is the value StepMeterNeedles stores.
 */
#include "race/rev_meter.h"

#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/start_sequence.h"

RevMeterRecord RevMeter;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Needle 1 and the zones by meter design 0..2.
constexpr RevMeterDesign kDesigns[3] = {
    {-30.0, 240.0, 90.0, 180.0, 200.0},
    {-90.0, 270.0, 60.0, 150.0, 170.0},
    {-90.0, 270.0, 60.0, 140.0, 170.0},
};

// Needle 0 uses this scale whatever design is chosen.
constexpr double kSoundNeedleStart = -30.0;
constexpr double kSoundNeedleRange = 240.0;

double Radians(double degrees) { return degrees * kPi / 180.0; }

// Gear type 0 tops out at 5, type 1 at 6 and type 2 at 4; any other gear type never counts as top
// gear.
bool IsTopGear(int gearType, int gear) {
  return (gearType == 0 && gear == 5) || (gearType == 1 && gear == 6) || (gearType == 2 && gear == 4);
}

// One needle's value and target, then the easing of its shown angle.
void StepNeedle(RevNeedle& n, int racing, double speed, double top, double bonus, int accel) {
  const double s = n.startAngle;
  const double range = n.range;
  double target;
  if (racing < 1) {
    // On the grid the needle climbs while the accelerator is held and
    // bounces 10 degrees down near the top of the scale.
    n.value += accel > 0 ? 4 : -4;
    // On the grid the value climbs 4 per frame and drops back 10 once within 10 of the range, so a
    // held accelerator makes the needle bounce near the top.
    if (n.value >= range - 10) n.value -= 10;
    if (n.value <= 0) n.value = 0;
    target = s + 15 + n.value;
  } else if (top <= 0) {
    n.value = 0;
    target = s + 15;
  } else if (s + n.value > range / top * speed + s) {
    // Falls back after a gear change until it meets the gear's position.
    n.value -= 2;
    target = n.value + s;
  } else {
    n.value = 0;
    // Example with design 0 (start -30, range 240), top 100, speed 50, bonus 0: target =
    // 240/100×50 - 30 = 90 degrees. In top gear the bonus of 10 gives 240/110×50 - 30 ≈ 79.1.
    target = range / (bonus + top) * speed + s;
    if (target > s + range) target = s + range;
    if (target < s + 15) target = s + 15;
  }
  n.targetAngle = Radians(target);
  // Eases by 1/3.5 of the remaining gap each frame: a 0.35 rad gap closes by 0.1.
  if (n.targetAngle > n.shownAngle) {
    n.shownAngle += (n.targetAngle - n.shownAngle) / 3.5;
  } else if (n.targetAngle < n.shownAngle) {
    n.shownAngle -= (n.shownAngle - n.targetAngle) / 3.5;
  }
}

}  // namespace

// Returns null for designs outside 0..2, and ResetRevMeter then keeps needle 1's previous scale
// and limits.
const RevMeterDesign* FindRevMeterDesign(int design) {
  return design >= 0 && design < 3 ? &kDesigns[design] : nullptr;
}

void ResetRevMeter() {
  RevMeterRecord& m = RevMeter;
  for (RevNeedle& n : m.needles) {
    // Only the target and value are reset; the shown angle eases down from wherever it was.
    n.targetAngle = Radians(-30.0);
    n.value = 0;
  }
  m.needles[0].startAngle = kSoundNeedleStart;
  m.needles[0].range = kSoundNeedleRange;
  if (const RevMeterDesign* d = FindRevMeterDesign(RaceSettings.meterDesign)) {
    m.needles[1].startAngle = d->startAngle;
    m.needles[1].range = d->range;
    m.greenFrom = d->greenFrom;
    m.redFrom = d->redFrom;
    m.overRevFrom = d->overRevFrom;
  }
  for (double& h : m.history) h = 0;
  m.historyIndex = 0;
  m.lightRed = m.lightGreen = m.lightBlue = 0;
  // The rev gauge starts at 70, its floor.
  m.revGauge = 70;
  m.revMeterZone = 0;
}

double MeterNeedleUpdate(int gear, int racing, double shownSpeed, double gearTop, int gearType, int accel) {
  RevMeterRecord& m = RevMeter;
  m.topGearBonus = IsTopGear(gearType, gear) ? 10.0 : 0.0;
  for (RevNeedle& n : m.needles) StepNeedle(n, racing, shownSpeed, gearTop, m.topGearBonus, accel);

  // The rev gauge follows needle 1's position a quarter of the way per frame.
  const RevNeedle& n1 = m.needles[1];
  const double w = n1.value, s = n1.startAngle, q = n1.range;
  double level;
  if (racing >= 1 && gearTop > 0) {
    const double per = m.topGearBonus + gearTop;
    level = w + s > q / per * shownSpeed + s ? w + 15 : (shownSpeed + 2) * q / per;
  } else {
    level = w + 15;
  }
  // The aim grows with the square of the level: level 90 gives (10)²/30 + 70 ≈ 73.3, and level 270
  // gives 900/30 + 70 = 100, the ceiling.
  const double aim = (level / 9) * (level / 9) / 30 + 70;
  m.revGauge += (aim - m.revGauge) / 4;
  if (m.revGauge < 70) m.revGauge = 70;
  if (m.revGauge > 100) m.revGauge = 100;

  m.history[m.historyIndex] = n1.shownAngle;
  // Wraps the ring index to 0 after the last slot.
  m.historyIndex = m.historyIndex >= RevHistoryCount - 1 ? 0 : m.historyIndex + 1;
  return m.needles[0].shownAngle;
}

void StepShiftLights() {
  RevMeterRecord& m = RevMeter;
  const double a = m.needles[1].shownAngle;
  auto down = [](int& light) {
    // Each light moves 15 per frame, so a full fade from 0 to 255 takes 17 frames.
    if (light > 0) light -= 15;
  };
  auto up = [](int& light) {
    if (light < 255) light += 15;
  };
  if (a < Radians(m.greenFrom)) {
    m.revMeterZone = 0;
    down(m.lightRed);
    down(m.lightGreen);
    up(m.lightBlue);
  } else if (a < Radians(m.redFrom)) {
    m.revMeterZone = 1;
    down(m.lightRed);
    down(m.lightBlue);
    up(m.lightGreen);
  } else if (a < Radians(m.overRevFrom)) {
    m.revMeterZone = 2;
    up(m.lightRed);
    down(m.lightGreen);
    down(m.lightBlue);
  } else {
    // Over-rev: the red light blinks (+50 per frame, off once it reaches 255).
    m.revMeterZone = 3;
    // Counts 0, 50, 100, 150, 200, 250, 300 and then back to 0, because only a value already at
    // 255 or above resets.
    m.lightRed = m.lightRed >= 255 ? 0 : m.lightRed + 50;
    down(m.lightGreen);
    down(m.lightBlue);
  }
}

void StepRevMeterZone() {
  const RaceSettingsRecord& s = RaceSettings;
  const PlayerCarRecord& c = PlayerCar;
  // Lights freeze during this story closing state, before the start intro is over, on result
  // pages, after a capture and once the race is decided.
  if (s.storyEpisode == 3 && c.closingState >= 2 && s.extraRace == 1) return;
  if (StartSequence.startState < StartIntroOver || RaceTimers.resultPagesShown != 0) return;
  if (c.capturedByRival >= 1 || RaceResult != RaceUndecided) return;
  StepShiftLights();
}

void StepMeterNeedles() {
  const PlayerCarRecord& c = PlayerCar;
  // A rolling start counts as racing even before the race phase says so.
  const int racing = c.rollingStart ? 1 : RacePhase;
  const int gear = c.gear;
  // Gears outside 1..7 give a top speed of 0, which parks the needles.
  const double top = gear >= 1 && gear <= 7 ? c.gearTop[gear] : 0.0;
  RevMeter.shownAngle =
      MeterNeedleUpdate(gear, racing, c.shownSpeed, top, c.carSpec.gearType, CurrentDriveInputs().accel);
}
