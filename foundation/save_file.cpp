#include "foundation/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "platform/kit.h"

namespace {

struct SaveFileState {
  std::set<std::string> held;  // absolute paths of the files held for the run
  // "<kind>:<absolute path>" logged since that file was last saved (for the
  // held file's kinds, since the start of the run).
  std::set<std::string> told;
  bool boxShown = false;   // a box was shown and no file has been saved since
  bool leftAlone = false;  // SetSaveFilesLeftAlone
};

SaveFileState& State() {
  static SaveFileState state;
  return state;
}

// The path as the held list keeps it: absolute, so a change of the working
// folder never mixes two files of one name up.
std::string Key(const char* path) {
  std::string p = path ? path : "";
  if (!p.empty() && p[0] == '/') return p;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return p;
  return std::string(cwd) + "/" + p;
}

std::string TemporaryPath(const char* path) { return std::string(path) + ".tmp"; }

// Logs `line` when this kind of problem meets this file for the first time
// since the file was last saved; true when it did.
bool LogOnce(const char* kind, const char* path, const std::string& line) {
  if (!State().told.insert(std::string(kind) + ":" + Key(path)).second) return false;
  WriteLogLine("%s", line.c_str());
  return true;
}

// A problem logged just now is shown to the player, in Japanese and in
// English (the English line reads right whatever fonts the system has),
// unless a box was shown and no file has been saved since: a run of failed
// saves, or the two files of one pair save, make one box.
void Tell(bool logged, const std::string& text) {
  if (!logged || State().boxShown) return;
  State().boxShown = true;
  MessageBoxA(nullptr, text.c_str(), "Marivelkaston R", MB_OK);
}

// `path` was written: its next failure is news again.
void Saved(const char* path) {
  const std::string key = Key(path);
  State().told.erase("failed:" + key);
  State().told.erase("apart:" + key);
  State().boxShown = false;
}

void TellFailed(const char* path, const std::string& reason) {
  Tell(LogOnce("failed", path, std::string("cannot save ") + path + " (" + reason + "): the previous file is kept"),
       std::string("セーブデータを保存できませんでした。前回までの記録はそのまま残っています。\n") + path +
           "\n\nThe game could not be saved to " + path + " (" + reason +
           "). The file saved before is kept as it was.");
}

// A held file is never saved, so this is told once in the run.
void TellHeld(const char* path) {
  Tell(LogOnce("held", path, std::string(path) + " is not saved: it could not be read at start and is left as it is"),
       std::string("セーブデータを読み込めなかったため、このプレイの記録は保存されません。\n") + path +
           "\n\nThe save file " + path +
           " could not be read at start, so it is left as it is and this run's progress is not saved to it.");
}

long Hold(const char* path, const char* reason) {
  State().held.insert(Key(path));
  LogOnce("unreadable", path,
          std::string(path) + " exists but cannot be read (" + reason +
              "): this run uses the defaults and does not write over it");
  return SaveFileUnreadable;
}

// Writes all of `size` bytes; false on an error (errno set).
bool WriteAll(int fd, const char* in, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, in + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes a rename in the file's folder durable.
void SyncFolderOf(const char* path) {
  std::string dir = path;
  size_t slash = dir.find_last_of('/');
  dir = slash == std::string::npos ? "." : dir.substr(0, slash == 0 ? 1 : slash);
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
}

}  // namespace

long ReadSaveFile(const char* path, void* record, size_t size) {
  // Without blocking: a pipe at the name must not hold the start up.
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return SaveFileMissing;
    return Hold(path, std::strerror(errno));
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Hold(path, "not a regular file");
  }
  char* out = static_cast<char*>(record);
  size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      close(fd);
      return Hold(path, std::strerror(error));
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  return static_cast<long>(done);
}

bool SaveFileHeld(const char* path) { return State().held.count(Key(path)) != 0; }

void ResetSaveFileState() { State() = SaveFileState{}; }

void SetSaveFilesLeftAlone(bool on) { State().leftAlone = on; }

int StageSaveFile(const char* path, const void* record, size_t size) {
  if (State().leftAlone) return 0;
  if (SaveFileHeld(path)) {
    TellHeld(path);
    return -1;
  }
  // A folder or a pipe that came to stand at the name is not replaced either.
  struct stat st;
  if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
    TellFailed(path, "not a regular file");
    return -1;
  }
  const std::string tmp = TemporaryPath(path);
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) {
    TellFailed(path, std::strerror(errno));
    return -1;
  }
  bool ok = WriteAll(fd, static_cast<const char*>(record), size) && fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(tmp.c_str());
    TellFailed(path, std::strerror(error));
    return -1;
  }
  return 0;
}

int CommitSaveFile(const char* path) {
  if (State().leftAlone) return 0;
  const std::string tmp = TemporaryPath(path);
  if (std::rename(tmp.c_str(), path) != 0) {
    const int error = errno;
    unlink(tmp.c_str());
    TellFailed(path, std::strerror(error));
    return -1;
  }
  SyncFolderOf(path);
  Saved(path);
  return 0;
}

void DiscardSaveFile(const char* path) {
  if (!State().leftAlone) unlink(TemporaryPath(path).c_str());
}

void ReportSaveFilesApart(const char* saved, const char* notSaved) {
  Tell(LogOnce("apart", notSaved,
               std::string(saved) + " was saved but " + notSaved +
                   " was not: the two save files are now from different moments"),
       std::string("セーブデータの一部しか保存できませんでした。\n") + notSaved +
           "\n\nOnly part of the game was saved: " + notSaved +
           " could not be written, so the two save files are from different moments.");
}

int WriteSaveFile(const char* path, const void* record, size_t size) {
  if (StageSaveFile(path, record, size) != 0) return -1;
  return CommitSaveFile(path);
}
