// A replay file as it is played: the headless race runner plays it on the
// demo data set's packs (in MVKR_GAME_DIR, an absolute path, when it is set;
// else those of the normal build beside the fuzz build, ../../build/game from
// the fuzz programs) for the first kReplayPlayFrames frames of the race: the
// header's words go into the race set-up, then the frames are stepped with
// the inputs the file holds. A file the checks refuse must be refused; any
// other must play without a fault.
//
// What one input costs is bounded: it plays at most kReplayPlayFrames frames
// (the intro, the countdown and some seconds of driving), and the packs it
// plays on are copies of the demo packs without their pictures. Decoding the
// some 240 pictures a race set-up loads was three quarters of an input's
// time under the sanitizers, and no picture changes what a replay plays (a
// race hashes the same without them); the picture readers have a target of
// their own. The copies are made once, in files in memory, and opened once:
// the runner keeps them open from one input to the next.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/pack_format.h"
#include "foundation/resource_pack.h"
#include "fuzz/fuzz_support.h"
#include "race/replay.h"
#include "tools/race/race_runner.h"

namespace fs = std::filesystem;

namespace {

// The intro and the countdown take some 560 (a time attack) to 750 (a race
// against a rival) frames before the file's inputs move a car; the rest is
// 7 to 10 seconds of driving on them. Under the sanitizers a frame costs
// about half a millisecond and the set-up about two seconds.
constexpr int kReplayPlayFrames = 1200;

bool IsPicture(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "bmp" || ext == "tga";
}

void ReadAt(int fd, void* to, size_t size, off_t at) {
  char* p = static_cast<char*>(to);
  for (size_t done = 0; done < size;) {
    const ssize_t n = pread(fd, p + done, size - done, at + static_cast<off_t>(done));
    if (n <= 0) FuzzFail("a demo pack cannot be read");
    done += static_cast<size_t>(n);
  }
}

void WriteAll(int fd, const void* from, size_t size) {
  const char* p = static_cast<const char*>(from);
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(fd, p + done, size - done);
    if (n <= 0) FuzzFail("a pack copy cannot be written");
    done += static_cast<size_t>(n);
  }
}

// A copy of the pack at `source` without its pictures, in a file in memory
// kept for the process; its descriptor.
int PackWithoutPictures(const fs::path& source) {
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (in < 0 || fstat(in, &st) != 0) FuzzFail("a demo pack cannot be opened");
  const size_t fileSize = static_cast<size_t>(st.st_size);
  // The directory: read from the front until its end mark is in.
  std::vector<unsigned char> head;
  PackDirectory dir;
  for (size_t want = 1 << 20;; want *= 4) {
    head.resize(std::min(want, fileSize));
    ReadAt(in, head.data(), head.size(), 0);
    dir = ParsePackDirectory(head.data(), head.size());
    if (dir.ok || head.size() == fileSize) break;
  }
  if (!dir.ok) FuzzFail("a demo pack's directory does not parse");
  std::vector<std::string> names;
  std::vector<int64_t> sizes;
  std::vector<const PackDirEntry*> kept;
  for (const PackDirEntry& e : dir.entries) {
    if (IsPicture(e.name)) continue;
    names.push_back(e.name);
    sizes.push_back(e.size);
    kept.push_back(&e);
  }
  const int out = memfd_create("mvkr-fuzz-pack", MFD_CLOEXEC);
  if (out < 0) FuzzFail("memfd_create failed");
  const std::string directory = EncodePackDirectory(names, sizes);
  WriteAll(out, directory.data(), directory.size());
  std::vector<char> buffer(1 << 20);
  for (const PackDirEntry* e : kept) {
    for (int64_t done = 0; done < e->size;) {
      const size_t n = static_cast<size_t>(std::min<int64_t>(e->size - done, static_cast<int64_t>(buffer.size())));
      ReadAt(in, buffer.data(), n, static_cast<off_t>(dir.dataStart + e->offset + done));
      WriteAll(out, buffer.data(), n);
      done += static_cast<int64_t>(n);
    }
  }
  close(in);
  return out;
}

// Links the copies of the three packs into the scratch folder (made once).
void MakePacks() {
  static bool made = false;
  if (made) return;
  made = true;
  std::error_code ec;
  const char* const setting = std::getenv("MVKR_GAME_DIR");
  const fs::path game = setting != nullptr && *setting != 0
                            ? fs::path(setting)
                            : fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path().parent_path() /
                                  "build" / "game";
  for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"}) {
    if (!fs::exists(game / pack)) FuzzFail("the demo packs are not in MVKR_GAME_DIR or the normal build's game folder");
    const int copy = PackWithoutPictures(game / pack);
    fs::remove(pack, ec);
    fs::create_symlink("/proc/self/fd/" + std::to_string(copy), pack, ec);
    if (ec) FuzzFail("cannot link a pack into the scratch folder");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  FuzzStartKit();
  InScratchFolder scratch;
  MakePacks();
  static auto block = std::make_unique<ReplayDataRecord>();
  const bool playable = DecodeReplayData(data, size, block.get()) == 0 && CheckReplayHeaders(*block) == 0;
  file.Write(data, size);
  RaceRunOptions options;
  options.playPath = file.path();
  options.maxFrames = kReplayPlayFrames;
  options.keepOpenPacks = true;
  RaceRunResult result;
  const int status = RunHeadlessRace(options, &result);
  if (!ImagePack.IsOpen() || !ModelPack.IsOpen() || !SoundPack.IsOpen()) FuzzFail("a demo pack does not open");
  if (!playable && status == 0) FuzzFail("a replay the checks refuse was played");
  if (playable && status != 0 && result.error.find("refused") != std::string::npos)
    FuzzFail("a replay the checks pass was refused");
  if (result.frames < 0 || result.frames > options.maxFrames) FuzzFail("frames outside 0..max");
  return 0;
}
