// A replay file as it is played: the headless race runner plays it on the
// demo data set's packs (in MVKR_GAME_DIR, an absolute path, when it is set;
// else those of the normal build beside the fuzz build, ../../build/game from
// the fuzz programs) for a few seconds of race: the header's words go into
// the race set-up, then the frames are stepped with the inputs the file
// holds. A file the checks refuse must be refused; any other must play
// without a fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "race/replay.h"
#include "tools/race/race_runner.h"

namespace fs = std::filesystem;

namespace {

// Links the three packs into the scratch folder (once).
void LinkPacks() {
  static bool linked = false;
  if (linked) return;
  linked = true;
  std::error_code ec;
  const char* const setting = std::getenv("MVKR_GAME_DIR");
  const fs::path game = setting != nullptr && *setting != 0
                            ? fs::path(setting)
                            : fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path().parent_path() /
                                  "build" / "game";
  for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"}) {
    if (!fs::exists(game / pack)) FuzzFail("the demo packs are not in MVKR_GAME_DIR or the normal build's game folder");
    fs::remove(pack, ec);
    fs::create_symlink(game / pack, pack, ec);
    if (ec) FuzzFail("cannot link a pack into the scratch folder");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  FuzzStartKit();
  InScratchFolder scratch;
  LinkPacks();
  static auto block = std::make_unique<ReplayDataRecord>();
  const bool playable = DecodeReplayData(data, size, block.get()) == 0 && CheckReplayHeaders(*block) == 0;
  file.Write(data, size);
  RaceRunOptions options;
  options.playPath = file.path();
  options.maxFrames = 90;
  RaceRunResult result;
  const int status = RunHeadlessRace(options, &result);
  if (!playable && status == 0) FuzzFail("a replay the checks refuse was played");
  if (playable && status != 0 && result.error.find("refused") != std::string::npos)
    FuzzFail("a replay the checks pass was refused");
  if (result.frames < 0 || result.frames > options.maxFrames) FuzzFail("frames outside 0..max");
  return 0;
}
