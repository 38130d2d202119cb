/*
 * Chooses the challenge mode's opponent and race in ChallengeEncounter, then copies it into
 * RaceRequest and RivalRecord. Below rank 24, a boss is drawn from the pool of the rank's band and
 * races a fixed road per rival. From rank 24 on, the boss and, in the first round, the road and
 * music come from BossStageTable by stage position. Street rivals are drawn by number and tier.
 * PickBossRival runs before PickEncounter, which receives the picked rival. ApplyEncounter runs
 * last, because it rebuilds the whole race request from the encounter.
 */
#include "frontend/challenge_rivals.h"

#include <algorithm>

#include "foundation/rival_catalogue.h"
#include "frontend/rival_encounter.h"
#include "platform/kit.h"
#include "race/race_settings.h"

// One row per boss-stage position, in the fixed order the stage is played. Both readers clamp the
// position into the table.
const BossStageRow BossStageTable[BossStageCount] = {
    {2, 1, 3, 1, 0, {4, 4, 4}, 0},       {8, 1, 4, 0, 0, {5, 5, 5}, 1},       {10, 1, 7, 0, 0, {8, 8, 8}, 0},
    {24, 1, 6, 1, 0, {7, 7, 7}, 0},      {1, 1, 8, 0, 0, {9, 9, 9}, 0},       {16, 1, 3, 0, 0, {4, 4, 4}, 0},
    {4, 1, 9, 0, 0, {10, 10, 10}, 0},    {12, 1, 8, 0, 1, {9, 9, 9}, 2},      {3, 1, 5, 0, 1, {6, 6, 6}, 0},
    {17, 1, 12, 0, 1, {13, 13, 13}, 0},  {11, 1, 11, 1, 1, {12, 12, 12}, 3},  {18, 1, 4, 0, 1, {5, 5, 5}, 4},
    {19, 1, 10, 1, 1, {11, 11, 11}, 5},  {5, 1, 12, 1, 1, {13, 13, 13}, 0},   {13, 1, 9, 1, 1, {12, 12, 12}, 6},
    {6, 1, 8, 0, 1, {9, 9, 9}, 0},       {25, 1, 10, 0, 1, {11, 11, 11}, 7},  {14, 1, 11, 0, 1, {12, 12, 12}, 10},
    {0, 1, 9, 0, 1, {10, 10, 10}, 11},   {20, 1, 12, 0, 1, {13, 13, 13}, 8},  {21, 1, 4, 0, 1, {5, 5, 5}, 9},
    {22, 1, 13, 0, 1, {15, 15, 15}, 12},
};

namespace {

// The street draw's upper bound is 61 below rank 15 and 79 from rank 15 on. A number of 62 or more
// raises the tier by one, capped at 8.
constexpr int kStreetDrawLow = 61, kStreetDrawHigh = 79, kStrongStreetRival = 62;
constexpr int kBossStageRank = 24, kBossStageTier = 8, kMaxTier = 8;
// Music for ordinary encounters is album 0, track 16. A boss-stage row with a theme plays that
// track from album 3.
constexpr int kDefaultAlbum = 0, kDefaultTrack = 16, kThemeAlbum = 3;

struct Boss {
  int rival, variant;
};

// The boss pools by rank band: one draw GetRandomUpTo(count - 1) picks an
// entry. Rival 7, whom no draw named otherwise, fills the outcome of ranks
// 18..23 that has no boss of its own.
struct BossPool {
  int lastRank;
  int count;
  Boss bosses[9];
};

// Pools are searched in order, and the first whose lastRank is at or above the rank is used. Rank
// 7, for example, falls in the third pool and draws one of its three bosses. Ranks 0..23 are all
// covered.
const BossPool kBossPools[] = {
    {2, 4, {{2, 0}, {10, 0}, {8, 0}, {15, 0}}},
    {5, 4, {{9, 0}, {1, 0}, {16, 0}, {4, 0}}},
    {8, 3, {{3, 0}, {12, 0}, {17, 0}}},
    {11, 4, {{25, 1}, {13, 1}, {6, 1}, {3, 1}}},
    {14, 4, {{5, 1}, {11, 1}, {18, 1}, {19, 1}}},
    {17, 2, {{0, 1}, {14, 1}}},
    {20, 3, {{21, 1}, {20, 1}, {7, 1}}},
    {23, 9, {{21, 1}, {20, 1}, {7, 1}, {0, 1}, {14, 1}, {5, 1}, {11, 1}, {18, 1}, {19, 1}}},
};

// The course, direction and time of day a boss below the boss stage races
// on, by rival 0..25; course -1: none (the last encounter's stay). Rival 15
// races course 2 forward by day, as the other bosses of its band do.
struct Road {
  int course, direction, timeOfDay;
};
// Indexed by rival id. A course of -1 leaves the encounter's road unchanged.
const Road kBossRoads[26] = {
    {12, 0, 1}, {3, 0, 0},  {0, 0, 0},   {5, 0, 1},  {6, 0, 0},  {11, 0, 0}, {8, 0, 0},  {9, 1, 0},  {1, 0, 1},
    {2, 0, 1},  {1, 1, 0},  {4, 0, 1},   {4, 0, 1},  {10, 0, 0}, {9, 0, 1},  {2, 0, 0},  {5, 1, 0},  {7, 1, 0},
    {10, 1, 1}, {12, 1, 0}, {9, 0, 1},   {8, 0, 1},  {-1, 0, 0}, {-1, 0, 0}, {2, 0, 1},  {9, 1, 0},
};

// Rivals that PickRivalEncounter has no course list for.
bool HasNoCourseList(int rival) { return rival == 15 || rival == 25; }

int ClampedRank(int rank) { return std::clamp(rank, 0, ChallengeTopRank); }
int ClampedPosition(int position) { return std::clamp(position, 0, BossStageCount - 1); }

void SetRoad(int rival) {
  // An out-of-range rival or a course of -1 also leaves the previous road.
  if (rival < 0 || rival > 25 || kBossRoads[rival].course < 0) return;
  ChallengeEncounterRecord& e = ChallengeEncounter;
  e.course = kBossRoads[rival].course;
  e.direction = kBossRoads[rival].direction;
  e.timeOfDay = kBossRoads[rival].timeOfDay;
}

}  // namespace

// For example, rank 12 falls in the band 10..14 and gets tier 5. Ranks 21 and up get 7.
int ChallengeStrengthTier(int rank) {
  const int r = ClampedRank(rank);
  if (r <= 2) return 2;
  if (r <= 5) return 3;
  if (r <= 9) return 4;
  if (r <= 14) return 5;
  if (r <= 20) return 6;
  return 7;
}

void PickStreetRival(int rank) {
  const int r = ClampedRank(rank);
  int tier = ChallengeStrengthTier(r);
  const int number = GetRandomUpTo(r < 15 ? kStreetDrawLow : kStreetDrawHigh);
  SetStreetRival(number, tier);
  // The street rival is set with the unraised tier first. Only the opponent's strength uses the
  // raised tier: at rank 20, tier 6 and a draw of 70 give 7.
  if (number >= kStrongStreetRival) tier = std::min(tier + 1, kMaxTier);
  RivalToOpponent(tier, 1);
}

void PickBossRival(int rank, int gauge, int stagePosition) {
  // Below a full gauge the encounter's boss is left unchanged.
  if (gauge < 100) return;
  const int r = ClampedRank(rank);
  ChallengeEncounterRecord& e = ChallengeEncounter;
  if (r >= kBossStageRank) {
    const BossStageRow& row = BossStageTable[ClampedPosition(stagePosition)];
    e.rival = row.rival;
    e.variant = row.variant;
    return;
  }
  for (const BossPool& pool : kBossPools) {
    if (r > pool.lastRank) continue;
    // The draw is clamped into the pool, whatever range the random call returns.
    const int draw = std::clamp(GetRandomUpTo(pool.count - 1), 0, pool.count - 1);
    e.rival = pool.bosses[draw].rival;
    e.variant = pool.bosses[draw].variant;
    return;
  }
}

void PickBossStageEncounter(int stagePosition, int stageRounds) {
  const BossStageRow& row = BossStageTable[ClampedPosition(stagePosition)];
  ChallengeEncounterRecord& e = ChallengeEncounter;
  e.rival = row.rival;
  e.variant = row.variant;
  // The first round uses the row's own road and music. A theme overrides the album, and otherwise
  // the track follows the player's album, clamped to 0..2.
  if (stageRounds <= 0) {
    e.course = row.course;
    e.direction = row.direction;
    e.timeOfDay = row.timeOfDay;
    if (row.theme > 0) {
      e.album = kThemeAlbum;
      e.track = row.theme;
    } else {
      e.album = std::clamp(e.album, 0, 2);
      e.track = row.tracks[e.album];
    }
    return;
  }
  // Later rounds draw their road through PickRivalEncounter and use either the theme or the
  // default music.
  PickRivalEncounter(row.rival);
  // The draw has no course list for these two: their own course, with the
  // direction and time of day drawn.
  if (HasNoCourseList(row.rival)) e.course = kBossRoads[row.rival].course;
  e.album = row.theme > 0 ? kThemeAlbum : kDefaultAlbum;
  e.track = row.theme > 0 ? row.theme : kDefaultTrack;
}

void PickEncounter(int rank, int rival, int variant, int stagePosition, int stageRounds) {
  const int r = ClampedRank(rank);
  ChallengeEncounterRecord& e = ChallengeEncounter;
  // In the boss stage the rival and variant arguments are ignored, and the stage row decides them.
  if (r >= kBossStageRank) {
    PickBossStageEncounter(stagePosition, stageRounds);
    e.strength = kBossStageTier;
    return;
  }
  e.album = kDefaultAlbum;
  e.track = kDefaultTrack;
  e.rival = rival;
  e.variant = variant;
  e.strength = ChallengeStrengthTier(r);
  SetRoad(rival);
}

void ApplyEncounter() {
  const ChallengeEncounterRecord& e = ChallengeEncounter;
  RaceRequest = RaceRequestRecord{};
  RaceRequest.course = e.course;
  RaceRequest.direction = e.direction;
  RaceRequest.timeOfDay = e.timeOfDay;
  RaceRequest.storyChapter = 0;
  RaceRequest.mode = 0;
  RaceRequest.network = 0;
  // Album 3 is allowed here so that boss-stage themes survive.
  RaceRequest.bgmAlbum = std::clamp(e.album, 0, 3);
  RaceRequest.bgmTrack = e.track;
  RivalRecord.characterId = e.rival;
  RivalRecord.variant = e.variant;
  // A failed read is logged once per run. The race then goes on with the last rival's values, as
  // the log line says.
  if (e.rival >= 0 && e.rival < RivalIdCount && !ReadRivalData(e.rival)) {
    static bool logged = false;
    if (!logged) {
      WriteLogLine("the data of rival %d could not be read: the last rival's values are raced", e.rival);
      logged = true;
    }
  }
  RivalToOpponent(std::clamp(e.strength, 0, kMaxTier), 0);
}
