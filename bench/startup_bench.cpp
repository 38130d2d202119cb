// Start-up on the demo data packs: opening the three packs and WinMain up to
// the first frame of the title (the save files read and written, the kit
// started headless, the game font installed, the digit strips loaded).
//
// Runs in a fresh folder that links to the packs of the build's game folder
// (MVKR_GAME_DIR); skipped when they are not built.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "foundation/resource_pack.h"
#include "frontend/title.h"
#include "game/program.h"
#include "platform/headless.h"
#include "platform/kit.h"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point TitleReached;

// The title screen's place in the outer loop: the start-up is over. The
// program is sent out through the title's exit entry.
ScreenOutcome StopAtTheTitle() {
  TitleReached = Clock::now();
  Title.phase = TitleDecided;
  Title.cursor = TitleChoiceExit;
  return ScreenDone;
}

// A working folder with links to the three packs; empty when they are missing.
std::string StartFolder() {
  static std::string folder;
  if (!folder.empty()) return folder;
  const std::filesystem::path game = MVKR_GAME_DIR;
  for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"})
    if (!std::filesystem::exists(game / pack)) return "";
  char tmpl[] = "/tmp/mvkr-startup-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return "";
  folder = tmpl;
  for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"})
    std::filesystem::create_symlink(game / pack, folder + "/" + pack);
  std::atexit([] { std::filesystem::remove_all(folder); });
  return folder;
}

void BM_StartUpToTheTitle(benchmark::State& state) {
  const std::string folder = StartFolder();
  if (folder.empty()) {
    state.SkipWithError("the demo packs are not built");
    return;
  }
  if (chdir(folder.c_str()) != 0) {
    state.SkipWithError("cannot enter the bench folder");
    return;
  }
  KitSetHeadless(true);
  OuterLoop.runTitleSequence = StopAtTheTitle;
  for (auto _ : state) {
    state.PauseTiming();
    ShutdownKit();
    KitHeadlessReset();
    for (ResourcePack* pack : {&ImagePack, &ModelPack, &SoundPack}) pack->Close();
    Title = TitleState{};
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    OpenPacks();
    if (WinMain(nullptr, nullptr, nullptr, 0) != 0) state.SkipWithError("start-up failed");
    state.SetIterationTime(std::chrono::duration<double>(TitleReached - start).count());
  }
  OuterLoop = DefaultOuterLoop;
  state.counters["packMB"] =
      static_cast<double>(ImagePack.fileSize + ModelPack.fileSize + SoundPack.fileSize) / (1 << 20);
}
BENCHMARK(BM_StartUpToTheTitle)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
