// The route select stepping through all 20 routes at one press a frame, on
// the headless kit with the arcade fixture's pictures: the longest frame
// (wall time of one ArcadeFrame with the route change it makes) per pass.
// Every route change releases the panel's pictures and asks for the next
// route's, which load asynchronously (the panel waits for them).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "frontend/arcade.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/arcade_fixture.h"
#include "tests/support/pack_builder.h"

namespace fs = std::filesystem;

namespace {

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Frame(int bits) {
  KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
  ArcadeFrame();
}

void BM_RouteSelectStepsThroughTheRoutes(benchmark::State& state) {
  const std::string dir = (fs::temp_directory_path() / ("mvkr-arcade-bench-" + std::to_string(getpid()))).string();
  fs::create_directories(dir);
  KitSetHeadless(true);
  KitHeadlessFullReset();
  ClearImageRegistry();
  WriteTestPack(dir, "0001.mvkr", ArcadeFixturePictures());
  WriteTestPack(dir, "0003.mvkr", ArcadeFixtureSounds());
  OpenPack(&ImagePack, (dir + "/0001.mvkr").c_str());
  OpenPack(&SoundPack, (dir + "/0003.mvkr").c_str());
  DefaultProfile();
  KitHeadlessSetAsyncPresents(3);
  const int right = 1 << ActiveKeyBindings[ActionRight];
  double longest = 0;
  for (auto _ : state) {
    ArcadeInit();
    while (ArcadeMenu.anim.slide < 0) Frame(0);
    double passLongest = 0;
    for (int step = 0; step < 2 * ArcadeRouteCount; ++step) {
      const double t0 = WallMs();
      Frame(step % 2 == 0 ? right : 0);  // one press, one release
      passLongest = std::max(passLongest, WallMs() - t0);
    }
    longest = std::max(longest, passLongest);
    state.SetIterationTime(passLongest / 1000.0);
    ArcadeEnd();
  }
  state.counters["longest_frame_ms"] = longest;
  KitHeadlessFullReset();
  ClearImageRegistry();
  ImagePack.Close();
  SoundPack.Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_RouteSelectStepsThroughTheRoutes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
