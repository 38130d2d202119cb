/*
 * Gives the fuzz targets their shared ground: a headless kit started once per process, a scratch
 * folder made once and entered for a scope, and an in-memory file that other code can open by
 * path. FuzzImagePackOf packs one named file with BuildPackBytes, writes the pack into a fresh
 * MemoryFile and opens it as ImagePack. Cleanup of the kit and the folder rests on exit handlers
 * registered on first use.
 */
#include "fuzz/fuzz_support.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/pack_format.h"
#include "foundation/resource_pack.h"
#include "platform/headless.h"
#include "platform/kit.h"

void FuzzStartKit() {
  static bool started = false;
  if (started) return;
  started = true;
  KitSetHeadless(true);
  KitHeadlessReset();
  if (StartupKit() != 0) FuzzFail("the headless kit does not start");
  // What the targets keep loaded (fonts, pictures) is deleted at exit, before
  // the leak check: a handle made now makes the kit's records exist before
  // the exit call is registered, so they are destroyed after it ran.
  static const char byte = 0;
  DeleteHandle(OpenMemoryFileHandle(&byte, 1));
  std::atexit([] { ShutdownKit(); });
}

namespace {

const std::string& ScratchFolder() {
  static std::string folder;
  if (!folder.empty()) return folder;
  struct stat st;
  // /dev/shm is used only when it exists and is a directory.
  std::string base = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
  std::string tmpl = base + "/mvkr-fuzz-XXXXXX";
  // mkdtemp fills in the XXXXXX in place, so it needs the writable buffer.
  if (!mkdtemp(tmpl.data())) FuzzFail("no scratch folder");
  folder = tmpl;
  std::atexit([] {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing during exit.
    std::filesystem::remove_all(folder, ec);
  });
  return folder;
}

}  // namespace

InScratchFolder::InScratchFolder() {
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) FuzzFail("no working folder");
  previous_ = cwd;
  if (chdir(ScratchFolder().c_str()) != 0) FuzzFail("cannot enter the scratch folder");
}

InScratchFolder::~InScratchFolder() {
  if (chdir(previous_.c_str()) != 0) FuzzFail("cannot go back to the working folder");
}

MemoryFile::~MemoryFile() {
  if (fd_ >= 0) close(fd_);
}

void MemoryFile::Write(const void* data, size_t size) {
  const int fd = memfd_create("mvkr-fuzz", MFD_CLOEXEC);
  if (fd < 0) FuzzFail("memfd_create failed");
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  // pwrite may write only part of the bytes, so it loops; a zero return would never advance, so it
  // fails like an error.
  while (done < size) {
    ssize_t n = pwrite(fd, p + done, size - done, static_cast<off_t>(done));
    if (n <= 0) FuzzFail("pwrite failed");
    done += static_cast<size_t>(n);
  }
  // The old descriptor is closed only after the new file is complete, so path() always names a
  // whole file.
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

bool FuzzImagePackOf(const std::string& name, const std::string& bytes) {
  static MemoryFile file;
  std::string pack, error;
  if (!BuildPackBytes({PackItem{name, bytes, ""}}, &pack, &error)) return false;
  file.Write(pack.data(), pack.size());
  if (ImagePack.Open(file.path()) != 0) FuzzFail("the pack does not open");
  return true;
}

void FuzzFail(const char* what) {
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}
