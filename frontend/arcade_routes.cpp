// The route table and the arcade run: the stages a route fixes, the random
// route's draws, the computer level and the stage hand-over to the race.
#include <algorithm>

#include "foundation/profile.h"
#include "foundation/rival_catalogue.h"
#include "frontend/arcade.h"
#include "frontend/rival_encounter.h"
#include "frontend/setting.h"
#include "platform/kit.h"
#include "race/race_settings.h"

// Starts zeroed. BuildRouteRivals fills its stages and BeginArcadeRun fills its counters, so an
// ApplyArcadeStage before either of them reads course 0 and rival 0 for any stage.
ArcadeRunState ArcadeRun = {};

// Columns: index, badge, base; rivals x4; variants x4; course/direction/time x4;
// album 0, 1, 2 tracks x4 each; theme tracks x4.
const int ArcadeRouteTable[ArcadeRouteCount][ArcadeRouteColumns] = {
    {0, 0, 2, 2, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1,
     1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 2, 1, 0, 0, 0, 0},
    {1, 0, 2, 8, 10, 12, 7, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 2, 0, 0, 1, 0, 1,
     1, 2, 3, 2, 1, 2, 3, 2, 1, 2, 3, 2, 1, 0, 2, 0},
    {2, 0, 2, 16, 15, 17, 14, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0, 3, 1, 0, 3, 0, 1,
     3, 2, 4, 4, 3, 2, 4, 4, 3, 2, 4, 4, 0, 0, 0, 0},
    {3, 0, 2, 4, 2, 1, 15, 0, 0, 0, 0, 2, 1, 0, 0, 1, 0, 3, 0, 0, 1, 1, 1,
     3, 1, 4, 2, 3, 1, 4, 2, 3, 1, 4, 2, 0, 0, 0, 0},
    {4, 1, 2, 9, 16, 8, 12, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 3, 1, 0, 2, 1, 1,
     2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4, 3, 0, 0, 1, 2},
    {5, 1, 2, 25, 3, 12, 16, 0, 0, 0, 0, 4, 0, 0, 3, 1, 1, 2, 0, 1, 4, 1, 0,
     5, 4, 3, 5, 5, 4, 3, 5, 5, 4, 3, 5, 0, 0, 2, 0},
    {6, 1, 2, 10, 9, 17, 4, 0, 0, 1, 0, 3, 0, 0, 5, 0, 0, 5, 1, 0, 6, 0, 1,
     4, 6, 6, 7, 4, 6, 6, 7, 4, 6, 6, 7, 0, 0, 0, 0},
    {7, 1, 4, 15, 23, 8, 3, 0, 0, 0, 1, 7, 1, 0, 4, 0, 0, 6, 1, 0, 5, 0, 1,
     8, 5, 7, 6, 8, 5, 7, 6, 8, 5, 7, 6, 0, 0, 1, 0},
    {8, 3, 4, 1, 14, 4, 6, 0, 0, 0, 0, 7, 0, 1, 4, 0, 1, 6, 1, 1, 8, 0, 1,
     8, 5, 7, 9, 8, 5, 7, 9, 8, 5, 7, 9, 0, 0, 0, 0},
    {9, 3, 4, 8, 9, 3, 11, 0, 0, 1, 1, 2, 0, 0, 6, 0, 0, 5, 1, 0, 4, 0, 1,
     3, 7, 6, 5, 3, 7, 6, 5, 3, 7, 6, 5, 1, 0, 0, 3},
    {10, 3, 4, 16, 17, 25, 18, 0, 1, 0, 1, 7, 0, 0, 9, 0, 0, 9, 1, 0, 10, 0, 1,
     8, 10, 10, 11, 8, 10, 10, 11, 8, 10, 10, 11, 0, 0, 0, 4},
    {11, 3, 4, 0, 9, 13, 5, 0, 0, 0, 1, 4, 1, 0, 5, 0, 0, 6, 1, 0, 11, 1, 1,
     5, 6, 7, 12, 5, 6, 7, 12, 5, 6, 7, 12, 0, 0, 0, 0},
    {12, 3, 4, 11, 18, 5, 19, 1, 1, 1, 1, 7, 0, 1, 10, 1, 1, 9, 1, 1, 11, 0, 1,
     12, 11, 10, 8, 12, 11, 10, 8, 12, 11, 10, 8, 3, 4, 0, 5},
    {13, 4, 4, 17, 1, 5, 13, 1, 0, 1, 1, 5, 1, 0, 7, 1, 0, 11, 0, 1, 10, 0, 1,
     6, 8, 12, 11, 6, 8, 12, 11, 6, 8, 12, 11, 0, 0, 0, 6},
    {14, 4, 4, 19, 4, 18, 14, 0, 1, 1, 1, 11, 1, 1, 6, 1, 1, 8, 1, 1, 12, 1, 1,
     12, 7, 9, 13, 12, 7, 9, 13, 12, 7, 9, 13, 5, 0, 4, 10},
    {15, 4, 4, 5, 10, 11, 0, 1, 1, 1, 1, 10, 1, 1, 7, 1, 1, 9, 0, 1, 12, 0, 1,
     11, 8, 12, 13, 11, 8, 12, 13, 11, 8, 12, 13, 0, 0, 3, 11},
    {16, 5, 6, 14, 0, 25, 21, 1, 1, 1, 1, 10, 0, 1, 9, 0, 1, 8, 1, 1, 8, 0, 1,
     11, 10, 9, 9, 11, 10, 9, 9, 11, 10, 9, 9, 10, 11, 7, 9},
    {17, 6, 6, 12, 18, 4, 20, 1, 1, 1, 1, 9, 1, 1, 12, 1, 1, 4, 0, 1, 8, 0, 1,
     10, 13, 5, 9, 10, 13, 5, 9, 10, 13, 5, 9, 2, 4, 0, 8},
    {18, 6, 6, 15, 20, 21, 22, 1, 1, 1, 0, 8, 0, 1, 11, 1, 1, 10, 1, 1, 13, 0, 1,
     9, 12, 11, 15, 9, 12, 11, 15, 9, 12, 11, 15, 0, 8, 9, 12},
    {19, 7, 6, 27, 27, 27, 0, 1, 1, 1, 1, -1, 2, 3, -1, 2, 3, -1, 2, 3, -1, 2, 3,
     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 11},
};

namespace {

// The random route's draws for stages 0..2 reject rival 0 and rival 22. Stage 3 is always rival 0,
// so the drawn stages never repeat the boss.
constexpr int kNoRival = 0, kSkippedRival = 22, kBossOfRandomRoute = 0;
// The bound handed to GetRandomUpTo for each rival draw. The draw is retried until it gives a
// rival that is not rejected.
constexpr int kRandomRivalDraw = 25;

// The name finds a rival's pictures; the variant name is null when the rival has none.
struct RivalNames {
  const char* name;
  const char* variant;
};
// Indexed by rival 0..25. Names repeat (23 and 0 are both "Zovu", 24 and 9 are both "Sougo"), so
// different rivals can share pictures.
const RivalNames kRivalNames[ArcadeRivalCount] = {
    {"Zovu", nullptr},    {"Yui", nullptr},     {"Kouji", nullptr},       {"Naoto", nullptr},
    {"Rie", "Rie2"},      {"Takuya", nullptr},  {"Miyu", nullptr},        {"Nozomi", nullptr},
    {"Yuduki", nullptr},  {"Sougo", nullptr},   {"Kei", nullptr},         {"Takaomi", nullptr},
    {"Koharu", "Koharu2"}, {"Akina", nullptr},  {"Syouma", nullptr},      {"Ryo", "Ryo_Dark"},
    {"Mio", nullptr},     {"Kagekuni", nullptr}, {"Jesta", nullptr},      {"Gouma", nullptr},
    {"Haruko", nullptr},  {"Nozomi_Dark", nullptr}, {"Mikage", nullptr},  {"Zovu", nullptr},
    {"Sougo", nullptr},   {"Nozomi2", nullptr},
};

// The Profile's soundtrack album as the run uses it: 3 (the character
// soundtrack) and anything out of range count as album 0.
int RunAlbum() {
  const int album = Profile.soundtrackAlbum;
  // Keeps the result within 0..2, so that ArcadeColumnTrack + 4 * album + stage stays inside
  // columns 23..34.
  return album >= 0 && album <= 2 ? album : 0;
}

// Course 0 gives track 1 and course 12 gives track 13; course 13 skips 14 and gives 15.
int TrackOfCourse(int course) { return course == 13 ? 15 : course + 1; }

// Unlike the table routes, every stage here takes the run album and a track that follows its
// course, so route 19's -1 track columns are never read.
void BuildRandomRoute(int album) {
  ArcadeRunState& r = ArcadeRun;
  int rivals[ArcadeStageCount] = {};
  for (int stage = 0; stage < 3; ++stage) {
    int rival = 0;
    // Redraws until the rival is neither rejected nor already used. For example, if rivals[0] is 5
    // and stage 1 draws 5, it draws again.
    for (;;) {
      rival = GetRandomUpTo(kRandomRivalDraw);
      bool repeat = rival == kNoRival || rival == kSkippedRival;
      for (int k = 0; k < stage; ++k) repeat = repeat || rivals[k] == rival;
      if (!repeat) break;
    }
    rivals[stage] = rival;
  }
  rivals[3] = kBossOfRandomRoute;
  for (int stage = 0; stage < ArcadeStageCount; ++stage) {
    r.stageRival[stage] = rivals[stage];
    r.stageRivalShown[stage] = rivals[stage];
    // The variant is drawn independently per stage, with bound 1.
    r.stageVariant[stage] = GetRandomUpTo(1);
    // PickRivalEncounter fills ChallengeEncounter, which the next lines read, so the call must
    // come first.
    PickRivalEncounter(rivals[stage]);
    r.stageCourse[stage] = ChallengeEncounter.course;
    r.stageDirection[stage] = ChallengeEncounter.direction;
    r.stageTimeOfDay[stage] = ChallengeEncounter.timeOfDay;
    r.stageAlbum[stage] = album;
    r.stageTrack[stage] = TrackOfCourse(ChallengeEncounter.course);
  }
}

}  // namespace

const char* ArcadeRivalName(int rival) {
  return rival >= 0 && rival < ArcadeRivalCount ? kRivalNames[rival].name : nullptr;
}

const char* ArcadeRivalVariantName(int rival) {
  return rival >= 0 && rival < ArcadeRivalCount ? kRivalNames[rival].variant : nullptr;
}

// An out-of-range route leaves ArcadeRun untouched.
void BuildRouteRivals(int route, int extraRoute) {
  if (route < 0 || route >= ArcadeRouteCount) return;
  ArcadeRunState& r = ArcadeRun;
  const int album = RunAlbum();
  if (route == ArcadeRandomRoute) {
    BuildRandomRoute(album);
    return;
  }
  const int* row = ArcadeRouteTable[route];
  for (int stage = 0; stage < ArcadeStageCount; ++stage) {
    // Stage s reads columns 11+3s..13+3s. For example, route 1's stage 2 reads columns 17..19 and
    // gets course 2, direction 0, time 0.
    r.stageCourse[stage] = row[ArcadeColumnStage + 3 * stage];
    r.stageDirection[stage] = row[ArcadeColumnStage + 3 * stage + 1];
    r.stageTimeOfDay[stage] = row[ArcadeColumnStage + 3 * stage + 2];
    r.stageRival[stage] = row[ArcadeColumnRival + stage];
    r.stageRivalShown[stage] = row[ArcadeColumnRival + stage];
    r.stageVariant[stage] = row[ArcadeColumnVariant + stage];
    // A nonzero theme overrides the album. Route 1's stage 0 has theme 1, so it gets album 3,
    // track 1; its stage 1 has theme 0, so with album 0 it reads column 24 and gets track 2.
    const int theme = row[ArcadeColumnTheme + stage];
    if (theme != 0) {
      r.stageAlbum[stage] = 3;
      r.stageTrack[stage] = theme;
    } else {
      r.stageAlbum[stage] = album;
      // Album 1, stage 3 reads column 23 + 4 + 3 = 30.
      r.stageTrack[stage] = row[ArcadeColumnTrack + 4 * album + stage];
    }
  }
  // Only exactly 1 redraws the courses; any other value keeps the table's.
  if (extraRoute != 1) return;
  for (int stage = 0; stage < ArcadeStageCount; ++stage) {
    // Keeps the table's rivals but redraws each stage's course. Non-theme stages keep the album
    // set above and take their track from the new course.
    PickRivalEncounter(r.stageRivalShown[stage]);
    r.stageCourse[stage] = ChallengeEncounter.course;
    r.stageDirection[stage] = ChallengeEncounter.direction;
    r.stageTimeOfDay[stage] = ChallengeEncounter.timeOfDay;
    r.stageRival[stage] = r.stageRivalShown[stage];
    const int theme = row[ArcadeColumnTheme + stage];
    if (theme != 0) {
      r.stageAlbum[stage] = 3;
      r.stageTrack[stage] = theme;
    } else {
      r.stageTrack[stage] = TrackOfCourse(ChallengeEncounter.course);
    }
  }
}

// Difficulty 0 gives 0; 1 gives base-1; 4 gives 8 on the extra route, else 7, whatever the base;
// any other value gives the base. For example, base 2 at difficulty 1 gives 1; base 0 at
// difficulty 1 gives -1, clamped to 0.
int ArcadeComputerLevel(int difficulty, int baseLevel, int extraRoute) {
  int level = baseLevel;
  switch (difficulty) {
    case 0: level = 0; break;
    case 1: level = baseLevel - 1; break;
    case 4: level = extraRoute == 1 ? 8 : 7; break;
    default: level = baseLevel; break;
  }
  return std::clamp(level, 0, 8);
}

// Difficulty 1 drops badge 3 to 1 and any other badge above 0 by one. Difficulty 2 drops only
// badges above 1. Difficulty 4 raises badges below 7. For example, badge 3 at difficulty 2 gives
// 2, and badge 1 at difficulty 2 stays 1.
int AdjustedRouteBadge(int badge, int difficulty) {
  switch (difficulty) {
    case 0: return 0;
    case 1: return badge == 3 ? 1 : (badge > 0 ? badge - 1 : badge);
    case 2: return badge > 1 ? badge - 1 : badge;
    case 4: return badge < 7 ? badge + 1 : badge;
    default: return badge;
  }
}

void BeginArcadeRun() {
  const ArcadeMenuState& m = ArcadeMenu;
  ArcadeRunState& r = ArcadeRun;
  r.runFlag = m.arcadeFlag;
  r.extraRoute = m.extraRoute;
  // Clamping keeps both the routeClears index and the table row in range; -1 becomes route 0.
  r.route = std::clamp(m.route, 0, ArcadeRouteCount - 1);
  r.routeClears = m.routeClears[r.route];
  for (int& t : r.runTotals) t = 0;
  for (int& t : r.stageTimes) t = 0;
  r.stageTimeSum = 0;
  r.stagesBooked = 0;
  r.stage = 0;
  r.album = RunAlbum();
  // The extra route always uses base 7, whatever its table row holds.
  const int base = r.extraRoute == 1 ? 7 : ArcadeRouteTable[r.route][ArcadeColumnBase];
  // Reads the Profile's stored difficulty, not ArcadeMenu.difficulty.
  r.computerLevel = ArcadeComputerLevel(Profile.arcadeDifficulty, base, r.extraRoute);
}

void ApplyArcadeStage(int stage) {
  if (stage < 0 || stage >= ArcadeStageCount) stage = 0;
  const ArcadeRunState& r = ArcadeRun;
  // Resetting the whole record leaves every field not set below at its value-initialized default.
  RaceRequest = RaceRequestRecord{};
  RaceRequest.course = r.stageCourse[stage];
  RaceRequest.direction = r.stageDirection[stage];
  RaceRequest.timeOfDay = r.stageTimeOfDay[stage];
  RaceRequest.storyChapter = 0;
  RaceRequest.mode = 0;
  RaceRequest.network = 0;
  RaceRequest.arcade = r.runFlag;
  RaceRequest.arcadeStage = stage;
  RaceRequest.bgmAlbum = std::clamp(r.stageAlbum[stage], 0, 3);
  RaceRequest.bgmTrack = r.stageTrack[stage];
  // Read whether or not the setting screen was offered or opened.
  RaceRequest.handlingSetting = std::clamp(SettingState.value, 0, 14);
  RivalRecord.characterId = r.stageRival[stage];
  RivalRecord.variant = r.stageVariant[stage];
  // An out-of-range rival skips the data read, so RivalRecord keeps its earlier data apart from
  // the id and variant set above.
  if (r.stageRival[stage] >= 0 && r.stageRival[stage] < ArcadeRivalCount) ReadRivalData(r.stageRival[stage]);
  // Comes after ReadRivalData, so the opponent is built from the data just read, at the run's
  // computer level.
  RivalToOpponent(r.computerLevel, 0);
}

int AddArcadeStageResult(int distance, int counterA, int counterB, int counterC, int stageTimeMs) {
  ArcadeRunState& r = ArcadeRun;
  const int counters[4] = {distance, counterA, counterB, counterC};
  for (int i = 0; i < 4; ++i) r.runTotals[i] += counters[i];
  // Stage 4 writes the extra-round slot. An ended run (stage 100 or more) stores no time but still
  // adds its totals and counts the stage.
  if (r.stage >= 0 && r.stage < 5) r.stageTimes[r.stage] = stageTimeMs;
  ++r.stagesBooked;
  // The sum is rebuilt from all five slots, so a re-raced stage replaces its time. For example,
  // stage 1 booked at 62000 ms and then at 60000 ms counts only 60000, while stagesBooked reaches
  // 3 together with stage 0.
  int sum = 0;
  for (int t : r.stageTimes) sum += t;
  r.stageTimeSum = sum;
  return sum;
}

