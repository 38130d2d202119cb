// Program start and the outer loop.
//
// WinMain loads the two save records, starts the kit from the Profile, and
// runs the outer loop: the title sequence, the first-start screen, the main
// menu and the six modes as frame loops over their screen triples, handing a
// requested race to the race drivers. It keeps no state of its own: every
// decision is read from the screens' outcome words and from AfterRaceAction.
#pragma once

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
  void (*frame)();
  void (*end)();
};

// The screens and drivers the outer loop calls, by role. They start as the
// real operations; a test may put recording fakes in their place.
struct OuterLoopCalls {
  void (*runTitleSequence)();
  void (*titleInit)();
  void (*titleEnd)();
  void (*entryInit)();
  void (*entryFrame)();
  void (*mainMenuInit)();
  void (*mainMenuFrame)();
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
