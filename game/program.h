// Program start and the outer loop.
//
// WinMain loads the two save records, starts the kit from the Profile, and
// runs the outer loop: the title sequence, the first-start screen, the main
// menu and the six modes as frame loops over their screen triples, handing a
// requested race to the race drivers. Every decision is read from what the
// screens' frames report (ScreenOutcome, foundation/screen_outcome.h), the
// choice they leave in their own record (the title's cursor, the main menu's
// mode) and the AfterRaceAction a race hands back; the loop never reads a
// screen's own steps.
#pragma once

#include "foundation/screen_outcome.h"

// ModeId.
enum {
  ModeArcade = 0,
  ModeChallenge = 1,
  ModeTimeAttack = 2,
  ModeConnect = 3,
  ModeGarage = 4,
  ModeOption = 5,
  ModeCount = 6,
};

struct ModeScreens {
  void (*init)();
  ScreenOutcome (*frame)();  // ScreenBack or ScreenRaceRequested ends the mode's loop
  void (*end)();
};

// The screens and drivers the outer loop calls, by role. They start as the
// real operations; a test may put recording fakes in their place.
struct OuterLoopCalls {
  ScreenOutcome (*runTitleSequence)();
  void (*titleInit)();
  void (*titleEnd)();
  void (*entryInit)();
  ScreenOutcome (*entryFrame)();
  void (*mainMenuInit)();
  ScreenOutcome (*mainMenuFrame)();
  void (*mainMenuEnd)();
  void (*beginArcadeRun)();
  void (*runRaceSession)();
  void (*runArcadeStages)();
  ModeScreens modes[ModeCount];  // by ModeId; the Arcade's End applies the run's stage first
};

extern OuterLoopCalls OuterLoop;
// The calls as the program starts with them.
extern const OuterLoopCalls DefaultOuterLoop;

// A screen size outside 320..7680 x 240..4320 in the Profile is set to
// 960 x 540 (a short or doctored save would otherwise end every start).
void ResetScreenSizeOutOfRange();

// The program's start-up function: 0 after a normal end, -1 when start-up
// fails. The arguments are not used.
int WinMain(void* instance, void* previous, char* commandLine, int showCommand);
