// The rev-meter logic the simulation reads: the eased rev-needle angle (the
// engine rpm that the turbo fire, the line recorder and the race sounds read)
// and the rev zone that the drift step's rev-zone score reads. Stepped in the
// frame order whether or not anything is drawn; the meters only draw it.
#pragma once

struct RevMeterRecord {
  double shownAngle;   // eased needle angle, radians: the engine rpm
  double targetAngle;
  int revMeterZone;    // 0..3 against the design's three limit angles
};

extern RevMeterRecord RevMeter;

// Resets the needle for the round.
void ResetRevMeter();
// Where the meter drawing would: revMeterZone from the needle's angle.
void StepRevMeterZone();
// Where the race sounds would (MeterNeedleUpdate): one needle step.
void StepMeterNeedles();
