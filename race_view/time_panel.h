// The race time panel of the HUD: the total time; against an opponent the
// two name plates, the lead in metres, the rival's remaining gap gauge and
// the rear-view mirror's frame; in time attack the player's plate, the time
// compared with (the best of all ranked cars, or this car's record, switched
// with Special), the split at each section line and the flash of a faster
// split. At the result it also prepares the splits the result pages show.
//
// Its words are fields of RaceHud (hud.h); positions follow RaceHud's screen
// size and hudSlide. Times are ms of the race clock.
#pragma once

#include <cstdint>

#include "foundation/record_book.h"
#include "race_view/hud.h"

// minutes = ms / 60000, seconds = ms mod 60000 / 1000, milliseconds = ms mod
// 1000, truncating (a negative input gives components of 0 or below); into
// RaceHud.split, also returned.
SplitParts SplitTime(int ms);

// The sums a time-attack split compares: blank in the first section
// (checkpoint count 0 or 1 before the halfway line), else the race's, the
// record's and the best's section times up to the section being driven.
struct SplitSums {
  bool blank;
  int current, record, best;
};
SplitSums SectionSplitSums(int checkpointCount, int halfSection, int section1, int section2, int section3,
                           const TimeRecord& record, const TimeRecord& best);

// The gap gauge's fill 0..197: trunc(197.0 / maximum x remaining), 0 for an
// infinite or undefined quotient or one beyond the int range.
int GapGaugeFill(int remainingGap, int maximumGap);

// The mark and the difference as the result pages show them: race minus
// compared when not faster (mark 1, or 3 when equal), compared minus race
// when faster (mark 2).
void CompareTimes(int race, int compared, SplitParts* diff, int* mark);

// The digits, the total time and the badges (while the result is undecided).
void DrawTotalTimePanel(int16_t gear, int16_t transmission, float shownSpeed, int totalTime, int settingBadge);
// The plates, names, gauge, lead or split (while the result is undecided, not
// in the extra round).
void RaceTimePanel(int timeAttack, int racePhase, int section1, int section2, int section3, int course,
                   int direction, int viewMode, int checkpointCount, int halfSectionFlag, int remainingGap,
                   int maximumGap, double lead);
// The time-update flash (time attack, while racing); the trigger is the car's
// checkpoint word.
void TimeUpdateFlash(int checkpointTrigger);
// The ResultSplits of the finished race (called once when the result pages
// start).
void ComputeResultSplits();
