/*
 * Runs one race on the headless kit and reports how it went. ParseRaceArguments turns the command
 * line, and an optional script file, into RaceRunOptions. RunHeadlessRace checks the packs, zeroes
 * the race records and fills the global race request from the options. It then prepares the race
 * and steps frames, feeding pad input from the LineDriver, from the script or from nothing during
 * playback, and hashes the trajectory until the result has stood long enough. FormatRaceResult
 * prints the RaceRunResult that was filled.
 */
#include "tools/race/race_runner.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "foundation/save_file.h"
#include "foundation/rival_catalogue.h"
#include "frontend/arcade.h"
#include "frontend/challenge.h"
#include "game/race_session.h"
#include "game/story_scene.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/car_steering.h"
#include "race/driving_line.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race_view/loading_screen.h"
#include "race_view/meters.h"
#include "race_view/result_pages.h"

namespace {

// Used to wrap heading errors into -pi..pi and to convert the steering limit from degrees to
// radians.
constexpr double kPi = 3.14159265358979323846;

// Appended to every argument error so the caller can print one message.
const char* const kUsage =
    "usage: mvkr-race --course N --direction D --time T --car C\n"
    "                 (--time-attack | --rival R --level L)\n"
    "                 [--driver line | --script FILE] [--record FILE | --play FILE]\n"
    "                 [--max-frames N] [--seed S] [--story C E] [--arcade-stage N] [--save]\n"
    "Runs one race headless in the working folder (which holds 0001.mvkr, 0002.mvkr\n"
    "and 0003.mvkr) and prints: result= total_ms= sections_ms= frames= hash=\n"
    "The save files of the folder are read; --save writes the race's records to them.\n";

// Base 0 also accepts "0x" hex and leading-zero octal. Empty text, trailing characters such as
// "12a", or a value outside lo..hi return false and leave `out` untouched.
bool ParseInt(const char* text, int lo, int hi, int* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 0);
  if (end == text || *end != 0 || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

// Appends to `out` without clearing it, reading 4096-byte chunks until fread returns 0.
bool ReadText(const std::string& path, std::string* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  std::fclose(f);
  return true;
}

// Gives the pad bit of the input code bound to `action`; for example, code 5 gives 32. An unbound
// (negative) or out-of-range code gives 0, so that action is simply not pressed.
int ActionBit(int action) {
  const int code = ActiveKeyBindings[action];
  return code >= 0 && code < InputCodeCount ? 1 << code : 0;
}

// The nearest usable CourseLine point to `p`, searched near `hint` first.
int NearestLinePoint(Vec3f p, int hint, int points) {
  int best = -1;
  float bestDistance = 0;
  auto consider = [&](int i) {
    const float d = VectorLength(SubtractVectors(CourseLine.pointPosition[i], p));
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  };
  for (int k = -30; k <= 30; ++k) consider(((hint + k) % points + points) % points);
  // The full scan runs only when the best point in the 61-point window around the hint is more
  // than 200 units away.
  if (bestDistance > 200) {
    for (int i = 0; i < points; ++i) consider(i);
  }
  return best;
}

// After the result the result pages may wait for a decision: tap Accel.
int ResultTaps(int frame) {
  // Whichever of the result and retire timers is larger decides. From 200 frames on, Accel is sent
  // every 20th frame and 0 otherwise; -1 means the caller keeps its own input.
  const int waited = RaceTimers.framesSinceResult > RaceTimers.framesSinceRetire ? RaceTimers.framesSinceResult
                                                                                 : RaceTimers.framesSinceRetire;
  if (waited < 200) return -1;
  return frame % 20 == 0 ? ActionBit(ActionAccel) : 0;
}

// Checks each pack with access relative to the working folder and reports the first unreadable
// one.
bool PacksPresent(std::string* missing) {
  for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"}) {
    if (access(pack, R_OK) != 0) {
      *missing = pack;
      return false;
    }
  }
  return true;
}

// Clears the request, arcade, challenge and after-race globals before filling them, so nothing
// from an earlier race in the same process carries over.
void SetUpRequest(const RaceRunOptions& o) {
  RaceRequest = RaceRequestRecord{};
  RaceRequest.course = o.course;
  RaceRequest.direction = o.direction;
  RaceRequest.timeOfDay = o.timeOfDay;
  RaceRequest.mode = o.timeAttack ? 1 : 0;
  RaceRequest.handlingSetting = 7;
  RaceRequest.demo = o.playPath.empty() ? 0 : 1;
  RaceRequest.storyChapter = o.storyChapter;
  RaceRequest.storyEpisode = o.storyEpisode;
  RaceRequest.replaySource = 0;
  ArcadeRun = ArcadeRunState{};
  ArcadeMenu = ArcadeMenuState{};
  Challenge = ChallengeState{};
  // Arcade state is set only for a stage 0..3, and its computer level comes from --level.
  if (o.arcadeStage >= 0) {
    ArcadeMenu.arcadeFlag = 1;
    ArcadeRun.runFlag = 1;
    ArcadeRun.stage = o.arcadeStage;
    ArcadeRun.computerLevel = o.level;
    RaceRequest.arcade = 1;
    RaceRequest.arcadeStage = o.arcadeStage;
  }
  ExtraRace = 0;
  AfterRaceAction = 0;
  Profile.selectedCar = o.car;
  Profile.garage[o.car].owned = 1;
  Profile.analogDeadZone = 0;
  // Time attack leaves the rival record alone. Rival -1 skips reading rival data and passes 1 to
  // RivalToOpponent.
  if (!o.timeAttack) {
    RivalRecord = RivalRecordData{};
    if (o.rival >= 0) {
      RivalRecord.characterId = o.rival;
      ReadRivalData(o.rival);
    }
    RivalToOpponent(o.level, o.rival < 0 ? 1 : 0);
  }
}

// Plays the story scene StorySceneInit set up, Accel pressed every other
// frame, then ends it. The frames it ran.
int PlayStoryScene() {
  // The hook presses Accel on even frames. The first frame's pad is cleared before the loop
  // starts, and the hook is removed before StorySceneEnd so later frames are not scripted by it.
  const int accel = ActionBit(ActionAccel);
  const int first = KitHeadlessFrameIndex();
  KitHeadlessSetFrameHook([accel](int frame) { KitHeadlessScriptPad(frame, frame % 2 == 0 ? accel : 0, 0, 0); });
  KitHeadlessScriptPad(first, 0, 0, 0);
  RunStoryLoop();
  KitHeadlessSetFrameHook({});
  StorySceneEnd();
  return KitHeadlessFrameIndex() - first;
}

}  // namespace

// The usable points: up to the no-data marker or an end point (position
// (0, 0, 0) at speed 0, what a missing line file leaves).
void LineDriver::Begin() {
  // Must run after PrepareRace has loaded CourseLine, since it only counts points and resets the
  // hint.
  hint = 0;
  points = 0;
  while (points < DrivingLinePointCount && !IsNoDataPoint(CourseLine, points)) {
    const Vec3f p = CourseLine.pointPosition[points];
    if (p.x == 0 && p.y == 0 && p.z == 0 && CourseLine.pointSpeed[points] == 0) break;
    ++points;
  }
}

// Returns no pedals and a centred stick when fewer than 2 points are usable; `frame` is only
// echoed into the entry.
RaceScriptEntry LineDriver::Inputs(int frame) {
  RaceScriptEntry in{frame, 0, 0};
  if (points < 2) return in;
  const PlayerCarRecord& c = PlayerCar;
  hint = NearestLinePoint(c.position, hint, points);
  // atan2(x, z) measures heading from the z axis. Wrapping keeps a small error from appearing as
  // nearly 2 pi.
  auto heading = [](Vec3f v) { return std::atan2(static_cast<double>(v.x), static_cast<double>(v.z)); };
  auto wrap = [](double a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
  };
  // The point `distance` units along the line after point `from` (a line
  // recorded at speed holds a point per frame, so the spacing varies).
  auto along = [&](int from, double distance) {
    // Walks at most points-1 steps, wrapping past the end, and stops at the first point where the
    // distance left reaches 0 or below. The point it returns can therefore overshoot the exact
    // distance.
    int i = from;
    for (int n = 1; n < points && distance > 0; ++n) {
      const int next = (i + 1) % points;
      distance -= VectorLength(SubtractVectors(CourseLine.pointPosition[next], CourseLine.pointPosition[i]));
      i = next;
    }
    return i;
  };
  auto at = [&](int i) { return CourseLine.pointPosition[i]; };
  // Pure pursuit: a point of the line ahead (further at speed), the arc
  // through it (curvature 2 sin(error) / distance), and the steering amount
  // that turns the travel direction along that arc (a turn of amount x pi /
  // divisor per frame), as the stick value that steers to that amount
  // (amount x 800), widened past the pad's dead zone so the car receives it
  // as meant.
  const Vec3f to = SubtractVectors(at(along(hint, 200 + c.speed * 15)), c.position);
  const double error = wrap(heading(to) - heading(c.travelDir));
  // Uses the horizontal distance, floored at 1, so the division below never divides by zero.
  const double distance = std::max(static_cast<double>(VectorLength(Vec3f{to.x, 0, to.z})), 1.0);
  const double divisor = c.carSpec.steerBaseAccel + 20;
  // Example: speed 20, error 0.1 rad, distance 400 and steerBaseAccel 40 give a divisor of 60. The
  // amount is then 40 × 0.0998 / 400 × 60 / pi ≈ 0.19, so the analog value is about 152.
  double amount = c.speed * 2 * std::sin(error) / distance * divisor / kPi;
  // An amount only falls while the stick is centred (a smaller input holds
  // it): release when it is well above the one wanted.
  const double current = c.steerRight - c.steerLeft;
  // When the wanted amount has the same sign but is more than 0.04 below the current one, the
  // stick is centred so the amount can fall. For example, current 0.3 and wanted 0.2 gives 0.2 <
  // 0.26, so the amount becomes 0.
  if (amount * current >= 0 && std::fabs(amount) < std::fabs(current) - 0.04) amount = 0;
  const double analog = std::clamp(amount * 800.0, -1000.0, 1000.0);
  const double zone = std::clamp(static_cast<double>(RaceSettings.deadZone), 0.0, 0.99) * 1000.0;
  // Values under 1 send 0. Otherwise the value is rescaled into the band above the dead zone: zone
  // 0.2 gives 200 + 152 × 0.8 + 1 ≈ 323. The 0.99 cap keeps the band from closing.
  const double raw = std::fabs(analog) < 1 ? 0.0 : zone + std::fabs(analog) * (1000.0 - zone) / 1000.0 + 1.0;
  in.stickX = static_cast<int>(std::clamp(analog < 0 ? -raw : raw, -1000.0, 1000.0));
  // Speed: the line's, but no faster than the steering limit lets the car
  // follow the bend of the 300 units that start 300 units ahead.
  const int b0 = along(hint, 300), b1 = along(b0, 300);
  const double bend = std::fabs(wrap(heading(SubtractVectors(at(along(b1, 10)), at(b1))) -
                                     heading(SubtractVectors(at(along(b0, 10)), at(b0)))));
  const double radius = bend > 1e-6 ? VectorLength(SubtractVectors(at(b1), at(b0))) / bend : 1e9;
  double want = CourseLine.pointSpeed[hint];
  // Lowers the target speed in steps of 5 while the needed turn rate is above 80% of the steering
  // limit at that speed. A line speed of 20 or less skips the loop.
  for (double v = want; v > 20; v -= 5) {
    double limit = 0, drift = 0;
    SteerLimitForSpeed(v, &limit, &drift);
    if (v * 10 / 40 / radius <= 0.8 * limit * kPi / 180) break;
    want = v - 5;
  }
  // Between the target and 15 over it, neither pedal is pressed and the car coasts.
  if (c.shownSpeed > want + 15) {
    in.bits |= ActionBit(ActionBrake);
  } else if (c.shownSpeed < want) {
    in.bits |= ActionBit(ActionAccel);
  }
  return in;
}

bool ParseRaceScript(const std::string& text, std::vector<RaceScriptEntry>* out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // `out` is cleared first, so on failure it holds the entries read before the bad line.
  out->clear();
  while (std::getline(in, line)) {
    // Counts every line, including blank and comment-only ones, so errors name the line as it
    // appears in the file.
    ++number;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string f, b, x, extra;
    if (!(words >> f)) continue;
    RaceScriptEntry e{};
    // Each entry needs exactly three words. Bits must fit 28 bits, matching the kit's layout.
    if (!(words >> b >> x) || (words >> extra) || !ParseInt(f.c_str(), 0, 1 << 30, &e.frame) ||
        !ParseInt(b.c_str(), 0, (1 << 28) - 1, &e.bits) || !ParseInt(x.c_str(), -1000, 1000, &e.stickX)) {
      *error = "script line " + std::to_string(number) + ": expected \"frame bits stickX\"";
      return false;
    }
    // Equal frames are allowed; the runner then uses the last of them.
    if (!out->empty() && e.frame < out->back().frame) {
      *error = "script line " + std::to_string(number) + ": frames must not go back";
      return false;
    }
    out->push_back(e);
  }
  return true;
}

bool ParseRaceArguments(int argc, char** argv, RaceRunOptions* o, std::string* error) {
  bool haveCourse = false, haveDirection = false, haveTime = false, haveCar = false;
  bool haveMode = false, haveRival = false, haveLevel = false;
  std::string scriptPath;
  // A repeated option overwrites the earlier value.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char** v) {
      if (i + 1 >= argc) return false;
      *v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    bool ok = true;
    if (a == "--course") {
      ok = value(&v) && ParseInt(v, 0, 13, &o->course);
      haveCourse = true;
    } else if (a == "--direction") {
      ok = value(&v) && ParseInt(v, 0, 1, &o->direction);
      haveDirection = true;
    } else if (a == "--time") {
      ok = value(&v) && ParseInt(v, 0, 2, &o->timeOfDay);
      haveTime = true;
    } else if (a == "--car") {
      ok = value(&v) && ParseInt(v, 0, 68, &o->car);
      haveCar = true;
    } else if (a == "--time-attack") {
      o->timeAttack = true;
      haveMode = true;
    } else if (a == "--rival") {
      // A rival overrides --time-attack, so giving both fails the mode check below.
      ok = value(&v) && ParseInt(v, -1, 25, &o->rival);
      o->timeAttack = false;
      haveRival = true;
    } else if (a == "--level") {
      ok = value(&v) && ParseInt(v, 0, 8, &o->level);
      haveLevel = true;
    } else if (a == "--driver") {
      // Only "line" is accepted. A later --script switches back to the script, and the script is
      // still parsed whatever the order.
      ok = value(&v) && std::strcmp(v, "line") == 0;
      o->followLine = true;
    } else if (a == "--script") {
      ok = value(&v);
      if (ok) scriptPath = v;
      o->followLine = false;
    } else if (a == "--record") {
      ok = value(&v);
      if (ok) o->recordPath = v;
    } else if (a == "--play") {
      ok = value(&v);
      if (ok) o->playPath = v;
    } else if (a == "--save") {
      o->save = true;
    } else if (a == "--story") {
      // Takes two values, the chapter and then the episode.
      ok = value(&v) && ParseInt(v, 1, 99, &o->storyChapter) && value(&v) && ParseInt(v, 1, 99, &o->storyEpisode);
    } else if (a == "--arcade-stage") {
      ok = value(&v) && ParseInt(v, 0, 3, &o->arcadeStage);
    } else if (a == "--max-frames") {
      ok = value(&v) && ParseInt(v, 1, 1000000, &o->maxFrames);
    } else if (a == "--seed") {
      int seed = 0;
      ok = value(&v) && ParseInt(v, 0, 0x7FFFFFFF, &seed);
      o->kitSeed = static_cast<uint32_t>(seed);
    } else {
      *error = "unknown option " + a + "\n" + kUsage;
      return false;
    }
    if (!ok) {
      *error = "bad value for " + a + "\n" + kUsage;
      return false;
    }
  }
  if (!haveCourse || !haveDirection || !haveTime || !haveCar) {
    *error = std::string("--course, --direction, --time and --car are required\n") + kUsage;
    return false;
  }
  // Rejects both modes or neither mode, and a rival without a level or a level without a rival.
  if (haveMode == haveRival || haveRival != haveLevel) {
    *error = std::string("give --time-attack, or --rival with --level\n") + kUsage;
    return false;
  }
  if (!o->recordPath.empty() && !o->playPath.empty()) {
    *error = std::string("--record and --play exclude each other\n") + kUsage;
    return false;
  }
  // The script is read only after every option has passed.
  if (!scriptPath.empty()) {
    std::string text;
    if (!ReadText(scriptPath, &text)) {
      *error = "cannot read the script " + scriptPath;
      return false;
    }
    if (!ParseRaceScript(text, &o->script, error)) return false;
  }
  return true;
}

int RunHeadlessRace(const RaceRunOptions& o, RaceRunResult* r) {
  *r = RaceRunResult{};
  std::string missing;
  if (!PacksPresent(&missing)) {
    r->error = "the working folder has no " + missing;
    return -1;
  }
  // Puts the kit into headless mode and fully resets it before anything touches the race globals.
  KitSetHeadless(true);
  KitHeadlessFullReset();
  // The saves are left as they were unless asked for; the replay to record is
  // written all the same.
  struct LeaveSaves {
    explicit LeaveSaves(bool on) { SetSaveFilesLeftAlone(on); }
    ~LeaveSaves() { SetSaveFilesLeftAlone(false); }
  } leaveSaves(!o.save);
  // A fresh program: the race records start zeroed.
  PlayerCar = PlayerCarRecord{};
  OpponentDriver = OpponentDriverRecord{};
  RaceTimers = RaceTimersRecord{};
  RacePhase = 0;
  RaceResult = 0;
  // Set before the packs open and the race is prepared, so the same seed gives the same run.
  KitHeadlessSetRandomSeed(o.kitSeed);
  if (o.keepOpenPacks) {
    if (!ImagePack.IsOpen()) OpenPack(&ImagePack, "0001.mvkr");
    if (!ModelPack.IsOpen()) OpenPack(&ModelPack, "0002.mvkr");
    if (!SoundPack.IsOpen()) OpenPack(&SoundPack, "0003.mvkr");
  } else {
    OpenPacks();
  }
  LoadSystemRecord();
  LoadProfile();
  SetUpRequest(o);
  // Points at the options' string only while PrepareRace runs, then goes back to the default name.
  ReplayFilePath = o.playPath.empty() ? ReplayFileName : o.playPath.c_str();

  PrepareRace();
  ReplayFilePath = ReplayFileName;
  // A replay that was refused must not be stood in for by a demo of the packs.
  if (!o.playPath.empty() && (RaceSettings.playback != 1 || RaceRequest.replaySource != 0)) {
    ReleaseRaceSession();
    r->error = "the replay " + o.playPath + " was refused (missing, not 504,384 bytes, or bad settings)";
    return -1;
  }
  LineDriver driver;
  driver.Begin();
  if (driver.points < 2) {
    ReleaseRaceSession();
    r->error = "no driving line for course " + std::to_string(RaceSettings.course) + " direction " +
               std::to_string(RaceSettings.direction) + " in the packs";
    return -1;
  }
  if (RaceLoadState.loadFailed == 1) {
    ReleaseRaceSession();
    r->error = "the course or a car model did not load from the packs";
    return -1;
  }
  // The pre-race story scene never plays during playback.
  const bool story = RaceSettings.storyChapter >= 1 && RaceSettings.playback == 0;
  if (story) r->storyFrames[0] = PlayStoryScene();
  StartRound();
  // The start value is the 64-bit FNV offset basis; each hashed frame folds into it.
  uint64_t hash = 1469598103934665603ull;
  bool handedBack = false;  // a playback of this race would have ended with the frame before
  size_t scriptAt = 0;
  while (AfterRaceAction == 0 && r->frames < o.maxFrames) {
    RaceScriptEntry in{r->frames, 0, 0};
    if (o.followLine) {
      in = driver.Inputs(r->frames);
    } else {
      while (scriptAt + 1 < o.script.size() && o.script[scriptAt + 1].frame <= r->frames) ++scriptAt;
      if (scriptAt < o.script.size() && o.script[scriptAt].frame <= r->frames) in = o.script[scriptAt];
    }
    const int tap = ResultTaps(r->frames);
    // The tap replaces the driver's bits, including 0, so the pedals are released while waiting.
    if (tap >= 0) in.bits = tap;
    // A playback takes its inputs from the replay; a key pressed while it
    // runs would end it, as a viewer's Accel ends the demo.
    if (!o.playPath.empty()) in = RaceScriptEntry{r->frames, 0, 0};
    // Uses the kit's own frame index, which the story scene has already advanced past r->frames.
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), in.bits, in.stickX, 0);
    RaceFrame();
    if (RaceResult != 0 && r->resultFrame < 0) r->resultFrame = r->frames;
    if (!RaceSettings.timeAttack) {
      if (OpponentDriver.opponentFinished == 1 && r->opponentFinishFrame < 0) r->opponentFinishFrame = r->frames;
      if (OpponentDriver.phase >= 0 && OpponentDriver.phase <= 4) r->opponentPhasesSeen |= 1 << OpponentDriver.phase;
    }
    if (o.afterFrame) o.afterFrame(r->frames);
    // Hashes only while both timers are within the limit and playback has not handed back.
    if (!handedBack && RaceTimers.framesSinceResult <= RaceHashFramesAfterResult &&
        RaceTimers.framesSinceRetire <= RaceHashFramesAfterResult) {
      hash = TrajectoryHashStep(hash);
      r->frameHashes.push_back(hash);
    }
    // A playback hands back in the first frame after the result whose scene
    // has gone dark (at once after rival 22's capture): the hash of every run
    // of the race ends there too.
    if (r->resultFrame >= 0 && r->frames > r->resultFrame && PlayerCar.sceneBrightness <= 0) handedBack = true;
    ++r->frames;
  }
  r->result = RaceResult;
  if (!RaceSettings.timeAttack) {
    r->opponentGoalPasses = OpponentDriver.goalPasses;
    r->opponentSpeed = OpponentDriver.speed;
  }
  r->totalMs = RaceTimers.totalMs;
  for (int i = 0; i < 4; ++i) r->sectionsMs[i] = RaceTimers.sectionMs[i];
  r->hash = hash;
  // The views and round models are released before the after-race story scene, which plays only
  // after a win.
  ResultEnd();
  MeterRelease();
  ReleaseRoundModels();
  if (story && RaceResult == RaceWin) {
    StorySceneInit();
    r->storyFrames[1] = PlayStoryScene();
  }
  int status = 0;
  // Saving is allowed again before the replay is written, even without --save.
  SetSaveFilesLeftAlone(false);
  if (!o.recordPath.empty() && SaveReplayFile(o.recordPath.c_str()) != 0) {
    r->error = "cannot write the replay " + o.recordPath;
    status = -1;
  }
  ReleaseRaceSession();
  return status;
}

std::string FormatRaceResult(const RaceRunResult& r) {
  char line[256];
  // The hash is printed as 16 zero-padded hex digits.
  std::snprintf(line, sizeof line, "result=%d total_ms=%d sections_ms=%d,%d,%d,%d frames=%d hash=%016llx", r.result,
                r.totalMs, r.sectionsMs[0], r.sectionsMs[1], r.sectionsMs[2], r.sectionsMs[3], r.frames,
                static_cast<unsigned long long>(r.hash));
  std::string out = line;
  // Appended only when a pre-race scene ran; the second value stays -1 after a lost race.
  if (r.storyFrames[0] >= 0) {
    std::snprintf(line, sizeof line, " story_frames=%d,%d", r.storyFrames[0], r.storyFrames[1]);
    out += line;
  }
  return out;
}
