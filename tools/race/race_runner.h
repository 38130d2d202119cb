// The headless race runner: one race on the headless kit in a folder holding
// the three packs, driven along the course's driving line or by a script,
// optionally recorded to a replay file or played back from one. The
// mvkr-race tool, the whole-race tests and the benchmarks use it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One scripted input from `frame` on (until the next entry): pad bits in the
// kit's 28-bit layout and the raw stick x (-1000..1000).
struct RaceScriptEntry {
  int frame;
  int bits;
  int stickX;
};

struct RaceRunOptions {
  int course = 0;
  int direction = 0;
  int timeOfDay = 0;
  int car = 0;
  bool timeAttack = true;
  int rival = -1;   // 0..25 a story rival; -1 a generic street rival
  int level = 0;    // computer level 0..8
  int arcadeStage = -1;  // 0..3: the race is that stage of an arcade run (route 0); -1 not
  bool followLine = true;              // --driver line; else the script
  std::vector<RaceScriptEntry> script;  // --script
  std::string recordPath;              // --record: write the replay there
  std::string playPath;                // --play: play that replay back
  bool save = false;                   // --save: the race's records and progress go to the save files
  int maxFrames = 36000;               // a race that has not ended by then is stopped
  // The packs already open stay as they are (only one not open is opened
  // from the working folder): for a program that runs race after race on the
  // same packs. Each open of a pack takes its exclusive lock, which a closed
  // open keeps while another process looks at this one's open files, so
  // opening the same pack again at once could be refused.
  bool keepOpenPacks = false;
  uint32_t kitSeed = 1;                // the kit's random seed (a recorded race keeps its own)
  // --story C E: the race's story chapter and episode (from 1; 0 no story).
  // The scene before the race and, after a won race, the scene after it play
  // with Accel pressed every other frame.
  int storyChapter = 0;
  int storyEpisode = 0;
  // Tests: called after every race frame with the frame's number (from 0).
  std::function<void(int frame)> afterFrame;
};

struct RaceRunResult {
  int result = 0;          // RaceResult: 0 undecided, 1 win, 2 lose
  int totalMs = 0;
  int sectionsMs[4] = {0, 0, 0, 0};
  int frames = 0;          // race frames run
  uint64_t hash = 0;       // both cars' positions and headings, frame by frame up to the end
  std::vector<uint64_t> frameHashes;  // the running hash after each hashed frame
  std::string error;       // non-empty when the race could not run
  // The opponent (races against one): the frame the result was decided and
  // the frame the opponent passed its goal (-1 never), its goal-line passes,
  // the tuning phases it reached (bit p for phase p, 0..4) and its speed at
  // the end.
  int resultFrame = -1;
  int opponentFinishFrame = -1;
  int opponentGoalPasses = 0;
  int opponentPhasesSeen = 0;
  double opponentSpeed = 0.0;
  // The frames each story scene ran (before the race, after it; -1 none).
  int storyFrames[2] = {-1, -1};
};

// The line driver: steers for a point twelve line points ahead on the
// CourseLine (the stick in proportion to the travel direction's error, past
// the pad's dead zone), holds the accelerator below the line's speed or the
// speed at which the car can follow the bend ahead, lifts above it and brakes
// when much faster. Begin once the race's lines are loaded.
struct LineDriver {
  int hint = 0;    // the nearest line point of the last frame
  int points = 0;  // usable CourseLine points
  void Begin();
  RaceScriptEntry Inputs(int frame);
};

// Parses a script: one entry per line, "frame bits stickX" (bits decimal or
// 0x hex), '#' starts a comment. False with `error` set on a malformed line.
bool ParseRaceScript(const std::string& text, std::vector<RaceScriptEntry>* out, std::string* error);

// Parses the tool's arguments. False with `error` set (the usage text for
// an unknown option).
bool ParseRaceArguments(int argc, char** argv, RaceRunOptions* options, std::string* error);

// Runs one race in the working folder, which holds the three packs. The save
// files there are read; they are written only with `save` (so a recording and
// its playback in one folder meet the same records). 0, or -1
// with `result->error` set (missing packs or course data, a refused replay,
// a replay or record file that cannot be written).
int RunHeadlessRace(const RaceRunOptions& options, RaceRunResult* result);

// The result as one line of key=value words (no line end).
std::string FormatRaceResult(const RaceRunResult& result);

// The frames the trajectory hash covers end once the result has stood this
// long (a playback ends itself after it: its scene fades out from the result
// on, 85 frames from full brightness, and then hands back), or with the first
// frame after the result whose scene is dark, where a playback hands back at
// once (after rival 22's capture the scene is dark when the race is decided).
constexpr int RaceHashFramesAfterResult = 60;
