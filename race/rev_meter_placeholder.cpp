// PLACEHOLDER for the rev-meter logic: goes when the real code lands. The
// zone is always 1 and the needle eases towards a speed-based angle.
#include "race/player_car.h"
#include "race/rev_meter.h"

RevMeterRecord RevMeter;

void ResetRevMeter() { RevMeter = {}; }

void StepRevMeterZone() { RevMeter.revMeterZone = 1; }

void StepMeterNeedles() {
  RevMeter.targetAngle = PlayerCar.shownSpeed / 100.0;
  RevMeter.shownAngle += (RevMeter.targetAngle - RevMeter.shownAngle) / 3.5;
}
