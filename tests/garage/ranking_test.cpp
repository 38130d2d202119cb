/*
 * Tests the course ranking page. BuildRanking reads each car's total for Ranking.course and
 * Ranking.direction from RecordBook and fills Ranking.table. SplitRankingTime splits and clamps a
 * millisecond total. A fixture drives RankingInit and RankingFrame through the garage screen's
 * frames. Each case resets the book with DefaultSystemRecord before writing totals, so no case
 * sees another's times.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "garage/gallery.h"
#include "garage/garage.h"
#include "garage/ranking.h"
#include "tests/garage/garage_fixture.h"

namespace {

// Writes only the entry's total; its date stays whatever the default book holds.
void SetTotal(int car, int course, int direction, int total) {
  RecordBook.cars[car].times[RecordEntryIndex(course, direction)].total = total;
}

// Gives the car ids in table order, so one comparison checks the whole listing.
std::vector<int> RankedIds() {
  std::vector<int> ids;
  for (const RankingEntry& e : Ranking.table) ids.push_back(e.carId);
  return ids;
}

struct BookCase {
  const char* name;
  std::vector<std::pair<int, int>> totals;  // car, total on course 3 direction 1
  std::vector<int> expected;
};

// With the default book the first ten ids come out in order, so in each expected list the
// unwritten cars fill the rows behind the written ones.
TEST(BuildRanking, ListsTheTenBestRankedCarsOncePerCar) {
  const BookCase cases[] = {
      {"the default book", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"a tie at the top keeps the smaller id", {{5, 100000}, {3, 100000}}, {3, 5, 0, 1, 2, 4, 6, 7, 8, 9}},
      {"ties in the rows list the larger id first",
       {{0, 100000}, {10, 200000}, {20, 200000}, {12, 300000}},
       {0, 20, 10, 12, 1, 2, 3, 4, 5, 6}},
      {"the best car is listed once", {{7, 100000}}, {7, 0, 1, 2, 3, 4, 5, 6, 8, 9}},
      {"unranked cars are never listed",
       {{27, 1000}, {31, 1000}, {49, 1000}, {55, 1000}, {56, 1000}, {68, 5000}},
       {68, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"cars past 68 are never listed", {{69, 1000}, {99, 1000}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"a negative total from the file ranks first", {{9, -5}}, {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const BookCase& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultSystemRecord();
    for (const auto& [car, total] : c.totals) SetTotal(car, 3, 1, total);
    SetTotal(1, 3, 0, 1);  // the other direction of the course does not count
    Ranking.course = 3;
    Ranking.direction = 1;
    BuildRanking();
    EXPECT_EQ(RankedIds(), c.expected);
  }
  // The date comes with the time.
  DefaultSystemRecord();
  SetTotal(12, 3, 1, 1000);
  RecordBook.cars[12].dates[RecordEntryIndex(3, 1)] = DateRecord{2026, 2, 3, 4, 5, 6};
  // Ranking.course and Ranking.direction still hold 3 and 1 from the loop, so car 12's time and
  // date on that entry are ranked.
  BuildRanking();
  EXPECT_EQ(Ranking.table[0].time, 1000);
  EXPECT_EQ(Ranking.table[0].date.year, 2026);
  EXPECT_EQ(Ranking.table[0].date.minute, 5);
  EXPECT_EQ(Ranking.table[1].time, DefaultTimeRecord(0, 1).total);
}

TEST(SplitRankingTime, SplitsAndClampsWhatTheFileHolds) {
  const struct {
    int ms;
    int minutes, seconds, milliseconds;
  } cases[] = {
      {0, 0, 0, 0},        {61234, 1, 1, 234},   {360001, 6, 0, 1},
      {-5, 0, 0, 0},       {2147483647, 99, 59, 999},
  };
  // For example, 61234 ms splits into 1 minute, 1 second and 234 ms. A negative total clamps to
  // 0:00.000, and the largest int clamps to 99:59.999.
  for (const auto& c : cases) {
    const RankingTime t = SplitRankingTime(c.ms);
    EXPECT_EQ(t.minutes, c.minutes) << c.ms;
    EXPECT_EQ(t.seconds, c.seconds) << c.ms;
    EXPECT_EQ(t.milliseconds, c.milliseconds) << c.ms;
  }
}

class RankingPageTest : public GarageScreenTest {
 protected:
  void TearDown() override {
    RankingEnd();
    GalleryEnd();
    GarageScreenTest::TearDown();
  }
  // Sets the garage and gallery states the page runs under, then runs 14 frames so the slide-in is
  // over and presses are read.
  void Start() {
    Garage.state = 3;
    Gallery.state = 2;
    Gallery.choice = 1;
    RankingInit();
    for (int i = 0; i < 14; ++i) Frame(RankingFrame);
  }
};

TEST_F(RankingPageTest, UpAndDownWrapOverTheCoursesTheProgressOpens) {
  const struct {
    int progress;
    int lastCourse;
  } cases[] = {{0, 9}, {4, 13}, {2, 11}, {7, 9}, {-1, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    Profile.progress = c.progress;
    Start();
    EXPECT_EQ(Ranking.lastCourse, c.lastCourse);
    // Up from course 0 wraps to the last course, and Down from there wraps back to 0.
    Press(RankingFrame, ActionUp);
    EXPECT_EQ(Ranking.course, c.lastCourse);
    Press(RankingFrame, ActionDown);
    EXPECT_EQ(Ranking.course, 0);
    Press(RankingFrame, ActionDown);
    EXPECT_EQ(Ranking.course, 1);
    // Ends each case's page so the next Start initializes a fresh one.
    RankingEnd();
  }
}

TEST_F(RankingPageTest, LeftAndRightChooseWhatUpAndDownChangeAndTheTableFollows) {
  SetTotal(40, 0, 1, 1000);  // the best of course 0 in direction 1
  SetTotal(41, 1, 0, 1000);  // the best of course 1 in direction 0
  Start();
  EXPECT_EQ(Ranking.table[0].carId, 0);
  // Selector 1 makes Up and Down change the direction instead of the course, and the table is
  // rebuilt on each change.
  Press(RankingFrame, ActionRight);
  EXPECT_EQ(Ranking.selector, 1);
  Press(RankingFrame, ActionDown);
  EXPECT_EQ(Ranking.direction, 1);
  EXPECT_EQ(Ranking.course, 0);
  EXPECT_EQ(Ranking.table[0].carId, 40);
  Press(RankingFrame, ActionUp);
  EXPECT_EQ(Ranking.direction, 0);
  Press(RankingFrame, ActionLeft);
  EXPECT_EQ(Ranking.selector, 0);
  Press(RankingFrame, ActionDown);
  EXPECT_EQ(Ranking.course, 1);
  EXPECT_EQ(Ranking.table[0].carId, 41);
  // The page draws the best car's name and the nine rows' dates.
  Frame(RankingFrame);
  EXPECT_NE(FindText("FUTURE-86 G Beta"), nullptr);  // car 41
  EXPECT_NE(FindText("2016/01/01 00:00"), nullptr);
  // Brake: the page ends itself; the gallery that runs it comes back with the
  // cursor on My car check.
  Press(GalleryFrame, ActionBrake);
  EXPECT_EQ(Ranking.result, -1);
  EXPECT_EQ(Gallery.state, 0);
  EXPECT_EQ(Gallery.choice, 0);
  // A font handle of -1 shows the page released its font when it ended itself.
  EXPECT_EQ(Ranking.font16, -1);
}

TEST_F(RankingPageTest, InputWaitsForTheSlideIn) {
  Garage.state = 3;
  RankingInit();
  // Down is pressed on every even frame of the first thirteen, and all of those presses are
  // ignored during the slide-in.
  for (int i = 1; i <= 13; ++i) Frame(RankingFrame, i % 2 == 0 ? Bit(ActionDown) : 0);
  EXPECT_EQ(Ranking.course, 0);
  Frame(RankingFrame, Bit(ActionDown));  // the fourteenth frame reads it
  EXPECT_EQ(Ranking.course, 1);
}

}  // namespace
