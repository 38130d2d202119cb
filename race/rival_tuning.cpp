/*
 * Tunes the computer opponent's speed from a per-rival table. SetRivalTuning picks a row by
 * character id, variant and level, copies it into the four per-phase entries of RivalTuning and
 * resets the gap budget. Each frame OpponentTargetSpeed reads the current phase's entry and the
 * player's lead to choose a drive mode (follow the recorded line speed, catch up, hold back, burst
 * or coast) and eases the opponent's speed factor toward that phase's target. The gap budget is
 * shared state: catch-up and burst spend it through GapStep, some rivals refill or drain it, and
 * the phase flags can make catch-up and burst depend on it. SetRivalTuning must run before the
 * per-frame step.
 */
#include "race/rival_tuning.h"

#include <cmath>
#include <initializer_list>
#include <type_traits>

#include "platform/kit.h"
#include "race/driving_line.h"
#include "race/chara_action.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_random.h"
#include "race/race_settings.h"

RivalTuningRecord RivalTuning{};

static_assert(std::is_trivially_copyable_v<RivalTuningRecord>);

// Indexed by the clamped level 0..8; level 4 is neutral, with scale 1.0 and both offsets 0.
const double LevelScale[ComputerLevelCount] = {0.4, 0.6, 0.75, 0.85, 1.0, 1.25, 1.5, 1.75, 2.0};
const double LevelSpeedOffset[ComputerLevelCount] = {-0.4, -0.15, -0.1, -0.05, 0.0,
                                                     0.025, 0.05, 0.07, 0.075};
const int LevelGapOffset[ComputerLevelCount] = {-4000, -1500, -1000, -500, 0, 500, 1000, 1400, 1500};

namespace {

// Four phase values; a single value holds for all four.
struct Four {
  double v[4];
  // This implicit conversion is what lets table rows pass one number for all four phases.
  Four(double a) : v{a, a, a, a} {}  // NOLINT: one value for all four phases
  Four(double a, double b, double c, double d) : v{a, b, c, d} {}
};

// One row of the tuning table. A block that a row does not write keeps the
// record's previous values.
struct Row {
  // Each block has a written flag, so ApplyRow can leave the record's earlier values where a row
  // does not write.
  bool gapWritten = false;
  int gap[2] = {0, 0};  // variant 0, variant 1
  float baseFactor = 0.0f;
  Four speedFactor = 0.0;
  Four flags = 0.0;
  bool catchUpWritten = false;
  Four catchUpLead = 0.0, catchUpFactor = 0.0, catchUpInstant = 0.0;
  bool holdBackWritten = false;
  Four holdBackLead = 0.0, holdBackFactor = 0.0;
  bool burstWritten = false;  // otherwise the cleared burst fields (all 0)
  Four burstLead = 0.0, burstFactor = 0.0, burstInstant = 0.0, burstCounter = 0.0;
};

// Every case starts with r = Gap(...), which resets the whole row to defaults before the case
// fills it in.
Row Gap(int v0, int v1) {
  Row r;
  r.gapWritten = true;
  r.gap[0] = v0;
  r.gap[1] = v1;
  return r;
}

// CatchUp, HoldBack and Burst each mark their block as written, so ApplyRow copies that block.
void CatchUp(Row& r, Four lead, Four factor, Four instant) {
  r.catchUpWritten = true;
  r.catchUpLead = lead;
  r.catchUpFactor = factor;
  r.catchUpInstant = instant;
}

void HoldBack(Row& r, Four lead, Four factor) {
  r.holdBackWritten = true;
  r.holdBackLead = lead;
  r.holdBackFactor = factor;
}

void Burst(Row& r, Four lead, Four factor, Four instant, Four counter) {
  r.burstWritten = true;
  r.burstLead = lead;
  r.burstFactor = factor;
  r.burstInstant = instant;
  r.burstCounter = counter;
}

// The row of rival `id` (0 and 2..25; -1 the generic row) for the level
// scale s and level.
Row RowFor(int id, int variant, double s, int level) {
  // s is LevelScale[level]; leads divided by s shrink as the level rises, e.g. 25/s is 62.5 at
  // level 0 (s 0.4) and 12.5 at level 8 (s 2.0), so stronger rivals start catching up at a smaller
  // lead.
  Row r;
  switch (id) {
    case -1:  // the generic rows: street rivals and network peers
      if (variant == 1) {
        r = Gap(6000, 6000);
        r.speedFactor = 1.05;
        r.flags = Four(3, 3, 3, 6);
        CatchUp(r, Four(20 / s, 20 / s, 20 / s, 18 / s), Four(1, 1, 1, 1.15), Four(1, 1, 1, 0));
        HoldBack(r, -150, 0.7);
      } else {
        r = Gap(3000, 3000);
        r.speedFactor = Four(1, 1, 0.97, 0.95);
        r.flags = Four(3, 3, 3, 6);
        CatchUp(r, Four(25 / s, 25 / s, 25 / s, 20 / s), Four(1, 1, 1, 1.1), Four(1, 1, 1, 0));
        HoldBack(r, -100, 0.7);
      }
      break;
    case 0:
      if (variant == 1) {
        r = Gap(6000, 6000);
        r.speedFactor = Four(1, 1, 1.02, 1.045);
        r.flags = Four(3, 3, 3, 4);
        CatchUp(r, -10 * s, 1, 1);
        HoldBack(r, -120, 0.8);
      } else {
        r = Gap(2500, 2500);
        r.speedFactor = Four(1, 1, 1, 1.04);
        r.flags = Four(3, 3, 3, 6);
        CatchUp(r, Four(40 / s, 40 / s, 40 / s, -10), Four(1, 1, 1, 1.13), Four(1, 1, 1, 0));
        HoldBack(r, -80, 0.8);
      }
      break;
    case 2:
      r = Gap(4000, 4000);
      r.speedFactor = Four(0.9, 0.9, 0.7, 0.7);
      r.flags = Four(3, 3, 6, 6);
      CatchUp(r, Four(100, 150, 150, 150), Four(1, 1, 0.9, 0.9), 0);
      HoldBack(r, -50, 0.5);
      break;
    case 3:
      r = Gap(5000, 7000);
      // At level 4 this is 0.7 + 1/6.5 ≈ 0.854 for all four phases.
      r.speedFactor = 0.7 + s / 6.5;
      r.flags = 6;
      CatchUp(r, Four(-15 * s, -15 * s, -11 * s, 0), Four(1.17, 1.17, 1.15, 1.13), 0);
      HoldBack(r, -150, 0.5);
      break;
    case 4:
      r = Gap(4500, 8000);
      r.speedFactor = variant == 1 ? Four(1) : Four(0.6, 0.6, 0.6, 0.9);
      r.flags = Four(3, 3, 3, 6);
      CatchUp(r, Four(20 / s, 20 / s, 20 / s, -10 * s), Four(0, 0, 0, 1.17), Four(1, 1, 1, 0));
      HoldBack(r, Four(-50, -50, -50, -100), Four(0.4, 0.4, 0.4, 0.7));
      break;
    case 5:
      r = Gap(3900, 4200);
      r.speedFactor = Four(0.95, 1, 1.035, 1.04);
      r.flags = 6;
      CatchUp(r, Four(10 - s, 10 - s, 10 - s, -5 * s), Four(0, 0, 0, 1.15), Four(1, 1, 1, 0));
      HoldBack(r, -150, 0.8);
      break;
    case 6:
      r = Gap(7400, 7800);
      r.speedFactor = Four(0.8, 0.8, 0.95, 0.95);
      r.flags = Four(1, 1, 4, 4);
      CatchUp(r, Four(25 / s, 25 / s, -25 * s, -25 * s), Four(0, 0, 1.12, 1.15), Four(1, 1, 0, 0));
      break;  // hold-back not written
    case 7:
    case 25:
      r = Gap(6800, 8000);
      r.speedFactor = Four(0.9, 1, 1.02, 1.02);
      r.flags = Four(1, 1, 4, 4);
      CatchUp(r, Four(25 / s, 25 / s, -25 * s, -25 * s), Four(0, 0, 1.11, 1.12), Four(1, 1, 0, 0));
      HoldBack(r, -100, 0.8);
      break;
    case 8:
      r = Gap(4000, 4800);
      r.speedFactor = Four(1.02, 0.75, 1.02, 0.75);
      r.flags = Four(3, 3, 3, 6);
      CatchUp(r, Four(-10 * s, 20 / s, -10 * s, 15 / s), Four(1.14, 1.1, 1.14, 1.13), 0);
      HoldBack(r, -75, 0.6);
      break;
    case 9:
    case 24:
      r = Gap(0, 0);
      r.speedFactor = 0.8;
      r.flags = Four(3, 3, 6, 6);
      CatchUp(r, Four(35 / s, 35 / s, 35 / s, -10 * s), Four(0, 0, 0, 1.16), Four(1, 1, 1, 0));
      HoldBack(r, Four(-50, -50, -50, -80), 0.6);
      break;
    case 10:
      r = Gap(4500, 7200);
      r.speedFactor = Four(0.75, 0.95, 1.01, 1.03);
      r.flags = Four(3, 3, 3, 6);
      CatchUp(r, Four(20 / s, 20 / s, 20 / s, -10 * s), Four(0, 0, 0, 1.14), Four(1, 1, 1, 0));
      HoldBack(r, Four(-50, -50, -50, -100), Four(0.4, 0.4, 0.4, 0.7));
      break;
    case 11:
      r = Gap(6800, 8200);
      r.speedFactor = Four(0.93, 0.96, 1.05, 1.05);
      r.flags = Four(3, 3, 3, 6);
      CatchUp(r, Four(45 / s, 40 / s, -10 * s, -10 * s), Four(1.09, 1.12, 1.15, 1.17), 0);
      HoldBack(r, -100, 0.7);
      break;
    case 12:
      r = Gap(3500, 5000);
      r.speedFactor = 0.95;
      r.flags = Four(3, 3, 6, 6);
      CatchUp(r, 35 / s, Four(1.22, 1.22, 1.22, 1.19), 0);
      HoldBack(r, -40 / (s * s), 1.18);  // -40 / s squared
      break;
    case 13: {
      r = Gap(4800, 6000);
      r.speedFactor = Four(1.1, 1.05, 0.95, 0.9);
      r.flags = Four(3, 3, 3, 6);
      // Indexed by level; the catch-up factor of phase 1 rises from 1.17 at levels 0..4 to 1.25 at
      // level 8.
      static const double kK[ComputerLevelCount] = {1.17, 1.17, 1.17, 1.17, 1.17, 1.22, 1.23, 1.24, 1.25};
      CatchUp(r, Four(-150 * s, -110 * s, -90 * s, 20 / s), Four(1.22, kK[level], 1.11, 1.16), 0);
      HoldBack(r, -550, 0.7);
      break;
    }
    case 14:
      if (variant == 1) {
        r = Gap(5000, 5000);
        r.speedFactor = 1;
        r.flags = Four(67, 67, 70, 70);
        CatchUp(r, Four(10, 10, -20 * s, -20 * s), Four(1, 1, 1.095, 1.095), Four(1, 1, 0, 0));
        HoldBack(r, -300, 0.8);
        Burst(r, Four(15, 15, 50, 100), 0, 1, 300);
      } else {
        r = Gap(6000, 6000);
        r.speedFactor = Four(1, 1, 1, 0.85);
        r.flags = Four(67, 67, 67, 70);
        CatchUp(r, Four(10, 10, 10, -20 * s), Four(1, 1, 1, 1.1), Four(1, 1, 1, 0));
        HoldBack(r, -250, 0.8);
        Burst(r, 15, 0, 1, 300);
      }
      break;
    case 15:
      r = Gap(6000, 8000);
      r.speedFactor = 0.7;
      r.flags = Four(3, 3, 3, 6);
      CatchUp(r, Four(25 / s, 25 / s, 37.5 / (s * s), 37.5 / (s * s)), 0, 1);  // 37.5 / s squared
      HoldBack(r, -60, 0.5);
      break;
    case 16:
      r = Gap(0, 0);
      r.speedFactor = 0.8;
      r.flags = Four(3, 3, 6, 6);
      CatchUp(r, Four(-20, -20, -15 * s, -15 * s), Four(0, 0, 1.15, 1.14), Four(1, 1, 0, 0));
      HoldBack(r, -75, 0.6);
      break;
    case 17:
      r = Gap(3000, 6700);
      r.speedFactor = Four(0.95, 0.98, 0.98, 0.98);
      r.flags = Four(67, 67, 67, 70);
      CatchUp(r, Four(15, 15, -3 * s, -3 * s), Four(0, 0, 1.13, 1.13), Four(1, 1, 0, 0));
      HoldBack(r, -150, 0.7);
      if (variant == 1) Burst(r, 15, Four(1.4, 1.32, 1.5, 1.35), 0, 420);
      break;
    case 18:
      r = Gap(5000, 5800);
      r.speedFactor = Four(1, 1, 1.025, 1.025);
      r.flags = Four(3, 3, 3, 4);
      CatchUp(r, Four(-12 * s, -11 * s, -10 * s, -15 * s), Four(1, 1, 1, 1.14), Four(1, 1, 1, 0));
      HoldBack(r, -100, 0.8);
      break;
    case 19:
      r = Gap(4200, 5500);
      r.speedFactor = 1;
      r.flags = Four(3, 6, 6, 6);
      CatchUp(r, Four(-12 * s, -10 * s, -10 * s, -10 * s), Four(1, 1.16, 1.16, 1.16), Four(1, 0, 0, 0));
      HoldBack(r, -100, 0.8);
      break;
    case 20:
      r = Gap(5900, 6200);
      r.speedFactor = Four(1, 1, 1.03, 1.035);
      r.flags = Four(67, 67, 67, 70);
      CatchUp(r, Four(15 / s, 15 / s, -10 * s, -10 * s), Four(1, 1, 1.15, 1.15), Four(1, 1, 0, 0));
      HoldBack(r, -150, 0.8);
      Burst(r, Four(25, 25, 100, 25), Four(1.4, 1.4, 1.5, 1.15), Four(0, 0, 1, 0), Four(660, 660, 460, 440));
      break;
    case 21:
      r = Gap(4500, 5200);
      r.speedFactor = Four(1, 1, 1.03, 1.035);
      r.flags = 67;
      CatchUp(r, 11, 1, 1);
      HoldBack(r, -150, 0.8);
      Burst(r, 25, 1.5, 0, 700);
      break;
    case 22:
      r = Gap(6000, 6000);
      r.speedFactor = Four(0.75, 1, 1.1, 1.1);
      r.flags = Four(1, 1, 1, 4);
      CatchUp(r, Four(3500 / s, 1500 / s, 990 / s, -150), Four(1.1, 1.22, 1.46, 1.48), 0);
      break;  // hold-back not written
    case 23:
      r = Gap(1800, 1800);
      r.speedFactor = Four(0.92, 0.94, 0.97, 0.99);
      r.flags = Four(3, 3, 3, 6);
      CatchUp(r, Four(40 / s, 40 / s, 40 / s, -10), Four(1, 1, 1, 1.13), Four(1, 1, 1, 0));
      HoldBack(r, -80, 0.8);
      break;
    default:
      // The default tuning: the recorded speed unscaled in phases 0 and 1.
      // Its gap distance is 0 (the budget never counts: no flag enables it).
      r = Gap(0, 0);
      r.baseFactor = 1.0f;
      r.speedFactor = Four(0, 0, 1.1, 0.5);
      r.flags = 0;
      break;
  }
  return r;
}

// baseFactor, speedFactor and flags are always written. The gap and the catch-up and hold-back
// blocks keep their previous values when the row does not write them. Burst fields stay at the
// zeros SetRivalTuning set.
void ApplyRow(const Row& r, int variant) {
  RivalTuningRecord& t = RivalTuning;
  t.baseFactor = r.baseFactor;
  // Variant 1 takes the row's second gap value, every other variant the first.
  if (r.gapWritten) t.gapDistance = r.gap[variant == 1 ? 1 : 0];
  for (int p = 0; p < TuningPhaseCount; ++p) {
    TuningPhase& ph = t.phases[p];
    ph.speedFactor = static_cast<float>(r.speedFactor.v[p]);
    // Flags are stored as whole numbers, e.g. 67 or 70, and tested bit by bit in
    // OpponentTargetSpeed.
    ph.flags = static_cast<int>(r.flags.v[p]);
    if (r.catchUpWritten) {
      ph.catchUpLead = static_cast<float>(r.catchUpLead.v[p]);
      ph.catchUpFactor = r.catchUpFactor.v[p];
      ph.catchUpInstant = static_cast<uint8_t>(r.catchUpInstant.v[p]);
    }
    if (r.holdBackWritten) {
      ph.holdBackLead = static_cast<float>(r.holdBackLead.v[p]);
      ph.holdBackFactor = static_cast<float>(r.holdBackFactor.v[p]);
    }
    if (r.burstWritten) {
      ph.burstLead = static_cast<float>(r.burstLead.v[p]);
      ph.burstFactor = static_cast<float>(r.burstFactor.v[p]);
      ph.burstInstant = static_cast<uint8_t>(r.burstInstant.v[p]);
      ph.burstCounterStart = static_cast<int>(r.burstCounter.v[p]);
    }
  }
}

bool OneOf(int v, std::initializer_list<int> set) {
  for (int x : set)
    if (x == v) return true;
  return false;
}

// Rival 1 draws the rival whose tuning it takes, after the first draw `r`.
void DrawRivalForRivalOne(int r, int level, int* drawn, int* variant) {
  // Redraws are capped at 10000; an id still excluded after that falls back to 0. At levels 0..4
  // more ids are excluded and the variant is forced to 0; above that the variant is drawn.
  int redraws = 0;
  if (level <= 4) {
    while (OneOf(r, {1, 5, 6, 9, 11, 13, 14, 16, 17, 18, 19, 20, 21, 22}) && redraws < 10000) {
      r = RaceRandomUpTo(20);
      ++redraws;
    }
    if (OneOf(r, {1, 5, 6, 9, 11, 13, 14, 16, 17, 18, 19, 20, 21, 22})) r = 0;
    *variant = 0;
  } else {
    while (OneOf(r, {1, 14, 17, 20, 21, 22}) && redraws < 10000) {
      r = RaceRandomUpTo(25);
      ++redraws;
    }
    if (OneOf(r, {1, 14, 17, 20, 21, 22})) r = 0;
    *variant = RaceRandomUpTo(1);
  }
  *drawn = r;
}

// Step 4 of the set-up, and GapInit.
void ResetBudget(int course, int direction) {
  RivalTuningRecord& t = RivalTuning;
  // Example: generic row variant 0 (gap 3000) at level 2 (offset -1000) gives 2000; on course 11
  // in direction 1 that becomes 1800. At level 0 (offset -4000) the sum is negative and clamps to
  // 0.
  const int level = ClampComputerLevel(t.level);
  int budget = t.gapDistance + LevelGapOffset[level];
  if (course == 11) budget = static_cast<int>(budget * (direction == 0 ? 0.99 : 0.9));
  if (budget < 0) budget = 0;
  t.gapBudget = budget;
  t.gapMax = budget;
  // Restores each phase's burst counter to its start value together with the budget.
  for (TuningPhase& p : t.phases) p.burstCounter = p.burstCounterStart;
}

}  // namespace

// Multiplies the level speed offset in PhaseTargets; unlisted courses use 1.0.
double CourseFactor(int course, int direction) {
  switch (course) {
    case 0:
    case 1:
    case 2:
      return 1.1;
    case 6:
    case 7:
      return 0.75;
    case 9:
    case 10:
      return 0.9;
    case 11:
      return direction == 0 ? 0.32 : 0.3;
    case 12:
      return 0.54;
    default:
      return 1.0;
  }
}

int ClampComputerLevel(int level) {
  if (level < 0) return 0;
  if (level > ComputerLevelCount - 1) return ComputerLevelCount - 1;
  return level;
}

void SetRivalTuning(int id, int variant, int level, int generic, int course, int direction) {
  // Drawn before any branch, so every call advances the race random sequence by one, and a rival 1
  // call advances it by two through the recursive call.
  const int first = RaceRandomUpTo(25);  // drawn at every call, whatever the id
  level = ClampComputerLevel(level);
  variant = variant == 1 ? 1 : 0;
  RivalTuningRecord& t = RivalTuning;
  t.characterId = id;
  t.variant = variant;
  t.level = level;
  // Rows without a burst block never write these, so they are zeroed first.
  for (TuningPhase& p : t.phases) {
    p.burstLead = 0.0f;
    p.burstFactor = 0.0f;
    p.burstInstant = 0;
    p.burstCounter = 0;
    p.burstCounterStart = 0;
  }
  // The drawn id is never 1, because both exclusion lists contain 1 and the fallback is 0, so the
  // recursion stops after one level.
  if (generic == 0 && id == 1) {
    int drawn = 0;
    int drawnVariant = 0;
    DrawRivalForRivalOne(first, level, &drawn, &drawnVariant);
    SetRivalTuning(drawn, drawnVariant, level, 0, course, direction);
    return;
  }
  const double s = LevelScale[level];
  // Row -2 matches no case and takes the default row; generic drivers always use row -1 whatever
  // their id.
  int row = -2;  // the default row
  if (generic != 0)
    row = -1;
  else if (id == 0 || (id >= 2 && id <= 25))
    row = id;
  ApplyRow(RowFor(row, variant, s, level), variant);
  ResetBudget(course, direction);
}

void GapInit(int course, int direction) { ResetBudget(course, direction); }

// A non-negative budget is reduced even below zero; a budget already negative is reset to 0. With
// budget 0, GapStep(2) leaves -2 and the next call leaves 0.
void GapStep(int amount) {
  RivalTuningRecord& t = RivalTuning;
  if (t.gapBudget >= 0)
    t.gapBudget -= amount;
  else
    t.gapBudget = 0;
  // gapMax records the highest budget seen.
  if (t.gapBudget > t.gapMax) t.gapMax = t.gapBudget;
}

namespace {

// Adds `amount` to the budget; a budget that would end negative becomes 0.
void AddBudget(int amount) {
  // Called with negative amounts too, to drain the budget.
  RivalTuningRecord& t = RivalTuning;
  t.gapBudget += amount;
  if (t.gapBudget < 0) t.gapBudget = 0;
  if (t.gapBudget > t.gapMax) t.gapMax = t.gapBudget;
}

}  // namespace

// The phase is clamped to 0..3. Example: level 6 (offset 0.05) on course 11 in direction 0 (factor
// 0.32) gives b = 0.016, so speedFactor 1.0 with baseFactor 0 gives a cruise target of 1.016. Each
// target has a floor of 0.01.
TuningTargets PhaseTargets(int phase, int course, int direction) {
  const RivalTuningRecord& t = RivalTuning;
  if (phase < 0) phase = 0;
  if (phase > TuningPhaseCount - 1) phase = TuningPhaseCount - 1;
  const TuningPhase& r = t.phases[phase];
  const double b = LevelSpeedOffset[ClampComputerLevel(t.level)] * CourseFactor(course, direction);
  TuningTargets out;
  out.cruise = r.speedFactor + t.baseFactor + b;
  out.catchUp = t.baseFactor + r.catchUpFactor + b;
  out.burst = r.burstFactor + t.baseFactor + b;
  if (out.cruise < 0.01) out.cruise = 0.01;
  if (out.catchUp < 0.01) out.catchUp = 0.01;
  if (out.burst < 0.01) out.burst = 0.01;
  return out;
}

void OpponentTargetSpeed(const TargetSpeedInputs& in) {
  OpponentDriverRecord& o = OpponentDriver;
  RivalTuningRecord& t = RivalTuning;
  // Clamped the same way PhaseTargets clamps, so both read the same phase entry.
  const int phase = o.phase < 0 ? 0 : (o.phase > TuningPhaseCount - 1 ? TuningPhaseCount - 1 : o.phase);
  TuningPhase& r = t.phases[phase];
  const int level = ClampComputerLevel(t.level);
  const int id = t.characterId;
  const bool generic = o.genericDriver != 0;
  const double lead = in.lead;
  int point = o.lineIndex;
  if (point < 0) point = 0;
  // The line index is clamped so the lookup stays inside the recorded line.
  if (point > DrivingLinePointCount - 1) point = DrivingLinePointCount - 1;
  // u is the recorded line's speed at the opponent's point and serves as the reference for every
  // mode.
  const double u = OpponentLine.pointSpeed[point];
  const double v = o.shownSpeed;
  double f = o.speedFactor;

  // 1, 2. Target factors.
  const TuningTargets targets = PhaseTargets(phase, in.course, in.direction);
  const double t1 = targets.cruise;
  const double t2 = targets.catchUp;
  const double t3 = targets.burst;

  // 3. Follow the recorded speed.
  const double w = r.speedFactor == 0.0f ? u : u * f;
  // Drive mode 1 when the shown speed is above the target, 0 otherwise; step 7 turns mode 1 into
  // 2.
  o.driveMode = v > w ? 1 : 0;

  // 4. Catch-up.
  bool factorCatchUp = false;
  // Catch-up needs the lead above the phase threshold, plus either the unconditional flag or the
  // budget flag with budget left.
  const bool catchUp = lead > r.catchUpLead &&
                       ((r.flags & TuneCatchUp) != 0 || ((r.flags & TuneCatchUpOnBudget) != 0 && t.gapBudget > 0));
  if (catchUp) {
    // Instant catch-up adds accelStep to the speed only while the player is faster and forces mode
    // 0, instead of moving the speed factor.
    if (r.catchUpInstant != 0) {
      if (in.playerSpeed > o.speed) o.speed += o.accelStep;
      o.driveMode = 0;
    } else {
      o.driveMode = v > u * f ? 1 : 0;
      factorCatchUp = true;
    }
    // Which rivals pay for catching up: most pay 1 per frame, rivals 4 and 10 pay only in phase 3
    // or as variant 1, and rivals 6, 7 and 25 pay 2 per frame in phases 0 and 1.
    if (generic || (id == 0 && t.variant == 0) || id == 23) {
      GapStep(1);
    } else if (OneOf(id, {2, 3, 5, 8, 9, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 24})) {
      GapStep(1);
    } else if (id == 4 || id == 10) {
      if (phase == 3 || t.variant == 1) GapStep(1);
    } else if (id == 6 || id == 7 || id == 25) {
      GapStep(phase >= 2 ? 1 : 2);
    }
  } else if (!generic && (id == 4 || id == 10) && phase <= 2) {
    // Rivals 4 and 10 spend budget in phases 0..2 even while not catching up.
    GapStep(t.variant == 1 ? 1 : 2);
  }

  // 5. Hold-back.
  if (lead < r.holdBackLead && (r.flags & TuneHoldBack) != 0)
    o.driveMode = v > (r.holdBackFactor + t.baseFactor) * u ? 1 : 0;

  // 6. Burst.
  bool factorBurst = false;
  const bool burstAllowed = (r.flags & TuneBurst) != 0 || ((r.flags & TuneBurstOnBudget) != 0 && t.gapBudget > 0);
  // Generic drivers ignore the burst counter; rival 14 bursts only once its counter is 180 or
  // below.
  const bool counterLeft = generic || (r.burstCounter > 0 && (id != 14 || r.burstCounter <= 180));
  // The burst window is a lead above -10 and at most the phase's burst lead, and it needs an
  // action state of 2 or more.
  if (lead > -10.0 && lead <= r.burstLead && burstAllowed && in.actionState >= 2 && counterLeft) {
    if (r.burstInstant != 0) {
      if (in.playerSpeed > o.speed) o.speed += o.accelStep;
      o.driveMode = 0;
    } else {
      o.driveMode = v > u * f ? 1 : 0;
      factorBurst = true;
    }
    // Bursts cost these rivals 6 to 9 budget per frame.
    if (!generic) {
      if (id == 14)
        GapStep(9);
      else if (id == 20)
        GapStep(6);
      else if (id == 17)
        GapStep(7);
      else if (id == 21)
        GapStep(8);
    }
  }

  // 7. A spent budget turns braking into coasting.
  if ((r.flags & TuneCatchUpOnBudget) != 0 && t.gapBudget == 0 && o.driveMode == 1 && o.braking != 1)
    o.driveMode = 2;

  // 8. The speed factor moves towards its target.
  if (factorBurst) {
    // A burst raises f by 0.02 a frame until it reaches t3 and then snaps to it; catch-up does the
    // same at 0.01 toward t2.
    if (f < t3)
      f += 0.02;
    else
      f = t3;
  } else if (factorCatchUp) {
    if (f < t2)
      f += 0.01;
    else
      f = t2;
  } else {
    // Both checks run in the same frame, so with t1 1.003 and f 1.005 f drops to 1.000 and rises
    // back to 1.005, staying within 0.005 of t1.
    if (f > t1) f -= 0.005;
    if (f < t1) f += 0.005;
  }
  o.speedFactor = f;

  // 9. Per-rival budget rules.
  if (generic) return;
  // k is level - 1 up to level 5 and level - 2 above. At level 4, k = 3, so a wall hit gives rival
  // 9 500 + 1500 = 2000; at level 0, k = -1, giving rival 9 0 and rival 16 -250, which AddBudget
  // clamps to 0.
  const int k = level <= 5 ? level - 1 : level - 2;
  if ((id == 9 || id == 24) && in.wallHitNow != 0) {
    AddBudget(500 + 500 * k);
  } else if (id == 16 && in.wallHitNow != 0) {
    AddBudget(250 + 500 * k);
  } else if (id == 19) {
    // Rival 19 drains 2 per frame while the lead is positive.
    if (lead > 0.0) AddBudget(-2);
  } else if ((id == 0 && t.variant == 1) || id == 18) {
    // Rival 0 variant 1 and rival 18 drain 1 per frame once the lead is within 2 below the
    // catch-up threshold.
    if (lead > r.catchUpLead - 2.0f) AddBudget(-1);
  }
}

// Gathers the per-frame inputs from the player car, the character action state and the race
// settings.
void OpponentTargetSpeed() {
  TargetSpeedInputs in;
  in.lead = PlayerCar.lead;
  in.playerSpeed = PlayerCar.speed;
  in.wallHitNow = PlayerCar.wallHitNow;
  in.actionState = CharaActionState.state;
  in.course = RaceSettings.course;
  in.direction = RaceSettings.direction;
  OpponentTargetSpeed(in);
}
