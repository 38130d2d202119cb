// PLACEHOLDER for the result pages: goes when the real code lands. The pages
// begin 120 frames after the result, reach the after-race menu 60 frames
// later (the records are then saved) and hand back AfterRaceAction 3 in the
// frame after that.
#include "race/race_session.h"
#include "race/race_settings.h"
#include "race_view/banners.h"
#include "race_view/result_pages.h"

ResultPageStateRecord ResultPageState;

namespace {

constexpr int kPagesBegin = 120;
constexpr int kMenuReached = 180;

void Step(int frames) {
  if (frames >= kPagesBegin && ResultPageState.pageState == 0) ResultPageState.pageState = 1;
  if (frames == kMenuReached) {
    ResultPageState.pageState = 5;
    if (RaceSettings.endState == RaceEndRacing) RaceSettings.endState = RaceEndMenuReached;
  }
  if (frames > kMenuReached) AfterRaceAction = 3;
}

}  // namespace

void ResultInit() {
  ResultPageState = {};
  ResetBanners();
  ResultPageState.shownDriPoints = RaceSettings.driPointsAfter;
  ResultPageState.shownRankGauge = RaceSettings.rankGaugeAfter;
}

void RunResultPages(int, int raceResult, int framesSinceResult, int, int) {
  if (raceResult != 0) Step(framesSinceResult);
}

void RunRetireResultPages(int retireState, int framesSinceRetire, int) {
  if (retireState >= 1) Step(framesSinceRetire);
}

void ResultEnd() {}

void LoadSkillCutIn(SkillCutInRecord* cutIn, int characterId, int variant) {
  cutIn->characterId = characterId;
  cutIn->variant = variant;
}

void DrawSkillCutIn(int, int, int, const SkillCutInRecord*, double) {}
