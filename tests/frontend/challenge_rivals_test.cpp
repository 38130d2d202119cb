// The challenge's opponents with scripted draws: the strength tiers, the
// street draw by rank, the boss pools, the bosses' roads, the boss stage's
// rows and later rounds, and the hand-over into the race request.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/rival_catalogue.h"
#include "frontend/challenge_rivals.h"
#include "frontend/rival_encounter.h"
#include "platform/headless.h"
#include "race/race_settings.h"

namespace {

class ChallengeRivals : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
    ChallengeEncounter = ChallengeEncounterRecord{};
    RivalRecord = RivalRecordData{};
    OpponentCar = OpponentCarRecord{};
    RaceRequest = RaceRequestRecord{};
  }
  void TearDown() override { KitHeadlessReset(); }
};

TEST_F(ChallengeRivals, StrengthTierByRank) {
  const int tiers[26] = {2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7};
  for (int rank = 0; rank <= 25; ++rank) EXPECT_EQ(ChallengeStrengthTier(rank), tiers[rank]) << rank;
  EXPECT_EQ(ChallengeStrengthTier(-3), 2);
  EXPECT_EQ(ChallengeStrengthTier(99), 7);
  // The boss stage's bosses race at 8.
  PickEncounter(24, 0, 0, 0, 0);
  EXPECT_EQ(ChallengeEncounter.strength, 8);
  PickEncounter(23, 0, 0, 0, 0);
  EXPECT_EQ(ChallengeEncounter.strength, 7);
}

// The street rival's name as SetStreetRival gives it for a number.
std::string StreetName(int number) {
  const RivalRecordData saved = RivalRecord;
  SetStreetRival(number, 2);
  std::string name(RivalRecord.name, strnlen(RivalRecord.name, sizeof RivalRecord.name));
  RivalRecord = saved;
  return name;
}

TEST_F(ChallengeRivals, StreetDrawsByRankAndTheLaterNumbersRaceOneTierUp) {
  struct Case {
    int rank;
    int draw;    // scripted; the draw function clamps it to the rank's range
    int number;  // the street rival it gives
    int level;   // the computer level raced
  };
  const Case cases[] = {
      {14, 1000, 61, 5},  // rank 14 draws 0..61
      {15, 1000, 79, 7},  // rank 15 draws 0..79; 79 races one tier up
      {15, 61, 61, 6},   {15, 62, 62, 7},   {0, 0, 0, 2},     {2, 61, 61, 2},
      {20, 70, 70, 7},   {21, 62, 62, 8},   {25, 79, 79, 8},  // at most 8
      {25, 10, 10, 7},
  };
  for (const Case& c : cases) {
    KitHeadlessScriptRandom({c.draw});
    OpponentCar = OpponentCarRecord{};
    PickStreetRival(c.rank);
    EXPECT_EQ(KitHeadlessScriptedRandomLeft(), 0);
    EXPECT_EQ(std::string(RivalRecord.name, strnlen(RivalRecord.name, sizeof RivalRecord.name)),
              StreetName(c.number))
        << "rank " << c.rank << " draw " << c.draw;
    EXPECT_EQ(OpponentCar.level, c.level) << "rank " << c.rank << " draw " << c.draw;
    EXPECT_EQ(OpponentCar.genericDriver, 1);
  }
}

TEST_F(ChallengeRivals, BossPoolsByRankBand) {
  struct Case {
    int rank, draw, rival, variant;
  };
  const Case cases[] = {
      {0, 0, 2, 0},   {1, 1, 10, 0},  {2, 2, 8, 0},   {2, 3, 15, 0},  {0, 1000, 15, 0},  // ranks 0..2
      {3, 0, 9, 0},   {4, 1, 1, 0},   {5, 2, 16, 0},  {5, 1000, 4, 0},                   // 3..5
      {6, 0, 3, 0},   {7, 1, 12, 0},  {8, 1000, 17, 0},                                  // 6..8
      {9, 0, 25, 1},  {10, 1, 13, 1}, {11, 2, 6, 1},  {11, 1000, 3, 1},                  // 9..11
      {12, 0, 5, 1},  {13, 1, 11, 1}, {14, 2, 18, 1}, {14, 1000, 19, 1},                 // 12..14
      {15, 0, 0, 1},  {17, 1000, 14, 1},                                                 // 15..17
      {18, 0, 21, 1}, {19, 1, 20, 1}, {20, 1000, 7, 1},                                  // 18..20
      {21, 0, 21, 1}, {21, 1, 20, 1}, {22, 2, 7, 1},  {22, 3, 0, 1},  {22, 4, 14, 1},    // 21..23
      {23, 5, 5, 1},  {23, 6, 11, 1}, {23, 7, 18, 1}, {23, 1000, 19, 1},
  };
  for (const Case& c : cases) {
    ChallengeEncounter.rival = -9;
    KitHeadlessScriptRandom({c.draw});
    PickBossRival(c.rank, 100, 0);
    EXPECT_EQ(KitHeadlessScriptedRandomLeft(), 0) << c.rank;
    EXPECT_EQ(ChallengeEncounter.rival, c.rival) << "rank " << c.rank << " draw " << c.draw;
    EXPECT_EQ(ChallengeEncounter.variant, c.variant) << "rank " << c.rank << " draw " << c.draw;
  }
  // Below a full gauge nothing is drawn and the last boss stays.
  ChallengeEncounter.rival = 13;
  KitHeadlessScriptRandom({1});
  PickBossRival(0, 99, 0);
  EXPECT_EQ(ChallengeEncounter.rival, 13);
  EXPECT_EQ(KitHeadlessScriptedRandomLeft(), 1);
  KitHeadlessReset();
  // The boss stage takes its row without a draw; a position out of range is
  // held to 0..21.
  for (const auto& [pos, rival] : std::vector<std::pair<int, int>>{{0, 2}, {21, 22}, {99, 22}, {-4, 2}}) {
    PickBossRival(24, 100, pos);
    EXPECT_EQ(ChallengeEncounter.rival, rival) << pos;
    EXPECT_EQ(ChallengeEncounter.variant, 1);
  }
}

TEST_F(ChallengeRivals, BossesBelowTheStageRaceTheirOwnRoad) {
  struct Case {
    int rival, course, direction, timeOfDay;
  };
  const Case cases[] = {
      {0, 12, 0, 1}, {1, 3, 0, 0},  {2, 0, 0, 0},  {3, 5, 0, 1},   {4, 6, 0, 0},  {5, 11, 0, 0},
      {6, 8, 0, 0},  {7, 9, 1, 0},  {8, 1, 0, 1},  {9, 2, 0, 1},   {10, 1, 1, 0}, {11, 4, 0, 1},
      {12, 4, 0, 1}, {13, 10, 0, 0}, {14, 9, 0, 1}, {15, 2, 0, 0}, {16, 5, 1, 0}, {17, 7, 1, 0},
      {18, 10, 1, 1}, {19, 12, 1, 0}, {20, 9, 0, 1}, {21, 8, 0, 1}, {24, 2, 0, 1}, {25, 9, 1, 0},
  };
  for (const Case& c : cases) {
    PickEncounter(10, c.rival, 1, 0, 0);
    const ChallengeEncounterRecord& e = ChallengeEncounter;
    EXPECT_EQ(e.course, c.course) << c.rival;
    EXPECT_EQ(e.direction, c.direction) << c.rival;
    EXPECT_EQ(e.timeOfDay, c.timeOfDay) << c.rival;
    EXPECT_EQ(e.rival, c.rival);
    EXPECT_EQ(e.variant, 1);
    EXPECT_EQ(e.album, 0);
    EXPECT_EQ(e.track, 16);
    EXPECT_EQ(e.strength, 5);
  }
  // A rival without a road keeps the last one.
  ChallengeEncounter.course = 6;
  ChallengeEncounter.direction = 1;
  PickEncounter(3, 23, 0, 0, 0);
  EXPECT_EQ(ChallengeEncounter.course, 6);
  EXPECT_EQ(ChallengeEncounter.direction, 1);
  EXPECT_EQ(ChallengeEncounter.rival, 23);
}

TEST_F(ChallengeRivals, TheBossStageFirstPassFollowsItsTwentyTwoRows) {
  struct Row {
    int rival, course, direction, timeOfDay, track, theme;
  };
  const Row rows[BossStageCount] = {
      {2, 3, 1, 0, 4, 0},    {8, 4, 0, 0, 5, 1},    {10, 7, 0, 0, 8, 0},   {24, 6, 1, 0, 7, 0},
      {1, 8, 0, 0, 9, 0},    {16, 3, 0, 0, 4, 0},   {4, 9, 0, 0, 10, 0},   {12, 8, 0, 1, 9, 2},
      {3, 5, 0, 1, 6, 0},    {17, 12, 0, 1, 13, 0}, {11, 11, 1, 1, 12, 3}, {18, 4, 0, 1, 5, 4},
      {19, 10, 1, 1, 11, 5}, {5, 12, 1, 1, 13, 0},  {13, 9, 1, 1, 12, 6},  {6, 8, 0, 1, 9, 0},
      {25, 10, 0, 1, 11, 7}, {14, 11, 0, 1, 12, 10}, {0, 9, 0, 1, 10, 11}, {20, 12, 0, 1, 13, 8},
      {21, 4, 0, 1, 5, 9},   {22, 13, 0, 1, 15, 12},
  };
  for (int album = 0; album < 3; ++album) {
    for (int pos = 0; pos < BossStageCount; ++pos) {
      ChallengeEncounter.album = album;
      PickEncounter(24 + pos % 2, 0, 0, pos, 0);
      const ChallengeEncounterRecord& e = ChallengeEncounter;
      const Row& r = rows[pos];
      EXPECT_EQ(e.rival, r.rival) << pos;
      EXPECT_EQ(e.variant, 1) << pos;
      EXPECT_EQ(e.course, r.course) << pos;
      EXPECT_EQ(e.direction, r.direction) << pos;
      EXPECT_EQ(e.timeOfDay, r.timeOfDay) << pos;
      EXPECT_EQ(e.album, r.theme > 0 ? 3 : album) << pos;
      EXPECT_EQ(e.track, r.theme > 0 ? r.theme : r.track) << pos;
      EXPECT_EQ(e.strength, 8);
    }
  }
  EXPECT_EQ(KitHeadlessScriptedRandomLeft(), 0);
}

TEST_F(ChallengeRivals, LaterRoundsDrawTheRoadByRival) {
  struct Case {
    int pos;
    std::vector<int> draws;  // direction, time of day, course
    int course, direction, timeOfDay, album, track;
  };
  const Case cases[] = {
      {0, {1, 1, 2}, 2, 1, 1, 0, 16},   // rival 2: the course is the draw
      {1, {0, 1, 1}, 6, 0, 1, 3, 1},    // rival 8 with its theme
      {19, {1, 0, 5}, 5, 1, 1, 3, 8},   // rival 20 races at night whatever is drawn
      {21, {1, 0}, 13, 0, 1, 3, 12},    // rival 22: always course 13, forward, at night
      {16, {1, 0}, 9, 1, 0, 3, 7},      // rival 25: its own course, drawn direction and time
      {4, {0, 0, 6}, 8, 0, 0, 0, 16},   // rival 1
  };
  for (const Case& c : cases) {
    ChallengeEncounter.album = 2;
    ChallengeEncounter.course = -1;
    KitHeadlessScriptRandom(c.draws);
    PickEncounter(25, 0, 0, c.pos, 3);
    const ChallengeEncounterRecord& e = ChallengeEncounter;
    EXPECT_EQ(KitHeadlessScriptedRandomLeft(), 0) << c.pos;
    EXPECT_EQ(e.course, c.course) << c.pos;
    EXPECT_EQ(e.direction, c.direction) << c.pos;
    EXPECT_EQ(e.timeOfDay, c.timeOfDay) << c.pos;
    EXPECT_EQ(e.album, c.album) << c.pos;
    EXPECT_EQ(e.track, c.track) << c.pos;
    EXPECT_EQ(e.strength, 8);
  }
}

TEST_F(ChallengeRivals, ApplyEncounterResetsTheRequestAndFillsTheOpponent) {
  // What a time attack and a network battle left behind.
  RaceRequest.mode = 1;
  RaceRequest.network = 1;
  RaceRequest.storyChapter = 2;
  RaceRequest.arcade = 1;
  ChallengeEncounter = ChallengeEncounterRecord{9, 1, 1, 22, 12, 1, 8, 3};
  ApplyEncounter();
  EXPECT_EQ(RaceRequest.course, 9);
  EXPECT_EQ(RaceRequest.direction, 1);
  EXPECT_EQ(RaceRequest.timeOfDay, 1);
  EXPECT_EQ(RaceRequest.mode, 0);
  EXPECT_EQ(RaceRequest.network, 0);
  EXPECT_EQ(RaceRequest.storyChapter, 0);
  EXPECT_EQ(RaceRequest.arcade, 0);
  EXPECT_EQ(RaceRequest.bgmAlbum, 3);
  EXPECT_EQ(RaceRequest.bgmTrack, 12);
  EXPECT_EQ(OpponentCar.characterId, 22);
  EXPECT_EQ(OpponentCar.variant, 1);
  EXPECT_EQ(OpponentCar.level, 8);
  EXPECT_EQ(OpponentCar.genericDriver, 0);
  // No pack here: the data file cannot be read; that is logged once at most.
  ApplyEncounter();
  int logged = 0;
  for (const std::string& line : KitHeadlessLogLines()) logged += line.find("rival 22") != std::string::npos;
  EXPECT_LE(logged, 1);
}

}  // namespace
