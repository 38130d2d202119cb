// The race time panel: the total time, the split against the best time of all
// ranked cars or this car's record, and the values the result pages show.
#pragma once

#include <type_traits>

// A time as it is drawn: minutes, seconds, milliseconds.
struct TimeSplit {
  int minutes, seconds, milliseconds;
};

// Marks of a difference: 1 the race is slower (race - compared), 2 faster
// (compared - race), 3 equal.
enum TimeMark : int {
  TimeMarkSlower = 1,
  TimeMarkFaster = 2,
  TimeMarkEqual = 3,
};

// The race's times against the best of all ranked cars (`best...`) and this
// car's record (`record...`), worked out once when the result pages begin.
struct ResultSplitsRecord {
  TimeSplit total;
  TimeSplit bestDiff;
  int bestMark;
  TimeSplit recordDiff;
  int recordMark;
  TimeSplit sections[4];
  TimeSplit sectionBestDiff[4];
  int sectionBestMark[4];
  TimeSplit sectionRecordDiff[4];
  int sectionRecordMark[4];
};

static_assert(std::is_trivially_copyable_v<ResultSplitsRecord>);

extern ResultSplitsRecord ResultSplits;

// The race total and sections (RaceTimers) against the HUD's overallBest and
// this car's record of the race's course and direction.
void ComputeResultSplits();
