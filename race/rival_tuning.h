// Rival tuning: how a computer opponent scales its line's recorded speed, and
// when it may catch up with the player, hold back or burst away, per rival
// character, variant and computer level, in four phases (the four quarters of
// the race), with a gap budget that limits the catching up.
//
// Lifetimes: the record is filled once per race (SetRivalTuning); the budget
// and the burst counters are reset per round (GapInit) and spent per frame
// (OpponentTargetSpeed, the special rival action). A field that a rival's row
// does not write keeps the previous race's value (only fields that the row's
// flags never enable).
#pragma once

#include <cstdint>

constexpr int TuningPhaseCount = 4;
constexpr int ComputerLevelCount = 9;  // levels 0..8

// Flag bits of a TuningPhase.
enum TuningFlag : int {
  TuneCatchUp = 1,           // catch-up allowed
  TuneHoldBack = 2,          // hold-back allowed
  TuneCatchUpOnBudget = 4,   // catch-up while budget is left; a spent budget turns braking into coasting
  TuneBurst = 32,            // burst allowed
  TuneBurstOnBudget = 64,    // burst while budget is left
};

struct TuningPhase {
  float speedFactor;        // cruise factor; exactly 0: the recorded speed unscaled
  int flags;                // TuningFlag bits
  float catchUpLead;        // metres: catch-up while the player leads by more
  double catchUpFactor;
  uint8_t catchUpInstant;   // 1: catch-up adds speed directly
  float holdBackLead;       // metres: hold-back while the lead is below (negative: opponent ahead)
  float holdBackFactor;     // share of the recorded speed while holding back
  float burstLead;          // metres: burst while -10 < lead <= this
  float burstFactor;
  uint8_t burstInstant;     // 1: the burst adds speed directly
  int burstCounter;         // frames of special action left (counted down by the special action)
  int burstCounterStart;    // its value at every round
};

struct RivalTuningRecord {
  float baseFactor;  // 1.0 for the default tuning, else 0
  TuningPhase phases[TuningPhaseCount];
  int gapBudget;     // catch-up budget left
  int gapDistance;   // the rival's budget before the level offset
  int gapMax;        // the largest gapBudget seen (the VS panel)
  int characterId;   // the rival whose tuning this is (rival 1: the drawn rival)
  int variant;       // 0 or 1
  int level;         // computer level 0..8 the record was filled for
};

extern RivalTuningRecord RivalTuning;

extern const double LevelScale[ComputerLevelCount];
extern const double LevelSpeedOffset[ComputerLevelCount];
extern const int LevelGapOffset[ComputerLevelCount];
// Multiplies the level speed offset; 1 for a course outside 0..13.
double CourseFactor(int course, int direction);

// A level held inside 0..8 (a level from outside the race).
int ClampComputerLevel(int level);

// Fills the record for rival `id` (generic 1: the generic rows), `variant`
// and `level` on the course. Draws from the race's random numbers (rival 1
// draws its rival).
void SetRivalTuning(int id, int variant, int level, int generic, int course, int direction);
// The budget from the stored gap distance and level, and the burst counters
// from their starts.
void GapInit(int course, int direction);
// Spends `amount` of budget (a negative budget is set back to 0 instead).
void GapStep(int amount);

// The three target factors of a phase (held inside 0..3) on the
// course: cruise t1, catch-up t2, burst t3, each at least 0.01.
struct TuningTargets {
  double cruise, catchUp, burst;
};
TuningTargets PhaseTargets(int phase, int course, int direction);

// What the target speed reads of the race besides the opponent and its line.
struct TargetSpeedInputs {
  double lead;          // the player's lead in metres (negative: behind)
  double playerSpeed;   // the player's speed, units per frame
  int wallHitNow;       // 1 in a frame in which the player hits a wall
  int actionState;      // the special rival action's state (2 running)
  int course, direction;
};

// Chooses the opponent's driveMode and speedFactor for the next frame (and
// may add speed directly), from its tuning phase, the player's lead and the
// recorded speed of its line point. A phase outside 0..3 counts as the
// nearest of them (phase 4 of a finished lap count as phase 3).
void OpponentTargetSpeed(const TargetSpeedInputs& in);
// The same with the inputs read from the race's records.
void OpponentTargetSpeed();
