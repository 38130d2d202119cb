/*
 * Grades a lap time against the target row of its course and direction, grades the time a car has
 * stored in the record book, and splits milliseconds into minutes, seconds and milliseconds.
 */
#include "foundation/target_times.h"

#include <gtest/gtest.h>

#include "foundation/record_book.h"

TEST(TargetTime, GradeOfATimeByTheRowOfItsCourseAndDirection) {
  const struct {
    int course, direction, ms, grade;
  } cases[] = {
      {0, 0, 134999, 2}, {0, 0, 135000, 3}, {0, 0, 199999, 3}, {0, 0, 200000, 4}, {0, 0, 0, 2},
      {0, 0, -1, 5},     {9, 1, 199999, 2}, {9, 1, 200000, 3}, {9, 1, 270000, 4}, {13, 1, 197999, 2},
      {14, 0, 1, -1},    {-1, 0, 1, -1},    {0, 2, 1, -1},     {0, -1, -5, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GradeOfTime(c.course, c.direction, c.ms), c.grade) << c.course << " " << c.direction << " " << c.ms;
  }
}

TEST(TargetTime, GradeOfTheCarsRecord) {
  DefaultSystemRecord();
  // Never raced: the default entry (360,000 ms and more) counts as no time.
  EXPECT_EQ(GradeOfRecord(0, 0, 7), 5);
  EXPECT_EQ(GradeOfRecord(0, 1, 7), 5);
  const struct {
    int total, grade;
  } cases[] = {{134999, 2}, {135000, 3}, {199999, 3}, {200000, 4}, {500000, 4}, {359000, 4}};
  for (const auto& c : cases) {
    // The four laps add up to the total: 134999 gives 33749 three times plus 34752.
    const int times[5] = {c.total, c.total / 4, c.total / 4, c.total / 4, c.total - 3 * (c.total / 4)};
    StoreTimeRecord(0, 0, 7, times);
    EXPECT_EQ(GradeOfRecord(0, 0, 7), c.grade) << c.total;
  }
  // A negative stored total counts as no time, grade 5.
  RecordBook.cars[7].times[0].total = -1;
  EXPECT_EQ(GradeOfRecord(0, 0, 7), 5);
  EXPECT_EQ(GradeOfRecord(14, 0, 7), -1);
  EXPECT_EQ(GradeOfRecord(0, 2, 7), -1);
  EXPECT_EQ(GradeOfRecord(-1, 0, 7), -1);
}

TEST(TargetTime, SplitMilliseconds) {
  int m = -1, s = -1, ms = -1;
  // 185432 = 3 × 60000 + 5 × 1000 + 432.
  SplitMilliseconds(185432, &m, &s, &ms);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(s, 5);
  EXPECT_EQ(ms, 432);
  SplitMilliseconds(999, &m, &s, &ms);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(ms, 999);
}
