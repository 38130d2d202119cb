// The title to main-menu transition with the demo data packs, in a window
// under Xvfb: the wall time between the present of the last title frame and
// the present of the first main-menu frame (what the player sees as a frozen
// screen), and the longest gap between presents in the main menu's first
// second. Each iteration is one round trip: title, main menu, back to the
// title. The steps between the screens are those of the title sequence's end
// and the outer loop (frontend/title.cpp, foundation/program.cpp).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include "platform/draw_log.h"
#include <cstdio>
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

double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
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

void TitleFrameLoop(int frames) {
  for (int i = 0; i < frames; ++i) {
    PumpMessages();
    SetDrawTarget(DrawTargetBackBuffer);
    ClearDrawTarget();
    UpdateInput();
    TitleFrame();
    MenuSoundPlayer();
    WaitNextFrame();
    PresentFrame();
  }
}

void BM_TitleToMainMenu(benchmark::State& state) {
  Run& run = Started();
  if (!run.ready) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  double gapSum = 0, worstSum = 0;
  for (auto _ : state) {
    // The outer loop prefetches the main menu's pictures as the opening starts;
    // the title as the title sequence shows it after the caution screen.
    MenuLookPrefetch();
    ButtonGuidePrefetch();
    PrefetchPackImage("GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT.png");
    PrefetchPackImage("GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT_Effect.png");
    MainMenuPrefetch();
    MenuKiokuPrefetch();
    DeleteAllImages();
    ClearImageRegistry();
    DigitFontsLoad();
    TitleInit();
    LoadMenuBackdrop(0);
    MenuSoundLoad();
    Title.phase = 1;
    TitleFrameLoop(30);
    double lastTitle = WallMs(); double cpuTitle = CpuMs();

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
    SetAsyncLoading(std::getenv("NOASYNC") && std::getenv("NOASYNC")[0] == '1' ? 0 : 1);
    LoadMenuBackdrop(0);
    LoadModeArt();
    ButtonGuideLoad(0);
    SetAsyncLoading(0);
    ReleaseModeLogo();
    SetAsyncLoading(std::getenv("NOASYNC") && std::getenv("NOASYNC")[0] == '1' ? 0 : 1);
    LoadModeLogo("GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT.png",
                 "GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT_Effect.png", 0);
    MainMenuInit();
    MenuKiokuLoad();
    SetAsyncLoading(0);
    double loaded = WallMs(); double cpuLoaded = CpuMs();
    double previous = lastTitle, worst = 0, first = 0;
    for (int i = 0; i < 60; ++i) {
      PumpMessages();
      MainMenuFrame();
      double now = WallMs();
      if (i == 0 && std::getenv("MVKR_BENCH_VERBOSE")) {
        std::set<const void*> seen; long long texels = 0; int n = 0;
        for (const DrawRecord& r : KitDrawLogLastFrame()->records)
          if (r.op == DrawOp::Image && seen.insert(r.source).second) { texels += (long long)r.imageW * r.imageH; ++n; }
        std::fprintf(stderr, "first frame: %d pictures, %lld texels, %zu records\n", n, texels, KitDrawLogLastFrame()->records.size());
      }
      if (i == 0) { first = now - lastTitle; if (std::getenv("MVKR_BENCH_VERBOSE")) std::fprintf(stderr, "loads %.1f (cpu %.1f) frame %.1f (cpu %.1f)\n", loaded - lastTitle, cpuLoaded - cpuTitle, now - loaded, CpuMs() - cpuLoaded); }
      worst = std::max(worst, now - previous);
      previous = now;
      WaitNextFrame();
    }
    gapSum += first;
    worstSum += worst;
    if (std::getenv("MVKR_BENCH_VERBOSE")) std::fprintf(stderr, "trip: first %.1f ms, worst %.1f ms\n", first, worst);

    // Back to the title.
    MainMenuEnd();
    ReleaseModeLogo();
    MenuKiokuRelease();
    ReleaseMenuLook();
    ButtonGuideRelease();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["first_menu_gap_ms"] = gapSum / n;
  state.counters["worst_gap_ms"] = worstSum / n;
}
BENCHMARK(BM_TitleToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
