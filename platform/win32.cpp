#include "platform/win32.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "platform/font.h"
#include "platform/headless.h"
#include "platform/window_internal.h"

namespace {

enum class WinKind { File };

struct WinObject {
  WinKind kind;
  int fd = -1;
  long long size = 0;
};

std::mutex g_mutex;
std::set<WinObject*> g_objects;

WinObject* Find(HANDLE h, WinKind kind) {
  auto* o = static_cast<WinObject*>(h);
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_objects.count(o) && o->kind == kind ? o : nullptr;
}

HANDLE Register(WinObject* o) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_objects.insert(o);
  return o;
}

thread_local unsigned g_lastError = 0;

HANDLE Failed(unsigned error) {
  g_lastError = error;
  return INVALID_HANDLE_VALUE;
}

}  // namespace

std::string KitPosixPath(const char* path) {
  std::string p = path ? path : "";
  for (size_t i = 0; i < p.size(); ++i) {
    if (KitCp932Lead(static_cast<unsigned char>(p[i])) && i + 1 < p.size()) {
      ++i;  // a trail byte may be 0x5C
    } else if (p[i] == '\\') {
      p[i] = '/';
    }
  }
  return p;
}

HANDLE CreateFileA(const char* path, unsigned, unsigned, void*, unsigned, unsigned, HANDLE) {
  if (!path) return Failed(ERROR_FILE_NOT_FOUND);
  // Opened without blocking, so a pipe or a device at the name cannot hold
  // the program up; only a regular file is taken.
  int fd = open(KitPosixPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Failed(errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Failed(ERROR_ACCESS_DENIED);
  }
  // No sharing: an exclusive lock held for as long as this open lives. Taken
  // already, the file is open elsewhere (another copy of the program).
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool taken = errno == EWOULDBLOCK;
    close(fd);
    return Failed(taken ? ERROR_SHARING_VIOLATION : ERROR_ACCESS_DENIED);
  }
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return Failed(ERROR_ACCESS_DENIED);
  }
  return Register(new WinObject{WinKind::File, fd, static_cast<long long>(st.st_size)});
}

unsigned GetLastError() { return g_lastError; }

unsigned GetFileSize(HANDLE file, unsigned* sizeHigh) {
  WinObject* o = Find(file, WinKind::File);
  if (!o) return 0xFFFFFFFFu;
  if (sizeHigh) *sizeHigh = static_cast<unsigned>(static_cast<unsigned long long>(o->size) >> 32);
  return static_cast<unsigned>(o->size & 0xFFFFFFFF);
}

long long ReadFileAt(HANDLE file, long long offset, void* buffer, long long bytes) {
  WinObject* o = Find(file, WinKind::File);
  if (!o || offset < 0 || bytes < 0 || (!buffer && bytes > 0)) return -1;
  long long done = 0;
  while (done < bytes) {
    ssize_t n = pread(o->fd, static_cast<char*>(buffer) + done, static_cast<size_t>(bytes - done),
                      static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;  // the end of the file as it is now
    done += n;
  }
  return done;
}

int CloseHandle(HANDLE handle) {
  auto* o = static_cast<WinObject*>(handle);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_objects.erase(o)) return 0;
  }
  if (o->fd >= 0) close(o->fd);
  delete o;
  return 1;
}

HANDLE AddFontMemResourceEx(const void* data, unsigned size, void*, unsigned* count) {
  if (!data || size == 0 || size > 0x7FFFFFFFu) return nullptr;
  if (KitFontRegisterMemory(data, static_cast<int>(size)) != 0) return nullptr;
  auto* p = static_cast<const unsigned char*>(data);
  unsigned faces = 1;
  if (size >= 12 && p[0] == 't' && p[1] == 't' && p[2] == 'c' && p[3] == 'f')
    faces = (unsigned{p[8]} << 24) | (unsigned{p[9]} << 16) | (unsigned{p[10]} << 8) | p[11];
  if (count) *count = faces;
  // The fonts stay installed for the whole run; the token only says so.
  static char installed;
  return &installed;
}

int MessageBoxA(void*, const char* text, const char* caption, unsigned) {
  std::string body = text ? text : "";
  std::string utf8 = KitFloorCp932ToUtf8(body);
  std::fprintf(stderr, "%s\n", utf8.c_str());
  if (KitIsHeadless()) {
    KitHeadlessLogMessage(body);
    return IDOK;
  }
  std::string title = KitFloorCp932ToUtf8(caption ? caption : "");
  // A signal while the box waits ends the program; a close already asked
  // for skips the box (the text is on standard error).
  if (!KitModalBoxBegin()) return IDOK;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), utf8.c_str(), KitSdlWindow());
  KitModalBoxEnd();
  return IDOK;
}

void Sleep(unsigned ms) {
  if (KitIsHeadless()) {
    KitClockSetVirtualMs(KitClockNowMs() + ms);
    return;
  }
  struct timespec left = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}
