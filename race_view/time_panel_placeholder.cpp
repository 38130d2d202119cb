// PLACEHOLDER for the race time panel: goes when the real code lands. Only
// the result values that the result pages read are worked out here.
#include "foundation/record_book.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/hud.h"
#include "race_view/time_panel.h"

// Result values read by the result pages, filled by ComputeResultSplits below.
ResultSplitsRecord ResultSplits;

namespace {

// Truncating split of ms, e.g. 83456 gives 1, 23, 456. Unlike SplitTime it writes no RaceHud
// state.
TimeSplit Split(int ms) { return TimeSplit{ms / 60000, ms % 60000 / 1000, ms % 1000}; }

void Difference(int race, int compared, TimeSplit* out, int* mark) {
  // Equal times count as not faster and get TimeMarkEqual. Only a race time below the compared one
  // gets TimeMarkFaster, with the gap stored as a positive split.
  if (race - compared >= 0) {
    *out = Split(race - compared);
    *mark = race == compared ? TimeMarkEqual : TimeMarkSlower;
  } else {
    *out = Split(compared - race);
    *mark = TimeMarkFaster;
  }
}

}  // namespace

// Compares the race total and four sections with RaceHudState.overallBest and with this car's
// record. An empty record is used when the book has none.
void ComputeResultSplits() {
  const RaceSettingsRecord& s = RaceSettings;
  ResultSplitsRecord& r = ResultSplits;
  const TimeRecord& best = RaceHudState.overallBest;
  const TimeRecord* found = FindTimeRecord(s.course, s.direction, s.carId);
  const TimeRecord record = found ? *found : TimeRecord{};
  r.total = Split(RaceTimers.totalMs);
  Difference(RaceTimers.totalMs, best.total, &r.bestDiff, &r.bestMark);
  Difference(RaceTimers.totalMs, record.total, &r.recordDiff, &r.recordMark);
  for (int i = 0; i < 4; ++i) {
    r.sections[i] = Split(RaceTimers.sectionMs[i]);
    Difference(RaceTimers.sectionMs[i], best.sections[i], &r.sectionBestDiff[i], &r.sectionBestMark[i]);
    Difference(RaceTimers.sectionMs[i], record.sections[i], &r.sectionRecordDiff[i], &r.sectionRecordMark[i]);
  }
}
