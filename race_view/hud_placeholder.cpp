// PLACEHOLDER for the race HUD: goes when the real code lands. Loads the
// banners and draws the countdown only; finds the best time of all cars in
// time attack and runs the result flow after a result or a retire.
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"
#include "race_view/banners.h"
#include "race_view/hud.h"
#include "race_view/result_pages.h"

RaceHudStateRecord RaceHudState;

void RaceHudLoad(int, int) { CountLogoLoad(); }

void RaceHudInit() {
  RaceHudState.compareToggle = 0;
  ResultInit();
}

// The first car's record, then every ranked car (all but 27, 31, 49, 55, 56)
// whose total is below it; a tie keeps the earlier car.
void FindOverallBestTime() {
  const RaceSettingsRecord& s = RaceSettings;
  const TimeRecord* first = FindTimeRecord(s.course, s.direction, 0);
  if (first == nullptr) return;
  RaceHudState.overallBest = *first;
  for (int car = 0; car < 80; ++car) {
    if (car == 27 || car == 31 || car == 49 || car == 55 || car == 56) continue;
    const TimeRecord* t = FindTimeRecord(s.course, s.direction, car);
    if (t && t->total < RaceHudState.overallBest.total) RaceHudState.overallBest = *t;
  }
}

void RaceHudRelease() { CountLogoRelease(); }

void DrawRaceHud() {
  const RaceSettingsRecord& s = RaceSettings;
  if (!s.playback) CountdownBanner(StartSequence.countdownFrames, s.screenWidth, s.screenHeight);
  if (RaceSettings.extraRace != 1) {
    RunRetireResultPages(PlayerCar.retireState, RaceTimers.framesSinceRetire, RaceSettings.timeAttack);
  }
  if (PlayerCar.retireState == RetireNone) {
    RunResultPages(RaceSettings.timeAttack, RaceResult, RaceTimers.framesSinceResult, RaceSettings.arcade,
                   RaceSettings.arcadeStage);
  }
}
