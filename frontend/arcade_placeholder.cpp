// PLACEHOLDER for the arcade route select: goes when the select screens land.
// It starts a run of route 0 at once; every stage is a race on course 0,
// forward, by day, against the default rival (the first stage is the only
// one a race reaches while the result flow hands back "main menu").
#include "foundation/rival_catalogue.h"
#include "frontend/arcade.h"
#include "frontend/course_select.h"
#include "frontend/placeholder_frame.h"
#include "race/race_settings.h"

ArcadeMenuState ArcadeMenu = {};
ArcadeRunState ArcadeRun = {};

void ArcadeInit() {
  ArcadeMenu.arcadeFlag = 1;
  ArcadeMenu.phase = 0;
}

void ArcadeFrame() {
  PlaceholderMenuFrame();
  ArcadeMenu.route = 0;
  ArcadeMenu.rivalChoice = -1;
  ArcadeMenu.phase = 2;
}

void ArcadeEnd() {}

void ApplyArcadeStage(int stage) {
  if (stage < 0 || stage > 3) stage = 0;
  RequestStandInRace(0);
  RaceRequest.arcadeStage = stage;
  RivalRecord.characterId = 0;
  RivalRecord.variant = 0;
  RivalToOpponent(ArcadeRun.difficulty, 0);
}

void BeginArcadeRun() {
  ArcadeRun.runFlag = ArcadeMenu.arcadeFlag;
  ArcadeRun.route = ArcadeMenu.route;
  ArcadeRun.stage = 0;
  ArcadeRun.stagesBooked = 0;
  for (int& t : ArcadeRun.runTotals) t = 0;
}
