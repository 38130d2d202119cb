// Shared by the fuzz targets: the headless kit, a scratch folder, and a file
// in memory that the code under test opens by path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Switches the kit to headless and starts it (once per process).
void FuzzStartKit();

// Makes a scratch folder the working folder for the object's life (libFuzzer
// reads its corpus by relative paths between runs, so each run goes back).
// The folder is made once per process, in /dev/shm when there is one so
// saves cost no disk, and removed at exit.
class InScratchFolder {
 public:
  InScratchFolder();
  ~InScratchFolder();
  InScratchFolder(const InScratchFolder&) = delete;
  InScratchFolder& operator=(const InScratchFolder&) = delete;

 private:
  std::string previous_;
};

// A regular file that lives in memory, reachable by path ("/proc/self/fd/N").
// Each Write makes a new file (a new path): the game opens a pack with an
// exclusive lock that lives as long as the open file, and another process
// that looks at this one's open files (/proc/<pid>/fd or fdinfo: a file
// lister, a process monitor) keeps a closed open alive for that moment, so
// the same file opened again at once could be refused. A new file is one no
// earlier open holds.
class MemoryFile {
 public:
  MemoryFile() = default;
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  // Replaces the file with a new one holding `data` (path() changes).
  void Write(const void* data, size_t size);
  const char* path() const { return path_.c_str(); }

 private:
  int fd_ = -1;
  std::string path_;
};

// Makes the image pack one file, `name` holding `bytes` (packed in a file in
// memory kept for the process). False when the bytes cannot be packed (an
// empty file): the input is then of no use.
bool FuzzImagePackOf(const std::string& name, const std::string& bytes);

// Stops the fuzzer with a crash report: a property the input broke.
[[noreturn]] void FuzzFail(const char* what);
