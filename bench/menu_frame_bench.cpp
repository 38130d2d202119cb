// The main menu's main-thread CPU per frame beside a bare SDL2 + OpenGL
// program of the same window size, measured in one run (under Xvfb; with
// GALLIUM_NOOP=1 Mesa discards the GPU work, which leaves the CPU the program
// itself spends). The bare program is a second window with its own context
// that only polls its events, clears and swaps; the menu is the game's own
// MainMenuFrame with the demo data packs, its pictures loaded as the outer
// loop loads them. Each iteration runs a round of frames of each, in turn, so
// that both see the same machine load; the counters are the CPU
// milliseconds per frame of each (thread CPU time, the pacing sleep left out),
// the menu's message pump alone, and the ratio of menu to bare.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/button_guide.h"
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/profile.h"
#include "foundation/record_gauges.h"
#include "foundation/resource_pack.h"
#include "frontend/main_menu.h"
#include "platform/headless.h"
#include "platform/kit.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;
constexpr int kFramesPerRound = 300;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Bare {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

struct Run {
  bool ready = false;
  std::string error;
  Bare bare;
};

Run& Started() {
  static Run run = [] {
    Run r;
    const fs::path packs = fs::path(MVKR_BINARY_DIR) / "game";
    if (!fs::exists(packs / "0001.mvkr")) {
      r.error = "no demo data packs";
      return r;
    }
    if (chdir(packs.c_str()) != 0) {
      r.error = "no working folder";
      return r;
    }
    KitSetHeadless(false);
    OpenPacks();
    DefaultProfile();
    Profile.registered = 1;
    ChangeWindowMode(1);
    SetWindowCaption("Marivelkaston R");
    if (SetScreenMode(kWidth, kHeight, 16, 60) != 0 || StartupKit() != 0) {
      r.error = "no display";
      return r;
    }
    if (InstallGameFont() != 0) {
      r.error = "no game font";
      return r;
    }
    DigitFontsLoad();
    // The main menu as the outer loop enters it.
    SetAsyncLoading(1);
    LoadMenuBackdrop(0);
    LoadModeArt();
    ButtonGuideLoad();
    LoadModeLogo("GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT.png",
                 "GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT_Effect.png", 0);
    MainMenuInit();
    MenuKiokuLoad();
    SetAsyncLoading(0);
    while (GetPendingAsyncLoadCount() > 0) SDL_Delay(1);

    // The bare program: a window and a context of its own, made as the kit
    // makes its own (OpenGL 3.3 core, double-buffered, no swap interval).
    SDL_Window* kitWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext kitContext = SDL_GL_GetCurrentContext();
    r.bare.window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                     SDL_WINDOW_OPENGL);
    if (r.bare.window) r.bare.context = SDL_GL_CreateContext(r.bare.window);
    if (!r.bare.context) {
      r.error = "no second window";
      return r;
    }
    SDL_GL_MakeCurrent(r.bare.window, r.bare.context);
    SDL_GL_SetSwapInterval(0);
    SDL_GL_MakeCurrent(kitWindow, kitContext);
    r.ready = true;
    return r;
  }();
  return run;
}

// One round of the bare program's frames; its CPU milliseconds.
double BareRound(const Bare& bare) {
  SDL_Window* kitWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext kitContext = SDL_GL_GetCurrentContext();
  SDL_GL_MakeCurrent(bare.window, bare.context);
  const double start = ThreadCpuMs();
  for (int i = 0; i < kFramesPerRound; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(bare.window);
  }
  const double spent = ThreadCpuMs() - start;
  SDL_GL_MakeCurrent(kitWindow, kitContext);
  return spent;
}

// One round of the main menu's frames as the outer loop runs them; its CPU
// milliseconds (the pacing wait is a sleep and costs none), and those of the
// message pump alone in `pump`.
double MenuRound(double& pump) {
  const double start = ThreadCpuMs();
  for (int i = 0; i < kFramesPerRound; ++i) {
    const double before = ThreadCpuMs();
    PumpMessages();
    pump += ThreadCpuMs() - before;
    MainMenuFrame();
    WaitNextFrame();
  }
  return ThreadCpuMs() - start;
}

void BM_MainMenuBesideBareProgram(benchmark::State& state) {
  Run& run = Started();
  if (!run.ready) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  // A warm-up round of each (first uploads, first swaps).
  double pump = 0;
  BareRound(run.bare);
  MenuRound(pump);
  pump = 0;
  double bare = 0, menu = 0;
  int rounds = 0;
  for (auto _ : state) {
    bare += BareRound(run.bare);
    menu += MenuRound(pump);
    ++rounds;
  }
  const double frames = double(rounds) * kFramesPerRound;
  state.counters["menu_cpu_ms_per_frame"] = menu / frames;
  state.counters["menu_pump_ms_per_frame"] = pump / frames;
  state.counters["bare_cpu_ms_per_frame"] = bare / frames;
  state.counters["menu_to_bare"] = bare > 0 ? menu / bare : 0.0;
}
BENCHMARK(BM_MainMenuBesideBareProgram)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
