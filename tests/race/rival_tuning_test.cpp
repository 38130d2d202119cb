// Rival tuning: the table of every rival, variant and level, the gap budget
// and the per-frame target speed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/kit.h"
#include "race/driving_line.h"
#include "race/opponent.h"
#include "race/race_random.h"
#include "race/rival_tuning.h"

namespace {

// The tuning table as the design writes it: a cell with four values
// separated by " / " gives phases 0..3, a single value holds for all four.
// Terms: a number, "N/s", "N x s", "N - s", "N/s squared" (N / s²),
// "0.7 + s / 6.5" and "k" (rival 13's level-dependent factor). "=" means "as
// variant 0" (or the row named in `same`), "-" a block the row leaves as it
// was, "none" the cleared burst fields.
struct TableRow {
  // FindRow matches this against the id handed to SetRivalTuning; ids 24 and 25 have no row of
  // their own and ExpectRow reads them through rows 9 and 7.
  int id;       // -1 generic
  // FindRow takes the first row whose variant equals the asked one or is -1, so a shared row
  // answers both variants and then usually carries two gap values.
  int variant;  // -1: both variants share the row
  // Either one number for the variant or two joined by " / ", of which ExpectRow takes index
  // `variant`: the first for variant 0, the second for variant 1.
  const char* gap;
  const char* speedFactor;
  const char* flags;
  const char* catchUpLead;
  const char* catchUpFactor;
  const char* catchUpInstant;
  // The part before ';' is read as holdBackLead and the part after as holdBackFactor, each as a
  // cell of its own; "-" makes ExpectRow expect the kStale values that FillStale wrote.
  const char* holdBack;  // "lead; factor" or "-"
  // Unlike the other blocks, "=" is never followed here: ExpectRow reads the burst cell of the row
  // itself, so a variant-1 row that copies the rest still states its own burst.
  const char* burst;     // "lead; factor; instant; counter" or "none"
};

// Order matters because FindRow stops at the first match, and each id whose variant-1 row uses "="
// needs a variant-0 row for Field to fall back on.
const TableRow kTable[] = {
    {-1, 0, "3000", "1 / 1 / 0.97 / 0.95", "3 / 3 / 3 / 6", "25/s / 25/s / 25/s / 20/s", "1 / 1 / 1 / 1.1", "1 / 1 / 1 / 0", "-100; 0.7", "none"},
    {-1, 1, "6000", "1.05", "3 / 3 / 3 / 6", "20/s / 20/s / 20/s / 18/s", "1 / 1 / 1 / 1.15", "1 / 1 / 1 / 0", "-150; 0.7", "none"},
    {0, 0, "2500", "1 / 1 / 1 / 1.04", "3 / 3 / 3 / 6", "40/s / 40/s / 40/s / -10", "1 / 1 / 1 / 1.13", "1 / 1 / 1 / 0", "-80; 0.8", "none"},
    {0, 1, "6000", "1 / 1 / 1.02 / 1.045", "3 / 3 / 3 / 4", "-10 x s", "1", "1", "-120; 0.8", "none"},
    {2, -1, "4000 / 4000", "0.9 / 0.9 / 0.7 / 0.7", "3 / 3 / 6 / 6", "100 / 150 / 150 / 150", "1 / 1 / 0.9 / 0.9", "0", "-50; 0.5", "none"},
    {3, -1, "5000 / 7000", "0.7 + s / 6.5", "6", "-15 x s / -15 x s / -11 x s / 0", "1.17 / 1.17 / 1.15 / 1.13", "0", "-150; 0.5", "none"},
    {4, 0, "4500", "0.6 / 0.6 / 0.6 / 0.9", "3 / 3 / 3 / 6", "20/s / 20/s / 20/s / -10 x s", "0 / 0 / 0 / 1.17", "1 / 1 / 1 / 0", "-50 / -50 / -50 / -100; 0.4 / 0.4 / 0.4 / 0.7", "none"},
    {4, 1, "8000", "1", "=", "=", "=", "=", "=", "none"},
    {5, -1, "3900 / 4200", "0.95 / 1 / 1.035 / 1.04", "6", "10 - s / 10 - s / 10 - s / -5 x s", "0 / 0 / 0 / 1.15", "1 / 1 / 1 / 0", "-150; 0.8", "none"},
    {6, -1, "7400 / 7800", "0.8 / 0.8 / 0.95 / 0.95", "1 / 1 / 4 / 4", "25/s / 25/s / -25 x s / -25 x s", "0 / 0 / 1.12 / 1.15", "1 / 1 / 0 / 0", "-", "none"},
    {7, -1, "6800 / 8000", "0.9 / 1 / 1.02 / 1.02", "1 / 1 / 4 / 4", "25/s / 25/s / -25 x s / -25 x s", "0 / 0 / 1.11 / 1.12", "1 / 1 / 0 / 0", "-100; 0.8", "none"},
    {8, -1, "4000 / 4800", "1.02 / 0.75 / 1.02 / 0.75", "3 / 3 / 3 / 6", "-10 x s / 20/s / -10 x s / 15/s", "1.14 / 1.1 / 1.14 / 1.13", "0", "-75; 0.6", "none"},
    {9, -1, "0 / 0", "0.8", "3 / 3 / 6 / 6", "35/s / 35/s / 35/s / -10 x s", "0 / 0 / 0 / 1.16", "1 / 1 / 1 / 0", "-50 / -50 / -50 / -80; 0.6", "none"},
    {10, -1, "4500 / 7200", "0.75 / 0.95 / 1.01 / 1.03", "3 / 3 / 3 / 6", "20/s / 20/s / 20/s / -10 x s", "0 / 0 / 0 / 1.14", "1 / 1 / 1 / 0", "-50 / -50 / -50 / -100; 0.4 / 0.4 / 0.4 / 0.7", "none"},
    {11, -1, "6800 / 8200", "0.93 / 0.96 / 1.05 / 1.05", "3 / 3 / 3 / 6", "45/s / 40/s / -10 x s / -10 x s", "1.09 / 1.12 / 1.15 / 1.17", "0", "-100; 0.7", "none"},
    {12, -1, "3500 / 5000", "0.95", "3 / 3 / 6 / 6", "35/s", "1.22 / 1.22 / 1.22 / 1.19", "0", "-40/s squared; 1.18", "none"},
    {13, -1, "4800 / 6000", "1.1 / 1.05 / 0.95 / 0.9", "3 / 3 / 3 / 6", "-150 x s / -110 x s / -90 x s / 20/s", "1.22 / k / 1.11 / 1.16", "0", "-550; 0.7", "none"},
    {14, 0, "6000", "1 / 1 / 1 / 0.85", "67 / 67 / 67 / 70", "10 / 10 / 10 / -20 x s", "1 / 1 / 1 / 1.1", "1 / 1 / 1 / 0", "-250; 0.8", "15; 0; 1; 300"},
    {14, 1, "5000", "1", "67 / 67 / 70 / 70", "10 / 10 / -20 x s / -20 x s", "1 / 1 / 1.095 / 1.095", "1 / 1 / 0 / 0", "-300; 0.8", "15 / 15 / 50 / 100; 0; 1; 300"},
    {15, -1, "6000 / 8000", "0.7", "3 / 3 / 3 / 6", "25/s / 25/s / 37.5/s squared / 37.5/s squared", "0", "1", "-60; 0.5", "none"},
    {16, -1, "0 / 0", "0.8", "3 / 3 / 6 / 6", "-20 / -20 / -15 x s / -15 x s", "0 / 0 / 1.15 / 1.14", "1 / 1 / 0 / 0", "-75; 0.6", "none"},
    {17, 0, "3000", "0.95 / 0.98 / 0.98 / 0.98", "67 / 67 / 67 / 70", "15 / 15 / -3 x s / -3 x s", "0 / 0 / 1.13 / 1.13", "1 / 1 / 0 / 0", "-150; 0.7", "none"},
    {17, 1, "6700", "=", "=", "=", "=", "=", "=", "15; 1.4 / 1.32 / 1.5 / 1.35; 0; 420"},
    {18, -1, "5000 / 5800", "1 / 1 / 1.025 / 1.025", "3 / 3 / 3 / 4", "-12 x s / -11 x s / -10 x s / -15 x s", "1 / 1 / 1 / 1.14", "1 / 1 / 1 / 0", "-100; 0.8", "none"},
    {19, -1, "4200 / 5500", "1", "3 / 6 / 6 / 6", "-12 x s / -10 x s / -10 x s / -10 x s", "1 / 1.16 / 1.16 / 1.16", "1 / 0 / 0 / 0", "-100; 0.8", "none"},
    {20, -1, "5900 / 6200", "1 / 1 / 1.03 / 1.035", "67 / 67 / 67 / 70", "15/s / 15/s / -10 x s / -10 x s", "1 / 1 / 1.15 / 1.15", "1 / 1 / 0 / 0", "-150; 0.8", "25 / 25 / 100 / 25; 1.4 / 1.4 / 1.5 / 1.15; 0 / 0 / 1 / 0; 660 / 660 / 460 / 440"},
    {21, -1, "4500 / 5200", "1 / 1 / 1.03 / 1.035", "67", "11", "1", "1", "-150; 0.8", "25; 1.5; 0; 700"},
    {22, -1, "6000 / 6000", "0.75 / 1 / 1.1 / 1.1", "1 / 1 / 1 / 4", "3500/s / 1500/s / 990/s / -150", "1.1 / 1.22 / 1.46 / 1.48", "0", "-", "none"},
    {23, -1, "1800 / 1800", "0.92 / 0.94 / 0.97 / 0.99", "3 / 3 / 3 / 6", "40/s / 40/s / 40/s / -10", "1 / 1 / 1 / 1.13", "1 / 1 / 1 / 0", "-80; 0.8", "none"},
};

// Per-level scale s used by Term: level 4 gives s = 1, so "25/s" reads 25 there and 25 / 0.4 =
// 62.5 at level 0, while "-10 x s" reads -4 at level 0.
const double kS[9] = {0.4, 0.6, 0.75, 0.85, 1.0, 1.25, 1.5, 1.75, 2.0};
// Added to the gap distance to give the expected budget; rival 0 at level 8 gives 2500 + 1500 =
// 4000, the value the clamped-level test checks.
const int kGapOffset[9] = {-4000, -1500, -1000, -500, 0, 500, 1000, 1400, 1500};
// Values of the "k" term, which only rival 13's catch-up factor uses, in phase 1.
const double kRival13K[9] = {1.17, 1.17, 1.17, 1.17, 1.17, 1.22, 1.23, 1.24, 1.25};

// Only spaces are stripped, at both ends, so pieces from Split compare exactly with the literal
// terms Term and ExpectRow look for.
std::string Trim(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Splits at every occurrence of sep and trims each piece; the result always holds at least one
// element, the whole trimmed string when sep is absent, which single-valued cells rely on.
std::vector<std::string> Split(const std::string& s, const std::string& sep) {
  std::vector<std::string> out;
  size_t at = 0;
  // `at` moves past each separator found; the piece after the last separator is added after the
  // loop.
  for (size_t hit; (hit = s.find(sep, at)) != std::string::npos; at = hit + sep.size()) out.push_back(Trim(s.substr(at, hit - at)));
  out.push_back(Trim(s.substr(at)));
  return out;
}

// Named forms are matched as whole strings first, then strtod reads the leading number and the
// suffix picks the operation; e.g. "-40/s squared" at level 0 gives -40 / 0.16 = -250.
double Term(const std::string& t, int level) {
  const double s = kS[level];
  if (t == "k") return kRival13K[level];
  // Matched before strtod, which would read only the leading 0.7 of this formula.
  if (t == "0.7 + s / 6.5") return 0.7 + s / 6.5;
  // strtod stops at the first character that is not part of a number, so "25/s" yields 25 and "-10
  // x s" yields -10.
  const double n = std::strtod(t.c_str(), nullptr);
  // Tested before the plain "/s" suffix because "/s squared" contains it.
  if (t.find("/s squared") != std::string::npos) return n / (s * s);
  if (t.find("/s") != std::string::npos) return n / s;
  if (t.find(" x s") != std::string::npos) return n * s;
  if (t.find(" - s") != std::string::npos) return n - s;
  return n;
}

// Turns a cell into its four phase values at one level; a single value is repeated, so "6" becomes
// {6, 6, 6, 6}, and any count other than 1 or 4 fails the expectation.
std::vector<double> Cell(const std::string& cell, int level) {
  // The one formula containing " / " is kept whole; Split would otherwise cut it into "0.7 + s"
  // and "6.5".
  std::vector<std::string> parts = cell == "0.7 + s / 6.5" ? std::vector<std::string>{cell} : Split(cell, " / ");
  std::vector<double> v;
  for (const auto& p : parts) v.push_back(Term(p, level));
  if (v.size() == 1) v.assign(4, v[0]);
  EXPECT_EQ(v.size(), 4u) << cell;
  return v;
}

// Returns nullptr for an id without a row; the callers here pass only ids that have one.
const TableRow* FindRow(int id, int variant) {
  for (const TableRow& r : kTable)
    if (r.id == id && (r.variant == variant || r.variant == -1)) return &r;
  return nullptr;
}

// The cell of `field` for the id and variant, following "=" to variant 0.
const char* Field(int id, int variant, const char* TableRow::*field) {
  const TableRow* r = FindRow(id, variant);
  // "=" is followed a single step, to variant 0's row of the same id.
  if (std::strcmp(r->*field, "=") == 0) r = FindRow(id, 0);
  return r->*field;
}

// Values the record holds before SetRivalTuning, to see what a row leaves.
constexpr float kStale = 123.25f;

// A field that SetRivalTuning does not write keeps these marks, so ExpectRow can tell a row that
// leaves a block alone from one that sets it; the burst fields are not marked since "none" expects
// zeros.
void FillStale() {
  for (TuningPhase& p : RivalTuning.phases) {
    p.catchUpLead = kStale;
    p.catchUpFactor = kStale;
    p.catchUpInstant = 7;
    p.holdBackLead = kStale;
    p.holdBackFactor = kStale;
  }
  // The default-row test uses this to see the gap distance reset to 0 instead of kept from the
  // previous call.
  RivalTuning.gapDistance = 4242;
}

// Recomputes from kTable, kS and kGapOffset the record expected after SetRivalTuning for one
// rival, variant, level, course and direction, and compares it field by field.
void ExpectRow(int id, int variant, int level, int course, int direction) {
  SCOPED_TRACE("rival " + std::to_string(id) + " variant " + std::to_string(variant) + " level " +
               std::to_string(level) + " course " + std::to_string(course));
  // Rivals 24 and 25 are tuned as 9 and 7 with gap distances of their own.
  const int rowId = id == 24 ? 9 : (id == 25 ? 7 : id);
  const RivalTuningRecord& t = RivalTuning;
  EXPECT_EQ(t.characterId, id);
  EXPECT_EQ(t.variant, variant);
  EXPECT_EQ(t.level, level);
  // Table rows leave the base factor at 0; only the default row for unknown ids sets it to 1.
  EXPECT_EQ(t.baseFactor, 0.0f);
  int gap;
  if (id == 24)
    gap = 0;
  else if (id == 25)
    gap = variant == 1 ? 8000 : 6800;
  else {
    const std::vector<std::string> g = Split(FindRow(rowId, variant)->gap, " / ");
    // A two-value gap is indexed by variant, a single value serves both variants.
    gap = std::atoi(g[g.size() == 2 ? variant : 0].c_str());
  }
  EXPECT_EQ(t.gapDistance, gap);
  int budget = gap + kGapOffset[level];
  // Course 11 scales the budget by 0.99 in direction 0 and 0.9 otherwise, truncated by the int
  // conversion; rival 22 at level 8 in direction 1 gives (6000 + 1500) * 0.9 = 6750.
  if (course == 11) budget = int(budget * (direction == 0 ? 0.99 : 0.9));
  // Low levels can drive the sum negative: rival 9 (gap 0) at level 0 gives 0 - 4000, held at 0.
  if (budget < 0) budget = 0;
  EXPECT_EQ(t.gapBudget, budget);
  EXPECT_EQ(t.gapMax, budget);

  // These five blocks go through Field and so follow "="; the burst block below is read from the
  // row itself.
  const auto sf = Cell(Field(rowId, variant, &TableRow::speedFactor), level);
  const auto flags = Cell(Field(rowId, variant, &TableRow::flags), level);
  const auto cuLead = Cell(Field(rowId, variant, &TableRow::catchUpLead), level);
  const auto cuFactor = Cell(Field(rowId, variant, &TableRow::catchUpFactor), level);
  const auto cuInstant = Cell(Field(rowId, variant, &TableRow::catchUpInstant), level);
  const std::string hold = Field(rowId, variant, &TableRow::holdBack);
  const std::string burst = FindRow(rowId, variant)->burst;
  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE("phase " + std::to_string(p));
    const TuningPhase& ph = t.phases[p];
    // Float fields are compared with the double result rounded to float; catchUpFactor is compared
    // against the double unconverted.
    EXPECT_EQ(ph.speedFactor, float(sf[p]));
    EXPECT_EQ(ph.flags, int(flags[p]));
    EXPECT_EQ(ph.catchUpLead, float(cuLead[p]));
    EXPECT_EQ(ph.catchUpFactor, cuFactor[p]);
    EXPECT_EQ(ph.catchUpInstant, int(cuInstant[p]));
    if (hold == "-") {
      EXPECT_EQ(ph.holdBackLead, kStale);
      EXPECT_EQ(ph.holdBackFactor, kStale);
    } else {
      const auto h = Split(hold, ";");
      EXPECT_EQ(ph.holdBackLead, float(Cell(h[0], level)[p]));
      EXPECT_EQ(ph.holdBackFactor, float(Cell(h[1], level)[p]));
    }
    if (burst == "none") {
      EXPECT_EQ(ph.burstLead, 0.0f);
      EXPECT_EQ(ph.burstFactor, 0.0f);
      EXPECT_EQ(ph.burstInstant, 0);
      EXPECT_EQ(ph.burstCounterStart, 0);
      EXPECT_EQ(ph.burstCounter, 0);
    } else {
      const auto b = Split(burst, ";");
      EXPECT_EQ(ph.burstLead, float(Cell(b[0], level)[p]));
      EXPECT_EQ(ph.burstFactor, float(Cell(b[1], level)[p]));
      EXPECT_EQ(ph.burstInstant, int(Cell(b[2], level)[p]));
      EXPECT_EQ(ph.burstCounterStart, int(Cell(b[3], level)[p]));
      // A fresh record starts each phase's running burst counter at its start value.
      EXPECT_EQ(ph.burstCounter, ph.burstCounterStart);
    }
  }
}

// Each test begins headless with the kit reset, a zeroed opponent record and an empty driving
// line, so no state carries over from an earlier test.
class RivalTuningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
    OpponentDriver = OpponentDriverRecord{};
    ClearDrivingLine();
  }
};

// Covers ids -1 to 25 (except 1), both variants, levels 0 to 8, and courses 3 and 11, the latter
// for the course-11 budget scaling.
TEST_F(RivalTuningTest, EveryRivalVariantAndLevelIsTheTable) {
  for (int id = -1; id <= 25; ++id) {
    if (id == 1) continue;  // draws another rival
    for (int variant = 0; variant <= 1; ++variant)
      for (int level = 0; level <= 8; ++level)
        for (int course : {3, 11}) {
          FillStale();
          // The generic flag is set only for id -1, and the direction is the opposite of the
          // variant, so both course-11 factors are met.
          SetRivalTuning(id, variant, level, id == -1 ? 1 : 0, course, 1 - variant);
          ExpectRow(id, variant, level, course, 1 - variant);
        }
  }
}

TEST_F(RivalTuningTest, TheGenericFlagOverridesTheIdAndOtherIdsTakeTheDefaultRow) {
  FillStale();
  // The generic flag wins over the id: the generic row's flags 3 and gap 3000 are used and no
  // burst counter is set.
  SetRivalTuning(14, 0, 4, 1, 3, 0);  // a street rival that names rival 14
  EXPECT_EQ(RivalTuning.phases[0].flags, 3);
  EXPECT_EQ(RivalTuning.gapDistance, 3000);
  EXPECT_EQ(RivalTuning.phases[0].burstCounterStart, 0);

  // Without the generic flag, -1 is an unknown id too and gets the default row like 26 or 99.
  for (int id : {26, 99, -1, -7}) {
    FillStale();
    SetRivalTuning(id, 0, 4, 0, 3, 0);
    const RivalTuningRecord& t = RivalTuning;
    EXPECT_EQ(t.characterId, id);
    EXPECT_EQ(t.baseFactor, 1.0f);
    EXPECT_EQ(t.gapDistance, 0);  // not the previous race's distance
    EXPECT_EQ(t.gapBudget, 0);
    const float sf[4] = {0, 0, 1.1f, 0.5f};
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(t.phases[p].speedFactor, sf[p]);
      EXPECT_EQ(t.phases[p].flags, 0);
      EXPECT_EQ(t.phases[p].catchUpLead, kStale);  // not written
      EXPECT_EQ(t.phases[p].holdBackFactor, kStale);
    }
  }
  // A level from outside the race is held inside the tables.
  SetRivalTuning(0, 0, 42, 0, 3, 0);
  // Level 42 is held at 8, the last index of the per-level tables, so the budget is 2500 plus
  // kGapOffset[8].
  EXPECT_EQ(RivalTuning.level, 8);
  EXPECT_EQ(RivalTuning.gapBudget, 2500 + 1500);
}

TEST_F(RivalTuningTest, RivalOneDrawsAnAllowedRival) {
  for (int level = 0; level <= 8; ++level) {
    for (int run = 0; run < 40; ++run) {
      SetRivalTuning(1, 0, level, 0, 3, 0);
      const int r = RivalTuning.characterId;
      ASSERT_GE(r, 0);
      ASSERT_LE(r, 25);
      EXPECT_NE(r, 1);
      for (int banned : {14, 17, 20, 21, 22}) EXPECT_NE(r, banned);
      // Levels up to 4 also exclude a further set of rivals and always draw variant 0.
      if (level <= 4) {
        for (int banned : {5, 6, 9, 11, 13, 16, 18, 19}) EXPECT_NE(r, banned);
        EXPECT_EQ(RivalTuning.variant, 0);
      }
    }
  }
  // The same seed draws the same rival.
  SeedRaceRandom(77);
  SetRivalTuning(1, 0, 6, 0, 3, 0);
  const RivalTuningRecord first = RivalTuning;
  SeedRaceRandom(77);
  SetRivalTuning(1, 0, 6, 0, 3, 0);
  // memcmp checks the whole record byte for byte, so the drawn rival and every field derived from
  // it repeat under the same seed.
  EXPECT_EQ(std::memcmp(&first, &RivalTuning, sizeof first), 0);
}

TEST_F(RivalTuningTest, TargetsBudgetsAndLeadsOfTheEdgeCases) {
  struct Case {
    int id, variant, level, generic, course, direction, phase;
    double t1, t2, t3;
    int budget;
    float catchUpLead;
  };
  // Worked cases: rival 0 at level 0 has budget max(2500 - 4000, 0) = 0 and catch-up lead 40 / 0.4
  // = 100; rival 22 at level 8 has lead 3500 / 2 = 1750; the unknown id 99 keeps the stale lead.
  const Case cases[] = {
      {0, 0, 4, 0, 3, 0, 0, 1.0, 1.0, 0.01, 2500, 40.0f},
      {0, 0, 4, 0, 3, 0, 3, double(1.04f), 1.13, 0.01, 2500, -10.0f},
      {0, 0, 0, 0, 0, 0, 0, 1.0 - 0.44000000000000006, 1.0 - 0.44000000000000006, 0.01, 0, 100.0f},
      {22, 0, 8, 0, 11, 1, 0, 0.75f + 0.075 * 0.3, 1.1 + 0.075 * 0.3, 0.075 * 0.3, 6750, 1750.0f},
      {-1, 0, 4, 1, 3, 0, 2, 0.97f + 0.0, 1.0, 0.01, 3000, 25.0f},
      {-1, 0, 4, 1, 3, 0, 3, 0.95f + 0.0, 1.1, 0.01, 3000, 20.0f},
      {99, 0, 4, 0, 3, 0, 2, double(1.1f + 1.0f), 1.0 + kStale, 1.0, 0, kStale},
      {20, 1, 4, 0, 3, 0, 2, double(1.03f), 1.15, double(1.5f), 6200, -10.0f},
      {9, 0, 4, 0, 3, 0, 0, double(0.8f), 0.01, 0.01, 0, 35.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("rival " + std::to_string(c.id) + " phase " + std::to_string(c.phase));
    FillStale();
    SetRivalTuning(c.id, c.variant, c.level, c.generic, c.course, c.direction);
    // The three targets of a phase are compared as cruise, catchUp and burst.
    const TuningTargets t = PhaseTargets(c.phase, c.course, c.direction);
    EXPECT_DOUBLE_EQ(t.cruise, c.t1);
    EXPECT_DOUBLE_EQ(t.catchUp, c.t2);
    EXPECT_DOUBLE_EQ(t.burst, c.t3);
    EXPECT_EQ(RivalTuning.gapBudget, c.budget);
    EXPECT_EQ(RivalTuning.phases[c.phase].catchUpLead, c.catchUpLead);
  }
}

TEST_F(RivalTuningTest, GapStepGoesBelowZeroForOneStep) {
  SetRivalTuning(0, 0, 4, 0, 3, 0);
  RivalTuning.gapBudget = 1;
  RivalTuning.gapMax = 1;
  // From a budget of 1 a step of 2 lands at -1, one step below zero; the next step of 2 gives 0,
  // not -3.
  GapStep(2);
  EXPECT_EQ(RivalTuning.gapBudget, -1);
  GapStep(2);
  EXPECT_EQ(RivalTuning.gapBudget, 0);
  // A negative step adds to the budget, and gapMax follows when the budget rises above it.
  GapStep(-5);
  EXPECT_EQ(RivalTuning.gapBudget, 5);
  EXPECT_EQ(RivalTuning.gapMax, 5);
  // GapInit brings back the budget and the burst counters.
  SetRivalTuning(20, 0, 4, 0, 3, 0);
  RivalTuning.gapBudget = 3;
  RivalTuning.phases[2].burstCounter = 1;
  // Rival 20 at level 4 has gap 5900 plus offset 0, and phase 2's burst counter start is the third
  // value of "660 / 660 / 460 / 440".
  GapInit(3, 0);
  EXPECT_EQ(RivalTuning.gapBudget, 5900);
  EXPECT_EQ(RivalTuning.phases[2].burstCounter, 460);
}

// ---- the per-frame target speed ------------------------------------------

class TargetSpeed : public RivalTuningTest {
 protected:
  // Tests change single fields of these inputs between calls, so each call sees whatever the
  // previous steps left.
  TargetSpeedInputs in{0.0, 0.0, 0, 0, 3, 0};
  // Places the opponent at line point 10 with the given recorded and shown speeds, an internal
  // speed of a quarter of the shown one and a speed factor of 1.
  void Opponent(int id, int variant, int level, int generic, double recorded, double shown) {
    OpponentDriver.genericDriver = uint8_t(generic);
    OpponentDriver.level = int16_t(level);
    SetRivalTuning(id, variant, level, generic, in.course, in.direction);
    OpponentDriver.lineIndex = 10;
    OpponentLine.pointSpeed[10] = recorded;
    OpponentDriver.shownSpeed = shown;
    OpponentDriver.speed = shown / 4.0;
    OpponentDriver.speedFactor = 1.0;
  }
};

TEST_F(TargetSpeed, AStreetRivalCruisesCatchesUpAndHoldsBack) {
  Opponent(-1, 0, 4, 1, 100, 99);
  // Shown speed 99 under the recorded 100 gives mode 0; at 101 the mode turns to 1.
  OpponentTargetSpeed(in);  // phase 0: the recorded speed
  EXPECT_EQ(OpponentDriver.driveMode, 0);
  EXPECT_EQ(OpponentDriver.speedFactor, 1.0);
  OpponentDriver.shownSpeed = 101;
  OpponentTargetSpeed(in);
  EXPECT_EQ(OpponentDriver.driveMode, 1);

  // Phase 2: the factor eases down to 0.97.
  OpponentDriver.phase = 2;
  // Twenty frames at a step of at most 0.01 bring the factor from 1 to phase 2's 0.97.
  for (int k = 0; k < 20; ++k) OpponentTargetSpeed(in);
  EXPECT_NEAR(OpponentDriver.speedFactor, 0.97, 0.0051);

  // The player leads by more than 25 m and is faster: instant catch-up.
  OpponentDriver.phase = 0;
  // The generic row's catch-up lead is 25 / 1 = 25 at level 4; 25.5 exceeds it and the instant
  // catch-up spends one unit of the 3000 budget.
  in.lead = 25.5;
  in.playerSpeed = 40;
  const double speed = OpponentDriver.speed;
  OpponentTargetSpeed(in);
  EXPECT_EQ(OpponentDriver.driveMode, 0);
  EXPECT_EQ(OpponentDriver.speed, speed + OpponentDriver.accelStep);
  EXPECT_EQ(RivalTuning.gapBudget, 2999);
  in.lead = 25.0;  // not more than 25: no catch-up
  OpponentTargetSpeed(in);
  EXPECT_EQ(RivalTuning.gapBudget, 2999);

  // The opponent leads by more than 100 m: 0.7 of the recorded speed.
  in.lead = -100.5;
  OpponentDriver.shownSpeed = 71;
  OpponentTargetSpeed(in);
  EXPECT_EQ(OpponentDriver.driveMode, 1);
  OpponentDriver.shownSpeed = 69;
  OpponentTargetSpeed(in);
  EXPECT_EQ(OpponentDriver.driveMode, 0);

  // Phase 3: catch-up by factor towards 1.1 while the budget lasts; a spent
  // budget turns braking into coasting.
  OpponentDriver.phase = 3;
  // Phase 3's catch-up lead is 20 / 1 = 20; with factor catch-up the speed factor rises by one
  // 0.01 step toward 1.1.
  in.lead = 20.5;
  OpponentDriver.speedFactor = 1.0;
  OpponentDriver.shownSpeed = 99;
  OpponentTargetSpeed(in);
  EXPECT_EQ(OpponentDriver.speedFactor, 1.01);
  // With the budget spent and the opponent over the target, the braking flag decides between mode
  // 2 and mode 1.
  RivalTuning.gapBudget = 0;
  in.lead = 0.0;
  OpponentDriver.shownSpeed = 150;
  OpponentDriver.braking = 0;
  OpponentTargetSpeed(in);
  EXPECT_EQ(OpponentDriver.driveMode, 2);
  OpponentDriver.braking = 1;
  OpponentTargetSpeed(in);
  EXPECT_EQ(OpponentDriver.driveMode, 1);
}

TEST_F(TargetSpeed, TheDefaultRowFollowsTheRecordedSpeedUnscaled) {
  Opponent(30, 0, 4, 0, 100, 99);
  OpponentDriver.speedFactor = 0.5;
  OpponentTargetSpeed(in);
  // The default row's phase factor of 0 does not scale the target, so the comparison is against
  // the recorded 100 alone.
  EXPECT_EQ(OpponentDriver.driveMode, 0);  // 99 < 100, whatever the factor
  in.lead = 500;
  in.playerSpeed = 80;
  const double speed = OpponentDriver.speed;
  OpponentTargetSpeed(in);
  EXPECT_EQ(OpponentDriver.speed, speed);  // never catches up
  EXPECT_EQ(RivalTuning.gapBudget, 0);
}

// The target lies 0.002 below the current factor, less than one 0.01 step, and the factor stays at
// 1.0.
TEST_F(TargetSpeed, ASpeedFactorJustAboveItsTargetStays) {
  Opponent(-1, 0, 4, 1, 100, 50);
  RivalTuning.phases[0].speedFactor = 0.998f;
  OpponentDriver.speedFactor = 1.0;
  OpponentTargetSpeed(in);
  EXPECT_NEAR(OpponentDriver.speedFactor, 1.0, 1e-12);
}

TEST_F(TargetSpeed, WallHitsFeedRivalNineAndSixteen) {
  // Rival 9 at level 4 starts with gap 0 plus offset 0; a wall hit then raises both budget and
  // maximum to 2000.
  Opponent(9, 0, 4, 0, 100, 50);
  EXPECT_EQ(RivalTuning.gapBudget, 0);
  in.wallHitNow = 1;
  OpponentTargetSpeed(in);
  EXPECT_EQ(RivalTuning.gapBudget, 2000);
  EXPECT_EQ(RivalTuning.gapMax, 2000);
  Opponent(16, 0, 0, 0, 100, 50);  // level 0: k = -1, the gift is negative
  OpponentTargetSpeed(in);
  EXPECT_EQ(RivalTuning.gapBudget, 0);
  // Rival 24 starts at 0 + 1400 from level 7, and the hit adds 3000.
  Opponent(24, 0, 7, 0, 100, 50);  // level 7: k = 5
  OpponentTargetSpeed(in);
  EXPECT_EQ(RivalTuning.gapBudget, 1400 + 3000);
}

TEST_F(TargetSpeed, RivalsFourAndTenSpendWithoutCatchingUp) {
  // Without any lead rival 4 spends 2 in one frame, and rival 10 in variant 1 spends 1.
  Opponent(4, 0, 4, 0, 100, 50);
  OpponentTargetSpeed(in);
  EXPECT_EQ(RivalTuning.gapBudget, 4500 - 2);
  Opponent(10, 1, 4, 0, 100, 50);
  OpponentTargetSpeed(in);
  EXPECT_EQ(RivalTuning.gapBudget, 7200 - 1);
  OpponentDriver.phase = 3;
  in.lead = -20;  // no catch-up in phase 3 (its lead is -10): nothing spent
  OpponentTargetSpeed(in);
  EXPECT_EQ(RivalTuning.gapBudget, 7200 - 1);
}

// Rivals 6, 7 and 25 spend 2 of their budget per catch-up frame in phases 0
// and 1 and 1 from phase 2 on.
TEST_F(TargetSpeed, RivalsSixSevenAndTwentyFiveSpendByPhase) {
  for (int id : {6, 7, 25}) {
    for (int phase = 0; phase < TuningPhaseCount; ++phase) {
      SCOPED_TRACE(::testing::Message() << "rival " << id << " phase " << phase);
      Opponent(id, 0, 4, 0, 100, 50);
      TuningPhase& r = RivalTuning.phases[phase];
      // With the catch-up flag forced and a catch-up lead of 0, the lead of 5 makes every phase a
      // catch-up frame.
      r.flags |= TuneCatchUp;  // a catch-up frame whatever the row says
      r.catchUpLead = 0.0f;
      r.burstLead = -100.0f;
      in.lead = 5.0;
      OpponentDriver.phase = phase;
      RivalTuning.gapBudget = 1000;
      OpponentTargetSpeed(in);
      EXPECT_EQ(RivalTuning.gapBudget, 1000 - (phase >= 2 ? 1 : 2));
    }
  }
}

TEST_F(TargetSpeed, BurstsNeedTheRunningActionAndCounterFrames) {
  Opponent(14, 0, 4, 0, 100, 50);
  in.lead = 5;
  in.playerSpeed = 60;
  in.actionState = 2;
  RivalTuning.phases[0].burstCounter = 181;  // rival 14: at most 180
  const double speed = OpponentDriver.speed;
  const int budget = RivalTuning.gapBudget;
  // Rival 14's catch-up lead is 10, so the only way to move here is a burst, which the counter of
  // 181 prevents.
  OpponentTargetSpeed(in);  // no catch-up (a lead of 5 is not above 10), no burst
  EXPECT_EQ(RivalTuning.gapBudget, budget);
  EXPECT_EQ(OpponentDriver.speed, speed);
  RivalTuning.phases[0].burstCounter = 180;
  // At a counter of 180 with action state 2 the burst gives one accelStep and spends 9; with
  // action state 1 nothing more is spent.
  OpponentTargetSpeed(in);
  EXPECT_EQ(OpponentDriver.speed, speed + OpponentDriver.accelStep);
  EXPECT_EQ(RivalTuning.gapBudget, budget - 9);
  in.actionState = 1;
  OpponentTargetSpeed(in);
  EXPECT_EQ(RivalTuning.gapBudget, budget - 9);

  // Rival 20 in phase 0 bursts by factor towards 1.4.
  Opponent(20, 0, 4, 0, 100, 50);
  in.actionState = 2;
  // The factor takes one 0.01 step from 1 toward the burst factor 1.4 while 6 of the 5900 budget
  // are spent.
  OpponentTargetSpeed(in);
  EXPECT_EQ(OpponentDriver.speedFactor, 1.02);
  EXPECT_EQ(RivalTuning.gapBudget, 5900 - 6);
}

TEST_F(TargetSpeed, APhaseOutsideTheTableCountsAsTheLast) {
  Opponent(0, 0, 4, 0, 100, 50);
  OpponentDriver.phase = 4;
  // Phase 4 is read as phase 3, whose catch-up lead is -10, so a lead of -5 catches up and spends
  // from the 2500.
  in.lead = -5;  // above phase 3's catch-up lead of -10
  OpponentTargetSpeed(in);
  EXPECT_LT(RivalTuning.gapBudget, 2500);
  OpponentDriver.lineIndex = DrivingLinePointCount + 5;  // the line point is held inside the line
  // No expectation follows: the call only has to complete with the index past the end of the line.
  OpponentTargetSpeed(in);
}

}  // namespace
