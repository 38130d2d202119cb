// The challenge's opponents: the street rival of a street race, the boss of
// a boss race with its course, direction, time of day and music, and the
// hand-over of a boss race into the race request. Pure logic over tables;
// every random pick goes through GetRandomUpTo in the order documented here.
#pragma once

constexpr int BossStageCount = 22;  // boss-stage positions 0..21
constexpr int ChallengeTopRank = 25;

// One row of the boss stage: the rival raced at that position.
struct BossStageRow {
  int rival, variant, course, direction, timeOfDay;
  int tracks[3];  // the race music for albums 0, 1, 2
  int theme;      // above 0: a track of album 3 that replaces the album choice
};

extern const BossStageRow BossStageTable[BossStageCount];

// The computer level of driver rank r (clamped to 0..25): 2 up to rank 2, 3
// up to 5, 4 up to 9, 5 up to 14, 6 up to 20, 7 above. The boss stage's
// bosses race at 8 (PickEncounter).
int ChallengeStrengthTier(int rank);

// The street rival of a street race: number GetRandomUpTo(61) below rank 15,
// GetRandomUpTo(79) from 15 on; SetStreetRival fills the RivalRecord; numbers
// 62 and above race one tier up (at most 8); the OpponentCar is filled as a
// generic driver.
void PickStreetRival(int rank);

// The boss of a full gauge (a gauge below 100 keeps the last choice) into
// ChallengeEncounter's rival and variant: one draw from the rank's pool, or
// the boss stage's row `stagePosition` from rank 24 on (no draw).
void PickBossRival(int rank, int gauge, int stagePosition);

// Fills ChallengeEncounter for a boss race: below the boss stage the rival's
// own course, direction and time of day, album 0, track 16 and the rank's
// tier; in the boss stage PickBossStageEncounter and tier 8.
void PickEncounter(int rank, int rival, int variant, int stagePosition, int stageRounds);

// The boss stage's encounter at `stagePosition`: on the first pass (rounds 0)
// the table row as it stands (music by ChallengeEncounter.album); on later
// passes the row's rival on a course, direction and time of day drawn by
// PickRivalEncounter, album 0 track 16 unless the row has a theme.
void PickBossStageEncounter(int stagePosition, int stageRounds);

// The boss race into the race request, reset whole first (no word of an
// earlier race of another mode survives): course, direction, time of day and
// music of ChallengeEncounter; the RivalRecord from the rival's data file and
// the OpponentCar at the encounter's strength. The handling setting is the
// caller's.
void ApplyEncounter();
