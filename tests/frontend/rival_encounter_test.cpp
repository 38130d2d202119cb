// The rival encounter's course draw, by table, with scripted draws.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/rival_encounter.h"
#include "platform/headless.h"

namespace {

// Each test starts with an empty scripted-random queue and a blank encounter record.
class RivalEncounter : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
    ChallengeEncounter = ChallengeEncounterRecord{};
  }
  void TearDown() override { KitHeadlessReset(); }
};

struct CourseCase {
  int rival;
  int draw;    // the third draw
  int course;  // what it gives
};

// Each case scripts three draws: 1, 0, then the course draw. The first two give direction 1 and
// time of day 0, except rivals 20 and 21, which always give time of day 1. Take rival 7 with draw
// 13: that draw falls in the band that gives course 9.
TEST_F(RivalEncounter, CourseByRivalAndDraw) {
  const CourseCase cases[] = {
      {0, 2, 9},   {0, 3, 3},   {0, 12, 12}, {23, 0, 9},  {23, 11, 11}, {1, 2, 3},   {1, 3, 7},   {1, 10, 8},
      {2, 0, 0},   {2, 2, 2},   {3, 4, 5},   {3, 5, 6},   {3, 10, 9},   {16, 7, 6},  {4, 4, 6},   {4, 7, 7},
      {4, 8, 10},  {5, 4, 11},  {5, 7, 10},  {5, 10, 9},  {5, 13, 12},  {6, 98, 8},  {6, 99, 6},  {6, 0, 8},
      {7, 1, 8},   {7, 2, 4},   {7, 7, 6},   {7, 10, 7},  {7, 13, 9},   {7, 16, 10}, {7, 19, 11}, {7, 22, 12},
      {8, 0, 1},   {8, 1, 6},   {8, 2, 11},  {9, 0, 2},   {9, 1, 4},    {9, 2, 8},   {24, 2, 8},  {10, 0, 2},
      {10, 1, 4},  {10, 2, 7},  {11, 4, 4},  {11, 5, 5},  {11, 10, 11}, {11, 13, 10}, {11, 16, 9}, {11, 19, 12},
      {12, 4, 2},  {12, 8, 7},  {12, 9, 10}, {13, 4, 10}, {13, 7, 6},   {13, 10, 11}, {13, 13, 4}, {13, 16, 7},
      {13, 19, 9}, {14, 2, 10}, {14, 3, 3},  {17, 4, 8},  {17, 8, 7},   {17, 12, 12}, {18, 4, 10}, {18, 7, 11},
      {18, 10, 4}, {18, 13, 9}, {18, 16, 8}, {18, 19, 12}, {19, 4, 12}, {19, 7, 11}, {19, 10, 10}, {19, 13, 9},
      {19, 16, 8}, {19, 19, 7}, {19, 22, 5}, {20, 2, 8},  {20, 12, 12}, {21, 5, 8},  {21, 8, 4},  {21, 11, 6},
      {21, 14, 7}, {21, 17, 9}, {21, 20, 10}, {21, 23, 11}, {21, 26, 12},
  };
  for (const CourseCase& c : cases) {
    // A course of -5 is never valid, so a case passes only if the pick writes a course.
    ChallengeEncounter.course = -5;
    KitHeadlessScriptRandom({1, 0, c.draw});
    PickRivalEncounter(c.rival);
    EXPECT_EQ(ChallengeEncounter.course, c.course) << "rival " << c.rival << " draw " << c.draw;
    EXPECT_EQ(ChallengeEncounter.direction, 1);
    EXPECT_EQ(ChallengeEncounter.timeOfDay, c.rival == 20 || c.rival == 21 ? 1 : 0) << c.rival;
    // All three scripted draws were used.
    EXPECT_EQ(KitHeadlessScriptedRandomLeft(), 0) << c.rival;
  }
}

TEST_F(RivalEncounter, TheDrawRangeIsTheRivalsListLength) {
  // A draw past the list is clamped by the draw function to the range the
  // rival asks for, so its last band answers.
  const int lastCourse[26] = {12, 8, 2, 9, 10, 12, 6, 12, 11, 8, 7, 12, 10, 9, 12, -1, 9, 12, 12, 5, 12, 12, -1, 12, 8, -1};
  for (int rival = 0; rival < 26; ++rival) {
    if (lastCourse[rival] < 0) continue;
    // A draw of 1000 lies past every list, so the result is the course of the rival's last band.
    // For rival 0 that is 12, the same course draw 12 gives.
    KitHeadlessScriptRandom({0, 0, 1000});
    PickRivalEncounter(rival);
    EXPECT_EQ(ChallengeEncounter.course, lastCourse[rival]) << rival;
  }
}

TEST_F(RivalEncounter, RivalsWithoutAListKeepTheCourseAndRival22IsFixed) {
  for (int rival : {15, 25, 26, -1}) {
    ChallengeEncounter.course = 7;
    // With draws 1 and 1, direction and time of day both become 1. One draw is left unused, which
    // shows that no course was drawn.
    KitHeadlessScriptRandom({1, 1, 3});
    PickRivalEncounter(rival);
    EXPECT_EQ(ChallengeEncounter.course, 7) << rival;
    EXPECT_EQ(ChallengeEncounter.direction, 1);
    EXPECT_EQ(ChallengeEncounter.timeOfDay, 1);
    EXPECT_EQ(KitHeadlessScriptedRandomLeft(), 1) << "no third draw for rival " << rival;
    // The reset drops the leftover draw, so the next rival's script starts from an empty queue.
    KitHeadlessReset();
  }
  // Rival 22 gets course 13, direction 0 and time of day 1, whatever the first two draws say. One
  // of the three draws stays unused.
  KitHeadlessScriptRandom({1, 0, 5});
  PickRivalEncounter(22);
  EXPECT_EQ(ChallengeEncounter.course, 13);
  EXPECT_EQ(ChallengeEncounter.direction, 0);
  EXPECT_EQ(ChallengeEncounter.timeOfDay, 1);
  EXPECT_EQ(KitHeadlessScriptedRandomLeft(), 1);
}

}  // namespace
