// The route table, the run's stages, the computer level, the badge and the
// stage booking; random draws are scripted.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/profile.h"
#include "foundation/rival_catalogue.h"
#include "frontend/arcade.h"
#include "frontend/rival_encounter.h"
#include "frontend/setting.h"
#include "platform/headless.h"
#include "race/race_settings.h"

namespace {

// The routes as condensed rows: badge, base, rivals, variants, the stages as
// course/direction/time (D day, N night), the album tracks, the theme tracks.
const char* const kCondensedRoutes[ArcadeRouteCount] = {
    "0 2 | 2 1 3 0 | 0 0 0 0 | 0/0/D 0/1/D 1/0/D 0/0/N | 1 1 2 1 | 0 0 0 0",
    "0 2 | 8 10 12 7 | 0 0 0 0 | 0/1/D 1/1/D 2/0/D 1/0/N | 1 2 3 2 | 1 0 2 0",
    "0 2 | 16 15 17 14 | 0 0 0 0 | 2/0/D 1/0/D 3/1/D 3/0/N | 3 2 4 4 | 0 0 0 0",
    "0 2 | 4 2 1 15 | 0 0 0 0 | 2/1/D 0/1/D 3/0/D 1/1/N | 3 1 4 2 | 0 0 0 0",
    "1 2 | 9 16 8 12 | 0 0 0 0 | 1/0/D 0/0/N 3/1/D 2/1/N | 2 1 4 3 | 0 0 1 2",
    "1 2 | 25 3 12 16 | 0 0 0 0 | 4/0/D 3/1/N 2/0/N 4/1/D | 5 4 3 5 | 0 0 2 0",
    "1 2 | 10 9 17 4 | 0 0 1 0 | 3/0/D 5/0/D 5/1/D 6/0/N | 4 6 6 7 | 0 0 0 0",
    "1 4 | 15 23 8 3 | 0 0 0 1 | 7/1/D 4/0/D 6/1/D 5/0/N | 8 5 7 6 | 0 0 1 0",
    "3 4 | 1 14 4 6 | 0 0 0 0 | 7/0/N 4/0/N 6/1/N 8/0/N | 8 5 7 9 | 0 0 0 0",
    "3 4 | 8 9 3 11 | 0 0 1 1 | 2/0/D 6/0/D 5/1/D 4/0/N | 3 7 6 5 | 1 0 0 3",
    "3 4 | 16 17 25 18 | 0 1 0 1 | 7/0/D 9/0/D 9/1/D 10/0/N | 8 10 10 11 | 0 0 0 4",
    "3 4 | 0 9 13 5 | 0 0 0 1 | 4/1/D 5/0/D 6/1/D 11/1/N | 5 6 7 12 | 0 0 0 0",
    "3 4 | 11 18 5 19 | 1 1 1 1 | 7/0/N 10/1/N 9/1/N 11/0/N | 12 11 10 8 | 3 4 0 5",
    "4 4 | 17 1 5 13 | 1 0 1 1 | 5/1/D 7/1/D 11/0/N 10/0/N | 6 8 12 11 | 0 0 0 6",
    "4 4 | 19 4 18 14 | 0 1 1 1 | 11/1/N 6/1/N 8/1/N 12/1/N | 12 7 9 13 | 5 0 4 10",
    "4 4 | 5 10 11 0 | 1 1 1 1 | 10/1/N 7/1/N 9/0/N 12/0/N | 11 8 12 13 | 0 0 3 11",
    "5 6 | 14 0 25 21 | 1 1 1 1 | 10/0/N 9/0/N 8/1/N 8/0/N | 11 10 9 9 | 10 11 7 9",
    "6 6 | 12 18 4 20 | 1 1 1 1 | 9/1/N 12/1/N 4/0/N 8/0/N | 10 13 5 9 | 2 4 0 8",
    "6 6 | 15 20 21 22 | 1 1 1 0 | 8/0/N 11/1/N 10/1/N 13/0/N | 9 12 11 15 | 0 8 9 12",
    "7 6 | 27 27 27 0 | 1 1 1 1 | -1/2/3 -1/2/3 -1/2/3 -1/2/3 | -1 -1 -1 -1 | 0 0 0 11",
};

// The 39 columns of a condensed row.
std::vector<int> ExpandRow(int route, const std::string& text) {
  // Column 0 holds the route itself and the words then fill the row in order, each "|" moving to
  // the next group: group 0 gives badge and base (columns 1 and 2), group 1 the rivals (3 to 6)
  // and group 2 the variants (7 to 10).
  std::vector<int> row = {route};
  std::vector<int> tracks;
  std::istringstream in(text);
  std::string word;
  int group = 0;
  while (in >> word) {
    if (word == "|") {
      ++group;
      continue;
    }
    // A stage word splits on '/' into course, direction and time of day, with D read as 0 and N as
    // 1, so stage s fills columns 11+3s to 13+3s; route 19's "-1/2/3" is read as plain numbers.
    if (group == 3) {
      std::istringstream stage(word);
      std::string part;
      while (std::getline(stage, part, '/')) row.push_back(part == "D" ? 0 : part == "N" ? 1 : std::stoi(part));
    } else if (group == 4) {
      // The album tracks are held back instead of pushed, because the table stores them once for
      // each album.
      tracks.push_back(std::stoi(word));
    } else {
      // The first theme word flushes the held tracks three times into columns 23 to 34, so album
      // a's track for stage s sits at column 23+4a+s; the theme tracks then take 35 to 38, giving
      // 1+2+4+4+12+12+4 = 39 columns. Clearing the held tracks stops the later theme words from
      // copying them again.
      if (group == 5 && tracks.size() == 4) {
        for (int album = 0; album < 3; ++album) row.insert(row.end(), tracks.begin(), tracks.end());
        tracks.clear();
      }
      row.push_back(std::stoi(word));
    }
  }
  return row;
}

class ArcadeRoutes : public ::testing::Test {
 protected:
  // BuildRouteRivals and BeginArcadeRun write into these globals, so every test starts from the
  // default profile and empty run and encounter records.
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
    DefaultProfile();
    ArcadeRun = ArcadeRunState{};
    ChallengeEncounter = ChallengeEncounterRecord{};
  }
  void TearDown() override { KitHeadlessReset(); }
};

// Each row must expand to exactly ArcadeRouteColumns values before any cell is compared, so a
// condensed row with a word too many or too few fails on its size and not on shifted cells.
TEST_F(ArcadeRoutes, TableMatchesTheCondensedRows) {
  for (int route = 0; route < ArcadeRouteCount; ++route) {
    const std::vector<int> want = ExpandRow(route, kCondensedRoutes[route]);
    ASSERT_EQ(want.size(), static_cast<size_t>(ArcadeRouteColumns)) << route;
    for (int c = 0; c < ArcadeRouteColumns; ++c) EXPECT_EQ(ArcadeRouteTable[route][c], want[c]) << route << ":" << c;
  }
}

TEST_F(ArcadeRoutes, TableStagesFollowTheAlbumAndTheThemeTracks) {
  struct Case {
    int route, soundtrack;
    int albums[4], tracks[4];
  };
  // A nonzero theme track puts its stage on album 3 with that track; other stages play the
  // soundtrack album with the table's album track. For route 1 on soundtrack 2, themes 1 0 2 0
  // give albums 3 2 3 2, and stages 1 and 3 take album tracks 2 and 2.
  const Case cases[] = {
      {0, 1, {1, 1, 1, 1}, {1, 1, 2, 1}},
      {1, 2, {3, 2, 3, 2}, {1, 2, 2, 2}},    // theme tracks 1 and 2 on stages 0 and 2
      {1, 3, {3, 0, 3, 0}, {1, 2, 2, 2}},    // soundtrack 3 counts as album 0
      {18, 0, {0, 3, 3, 3}, {9, 8, 9, 12}},  // course 13's track is the table's 15, replaced by theme 12
      {14, 7, {3, 0, 3, 3}, {5, 7, 4, 10}},  // an album out of range counts as 0
  };
  for (const Case& c : cases) {
    Profile.soundtrackAlbum = c.soundtrack;
    // With 0 as the pass argument, rival, shown rival, variant and course are copied straight from
    // columns 3+s, 3+s, 7+s and 11+3s.
    BuildRouteRivals(c.route, 0);
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(ArcadeRun.stageAlbum[s], c.albums[s]) << c.route << " stage " << s;
      EXPECT_EQ(ArcadeRun.stageTrack[s], c.tracks[s]) << c.route << " stage " << s;
      EXPECT_EQ(ArcadeRun.stageRival[s], ArcadeRouteTable[c.route][3 + s]);
      EXPECT_EQ(ArcadeRun.stageRivalShown[s], ArcadeRouteTable[c.route][3 + s]);
      EXPECT_EQ(ArcadeRun.stageVariant[s], ArcadeRouteTable[c.route][7 + s]);
      EXPECT_EQ(ArcadeRun.stageCourse[s], ArcadeRouteTable[c.route][11 + 3 * s]);
    }
  }
  // Course 13 without a theme track plays track 15 (route 18's stage 3 on album 0 minus its theme).
  EXPECT_EQ(ArcadeRouteTable[18][23 + 3], 15);
}

TEST_F(ArcadeRoutes, RandomRouteRedrawsRivalZeroRivalTwentyTwoAndRepeats) {
  // On soundtrack 2 every stage plays album 2, and the track is one past the drawn course: course
  // 11 plays track 12.
  Profile.soundtrackAlbum = 2;
  // Stage 0: 0 and 22 are redrawn, 5 taken; stage 1: 5 again redrawn, 22
  // redrawn, 13 taken; stage 2: 13 and 5 redrawn, 20 taken. Then per stage
  // the variant and the encounter's direction, time of day and course draw.
  KitHeadlessScriptRandom({0, 22, 5, 5, 22, 13, 13, 5, 20,
                           1, 1, 0, 4,     // stage 0, rival 5: course draw 4 -> 11
                           0, 0, 1, 12,    // stage 1, rival 13: draw 12 -> 4
                           1, 1, 0, 5,     // stage 2, rival 20: draw 5 -> 5, night forced
                           0, 0, 1, 2});   // stage 3, rival 0: draw 2 -> 9
  BuildRouteRivals(ArcadeRandomRoute, 0);
  EXPECT_EQ(KitHeadlessScriptedRandomLeft(), 0);
  // Stage 3 gets rival 0 even though no rival draw chose it.
  const int rivals[4] = {5, 13, 20, 0};
  const int variants[4] = {1, 0, 1, 0};
  const int courses[4] = {11, 4, 5, 9};
  const int directions[4] = {1, 0, 1, 0};
  const int times[4] = {0, 1, 1, 1};
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(ArcadeRun.stageRival[s], rivals[s]) << s;
    EXPECT_EQ(ArcadeRun.stageRivalShown[s], rivals[s]) << s;
    EXPECT_EQ(ArcadeRun.stageVariant[s], variants[s]) << s;
    EXPECT_EQ(ArcadeRun.stageCourse[s], courses[s]) << s;
    EXPECT_EQ(ArcadeRun.stageDirection[s], directions[s]) << s;
    EXPECT_EQ(ArcadeRun.stageTimeOfDay[s], times[s]) << s;
    EXPECT_EQ(ArcadeRun.stageAlbum[s], 2) << s;
    EXPECT_EQ(ArcadeRun.stageTrack[s], courses[s] + 1) << s;
  }
}

// With no script, two hundred seeds check the rules: stages 0 to 2 get three different rivals in 1
// to 25 other than 22, stage 3 always gets rival 0, and every course stays within 0 to 13.
TEST_F(ArcadeRoutes, RandomRouteOverManySeedsNeverRepeatsAndEndsWithRivalZero) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    KitHeadlessSetRandomSeed(seed);
    BuildRouteRivals(ArcadeRandomRoute, 1);
    const int* r = ArcadeRun.stageRival;
    for (int s = 0; s < 3; ++s) {
      EXPECT_NE(r[s], 0);
      EXPECT_NE(r[s], 22);
      EXPECT_GE(r[s], 1);
      EXPECT_LE(r[s], 25);
    }
    EXPECT_TRUE(r[0] != r[1] && r[1] != r[2] && r[0] != r[2]) << seed;
    EXPECT_EQ(r[3], 0);
    for (int s = 0; s < 4; ++s) {
      EXPECT_GE(ArcadeRun.stageCourse[s], 0);
      EXPECT_LE(ArcadeRun.stageCourse[s], 13);
    }
  }
}

TEST_F(ArcadeRoutes, ExtraRouteSecondPassDrawsCoursesAndKeepsThemeTracks) {
  // On the second pass (argument 1) route 9 keeps its table rivals and draws three values per
  // stage: direction, time of day and course, with no variant draw. Themes 1 0 0 3 still put
  // stages 0 and 3 on album 3, while stages 1 and 2 play album 1 with the course plus one as
  // track, so course 9 plays track 10.
  Profile.soundtrackAlbum = 1;
  // Route 9: rivals 8, 9, 3, 11; theme tracks 1 0 0 3.
  KitHeadlessScriptRandom({1, 0, 2,    // rival 8: draw 2 -> course 11
                           0, 1, 1,    // rival 9: draw 1 -> 4
                           1, 1, 9,    // rival 3: draw 9 -> 9
                           0, 0, 19}); // rival 11: draw 19 -> 12
  BuildRouteRivals(9, 1);
  const int courses[4] = {11, 4, 9, 12};
  const int albums[4] = {3, 1, 1, 3};
  const int tracks[4] = {1, 5, 10, 3};
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(ArcadeRun.stageCourse[s], courses[s]) << s;
    EXPECT_EQ(ArcadeRun.stageAlbum[s], albums[s]) << s;
    EXPECT_EQ(ArcadeRun.stageTrack[s], tracks[s]) << s;
    EXPECT_EQ(ArcadeRun.stageRival[s], ArcadeRouteTable[9][3 + s]);
  }
  // Stage 0's first draw is its direction, and stage 1's second draw is its time of day.
  EXPECT_EQ(ArcadeRun.stageDirection[0], 1);
  EXPECT_EQ(ArcadeRun.stageTimeOfDay[1], 1);
  EXPECT_EQ(KitHeadlessScriptedRandomLeft(), 0);
}

TEST_F(ArcadeRoutes, ComputerLevelByDifficultyAndBase) {
  // Columns: bases 2, 4, 6 and the extra route's 7.
  struct Case {
    int difficulty;
    int levels[4];
  };
  // Difficulty 0 gives level 0 whatever the base, 1 gives the base minus 1, 2 and 3 give the base,
  // and 4 gives 7, or 8 from the extra route's base 7. Any value outside 0 to 4, such as 9 or -1,
  // reads like 2.
  const Case cases[] = {
      {0, {0, 0, 0, 0}}, {1, {1, 3, 5, 6}}, {2, {2, 4, 6, 7}},
      {3, {2, 4, 6, 7}}, {4, {7, 7, 7, 8}}, {9, {2, 4, 6, 7}}, {-1, {2, 4, 6, 7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArcadeComputerLevel(c.difficulty, 2, 0), c.levels[0]) << c.difficulty;
    EXPECT_EQ(ArcadeComputerLevel(c.difficulty, 4, 0), c.levels[1]) << c.difficulty;
    EXPECT_EQ(ArcadeComputerLevel(c.difficulty, 6, 0), c.levels[2]) << c.difficulty;
    EXPECT_EQ(ArcadeComputerLevel(c.difficulty, 7, 1), c.levels[3]) << c.difficulty;
  }
  // BeginArcadeRun takes the base of the route, or 7 on the extra route.
  Profile.arcadeDifficulty = 1;
  // BeginArcadeRun takes its difficulty and route from the profile and the menu: route 16 has base
  // 6, so difficulty 1 gives level 5.
  ArcadeMenu.arcadeFlag = 1;
  ArcadeMenu.route = 16;
  ArcadeMenu.extraRoute = 0;
  BeginArcadeRun();
  EXPECT_EQ(ArcadeRun.computerLevel, 5);
  ArcadeMenu.extraRoute = 1;
  BeginArcadeRun();
  EXPECT_EQ(ArcadeRun.computerLevel, 6);
  EXPECT_EQ(ArcadeRun.runFlag, 1);
  EXPECT_EQ(ArcadeRun.extraRoute, 1);
}

TEST_F(ArcadeRoutes, BadgeFollowsTheDifficulty) {
  // Rows: difficulty 0..4; columns: badge 0..7.
  const int want[5][8] = {
      {0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 1, 1, 3, 4, 5, 6},
      {0, 1, 1, 2, 3, 4, 5, 6},
      {0, 1, 2, 3, 4, 5, 6, 7},
      {1, 2, 3, 4, 5, 6, 7, 7},
  };
  // Difficulty 3 keeps badge b and 4 adds 1 up to 7, while 0 zeroes it; difficulties 1 and 2 lower
  // the small badges, for example badge 3 becomes 1 and 2.
  for (int d = 0; d < 5; ++d) {
    for (int b = 0; b < 8; ++b) EXPECT_EQ(AdjustedRouteBadge(b, d), want[d][b]) << d << "," << b;
  }
}

TEST_F(ArcadeRoutes, StageResultsSumAndAStageRacedAgainOverwritesItsTime) {
  BeginArcadeRun();
  struct Booking {
    int stage, ms, sum, counted;
  };
  // A time is written into the slot of the current stage and the sum runs over the slots, so
  // booking stage 1 again at 65000 replaces 70000: 131000 - 70000 + 65000 = 126000. Slot 4 holds
  // the extra round. Stages 5, 103 and -1 leave the sum alone but still count, so stagesBooked
  // counts calls and not stages.
  const Booking bookings[] = {
      {0, 61000, 61000, 1},  {1, 70000, 131000, 2}, {1, 65000, 126000, 3},
      {2, 60000, 186000, 4}, {4, 50000, 236000, 5},   // the extra round books entry 4
      {5, 99999, 236000, 6}, {103, 1, 236000, 7}, {-1, 1, 236000, 8},
  };
  for (const Booking& b : bookings) {
    ArcadeRun.stage = b.stage;
    EXPECT_EQ(AddArcadeStageResult(100, 1, 2, 3, b.ms), b.sum) << b.stage;
    EXPECT_EQ(ArcadeRun.stageTimeSum, b.sum);
    EXPECT_EQ(ArcadeRun.stagesBooked, b.counted);
  }
  EXPECT_EQ(ArcadeRun.stageTimes[1], 65000);
  EXPECT_EQ(ArcadeRun.stageTimes[4], 50000);
  // runTotals add the first and fourth arguments of all eight calls, out-of-range stages included:
  // 8 × 100 = 800 and 8 × 3 = 24.
  EXPECT_EQ(ArcadeRun.runTotals[0], 800);
  EXPECT_EQ(ArcadeRun.runTotals[3], 24);
  BeginArcadeRun();
  EXPECT_EQ(ArcadeRun.stageTimeSum, 0);
  EXPECT_EQ(ArcadeRun.stagesBooked, 0);
  EXPECT_EQ(ArcadeRun.stage, 0);
}

// The stage's request is written whole: nothing of an earlier time attack or
// network battle stays; a stage outside 0..3 counts as stage 0.
TEST_F(ArcadeRoutes, ApplyArcadeStageWritesTheWholeRequest) {
  // Route 1 is built on soundtrack 0, and BeginArcadeRun at difficulty 2 on base 2 gives computer
  // level 2, which the opponent car receives.
  Profile.soundtrackAlbum = 0;
  BuildRouteRivals(1, 0);
  ArcadeMenu.arcadeFlag = 1;
  ArcadeMenu.route = 1;
  ArcadeMenu.extraRoute = 0;
  Profile.arcadeDifficulty = 2;
  BeginArcadeRun();
  SettingState.value = 11;
  struct Case {
    int stage, applied;
  };
  // Stage 4 is a valid slot for AddArcadeStageResult, but here it falls back to stage 0 just as -1
  // and 103 do.
  for (const Case c : {Case{-1, 0}, Case{2, 2}, Case{4, 0}, Case{103, 0}}) {
    // Fields of other modes are set before each call, so each pass shows that ApplyArcadeStage
    // clears them.
    RaceRequest.mode = 1;
    RaceRequest.network = 1;
    RaceRequest.startSideSwap = 1;
    RaceRequest.storyChapter = 3;
    RaceRequest.demo = 1;
    ApplyArcadeStage(c.stage);
    const RaceRequestRecord& r = RaceRequest;
    EXPECT_EQ(r.mode, 0);
    EXPECT_EQ(r.network, 0);
    EXPECT_EQ(r.startSideSwap, 0);
    EXPECT_EQ(r.storyChapter, 0);
    EXPECT_EQ(r.demo, 0);
    EXPECT_EQ(r.course, ArcadeRun.stageCourse[c.applied]) << c.stage;
    EXPECT_EQ(r.direction, ArcadeRun.stageDirection[c.applied]);
    EXPECT_EQ(r.timeOfDay, ArcadeRun.stageTimeOfDay[c.applied]);
    EXPECT_EQ(r.arcade, 1);
    EXPECT_EQ(r.arcadeStage, c.applied);
    EXPECT_EQ(r.bgmAlbum, ArcadeRun.stageAlbum[c.applied]);
    EXPECT_EQ(r.bgmTrack, ArcadeRun.stageTrack[c.applied]);
    EXPECT_EQ(r.handlingSetting, 11);
    EXPECT_EQ(RivalRecord.characterId, ArcadeRun.stageRival[c.applied]);
    EXPECT_EQ(OpponentCar.level, 2);
  }
}

}  // namespace
