#include "game/program.h"

#include "foundation/button_guide.h"
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/record_gauges.h"
#include "frontend/arcade.h"
#include "frontend/challenge.h"
#include "frontend/connect.h"
#include "frontend/course_select.h"
#include "frontend/entry.h"
#include "frontend/main_menu.h"
#include "frontend/option.h"
#include "frontend/title.h"
#include "game/race_session.h"
#include "garage/garage.h"
#include "platform/kit.h"

namespace {

struct ModeLogoPair {
  const char* logo;  // null: the screen loads its own
  const char* glow;
  int offset;
};

const ModeLogoPair kMainMenuLogo = {"GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT.png",
                                    "GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT_Effect.png",
                                    0};
const ModeLogoPair kItemSelectLogo = {
    "GameData\\Graph\\Race\\ModeLogo\\SelectName\\ITEMSELECT.png",
    "GameData\\Graph\\Race\\ModeLogo\\SelectName\\ITEMSELECT_Effect.png", 0};

const ModeLogoPair kModeLogos[ModeCount] = {
    {"GameData\\Graph\\Race\\ModeLogo\\SelectName\\ROUTESELECT.png",
     "GameData\\Graph\\Race\\ModeLogo\\SelectName\\ROUTESELECT_Effect.png", 0},
    kItemSelectLogo,
    {"GameData\\Graph\\Race\\ModeLogo\\SelectName\\COURSESELECT.png",
     "GameData\\Graph\\Race\\ModeLogo\\SelectName\\COURSESELECT_Effect.png", 0},
    {"GameData\\Graph\\Race\\ModeLogo\\SelectName\\CONNECTSELECT.png",
     "GameData\\Graph\\Race\\ModeLogo\\SelectName\\CONNECTSELECT_Effect.png", 30},
    {nullptr, nullptr, 0},
    kItemSelectLogo,
};

void LoadLogoPair(const ModeLogoPair& pair) {
  if (pair.logo) LoadModeLogo(pair.logo, pair.glow, pair.offset);
}

bool WindowClosing() { return PumpMessages() != 0; }

// Before every mode: the words a race reads of the modes (so a race that
// another mode requests never runs as an arcade run or counts as a boss race)
// and the modes' own outcome words start from 0.
void ZeroOutcomeWords() {
  ArcadeMenu.arcadeFlag = 0;
  ArcadeMenu.phase = 0;
  Challenge.phase = 0;
  Challenge.bossRace = 0;
  CourseSelect.step = 0;
  ConnectState = 0;
  Garage.state = 0;
  OptionWorkingCopy.screenState = 0;
}

void RunRace() {
  ReleaseMenuLook();
  ButtonGuideRelease();
  MenuKiokuRelease();
  OuterLoop.beginArcadeRun();
  if (ArcadeRun.runFlag) {
    OuterLoop.runArcadeStages();
  } else {
    OuterLoop.runRaceSession();
  }
  // The menu pictures decode in the background behind the race's closing
  // "Now Loading..." frame, which stays on screen until the next screen's
  // pictures are in (HoldNowLoading there, or below for the main menu).
  SetAsyncLoading(1);
  LoadMenuBackdrop(AfterRaceAction == AfterRaceToSelect ? 1 : 0);
  LoadModeArt();
  ButtonGuideLoad();
  MenuSoundLoad();
  MenuKiokuLoad();
  SetAsyncLoading(0);
}

// One pass per mode visit, until the player goes back to the title or the
// window closes.
void RunMainMenuLoop() {
  // What the last main-menu visit decided; a race that hands back
  // AfterRaceToSelect enters the same mode again on that decision.
  ScreenOutcome menu = ScreenRunning;
  for (;;) {
    bool raced = false;
    if (WindowClosing()) return;
    ZeroOutcomeWords();
    if (AfterRaceAction != AfterRaceToSelect) {
      menu = ScreenRunning;
      while (!WindowClosing()) {
        menu = OuterLoop.mainMenuFrame();
        WaitNextFrame();
        if (menu != ScreenRunning) {
          SaveProfileAndSystemRecord();  // a failure is logged and shown by the save
          break;
        }
      }
    }
    OuterLoop.mainMenuEnd();
    ReleaseModeLogo();
    if (menu == ScreenBack) return;

    // The mode under the main menu's cursor, also when the window closed.
    const int mode = MainMenu.mode;
    if (mode >= 0 && mode < ModeCount) {
      const ModeScreens& screens = OuterLoop.modes[mode];
      screens.init();
      LoadLogoPair(kModeLogos[mode]);
      AfterRaceAction = AfterRaceRacing;
      ScreenOutcome outcome = ScreenRunning;
      while (!WindowClosing()) {
        outcome = screens.frame();
        WaitNextFrame();
        if (outcome == ScreenBack || outcome == ScreenRaceRequested) break;
      }
      screens.end();
      if (mode != ModeGarage) ReleaseModeLogo();
      raced = outcome == ScreenRaceRequested;
      if (raced) RunRace();
    }
    if (AfterRaceAction != AfterRaceToSelect) {
      // A challenge cut-in the player left for the main menu is not played
      // at a later visit (perhaps with another car).
      Challenge.resultCue = 0;
      if (raced) SetAsyncLoading(1);
      LoadLogoPair(kMainMenuLogo);
      OuterLoop.mainMenuInit();
      if (raced) {
        SetAsyncLoading(0);
        HoldNowLoading(0, 0, -1);  // the race's "Now Loading..." frame as it is
      }
    }
  }
}

// The option screen chosen on the title.
void RunTitleOptions() {
  OuterLoop.modes[ModeOption].init();
  LoadLogoPair(kItemSelectLogo);
  MenuBackdrop.returning = 1;
  MenuBackdrop.illustSlide = 0;
  MenuBackdrop.illustAlpha = 255;
  while (!WindowClosing()) {
    const ScreenOutcome outcome = OuterLoop.modes[ModeOption].frame();
    WaitNextFrame();
    if (outcome == ScreenBack) break;
  }
  OuterLoop.modes[ModeOption].end();
  ReleaseModeLogo();
  ReleaseMenuLook();
  ButtonGuideRelease();
  MenuKiokuRelease();
}

// The main menu's pictures decode in the background while the opening and
// the title run: the main menu then opens without a pause.
void PrefetchMainMenu() {
  MenuLookPrefetch();
  ButtonGuidePrefetch();
  PrefetchPackImage(kMainMenuLogo.logo);
  PrefetchPackImage(kMainMenuLogo.glow);
  MainMenuPrefetch();
  MenuKiokuPrefetch();
}

// One pass per visit of the title, until exit or the window closes.
void RunOuterLoop() {
  for (;;) {
    PrefetchMainMenu();
    ScreenOutcome title = ScreenRunning;
    while (title != ScreenDone) {
      if (WindowClosing()) break;
      title = OuterLoop.runTitleSequence();
      // The idle title's demo race.
      if (title == ScreenRaceRequested) OuterLoop.runRaceSession();
    }
    OuterLoop.titleEnd();
    DeleteAllImages();
    ClearImageRegistry();
    DigitFontsLoad();
    DeleteAllMasks();
    ResetAllFonts();
    // The choice under the title's cursor, also when the window closed.
    const int choice = Title.cursor;
    if (choice == TitleChoiceExit && title == ScreenDone) {
      OuterLoop.mainMenuEnd();
      return;
    }

    // The menu pictures decode in the background: the first frame after the
    // title waits only for the pictures it draws.
    SetAsyncLoading(1);
    LoadMenuBackdrop(0);
    LoadModeArt();
    ButtonGuideLoad();
    SetAsyncLoading(0);
    if (choice == TitleChoiceOptions) RunTitleOptions();
    if (choice == TitleChoiceMainMode) {
      OuterLoop.entryInit();
      ScreenOutcome entry = ScreenRunning;
      while (entry == ScreenRunning && Profile.registered == 0 && !WindowClosing()) {
        entry = OuterLoop.entryFrame();
        WaitNextFrame();
      }
    }
    ReleaseModeLogo();
    if (Entry.font != -1) DeleteHandle(Entry.font);
    Entry.font = -1;
    ReleaseImage(&Entry.takeOverPicture);
    Entry.takeOverPicture = -1;

    if (choice == TitleChoiceMainMode) {
      SetAsyncLoading(1);
      LoadLogoPair(kMainMenuLogo);
      OuterLoop.mainMenuInit();
      MenuKiokuLoad();
      SetAsyncLoading(0);
      RunMainMenuLoop();
    }
    // The title's pictures decode in the background (the caution pages come first).
    SetAsyncLoading(1);
    OuterLoop.titleInit();
    SetAsyncLoading(0);
    if (WindowClosing()) return;
  }
}

}  // namespace

const OuterLoopCalls DefaultOuterLoop = {
    RunTitleSequence,
    TitleInit,
    TitleEnd,
    EntryInit,
    EntryFrame,
    MainMenuInit,
    MainMenuFrame,
    MainMenuEnd,
    BeginArcadeRun,
    RunRaceSession,
    RunArcadeStages,
    {
        {ArcadeInit, ArcadeFrame, ArcadeEnd},
        {ChallengeInit, ChallengeFrame, ChallengeEnd},
        {CourseSelectInit, CourseSelectFrame, CourseSelectEnd},
        {ConnectInit, ConnectFrame, ConnectEnd},
        {GarageInit, GarageFrame, GarageEnd},
        {OptionInit, OptionFrame, OptionEnd},
    },
};

OuterLoopCalls OuterLoop = DefaultOuterLoop;

void ResetScreenSizeOutOfRange() {
  if (Profile.screenWidth < 320 || Profile.screenWidth > 7680 || Profile.screenHeight < 240 ||
      Profile.screenHeight > 4320) {
    Profile.screenWidth = 960;
    Profile.screenHeight = 540;
  }
}

int WinMain(void*, void*, char*, int) {
  LoadSystemRecord();
  LoadProfile();
  ResetScreenSizeOutOfRange();

  SetLogFileOutput(0);
  if (Profile.fullScreen == 0) ChangeWindowMode(1);
  SetWindowCaption("Marivelkaston R");
  SetWindowIconResource(108);
  // The kit's archive facility is left unconfigured: no game data passes
  // through it, so no archive key is built into the program.
  SetFullScreenFitMode(0);
  if (SetScreenMode(Profile.screenWidth, Profile.screenHeight, 16, 60) != 0) return -1;
  if (Profile.fullScreen == 0) SetWindowResizable(1, 1);
  SetRunWhileInactive(1);
  SetSound3DUnitsPerMetre(1000);
  SelectRenderBackend(2);
  if (StartupKit() < 0) return -1;

  SetKeepImageSourceForRestore(1);
  SetImageRestoreCallback(RestoreImages);
  DigitFontsLoad();
  if (GetShaderModelLevel() < 200) return -1;
  if (InstallGameFont() == -1) return -1;

  LoadSystemRecord();
  LoadProfile();
  ResetScreenSizeOutOfRange();
  // Both files as one pair; a failure is logged and shown by the save.
  SaveProfileAndSystemRecord();

  if (!WindowClosing()) RunOuterLoop();

  MenuSoundRelease();
  ShutdownKit();
  return 0;
}
