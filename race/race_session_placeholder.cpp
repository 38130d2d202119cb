// PLACEHOLDER for the race drivers: goes when the real drivers land. A race
// ends at once with AfterRaceAction 3 (back to the main menu), after the
// releases a finished session makes.
#include "foundation/menu_sound.h"
#include "race/race_session.h"
#include "race_view/race_graphics.h"

int AfterRaceAction = 0;
int ExtraRace = 0;
int ReplaySource = 0;

void RunRaceSession() {
  MenuSoundRelease();
  IntroPreviewRelease();
  ClearRaceGraphics();
  AfterRaceAction = 3;
}

void RunArcadeStages() { RunRaceSession(); }
