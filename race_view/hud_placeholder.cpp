// PLACEHOLDER for the race HUD: goes when the real code lands. Draws nothing;
// runs the result flow after a result or a retire.
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/hud.h"
#include "race_view/result_pages.h"

void RaceHudLoad(int, int) {}
void RaceHudInit() { ResultInit(); }
void FindOverallBestTime() {}
void RaceHudRelease() {}

void DrawRaceHud() {
  if (RaceSettings.extraRace != 1) {
    RunRetireResultPages(PlayerCar.retireState, RaceTimers.framesSinceRetire, RaceSettings.timeAttack);
  }
  if (PlayerCar.retireState == RetireNone) {
    RunResultPages(RaceSettings.timeAttack, RaceResult, RaceTimers.framesSinceResult, RaceSettings.arcade,
                   RaceSettings.arcadeStage);
  }
}
