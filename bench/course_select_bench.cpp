// Entering the time-attack course select and one of its frames, in a window
// (run it under Xvfb: xvfb-run -a bench_course_select_bench), with a pack of
// its own: every picture the screen loads at the sizes of the real ones (bars
// 400 x 100, thumbnails 960 x 540, the rest 256 x 128) and the first album's
// sixteen 2-second intro previews.
//
// BM_EnterCourseSelect: the longest wall-time gap between two presents from
// the last frame before CourseSelectInit to the first CourseSelectFrame
// (Init presents "Now Loading..." while the pictures decode), in ms (target:
// below 100).
// BM_CourseSelectFrame: one course-step frame recording its 2D draws, as the
// challenge and network screens call it (they present it themselves), in ms
// (target: at most 0.3).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "frontend/course_select.h"
#include "frontend/main_menu.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/kit_lifecycle.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string BareName(const std::string& path) {
  const size_t k = path.rfind('\\');
  return k == std::string::npos ? path : path.substr(k + 1);
}

// A silent 16-bit mono WAV of `ms` milliseconds at 22050 Hz.
std::string SilentWav(int ms) {
  const int frames = 22050 * ms / 1000;
  auto put = [](std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 255));
  };
  std::string w = "RIFF";
  put(w, 36 + frames * 2, 4);
  w += "WAVEfmt ";
  put(w, 16, 4);
  put(w, 1, 2);
  put(w, 1, 2);
  put(w, 22050, 4);
  put(w, 44100, 4);
  put(w, 2, 2);
  put(w, 16, 2);
  w += "data";
  put(w, frames * 2, 4);
  w.append(static_cast<size_t>(frames) * 2, '\0');
  return w;
}

// The longest wall-time gap between presents while armed.
struct Gaps {
  bool armed = false;
  double previous = 0, worst = 0;
};
Gaps g_gaps;

void OnPresent() {
  if (!g_gaps.armed) return;
  const double now = WallMs();
  g_gaps.worst = std::max(g_gaps.worst, now - g_gaps.previous);
  g_gaps.previous = now;
}

bool Started() {
  static const bool ready = [] {
    const std::string dir = (fs::temp_directory_path() / ("mvkr-course-bench-" + std::to_string(getpid()))).string();
    fs::create_directories(dir);
    if (chdir(dir.c_str()) != 0) return false;
    KitSetHeadless(true);
    KitHeadlessFullReset();
    DefaultProfile();
    // The paths of one visit without a pack (headless).
    MainMenu.mode = 2;
    CourseSelectInit();
    std::set<std::string> names;
    for (const std::string& p : ImageRegistry.paths) names.insert(BareName(p));
    CourseSelectEnd();
    ClearImageRegistry();
    PackFiles pictures, sounds;
    for (const std::string& n : names) {
      const bool thumb = n.rfind("DAY_", 0) == 0 || n.rfind("NIGHT_", 0) == 0 || n.rfind("REDNIGHT_", 0) == 0;
      const bool bar = n.rfind("CourseBar_", 0) == 0;
      const int w = thumb ? 960 : (bar ? 400 : 256), h = thumb ? 540 : (bar ? 100 : 128);
      pictures.push_back({n, EncodePng(w, h, MakePixels(w, h, [](int x, int y) {
                                          return 0x204080FFu + static_cast<uint32_t>((x ^ y) & 0x3F) * 0x01010100u;
                                        }))});
    }
    for (int i = 1; i <= 16; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Intro_R%02d.ogg", i);
      sounds.push_back({name, SilentWav(2000)});
    }
    WriteTestPack(dir, "0001.mvkr", pictures);
    WriteTestPack(dir, "0003.mvkr", sounds);
    WriteTestPack(dir, "0002.mvkr", {});
    ResetAllFonts();
    KitSetHeadless(false);
    OpenPacks();
    ChangeWindowMode(1);
    if (SetScreenMode(960, 540, 16, 60) != 0 || StartupKit() != 0) return false;
    DigitFontsLoad();
    KitOnPresent(OnPresent);
    return true;
  }();
  return ready;
}

void BM_EnterCourseSelect(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("no display");
    return;
  }
  double worst = 0;
  for (auto _ : state) {
    g_gaps.armed = false;
    PresentFrame();  // the last main-menu frame
    g_gaps = Gaps{true, WallMs(), 0};
    MainMenu.mode = 2;
    CourseSelectInit();
    CourseSelectFrame();  // presents the first course-select frame
    g_gaps.armed = false;
    worst = std::max(worst, g_gaps.worst);
    CourseSelectEnd();
  }
  state.counters["worst_gap_ms"] = worst;
}
BENCHMARK(BM_EnterCourseSelect)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CourseSelectFrame(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("no display");
    return;
  }
  MainMenu.mode = 1;  // the challenge's form: the caller presents
  CourseSelectInit();
  for (int i = 0; i < 40; ++i) {
    CourseSelectFrame();
    PresentFrame();
  }
  for (auto _ : state) {
    CourseSelectFrame();
    state.PauseTiming();
    PresentFrame();
    state.ResumeTiming();
  }
  CourseSelectEnd();
}
BENCHMARK(BM_CourseSelectFrame)->Unit(benchmark::kMillisecond);

}  // namespace
