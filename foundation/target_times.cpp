/*
 * Grades a race time against a course's target row, and grades a car's stored record the same way
 * once missing and never-raced entries are ruled out. GradeOfRecord finds the record in the record
 * book and compares it with the book's default entry for that car and direction. Only a record
 * that differs from that default reaches GradeOfTime. SplitMilliseconds turns a millisecond time
 * into its display parts.
 */
#include "foundation/target_times.h"

#include "foundation/record_book.h"

const int TargetTimeTable[14][2][TargetTimeCount] = {
    {{123000, 130000, 135000, 200000, 360000}, {123000, 130000, 135000, 200000, 360000}},
    {{165000, 175000, 185000, 240000, 360000}, {167000, 177000, 187000, 242000, 360000}},
    {{120000, 125000, 130000, 220000, 360000}, {122000, 127000, 132000, 222000, 360000}},
    {{160000, 170000, 180000, 280000, 360000}, {164000, 175000, 185000, 285000, 360000}},
    {{140000, 150000, 160000, 260000, 360000}, {143000, 153000, 163000, 263000, 360000}},
    {{160000, 170000, 180000, 280000, 360000}, {158000, 168000, 180000, 280000, 360000}},
    {{147000, 157000, 170000, 270000, 360000}, {147000, 157000, 170000, 270000, 360000}},
    {{145000, 155000, 165000, 280000, 360000}, {149000, 159000, 169000, 285000, 360000}},
    {{164000, 180000, 190000, 250000, 360000}, {167000, 185000, 195000, 255000, 360000}},
    {{175000, 185000, 195000, 260000, 360000}, {184000, 192000, 200000, 270000, 360000}},
    {{170000, 180000, 190000, 290000, 360000}, {173000, 183000, 193000, 290000, 360000}},
    {{148000, 158000, 170000, 290000, 360000}, {150000, 160000, 175000, 295000, 360000}},
    {{185000, 195000, 205000, 310000, 360000}, {187000, 197000, 207000, 320000, 360000}},
    {{174000, 185000, 195000, 280000, 360000}, {178000, 188000, 198000, 285000, 360000}},
};

// Only t2 and t3 of the row decide the grade. On course 0, direction 0, 131000 ms is below t2 =
// 135000 and gets 2, 150000 is below t3 = 200000 and gets 3, and 200000 or more gets 4.
int GradeOfTime(int course, int direction, int timeMs) {
  if (course < 0 || course > 13 || direction < 0 || direction > 1) return -1;
  const int* t = TargetTimeTable[course][direction];
  if (timeMs < 0) return 5;
  if (timeMs < t[2]) return 2;
  if (timeMs < t[3]) return 3;
  return 4;
}

int GradeOfRecord(int course, int direction, int carId) {
  if (course < 0 || course > 13 || direction < 0 || direction > 1) return -1;
  const TimeRecord* r = FindTimeRecord(course, direction, carId);
  if (r == nullptr || r->total < 0) return 5;
  // A never-raced entry holds the book's default times: it has no time.
  const TimeRecord d = DefaultTimeRecord(carId, direction);
  bool isDefault = r->total == d.total;
  // The record counts as never raced only when the total and all four sections equal the default;
  // one differing section is enough to grade it.
  for (int i = 0; i < 4; ++i) isDefault = isDefault && r->sections[i] == d.sections[i];
  if (isDefault) return 5;
  return GradeOfTime(course, direction, r->total);
}

// For example, 125432 ms gives 2 minutes, 5 seconds and 432 ms.
void SplitMilliseconds(int ms, int* minutes, int* seconds, int* milliseconds) {
  *minutes = ms / 60000;
  *seconds = ms % 60000 / 1000;
  *milliseconds = ms % 1000;
}
