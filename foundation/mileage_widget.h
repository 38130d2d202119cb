// The mileage widget of the result pages: this race's length, the car's total
// length, the distance left to its next maintenance (or the "due" label with
// a stamp that shrinks and rings) and its maintenance level; a light sweep
// runs once the record page has added the race's length, and a bonus picture
// can pulse beside it. MaintLevelDraw is also the maintenance shop's.
//
// Lengths are in tenths of the displayed unit (as DrawDistance draws them).
// State lives in the static RunLengthState. The result pages load the
// pictures with their own, reset the state and name the car and the race's
// length (RunLengthSource) when they start, draw every frame and release the
// pictures when they end; the values are taken once per reset, at the first
// draw. The record page moves `nowLength` into `totalLength` while
// `progress` is 1 and ends it with progress 2 and sweep state 1.
#pragma once

#include <type_traits>

constexpr int MileageMax = 999999999;  // the stored total length's cap
constexpr int MaintenanceLevelMax = 999;

struct RunLengthStateRecord {
  // Pictures ("GameData\Graph\Race\RunLength\" unless noted).
  int nowLabel = -1;        // "NowLength.png"
  int totalLabel = -1;      // "TotalLength.png"
  int maintLength1 = -1;    // "MaintLength1.png": distance to maintenance (the maintenance shop draws it too)
  int maintLength2 = -1;    // "MaintLength2.png": maintenance due
  int complete = -1;        // "Complete.png": the stamp
  int sweepLine = -1;       // "GameData\Graph\Race\ResultTA\TimeUpdateLine.png"
  int maintLevelBase = -1;  // "MaintLevelBase.png"
  int maintBonus = -1;      // "MaintBonus.png"
  int maintBonus2 = -1;     // "MaintBonus2.png"
  // Where the first draw takes its values.
  int sourceCar = -1;       // garage car id; -1 or out of range: zeros
  int sourceLength = 0;     // this race's length
  // The values shown.
  int maintenanceLevel = 0;
  int nowLength = 0;
  int totalLength = 0;
  int maintenanceDistance = 0;
  int progress = 0;  // 0 values not taken, 1 taken, 2 the record page has added the whole now length
  int sweepState = 0;  // 0 idle, 1 growing, 2 shrinking, 3 done
  int sweepAlpha = 0;
  int sweepWidth = 0;  // 0..400
  int labelGlow = 0;
  int bonusState = 0;  // 0 fading in, 1 fading out, 2 done
  double bonusOffset = 0;
  int bonusAlpha = 0;
  int stampState = 0;  // 0 none, 1 stamping, 2 ring, 3 pause
  int stampAlpha = 0;
  int ringAlpha = 255;
  float stampScale = 2.0f;
  float ringScale = 0.4f;
  int pauseCounter = 0;  // never reset by the animation: only the first ring pauses
};

static_assert(std::is_trivially_copyable_v<RunLengthStateRecord>);

extern RunLengthStateRecord RunLengthState;

void RunLengthLoad();
void RunLengthRelease();
// Progress 0; sweep, bonus and stamp back to their start; the source kept.
void RunLengthReset();
// The car (its garage entry gives the maintenance level, total length and
// distance to maintenance) and this race's length, for the next first draw.
void RunLengthSource(int carId, int nowLength);
// The first call after a reset takes the values and draws nothing; later
// calls draw at x - slide (the sweep follows x) and end with RunLengthTick.
void RunLengthDraw(int x, int y, int slide);
void RunLengthTick();
// The maintenance level plate at (x, y) with the level (0 or more) in Num2
// digits, units at x + 179.
void MaintLevelDraw(int x, int y, int level);
// The bonus picture at (x, y) with its pulse, then one step of it.
void MaintBonusDraw(int x, int y);
