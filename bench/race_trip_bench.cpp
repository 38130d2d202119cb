// The trip from the main menu through a race and back, in a window under
// Xvfb with the demo data packs (with GALLIUM_NOOP=1 Mesa discards the GPU
// work): the longest gap between two presented frames at each transition.
// One iteration: 30 main-menu frames; the outer loop's steps into a time
// attack on course 0 (RunRaceSession: the loading screen, the intro, the
// countdown, the race); a retire 30 frames into the race, the result pages
// for 120 frames, then the hand-back to the main menu; the outer loop's
// steps back and 30 main-menu frames. The phase of each present is read from
// the race's own state at the present (a present hook); the trip's input is
// the retire and the hand-back, set from that hook as a player's keys would
// lead to them.
// Counters (milliseconds, the longest over the iterations):
//   menu_to_loading   the gap before the first loading-screen frame
//   loading_frames    the longest gap between loading-screen frames
//   loading_to_race   the gap before the first race frame (the intro)
//   countdown         the longest gap in the countdown, its first frame's included
//   race_to_results   the longest gap from the retire through the result pages
//   results_to_menu   the gap before the first main-menu frame after the race
// A second benchmark (run first, before any race of the program) weighs the
// game in the main menu before its first race, after the first and after
// five races, each retried once: resident, private and anonymous megabytes
// (meant for llvmpipe, which keeps textures in the process; the no-op driver
// keeps deleted ones).
// With MVKR_TRIP_GAPS set, every gap above 25 ms is printed with its present
// and phase (0 menu, 1 loading, 2 intro, 3 countdown, 4 race, 5 retire and
// results, 6 menu after).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
#include "game/race_session.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/kit_lifecycle.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"
#include "race_view/loading_screen.h"

namespace fs = std::filesystem;

namespace {

enum class Phase { Menu, Loading, Intro, Countdown, Race, Results, MenuAfter };

struct Present {
  double ms;
  Phase phase;
};

bool g_inSession = false;
Phase g_outside = Phase::Menu;
std::vector<Present> g_presents;
int g_raceFrames = 0, g_resultFrames = 0;
int g_retriesLeft = 0;  // retries the trip asks for before the hand-back
int g_roundsShown = 0;  // rounds that reached their result pages

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Phase SessionPhase() {
  if (RaceLoadState.loadState <= RaceLoadClosing) return Phase::Loading;
  if (RaceTimers.resultPagesShown || PlayerCar.retireState != RetireNone) return Phase::Results;
  if (StartSequence.startState < StartIntroOver) return Phase::Intro;
  if (StartSequence.startState <= StartGo) return Phase::Countdown;
  return Phase::Race;
}

// At every present: the phase it showed, and the trip's input for the next frame.
void OnPresent() {
  const Phase phase = g_inSession ? SessionPhase() : g_outside;
  g_presents.push_back({WallMs(), phase});
  if (!g_inSession) return;
  if (phase == Phase::Race && ++g_raceFrames == 30) PlayerCar.retireState = RetireAsked;
  if (RaceTimers.resultPagesShown && ++g_resultFrames == 120 && AfterRaceAction == 0) {
    ++g_roundsShown;
    if (g_retriesLeft > 0) {
      --g_retriesLeft;
      AfterRaceAction = 1;
      g_raceFrames = g_resultFrames = 0;
    } else {
      AfterRaceAction = 3;
    }
  }
}

struct Memory {
  double residentMb = 0, privateMb = 0, anonymousMb = 0;
};

// The process's resident, private and anonymous memory (the last without the
// pages of program and library files), from /proc/self/smaps_rollup.
Memory MemoryNow() {
  Memory m;
  std::ifstream in("/proc/self/smaps_rollup");
  std::string key;
  double kb = 0;
  while (in >> key) {
    if (key == "Rss:" && in >> kb) m.residentMb = kb / 1024;
    else if ((key == "Private_Clean:" || key == "Private_Dirty:") && in >> kb) m.privateMb += kb / 1024;
    else if (key == "Anonymous:" && in >> kb) m.anonymousMb = kb / 1024;
  }
  return m;
}

struct Run {
  bool ready = false;
  std::string error;
};

Run& Started() {
  static Run run = [] {
    Run r;
    const fs::path packs = fs::path(MVKR_BINARY_DIR) / "game";
    if (!fs::exists(packs / "0001.mvkr")) {
      r.error = "no demo data packs";
      return r;
    }
    // A working folder of its own (the race saves its records there), the
    // packs linked into it; it goes with the program.
    static std::string dir = (fs::temp_directory_path() / ("mvkr-trip-bench-" + std::to_string(getpid()))).string();
    fs::create_directories(dir);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(dir, ec);
    });
    for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"})
      fs::create_symlink(packs / pack, fs::path(dir) / pack);
    if (chdir(dir.c_str()) != 0) {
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
    KitOnPresent(OnPresent);
    r.ready = true;
    return r;
  }();
  return run;
}

// The main menu as the outer loop enters it, and `frames` of its frames;
// the memory at its last frame into `memory` when given.
void MenuVisit(int frames, Memory* memory = nullptr) {
  SetAsyncLoading(1);
  LoadMenuBackdrop(0);
  LoadModeArt();
  ButtonGuideLoad();
  LoadModeLogo("GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT.png",
               "GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT_Effect.png", 0);
  MainMenuInit();
  MenuKiokuLoad();
  SetAsyncLoading(0);
  for (int i = 0; i < frames; ++i) {
    PumpMessages();
    MainMenuFrame();
    WaitNextFrame();
  }
  if (memory) *memory = MemoryNow();
  MainMenuEnd();
  ReleaseModeLogo();
}

// The longest gap between presents of `phase` or into its first present.
double LongestGapInto(Phase phase) {
  double worst = 0;
  for (size_t i = 1; i < g_presents.size(); ++i)
    if (g_presents[i].phase == phase) worst = std::max(worst, g_presents[i].ms - g_presents[i - 1].ms);
  return worst;
}

// The gap into the first present of `phase`.
double GapIntoFirst(Phase phase) {
  for (size_t i = 1; i < g_presents.size(); ++i)
    if (g_presents[i].phase == phase) return g_presents[i].ms - g_presents[i - 1].ms;
  return 0;
}

// The longest gap between two presents both of `phase`.
double LongestGapWithin(Phase phase) {
  double worst = 0;
  for (size_t i = 1; i < g_presents.size(); ++i)
    if (g_presents[i].phase == phase && g_presents[i - 1].phase == phase)
      worst = std::max(worst, g_presents[i].ms - g_presents[i - 1].ms);
  return worst;
}

// What the outer loop releases when it leaves the main menu.
void LeaveMenu() {
  ReleaseMenuLook();
  ButtonGuideRelease();
  MenuKiokuRelease();
}

// The outer loop's way from the main menu into a time attack on course 0 and
// back: a race retired at its 30th frame, its results, `retries` retries, the
// hand-back.
void TimeAttackTrip(int retries) {
  LeaveMenu();
  RaceRequest = RaceRequestRecord{};
  RaceRequest.mode = 1;
  RaceRequest.handlingSetting = 7;
  AfterRaceAction = 0;
  g_raceFrames = g_resultFrames = 0;
  g_retriesLeft = retries;
  g_inSession = true;
  RunRaceSession();
  g_inSession = false;
}

void BM_MenuMemoryAfterFiveRaces(benchmark::State& state) {
  Run& run = Started();
  if (!run.ready) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  Memory before, afterFirst, after;
  g_roundsShown = 0;
  for (auto _ : state) {
    g_outside = Phase::Menu;
    MenuVisit(120, &before);
    for (int race = 0; race < 5; ++race) {
      TimeAttackTrip(1);
      g_outside = Phase::MenuAfter;
      MenuVisit(race == 4 ? 120 : 30, race == 0 ? &afterFirst : race == 4 ? &after : nullptr);
    }
    LeaveMenu();
  }
  if (g_roundsShown != 10) {
    state.SkipWithError("not every round reached its result pages");
    return;
  }
  state.counters["menu_resident_mb_before"] = before.residentMb;
  state.counters["menu_resident_mb_after_first"] = afterFirst.residentMb;
  state.counters["menu_resident_mb_after"] = after.residentMb;
  state.counters["menu_private_mb_before"] = before.privateMb;
  state.counters["menu_private_mb_after"] = after.privateMb;
  state.counters["menu_anonymous_mb_before"] = before.anonymousMb;
  state.counters["menu_anonymous_mb_after"] = after.anonymousMb;
  state.counters["menu_resident_growth_mb"] = after.residentMb - before.residentMb;
}
BENCHMARK(BM_MenuMemoryAfterFiveRaces)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MenuRaceResultsMenu(benchmark::State& state) {
  Run& run = Started();
  if (!run.ready) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  double toLoading = 0, loading = 0, toRace = 0, countdown = 0, toResults = 0, toMenu = 0;
  for (auto _ : state) {
    g_presents.clear();
    g_raceFrames = g_resultFrames = 0;
    g_outside = Phase::Menu;
    MenuVisit(30);
    TimeAttackTrip(0);
    g_outside = Phase::MenuAfter;
    MenuVisit(30);
    LeaveMenu();
    if (g_resultFrames < 120) {
      state.SkipWithError("the race did not reach its result pages");
      return;
    }
    if (std::getenv("MVKR_TRIP_GAPS"))
      for (size_t i = 1; i < g_presents.size(); ++i)
        if (g_presents[i].ms - g_presents[i - 1].ms > 25)
          std::fprintf(stderr, "present %zu phase %d gap %.1f ms\n", i, int(g_presents[i].phase),
                       g_presents[i].ms - g_presents[i - 1].ms);
    toLoading = std::max(toLoading, GapIntoFirst(Phase::Loading));
    loading = std::max(loading, LongestGapWithin(Phase::Loading));
    toRace = std::max(toRace, GapIntoFirst(Phase::Intro));
    countdown = std::max(countdown, LongestGapInto(Phase::Countdown));
    toResults = std::max(toResults, LongestGapInto(Phase::Results));
    toMenu = std::max(toMenu, GapIntoFirst(Phase::MenuAfter));
  }
  state.counters["menu_to_loading"] = toLoading;
  state.counters["loading_frames"] = loading;
  state.counters["loading_to_race"] = toRace;
  state.counters["countdown"] = countdown;
  state.counters["race_to_results"] = toResults;
  state.counters["results_to_menu"] = toMenu;
}
BENCHMARK(BM_MenuRaceResultsMenu)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
