// The target times of every course and direction, and the grade a time or a
// car's record takes against them. The race's VS panel, HUD and result pages
// and the course select's record panel all grade by these.
#pragma once

constexpr int TargetTimeCount = 5;

// Five ascending target times t0..t4 in ms per course 0..13 and direction 0..1.
extern const int TargetTimeTable[14][2][TargetTimeCount];

// The grade of `timeMs` on (course, direction): 5 when negative, 2 below t2,
// 3 below t3, else 4 (grades 0 and 1 are never given); -1 for a course or
// direction outside the table.
int GradeOfTime(int course, int direction, int timeMs);

// The grade of the car's record on (course, direction) against the target
// row: 5 when there is no time (negative, or the never-raced default entry),
// else as GradeOfTime; -1 for a course or direction outside the table.
int GradeOfRecord(int course, int direction, int carId);

// Splits a time in ms into minutes, seconds and milliseconds (integer
// division truncating towards zero).
void SplitMilliseconds(int ms, int* minutes, int* seconds, int* milliseconds);
