// The rev-meter logic the simulation reads: the two needles of the speed and
// rev meter (needle 0, the sound needle, gives the engine rpm that the turbo
// fire, the line recorder and the race sounds read; needle 1 is the shown
// needle), the rev gauge, the needle trail and the shift lights with the rev
// zone that the drift step's rev-zone score reads.
//
// Both steps run in the race frame's order whether or not anything is drawn:
// StepRevMeterZone where the HUD would draw the meter (it steps the lights and
// the zone only while the HUD would show the meter), StepMeterNeedles where
// the race sounds would move the needles. The meter drawing (race_view/
// meters.h) only reads this record.
//
// Angles: targetAngle and shownAngle in radians, value, startAngle, range and
// the zone thresholds in degrees. The accelerator is read from the replay
// frame (CurrentDriveInputs), so a playback moves the needles as the race did.
//
// Lifetime: per round (ResetRevMeter at every round start, from the HUD set-up
// and the round start); both shown angles carry over from round to round and
// ease from where they stood.
#pragma once

#include <type_traits>

constexpr int RevNeedleCount = 2;
constexpr int RevHistoryCount = 10;

struct RevNeedle {
  double targetAngle;  // radians
  double shownAngle;   // radians, eased toward targetAngle
  double value;        // degrees of needle travel
  double startAngle;   // degrees
  double range;        // degrees
};

struct RevMeterRecord {
  double shownAngle;                 // needle 0's shown angle after the last step: the engine rpm
  RevNeedle needles[RevNeedleCount];  // 0 the sound needle, 1 the shown needle
  double topGearBonus;               // 10.0 in the top gear of 5-, 6- and 4-speed boxes, else 0
  double history[RevHistoryCount];   // needle 1's last shown angles (radians)
  int historyIndex;                  // 0..9, where the next entry goes
  double greenFrom, redFrom, overRevFrom;  // degrees, by meter design
  int lightRed, lightGreen, lightBlue;     // L1, L2, L3: 0..255 (one step past either end for a frame)
  int revMeterZone;                  // 0 blue, 1 green, 2 red, 3 over-rev (the alarm and the drift score)
  double revGauge;                   // 70..100
};

static_assert(std::is_trivially_copyable_v<RevMeterRecord>);

extern RevMeterRecord RevMeter;

// The design constants of needle 1 and the zones.
struct RevMeterDesign {
  double startAngle, range, greenFrom, redFrom, overRevFrom;
};
// Design 0..2; null for another design.
const RevMeterDesign* FindRevMeterDesign(int design);

// The round's start: both targets -30 degrees, needle 0 from -30 over 240,
// needle 1 and the zones by RaceSettings.meterDesign (another design keeps
// the previous values), values 0, history cleared, lights 0, rev gauge 70,
// zone 0. The shown angles are kept.
void ResetRevMeter();

// One step of the two needles, the rev gauge and the trail (the race sounds'
// meter update): gear 1..7 (the gear's top shown speed is gearTop[gear]),
// racing 0 before the start, the shown speed in km/h, the gear-count type and
// the accelerator (> 0 held). Returns needle 0's shown angle. A top speed of
// 0 or less holds the target at the start plus 15 degrees (no division by
// it).
double MeterNeedleUpdate(int gear, int racing, double shownSpeed, double gearTop, int gearType, int accel);

// The shift lights and the zone from needle 1's shown angle (what the meter
// drawing computes before it draws).
void StepShiftLights();

// Where the meter drawing would: the lights and the zone, while the HUD would
// show the meter (countdown begun, no result page, not caught, undecided, and
// not the closed extra round); also in a playback, which draws no meter but
// must give the drift score the zones of the race it replays.
void StepRevMeterZone();
// Where the race sounds would: MeterNeedleUpdate with the player car's words
// and the replay frame's accelerator; the result goes to shownAngle.
void StepMeterNeedles();
