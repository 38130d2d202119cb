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
