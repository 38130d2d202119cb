// The car shop's costs on the demo data packs, headless: opening the shop
// (the screen's pictures, 69 bars, nine logos, the panel and the stage), the
// decision's load step (two bodies, the ten colour slots, a wheel brand with
// its six numbers), each of which runs between two presents and must stay
// under 100 ms, and one showroom frame (dressing, camera and the draw
// records), which must stay under 0.3 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/image_registry.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/showroom.h"
#include "frontend/car_select.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"

namespace fs = std::filesystem;

namespace {

bool Ready(benchmark::State& state) {
  static const std::string error = [] {
    const fs::path packs = fs::path(MVKR_BINARY_DIR) / "game";
    if (!fs::exists(packs / "0001.mvkr")) return std::string("no demo data packs");
    const fs::path dir = fs::temp_directory_path() / ("mvkr-shop-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const char* pack : {"0001.mvkr", "0002.mvkr"})
      fs::copy_file(packs / pack, dir / pack, fs::copy_options::overwrite_existing);
    if (chdir(dir.c_str()) != 0) return std::string("no working folder");
    KitSetHeadless(true);
    KitHeadlessFullReset();
    OpenPacks();
    DefaultProfile();
    return std::string();
  }();
  if (!error.empty()) state.SkipWithError(error.c_str());
  return error.empty();
}

void BM_OpenTheShop(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    CarSelectInit(CarSelectGarage);
    LoadCarSelectImages();
    state.PauseTiming();
    CarSelectEnd();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenTheShop)->Unit(benchmark::kMillisecond);

void LoadCar(int car) {
  LoadShowroomCar(car, 0, 0, 0);
  LoadShowroomColors(car);
  LoadShowroomWheels(2);
  SetShowroomMaterials(car, 0);
}

void BM_DecisionLoadStep(benchmark::State& state) {
  if (!Ready(state)) return;
  LoadShowroomStage();
  for (auto _ : state) {
    LoadCar(5);
    state.PauseTiming();
    ReleaseShowroomCar();
    state.ResumeTiming();
  }
  ReleaseShowroom();
}
BENCHMARK(BM_DecisionLoadStep)->Unit(benchmark::kMillisecond);

void BM_ShowroomFrame(benchmark::State& state) {
  if (!Ready(state)) return;
  LoadShowroomStage();
  LoadCar(54);
  for (auto _ : state) {
    DressShowroomCar(3, 54, 0, 0, 1, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 3);
    UpdateShowroomCamera(ShowroomTurning, 0);
    RenderShowroomCar(0);
    KitDrawLogCurrent().clear();
  }
  ReleaseShowroom();
}
BENCHMARK(BM_ShowroomFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
