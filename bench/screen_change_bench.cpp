// The screen changes a player makes, in the whole program (WinMain) in a
// window under Xvfb with the demo data packs (with GALLIUM_NOOP=1 Mesa
// discards the GPU work, which leaves the CPU the program itself spends): the
// longest frame of each change, as main-thread CPU (thread CPU time between
// two presents; the pacing sleep and waits for the loader threads cost none)
// and as the wall-clock gap between the two presents.
//
// A scripted player (the pad from the kit's script, KitScriptWindowInput)
// walks, in each round: the title to the main menu; every mode and back
// (Option, Arcade, Challenge, Online, Garage); in the garage the mode select
// with its car, the tuning, maintenance, dress-up and item shops and back, the
// car shop (the next car, a car on the stage, back to the list, back to the
// mode select), the gallery, the my-car check and the ranking and back; a time
// attack from the course select through the loading screen and the race (a
// retire 30 frames in) to the result pages and the after-race menu: Retry,
// then Course select, a second race and Mode select; a challenge street race
// left with Next; and back to the title. Each press names the change it
// starts: every frame from that press to the next press counts for it.
//
// Counters: per change, the longest frame's CPU over every round
// (milliseconds); `worst_cpu_ms`, and `frames_over_100ms_cpu` over the whole
// walk. The table on standard error gives per change the frames counted, the
// longest frame's CPU in the first round and the median over the rounds, and
// the longest wall-clock gap. MVKR_SCREEN_ROUNDS sets the rounds (3).
// With MVKR_SCREEN_FRAMES set, every frame above 50 ms of CPU is printed.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "frontend/arcade.h"
#include "frontend/car_select.h"
#include "frontend/challenge.h"
#include "frontend/connect.h"
#include "frontend/course_select.h"
#include "frontend/main_menu.h"
#include "frontend/option.h"
#include "frontend/title.h"
#include "game/program.h"
#include "garage/dressup.h"
#include "garage/gallery.h"
#include "garage/garage.h"
#include "garage/garage_mode.h"
#include "garage/item_shop.h"
#include "garage/ranking.h"
#include "garage/tuning_shop.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/start_sequence.h"
#include "race_view/after_race_menu.h"
#include "race_view/loading_screen.h"
#include "race_view/result_pages.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStallFrames = 3600;  // a step not ready for a minute ends the walk

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int Bit(int action) { return 1 << ActiveKeyBindings[action]; }

// ---- what the frames cost, by change -------------------------------------------------------

struct Frame {
  std::string change;
  int round;
  double cpuMs, wallMs;
};

struct Measure {
  std::string change = "start";  // the change the next frame counts for
  int round = 0;
  double lastCpu = 0, lastWall = 0;
  bool started = false;
  std::vector<Frame> frames;
};
Measure M;

// At every present: the frame just shown counts for the change in force.
void CountFrame() {
  const double cpu = ThreadCpuMs(), wall = WallMs();
  if (M.started) M.frames.push_back({M.change, M.round, cpu - M.lastCpu, wall - M.lastWall});
  M.started = true;
  M.lastCpu = cpu;
  M.lastWall = wall;
}

// ---- the player ------------------------------------------------------------------------------

// A step: when `ready` holds, press `bits` for one frame (then one frame
// released); the step ends, and from it on the frames count for `change`
// (none: the change in force goes on). On a wheel a press of Left or Right
// only moves the cursor: the step stays for its next press. A step with
// `until` presses whenever it is ready and ends once `until` holds.
struct Step {
  const char* change;
  std::function<bool()> ready;
  std::function<int()> bits;
  std::function<bool()> until;
  bool wheel = false;
};

struct Walk {
  std::vector<Step> steps;
  size_t next = 0;
  int lastBits = 0;
  int waited = 0;
  int rounds = 3;
  int round = 0;
  bool stalled = false;
  std::string stalledAt;
  // In a race session: its frames past the countdown, for the retire.
  bool inSession = false;
  int raceFrames = 0;
  bool trace = false;  // MVKR_SCREEN_FRAMES: the steps as they are taken
};
Walk W;

bool TitleMenuReady() { return Caution.phase >= 5 && Title.phase == 1 && Title.boxOpening == 0; }
bool MainMenuReady() { return MainMenu.initialised && MainMenu.decision == 0 && MainMenu.anim.slide >= 0; }
bool GarageTopReady() { return Garage.state == 0 && Garage.anim.slide >= 0; }
bool ModeSelectReady() {
  return Garage.state == 3 && Garage.topChoice == 0 && GarageMode.modeStep == 0 && GarageMode.anim.slide >= 0;
}
bool GalleryMenuReady() {
  return Garage.state == 3 && Garage.topChoice == 1 && Gallery.state == 0 && Gallery.anim.slide >= 0;
}
bool CarListReady() {
  const CarSelectStateRecord& c = CarSelectState;
  return GarageMode.modeStep == 2 && c.selectState == CarSelectBrowsing && !c.decided && c.anim.slide >= 0;
}
bool ChallengeMenuReady() {
  return Challenge.phase == 0 && Challenge.resultCue == 0 && ChallengeScreen.font != -1 &&
         ChallengeScreen.anim.slide >= 0;
}
bool CourseSelectReady(int step) {
  return CourseSelectScreen.initialised && CourseSelect.step == step &&
         (step > 2 || CourseSelectScreen.anim.slide >= 0);
}
bool AfterRaceMenuReady() {
  return ResultPageState.pageState == ResultPageMenu && ResultPageState.countdown <= 0 &&
         !ResultMenu.decided && ResultMenu.slide >= 0;
}
bool RacingPastCountdown() {
  return W.inSession && RaceLoadState.loadState > RaceLoadClosing && StartSequence.startState > StartGo &&
         !RaceTimers.resultPagesShown && PlayerCar.retireState == RetireNone;
}

void Add(const char* change, std::function<bool()> ready, std::function<int()> bits,
         std::function<bool()> until = nullptr) {
  W.steps.push_back({change, std::move(ready), std::move(bits), std::move(until)});
}
// A wheel's cursor moved by `bits` (Left or Right) until its Accel or Brake.
void Wheel(const char* change, std::function<bool()> ready, std::function<int()> bits) {
  Add(change, std::move(ready), std::move(bits));
  W.steps.back().wheel = true;
}
void Press(const char* change, int action, std::function<bool()> ready) {
  Add(change, std::move(ready), [action] { return Bit(action); });
}
void Wait(const char* change, std::function<bool()> ready) {
  Add(change, std::move(ready), [] { return 0; });
}

// The main menu's wheel turned right to `mode`, then Accel starting `change`.
void EnterMode(int mode, const char* change) {
  Wheel(change, MainMenuReady,
        [mode] { return MainMenu.mode != mode ? Bit(ActionRight) : Bit(ActionAccel); });
}

// The race's own part of a walk through a race session: the retire once the
// race has run 30 frames past its countdown, Accel through the result pages,
// then the after-race menu's bar `bar` pressed as `change`.
void RaceAndResults(int bar, const char* change) {
  Add(
      "race_to_results", [] { return RacingPastCountdown() && W.raceFrames >= 30; },
      [] {
        PlayerCar.retireState = RetireAsked;
        return 0;
      });
  Add(
      "result_pages",
      [] {
        const int page = ResultPageState.pageState;
        return page >= ResultPageRun && page <= ResultPageRecord;
      },
      [] { return Bit(ActionAccel); }, [] { return ResultPageState.pageState == ResultPageMenu; });
  Wheel(change, AfterRaceMenuReady,
        [bar] { return ResultMenu.cursor != bar ? Bit(ActionRight) : Bit(ActionAccel); });
}

// The course select from its first step to the race: course, direction and
// time of day as they open, the challenge's confirmation; the last press
// starts the change into the loading screen.
void CourseSelectToRace() {
  Press("course_select", ActionAccel, [] { return CourseSelectReady(0); });
  Press(nullptr, ActionAccel, [] { return CourseSelectReady(1); });
  Press("course_select_to_loading", ActionAccel, [] { return CourseSelectReady(2); });
  // The challenge's confirmation.
  Add(
      nullptr, [] { return CourseSelectReady(3); }, [] { return Bit(ActionAccel); },
      [] { return W.inSession; });
  Wait("loading", [] { return W.inSession && RaceLoadState.loadState <= RaceLoadClosing; });
  Wait("loading_to_race", [] { return W.inSession && RaceLoadState.loadState > RaceLoadClosing; });
}

void BuildWalk() {
  W.steps.clear();
  // The opening and the title.
  Add(
      "opening", [] { return Caution.phase < 5 || Title.phase == 0; }, [] { return Bit(ActionAccel); },
      TitleMenuReady);
  Press("title_to_main_menu", ActionAccel, [] { return TitleMenuReady() && Title.cursor == 0; });

  // Every mode and back.
  Wheel("main_menu_to_option", MainMenuReady,
        [] { return MainMenu.mode != ModeOption ? Bit(ActionLeft) : Bit(ActionAccel); });
  Press("option_to_main_menu", ActionBrake, [] {
    return OptionWorkingCopy.font != -1 && OptionWorkingCopy.screenState == 0 &&
           OptionWorkingCopy.slideIn == 0;
  });
  EnterMode(ModeArcade, "main_menu_to_arcade");
  Press("arcade_to_main_menu", ActionBrake,
        [] { return ArcadeMenu.phase == 0 && ArcadeMenu.anim.slide >= 0 && ArcadeMenu.font != -1; });
  EnterMode(ModeChallenge, "main_menu_to_challenge");
  Press("challenge_to_main_menu", ActionBrake, ChallengeMenuReady);
  EnterMode(ModeConnect, "main_menu_to_online");
  Add(
      "online_to_main_menu",
      [] { return ConnectState == 1 && ConnectScreen.addressStep == 1 && ConnectScreen.octetStep == 1; },
      [] {
        KitHeadlessScriptText(KitHeadlessFrameIndex() + 1, KitTextEventKind::Escape);
        return 0;
      });

  // The garage: the mode select, every shop and back, the car shop, the gallery.
  EnterMode(ModeGarage, "main_menu_to_garage");
  Press("garage_to_mode_select", ActionAccel, [] { return GarageTopReady() && Garage.topChoice == 0; });
  struct Shop {
    int mode;
    const char* in;
    const char* out;
    bool (*ready)();
  };
  const Shop shops[] = {
      {GarageModeTuning, "mode_select_to_tuning", "tuning_to_mode_select",
       [] {
         return TuningShopState.flowState == 1 && TuningShopState.anim.slide >= 0 &&
                TuningShopState.purchaseState == 0;
       }},
      {GarageModeMaintenance, "mode_select_to_maintenance", "maintenance_to_mode_select",
       [] {
         return TuningShopState.flowState == 1 && TuningShopState.anim.slide >= 0 &&
                TuningShopState.purchaseState == 0;
       }},
      {GarageModeDressUp, "mode_select_to_dressup", "dressup_to_mode_select",
       [] { return DressUp.state == DressUpMenu && DressUp.anim.slide >= 0; }},
      {GarageModeItem, "mode_select_to_item_shop", "item_shop_to_mode_select",
       [] { return ItemShop.pageState == ItemPageList && ItemShop.anim.slide >= 0; }},
  };
  for (const Shop& shop : shops) {
    const int mode = shop.mode;
    Wheel(shop.in, ModeSelectReady,
          [mode] { return GarageMode.modeChoice != mode ? Bit(ActionRight) : Bit(ActionAccel); });
    auto ready = shop.ready;
    Press(shop.out, ActionBrake,
          [mode, ready] { return GarageMode.modeStep == 2 && GarageMode.modeChoice == mode && ready(); });
  }
  Wheel("mode_select_to_car_shop", ModeSelectReady,
        [] { return GarageMode.modeChoice != GarageModeCarChange ? Bit(ActionRight) : Bit(ActionAccel); });
  Press("car_shop_next_car", ActionRight, CarListReady);
  Press("car_shop_car_on_stage", ActionAccel, [] { return CarListReady() && CarSelectState.carSlot == 1; });
  Press("car_shop_back_to_list", ActionBrake,
        [] { return CarSelectState.selectState == CarSelectColorStep && CarSelectState.anim.slide >= 0; });
  Press("car_shop_to_mode_select", ActionBrake, CarListReady);
  Press("mode_select_to_garage", ActionBrake, ModeSelectReady);
  Wheel("garage_to_gallery", GarageTopReady,
        [] { return Garage.topChoice != 1 ? Bit(ActionRight) : Bit(ActionAccel); });
  Press("gallery_to_my_car_check", ActionAccel, [] { return GalleryMenuReady() && Gallery.choice == 0; });
  Press("my_car_check_to_gallery", ActionBrake,
        [] { return Gallery.state == 2 && Gallery.choice == 0 && MyCarCheck.anim.slide >= 0; });
  Wheel("gallery_to_ranking", GalleryMenuReady,
        [] { return Gallery.choice != 1 ? Bit(ActionRight) : Bit(ActionAccel); });
  Press("ranking_to_gallery", ActionBrake,
        [] { return Gallery.state == 2 && Gallery.choice == 1 && Ranking.anim.slide >= 0; });
  Press("gallery_to_garage", ActionBrake, GalleryMenuReady);
  Press("garage_to_main_menu", ActionBrake, GarageTopReady);

  // A time attack: Retry, Course select, a second race, Mode select.
  EnterMode(ModeTimeAttack, "main_menu_to_course_select");
  CourseSelectToRace();
  RaceAndResults(0, "after_race_retry");
  Add(
      "retry_to_race", [] { return W.inSession && !RaceTimers.resultPagesShown; },
      [] {
        W.raceFrames = 0;
        return 0;
      });
  RaceAndResults(1, "after_race_to_course_select");
  CourseSelectToRace();
  RaceAndResults(2, "after_race_to_main_menu");

  // A challenge street race, left with Next.
  EnterMode(ModeChallenge, "main_menu_to_challenge");
  Press("challenge_to_course_select", ActionAccel,
        [] { return ChallengeMenuReady() && Challenge.choice == 0; });
  CourseSelectToRace();
  RaceAndResults(0, "after_race_next");
  Press("challenge_to_main_menu", ActionBrake, ChallengeMenuReady);

  // Back to the title: the dialog, Yes.
  Press("main_menu_dialog", ActionBrake, MainMenuReady);
  Wheel(
      "main_menu_to_title", [] { return MainMenu.decision == -1 && MainMenu.anim.slide >= 0; },
      [] { return MainMenu.dialogCursor != 0 ? Bit(ActionLeft) : Bit(ActionAccel); });
}

// At every present: count the frame, then the player's keys for the next one.
void Player(int frame) {
  CountFrame();
  if (W.inSession && RacingPastCountdown()) ++W.raceFrames;
  int bits = 0;
  while (W.next < W.steps.size() && W.steps[W.next].until && W.steps[W.next].until()) ++W.next;
  if (W.lastBits == 0 && W.next < W.steps.size()) {
    const Step& s = W.steps[W.next];
    if (s.ready()) {
      W.waited = 0;
      bits = s.bits();
      const bool moves = s.wheel && (bits == Bit(ActionLeft) || bits == Bit(ActionRight));
      if (!moves && s.change) M.change = s.change;
      if (!moves && !s.until) ++W.next;
      if (W.trace)
        std::fprintf(stderr, "frame %d step %zu %s bits %d\n", frame, W.next, M.change.c_str(), bits);
    } else if (++W.waited > kStallFrames) {
      W.stalled = true;
      W.stalledAt = std::to_string(W.next) + (s.change ? std::string(" ") + s.change : std::string());
      KitHeadlessRequestClose();
    }
  }
  if (W.next >= W.steps.size() && W.lastBits == 0) {
    // A round is over once the title shows again.
    if (Caution.phase < 5 || Title.phase == 0) {
      if (++W.round >= W.rounds) {
        KitHeadlessRequestClose();
      } else {
        M.round = W.round;
        W.next = 0;
      }
    }
  }
  W.lastBits = bits;
  KitHeadlessScriptPad(frame, bits, 0, 0);
}

void CountedRace() {
  W.inSession = true;
  W.raceFrames = 0;
  DefaultOuterLoop.runRaceSession();
  W.inSession = false;
}

struct Run {
  bool ready = false;
  std::string error;
};

// A working folder of its own with the packs linked into it and a
// registered player whose login bonus of today is paid; it goes with the
// program.
Run Prepare() {
  Run r;
  const fs::path packs = fs::path(MVKR_BINARY_DIR) / "game";
  if (!fs::exists(packs / "0001.mvkr")) {
    r.error = "no demo data packs";
    return r;
  }
  if (!std::getenv("DISPLAY")) {
    r.error = "no display (run under Xvfb)";
    return r;
  }
  static std::string dir =
      (fs::temp_directory_path() / ("mvkr-screen-bench-" + std::to_string(getpid()))).string();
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
  OpenPacks();
  DefaultProfile();
  Profile.registered = 1;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  Profile.loginBonusDate = DateRecord{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0};
  DefaultSystemRecord();
  if (SaveProfile() != 0 || SaveSystemRecord() != 0) {
    r.error = "no save files";
    return r;
  }
  r.ready = true;
  return r;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_ScreenChanges(benchmark::State& state) {
  static Run run = Prepare();
  if (!run.ready) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  if (const char* rounds = std::getenv("MVKR_SCREEN_ROUNDS")) W.rounds = std::max(1, std::atoi(rounds));
  for (auto _ : state) {
    KitSetHeadless(false);
    KitScriptWindowInput(true);
    M = Measure{};
    W.round = 0;
    W.next = 0;
    W.lastBits = 0;
    W.waited = 0;
    W.stalled = false;
    W.trace = std::getenv("MVKR_SCREEN_FRAMES") != nullptr;
    BuildWalk();
    OuterLoop = DefaultOuterLoop;
    OuterLoop.runRaceSession = CountedRace;
    KitHeadlessSetFrameHook(Player);
    const int result = WinMain(nullptr, nullptr, nullptr, 0);
    KitHeadlessSetFrameHook({});
    KitScriptWindowInput(false);
    OuterLoop = DefaultOuterLoop;
    if (result != 0) {
      state.SkipWithError("the program did not start (no display?)");
      return;
    }
    if (W.stalled) {
      const std::string error = "the walk stalled at step " + W.stalledAt;
      state.SkipWithError(error.c_str());
      return;
    }
  }

  // Per change: the longest frame of each round, and of all.
  struct PerChange {
    int frames = 0;
    std::map<int, double> roundCpu;
    double worstCpu = 0, worstWall = 0;
  };
  std::map<std::string, PerChange> changes;
  std::vector<std::string> order;
  double worst = 0;
  int over100 = 0;
  const bool print = std::getenv("MVKR_SCREEN_FRAMES") != nullptr;
  for (size_t i = 0; i < M.frames.size(); ++i) {
    const Frame& f = M.frames[i];
    if (!changes.count(f.change)) order.push_back(f.change);
    PerChange& c = changes[f.change];
    ++c.frames;
    c.roundCpu[f.round] = std::max(c.roundCpu[f.round], f.cpuMs);
    c.worstCpu = std::max(c.worstCpu, f.cpuMs);
    c.worstWall = std::max(c.worstWall, f.wallMs);
    worst = std::max(worst, f.cpuMs);
    over100 += f.cpuMs > 100;
    if (print && f.cpuMs > 50)
      std::fprintf(stderr, "frame %zu round %d %s: %.1f ms CPU, %.1f ms wall\n", i, f.round, f.change.c_str(),
                   f.cpuMs, f.wallMs);
  }
  std::fprintf(stderr, "%-30s %7s %10s %10s %10s %10s\n", "change", "frames", "cpu_first", "cpu_median",
               "cpu_worst", "wall_worst");
  for (const std::string& name : order) {
    const PerChange& c = changes[name];
    std::vector<double> perRound;
    for (const auto& [round, ms] : c.roundCpu) perRound.push_back(ms);
    const double first = c.roundCpu.count(0) ? c.roundCpu.at(0) : 0;
    std::fprintf(stderr, "%-30s %7d %10.1f %10.1f %10.1f %10.1f\n", name.c_str(), c.frames, first,
                 Median(perRound), c.worstCpu, c.worstWall);
    if (name != "start") state.counters[name] = c.worstCpu;
  }
  state.counters["worst_cpu_ms"] = worst;
  state.counters["frames_over_100ms_cpu"] = over100;
}
BENCHMARK(BM_ScreenChanges)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
