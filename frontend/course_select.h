// The course select (also the time-attack mode).
#pragma once

struct CourseSelectState {
  int step;  // 0 course .. 5 closing, 6 done, -1 back
  int mode;  // 1 time attack, 0 challenge, -1 network battle
};

extern CourseSelectState CourseSelect;

void CourseSelectInit();
void CourseSelectFrame();
void CourseSelectEnd();

// PLACEHOLDER (goes with the stand-in selects): fills the race request for
// course 0, forward, by day, with the race mode `mode` (1 time attack, 0 an
// arcade or challenge race) and the current car's handling setting.
void RequestStandInRace(int mode);
