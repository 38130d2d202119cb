// PLACEHOLDER for the race HUD: goes when the real code lands. Loads the
// banners and draws the countdown only; runs the result flow after a result
// or a retire.
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"
#include "race_view/banners.h"
#include "race_view/hud.h"
#include "race_view/result_pages.h"

void RaceHudLoad(int, int) { CountLogoLoad(); }
void RaceHudInit() { ResultInit(); }
void FindOverallBestTime() {}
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
