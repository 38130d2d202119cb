// The title to main-menu transition with the demo data packs, in a window
// under Xvfb: the wall time between the present of the last title frame and
// the present of the first main-menu frame (what the player sees as a frozen
// screen) on the first trip and on later round trips, and the longest gap
// between presents of the caution screen and the title (while the prefetch
// runs) and of the main menu's first second. Each iteration is one round trip: title, main menu,
// back to the title. The steps between the screens are those of the outer
// loop and the title sequence (foundation/program.cpp, frontend/title.cpp).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/button_guide.h"
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/record_gauges.h"
#include "foundation/resource_pack.h"
#include "frontend/main_menu.h"
#include "frontend/title.h"
#include "platform/headless.h"
#include "platform/kit.h"

namespace fs = std::filesystem;

namespace {

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Run {
  bool ready = false;
  std::string error;
  std::string dir;
};

Run& Started() {
  static Run run = [] {
    Run r;
    const fs::path packs = fs::path(MVKR_BINARY_DIR) / "game";
    if (!fs::exists(packs / "0001.mvkr")) {
      r.error = "no demo data packs";
      return r;
    }
    r.dir = (fs::temp_directory_path() / ("mvkr-title-bench-" + std::to_string(getpid()))).string();
    fs::create_directories(r.dir);
    // The copies of the packs go with the program (an open pack is unlinked
    // safely; the folder is never left behind).
    static std::string copies;
    copies = r.dir;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(copies, ec);
    });
    for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"})
      fs::copy_file(packs / pack, fs::path(r.dir) / pack, fs::copy_options::overwrite_existing);
    if (chdir(r.dir.c_str()) != 0) {
      r.error = "no working folder";
      return r;
    }
    KitSetHeadless(false);
    OpenPacks();
    DefaultProfile();
    Profile.registered = 1;
    ChangeWindowMode(1);
    SetWindowCaption("Marivelkaston R");
    if (SetScreenMode(960, 540, 16, 60) != 0 || StartupKit() != 0) {
      r.error = "no display";
      return r;
    }
    if (InstallGameFont() != 0) {
      r.error = "no game font";
      return r;
    }
    DigitFontsLoad();
    r.ready = true;
    return r;
  }();
  return run;
}

void TitleFrameAndSounds() {
  TitleFrame();
  MenuSoundPlayer(TitleMusic());
}

// Frames of a screen as its loop runs them; the longest gap between their
// presents (from the first present on).
double FrameLoop(int frames, void (*frame)()) {
  double previous = 0, worst = 0;
  for (int i = 0; i < frames; ++i) {
    PumpMessages();
    SetDrawTarget(DrawTargetBackBuffer);
    ClearDrawTarget();
    UpdateInput();
    frame();
    WaitNextFrame();
    PresentFrame();
    double now = WallMs();
    if (i > 0) worst = std::max(worst, now - previous);
    previous = now;
  }
  return worst;
}

void BM_TitleToMainMenu(benchmark::State& state) {
  Run& run = Started();
  if (!run.ready) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  double firstTrip = 0, laterTrips = 0, worstMenu = 0, worstTitle = 0;
  int trip = 0;
  for (auto _ : state) {
    // The outer loop starts the prefetch of the main menu's pictures as a
    // title visit begins; the title sequence shows a second of the caution
    // screen, then the title.
    MenuLookPrefetch();
    ButtonGuidePrefetch();
    PrefetchPackImage("GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT.png");
    PrefetchPackImage("GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT_Effect.png");
    MainMenuPrefetch();
    MenuKiokuPrefetch();
    CautionInit();
    worstTitle = std::max(worstTitle, FrameLoop(60, CautionFrame));
    DeleteAllImages();
    ClearImageRegistry();
    DigitFontsLoad();
    TitleInit();
    LoadMenuBackdrop(0);
    MenuSoundLoad();
    Title.phase = 1;
    worstTitle = std::max(worstTitle, FrameLoop(30, TitleFrameAndSounds));
    double lastTitle = WallMs();

    // The title sequence's end (Main mode decided) ...
    Title.phase = 2;
    Title.cursor = 0;
    TitleEnd();
    DeleteAllImages();
    ClearImageRegistry();
    DigitFontsLoad();
    DeleteAllMasks();
    ResetAllFonts();
    Title.font = -1;
    ReleaseMenuLook();
    // ... and the outer loop up to the first main-menu frame.
    TitleEnd();
    DeleteAllImages();
    ClearImageRegistry();
    DigitFontsLoad();
    DeleteAllMasks();
    ResetAllFonts();
    SetAsyncLoading(1);
    LoadMenuBackdrop(0);
    LoadModeArt();
    ButtonGuideLoad();
    SetAsyncLoading(0);
    ReleaseModeLogo();
    SetAsyncLoading(1);
    LoadModeLogo("GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT.png",
                 "GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT_Effect.png", 0);
    MainMenuInit();
    MenuKiokuLoad();
    SetAsyncLoading(0);
    double previous = lastTitle, first = 0;
    for (int i = 0; i < 60; ++i) {
      PumpMessages();
      MainMenuFrame();
      double now = WallMs();
      if (i == 0) first = now - lastTitle;
      worstMenu = std::max(worstMenu, now - previous);
      previous = now;
      WaitNextFrame();
    }
    (trip++ == 0 ? firstTrip : laterTrips) += first;

    // Back to the title.
    MainMenuEnd();
    ReleaseModeLogo();
    MenuKiokuRelease();
    ReleaseMenuLook();
    ButtonGuideRelease();
  }
  state.counters["first_trip_gap_ms"] = firstTrip;
  state.counters["later_trip_gap_ms"] = trip > 1 ? laterTrips / (trip - 1) : 0.0;
  state.counters["worst_menu_gap_ms"] = worstMenu;
  state.counters["worst_opening_gap_ms"] = worstTitle;
}
BENCHMARK(BM_TitleToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
