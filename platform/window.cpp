/*
 * Runs the kit's window and frame loop. Setters store into g_config, and StartupKit reads it to
 * open the SDL window and a core 3.3 GL context, or no window when headless. Each frame,
 * PumpMessages drains events, rebuilds the context after a reset, runs the restore callback, async
 * poll and pump hooks, and returns 1 once closing is set. PresentFrame hands the last logged draw
 * frame to the renderer, swaps, and waits for the next 60 Hz slot on the kit clock. SIGINT and
 * SIGTERM only raise g_signalled, which the pump turns into closing, except while a message box is
 * up.
 */
#include "platform/window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/draw_log.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "platform/kit_lifecycle.h"
#include "platform/renderer.h"
#include "platform/window_internal.h"

namespace {

// One present slot at 60 Hz, about 16.667 ms.
constexpr double kFrameMs = 1000.0 / 60.0;
// Upper bound on each side that SetScreenMode accepts.
constexpr int kMaxScreenSide = 16384;
// Only this icon id draws the built-in icon; any other id leaves the window's default one.
constexpr int kProgramIconId = 108;

// Filled by the setters before StartupKit. width and height are the back buffer size given to the
// renderer; the window itself may be opened smaller.
struct WindowConfig {
  bool windowed = false;
  std::string caption;
  int iconId = 0;
  int width = 640, height = 480;
  bool resizable = false;
};

struct WindowState {
  bool started = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool closing = false;
  // Counts presents when windowed; headless, KitFrameIndex reads the headless counter instead.
  int frameIndex = 0;
  double lastSchedule = 0;  // the previous present's slot on the kit clock
  // Set after a rebuild or a simulated loss, and consumed by RunRestoreCallback in the next
  // PumpMessages. rebuildPending asks PumpMessages to rebuild even without a reported reset.
  bool restorePending = false;
  bool rebuildPending = false;
  // How the context reports a reset, chosen once it is made (parsing the
  // version and extension strings every frame would cost the pump).
  enum class ResetQuery { None, Core, Arb } resetQuery = ResetQuery::None;
  // At most one of these two is set, because each SetImageRestoreCallback overload clears the
  // other.
  void (*restoreVoid)() = nullptr;
  int (*restoreInt)() = nullptr;
  // Device-loss hooks in registration order, without duplicates (see KitOnDeviceLost).
  std::vector<KitHookFn> deviceLost;
};

WindowConfig g_config;
WindowState g_state;
// Written by the signal handler, so it is a volatile sig_atomic_t and is read only as a flag.
volatile std::sig_atomic_t g_signalled = 0;

void OnSignal(int) { g_signalled = 1; }

// The handlers that were in place before, so RestoreSignalHandlers can put them back.
struct sigaction g_oldInt, g_oldTerm;
bool g_handlersInstalled = false;

// sa_flags stays zero (no SA_RESTART), so a blocking call interrupted by the signal returns EINTR;
// Sleep retries nanosleep for that reason.
void InstallSignalHandlers() {
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, &g_oldInt);
  sigaction(SIGTERM, &sa, &g_oldTerm);
  g_handlersInstalled = true;
}

// The kit's handlers saved by KitModalBoxBegin. g_boxSignalsDefault is true while the box's
// handlers replace them.
struct sigaction g_boxInt, g_boxTerm;
bool g_boxSignalsDefault = false;

// The toolkit shows a box in a process it forks from the calling thread and
// waits for. A signal that ends the program while the box is up ends that
// process too, or it would stay on screen, orphaned. Only what the signal
// handler reads lives here (no allocation there).
constexpr int kBoxChildrenMax = 32;
char g_boxChildrenPath[64];                 // /proc/self/task/<tid>/children of the showing thread
long g_boxOtherChildren[kBoxChildrenMax];   // children the thread had before the box
int g_boxOtherChildCount = 0;

// Reads the pids the children file lists into `out` (at most `max`); their count.
int ReadChildren(const char* path, long* out, int max) {
  // Called from the signal handler too, so it uses only open, read, close and stack memory. A
  // single read of at most 512 bytes is made, and pids past that are not seen.
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[512];
  const ssize_t n = read(fd, buf, sizeof buf);
  close(fd);
  int count = 0;
  long pid = -1;
  for (ssize_t i = 0; i < n; ++i) {
    if (buf[i] >= '0' && buf[i] <= '9') {
      // pid is -1 between numbers. For "123 456" the digits build 1, 12, 123; the space stores 123
      // and resets pid.
      pid = (pid < 0 ? 0 : pid * 10) + (buf[i] - '0');
    } else if (pid >= 0) {
      if (count < max) out[count++] = pid;
      pid = -1;
    }
  }
  // The last pid when the text ends without a separator.
  if (pid >= 0 && count < max) out[count++] = pid;
  return count;
}

// Sends SIGTERM to each child of the showing thread that was not listed before the box, so only
// the box's process is ended. It then sets the default action and raises the signal again.
void EndBoxAndProgram(int sig) {
  long children[kBoxChildrenMax];
  const int count = ReadChildren(g_boxChildrenPath, children, kBoxChildrenMax);
  for (int i = 0; i < count; ++i) {
    bool before = false;
    for (int k = 0; k < g_boxOtherChildCount; ++k) before = before || g_boxOtherChildren[k] == children[i];
    if (!before) kill(static_cast<pid_t>(children[i]), SIGTERM);
  }
  // The signal's default action once the handler returns: the program ends.
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  // The signal stays blocked while its handler runs, so the raised one is delivered, with the
  // default action, once the handler returns.
  sigaction(sig, &dfl, nullptr);
  raise(sig);
}

// Guarded by the flag, so a second call, or a call after a failed start, does nothing.
void RestoreSignalHandlers() {
  if (!g_handlersInstalled) return;
  sigaction(SIGINT, &g_oldInt, nullptr);
  sigaction(SIGTERM, &g_oldTerm, nullptr);
  g_handlersInstalled = false;
}

// The program's icon: a 32 x 32 picture drawn here (a road in perspective).
void SetProgramIcon(SDL_Window* window) {
  constexpr int kSize = 32;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  // RGBA32 bytes are R, G, B, A. Row y starts at y * pitch, which may be wider than 32 * 4.
  SDL_LockSurface(s);
  for (int y = 0; y < kSize; ++y) {
    Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < kSize; ++x) {
      Uint8* p = row + x * 4;
      // half runs from 2 at y = 0 to 2 + 31*12/32 = 13 at y = 31. The dashed centre line covers d
      // = -1..0 on rows where y / 3 is even (12 to 14, 18 to 20, …).
      int half = 2 + y * 12 / kSize;       // the road widens towards the bottom
      int d = x - kSize / 2;
      bool road = y >= 10 && d >= -half && d <= half;
      bool line = road && d >= -1 && d <= 0 && (y / 3) % 2 == 0;
      bool sky = y < 10;
      p[0] = line ? 255 : road ? 60 : sky ? 30 : 20;
      p[1] = line ? 220 : road ? 60 : sky ? 40 : 90;
      p[2] = line ? 40 : road ? 70 : sky ? 110 : 30;
      p[3] = 255;
    }
  }
  SDL_UnlockSurface(s);
  SDL_SetWindowIcon(window, s);
  SDL_FreeSurface(s);
}

// A robust context when the driver offers one, so a GPU reset is reported
// (and the context rebuilt) instead of the program stalling.
SDL_GLContext CreateContext() {
  // First a robust context that loses itself on reset; if the driver refuses, it retries once with
  // both attributes back to plain.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_ROBUST_ACCESS_FLAG);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_LOSE_CONTEXT);
  SDL_GLContext c = SDL_GL_CreateContext(g_state.window);
  // Taken from the first attempt only: a context made by the retry is never queried for resets.
  const bool robust = c != nullptr;
  g_state.resetQuery = WindowState::ResetQuery::None;
  if (!c) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_NO_NOTIFICATION);
    c = SDL_GL_CreateContext(g_state.window);
  }
  // A context that cannot be made current is deleted, so callers see null.
  if (c && SDL_GL_MakeCurrent(g_state.window, c) != 0) {
    SDL_GL_DeleteContext(c);
    c = nullptr;
  }
  if (c) SDL_GL_SetSwapInterval(0);  // the kit paces presents itself
  // The query is chosen once: the core call from GL 4.5, else the ARB extension; with None,
  // ContextWasReset is always false.
  if (c && robust) {
    if (epoxy_gl_version() >= 45) g_state.resetQuery = WindowState::ResetQuery::Core;
    else if (epoxy_has_gl_extension("GL_ARB_robustness")) g_state.resetQuery = WindowState::ResetQuery::Arb;
  }
  return c;
}

bool ContextWasReset() {
  if (!g_state.context) return false;
  switch (g_state.resetQuery) {
    case WindowState::ResetQuery::Core:
      // Any status other than GL_NO_ERROR counts as a reset, whichever context was at fault.
      return glGetGraphicsResetStatus() != GL_NO_ERROR;
    case WindowState::ResetQuery::Arb:
      return glGetGraphicsResetStatusARB() != GL_NO_ERROR;
    case WindowState::ResetQuery::None:
      break;
  }
  return false;
}

// After a device loss: the kinds drop what lived in the old context (still
// current), the renderer starts again in a new context, and the game's
// restore callback runs in this PumpMessages.
void RebuildContext() {
  // The device-lost hooks run while the old context is still current, before the renderer and
  // context are torn down.
  g_state.rebuildPending = false;
  for (KitHookFn fn : g_state.deviceLost) fn();
  KitRendererShutdown();
  SDL_GL_DeleteContext(g_state.context);
  g_state.context = CreateContext();
  // The renderer is rebuilt at the configured back buffer size, not the window's size. On failure
  // closing is set and restorePending stays false.
  if (!g_state.context || KitRendererInit(g_config.width, g_config.height) != 0) {
    std::fprintf(stderr, "cannot rebuild the OpenGL context: %s\n", SDL_GetError());
    g_state.closing = true;  // nothing can be shown any more
    return;
  }
  g_state.restorePending = true;
}

// Nulls both pointers, so ShutdownKit and KitHasWindow see the window as gone and a second call
// does nothing.
void CloseWindow() {
  if (g_state.context) SDL_GL_DeleteContext(g_state.context);
  if (g_state.window) SDL_DestroyWindow(g_state.window);
  g_state.context = nullptr;
  g_state.window = nullptr;
}

int StartWindow() {
  // SDL installs no signal handlers of its own, so the kit's, installed next, stay in effect. A
  // fullscreen window does not minimise when focus is lost.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint("SDL_IME_SHOW_UI", "1");
  InstallSignalHandlers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no display: %s\n", SDL_GetError());
    return -1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  int w = g_config.width, h = g_config.height;
  SDL_DisplayMode desktop;
  // Only for windowed mode. For example, 1920x1080 on a 1280x720 desktop gives f = 0.667 and a
  // 1280x720 window.
  if (g_config.windowed && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0 &&
      (w > desktop.w || h > desktop.h)) {
    // A window larger than the desktop is shrunk; the picture is scaled.
    double f = std::min(static_cast<double>(desktop.w) / w, static_cast<double>(desktop.h) / h);
    w = std::max(1, static_cast<int>(w * f));
    h = std::max(1, static_cast<int>(h * f));
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  // Fullscreen takes the desktop's mode; resizing is offered only to a window.
  if (!g_config.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  else if (g_config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  std::string caption = KitFloorCp932ToUtf8(g_config.caption);
  g_state.window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!g_state.window) {
    std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return -1;
  }
  if (g_config.iconId == kProgramIconId) SetProgramIcon(g_state.window);
  g_state.context = CreateContext();
  // epoxy reports the version as major*10+minor, so 33 means 3.3.
  if (!g_state.context || epoxy_gl_version() < 33) {
    std::fprintf(stderr, "OpenGL 3.3 is not available: %s\n", SDL_GetError());
    CloseWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return -1;
  }
  if (KitRendererInit(g_config.width, g_config.height) != 0) {
    std::fprintf(stderr, "cannot create the back buffer\n");
    CloseWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return -1;
  }
  SDL_StopTextInput();  // only while an input is edited
  KitInputStart();
  return 0;
}

void HandleKeyDown(const SDL_KeyboardEvent& key) {
  // Keys reach the text input only while an edit is active. The key is masked first, so game input
  // does not see it either way. Printable text arrives as SDL_TEXTINPUT, not here.
  if (!KitTextInputEditing()) return;
  KitInputMaskKey(key.keysym.scancode);
  if (KitTextInputHeldOver(key.keysym.scancode)) return;  // its repeat, held since the edit began
  switch (key.keysym.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: KitTextInputEvent(KitTextEvent::Enter, ""); break;
    case SDL_SCANCODE_ESCAPE: KitTextInputEvent(KitTextEvent::Escape, ""); break;
    case SDL_SCANCODE_BACKSPACE: KitTextInputEvent(KitTextEvent::Backspace, ""); break;
    case SDL_SCANCODE_DELETE: KitTextInputEvent(KitTextEvent::Delete, ""); break;
    case SDL_SCANCODE_LEFT: KitTextInputEvent(KitTextEvent::Left, ""); break;
    case SDL_SCANCODE_RIGHT: KitTextInputEvent(KitTextEvent::Right, ""); break;
    case SDL_SCANCODE_HOME: KitTextInputEvent(KitTextEvent::Home, ""); break;
    case SDL_SCANCODE_END: KitTextInputEvent(KitTextEvent::End, ""); break;
    default: break;
  }
}

void PumpWindowEvents() {
  // The input mask is updated before events are drained, so keys masked this pump apply from the
  // next one.
  KitInputUpdateMask();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: g_state.closing = true; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) g_state.closing = true;
        break;
      case SDL_KEYDOWN: HandleKeyDown(e.key); break;
      case SDL_KEYUP: KitTextInputKeyReleased(e.key.keysym.scancode); break;
      case SDL_TEXTINPUT: KitTextInputEvent(KitTextEvent::Commit, e.text.text); break;
      case SDL_TEXTEDITING: KitTextInputEvent(KitTextEvent::Preedit, e.edit.text); break;
      case SDL_CONTROLLERDEVICEADDED: KitInputControllerAdded(e.cdevice.which); break;
      case SDL_CONTROLLERDEVICEREMOVED: KitInputControllerRemoved(e.cdevice.which); break;
      default: break;
    }
  }
}

void RunRestoreCallback() {
  // Runs at most once per pending restore, after any rebuild in the same PumpMessages.
  if (!g_state.restorePending) return;
  g_state.restorePending = false;
  if (g_state.restoreVoid) g_state.restoreVoid();
  if (g_state.restoreInt) g_state.restoreInt();
}

}  // namespace

// ---- message boxes and the log ----------------------------------------------------------

bool KitModalBoxBegin() {
  // Refuses when a signal or a close has already come. Otherwise it records the calling thread's
  // children file and its current children, so EndBoxAndProgram can tell the box's process apart.
  if (g_signalled || g_state.closing) return false;
  std::snprintf(g_boxChildrenPath, sizeof g_boxChildrenPath, "/proc/self/task/%ld/children",
                static_cast<long>(syscall(SYS_gettid)));
  g_boxOtherChildCount = ReadChildren(g_boxChildrenPath, g_boxOtherChildren, kBoxChildrenMax);
  struct sigaction end = {};
  end.sa_handler = EndBoxAndProgram;
  sigemptyset(&end.sa_mask);
  sigaction(SIGINT, &end, &g_boxInt);
  sigaction(SIGTERM, &end, &g_boxTerm);
  g_boxSignalsDefault = true;
  // A signal that arrived before the swap was only flagged by OnSignal, so the box is skipped.
  if (g_signalled) {  // came in just before the handlers changed
    KitModalBoxEnd();
    return false;
  }
  return true;
}

void KitModalBoxEnd() {
  // Puts the kit's own handlers back; does nothing when no box was begun.
  if (!g_boxSignalsDefault) return;
  sigaction(SIGINT, &g_boxInt, nullptr);
  sigaction(SIGTERM, &g_boxTerm, nullptr);
  g_boxSignalsDefault = false;
}

int WriteLogLine(const char* format, ...) {
  if (!format) return 0;
  char line[1024];
  va_list args;
  va_start(args, format);
  // Lines longer than 1023 bytes are cut. Headless, the log receives the raw CP932 line, while
  // standard error receives UTF-8.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fprintf(stderr, "marivelkaston: %s\n", KitFloorCp932ToUtf8(line).c_str());
  if (KitIsHeadless()) KitHeadlessLogLine(line);
  return 0;
}

// ---- configuration ------------------------------------------------------------------

int SetLogFileOutput(int) { return 0; }
int ChangeWindowMode(int windowed) {
  // These setters only store values, which StartWindow reads; SetWindowCaption alone also retitles
  // a live window.
  g_config.windowed = windowed != 0;
  return 0;
}
int SetWindowCaption(const char* caption) {
  g_config.caption = caption ? caption : "";
  if (g_state.window) SDL_SetWindowTitle(g_state.window, KitFloorCp932ToUtf8(g_config.caption).c_str());
  return 0;
}
int SetWindowIconResource(int id) {
  g_config.iconId = id;
  return 0;
}
int SetFullScreenFitMode(int) { return 0; }
int SetScreenMode(int width, int height, int, int) {
  // Outside 1..16384 on either side, -1 is returned and the previous size is kept.
  if (width < 1 || height < 1 || width > kMaxScreenSide || height > kMaxScreenSide) return -1;
  g_config.width = width;
  g_config.height = height;
  return 0;
}
int SetWindowResizable(int resizable, int) {
  g_config.resizable = resizable != 0;
  return 0;
}
int SetRunWhileInactive(int) { return 0; }
int SelectRenderBackend(int) { return 0; }
int SetKeepImageSourceForRestore(int) { return 0; }
int SetImageRestoreCallback(void (*callback)()) {
  g_state.restoreVoid = callback;
  g_state.restoreInt = nullptr;
  return 0;
}
int SetImageRestoreCallback(int (*callback)()) {
  g_state.restoreInt = callback;
  g_state.restoreVoid = nullptr;
  return 0;
}

// ---- start-up and shutdown ------------------------------------------------------------

int StartupKit() {
  // A second start is a no-op that returns 0.
  if (g_state.started) return 0;
  g_signalled = 0;
  KitLimitHeapArenas();
  // Headless opens no window. A failed window start restores the signal handlers and leaves
  // started false.
  if (!KitIsHeadless() && StartWindow() != 0) {
    RestoreSignalHandlers();
    return -1;
  }
  g_state.started = true;
  g_state.closing = false;
  g_state.frameIndex = 0;
  // The schedule starts now, so the first PresentFrame waits until one slot after start-up.
  g_state.lastSchedule = KitClockNowMs();
  GetRandomUpTo(0);  // seeds the generator when nothing used it yet
  KitRunStartupHooks();
  return 0;
}

int GetShaderModelLevel() {
  if (KitIsHeadless()) return 300;
  return g_state.context ? 300 : 0;
}

int ShutdownKit() {
  // Asynchronous work is stopped before any handle it might use is released.
  KitAsyncShutdown();
  // Loads and users first, the pictures they may hold last.
  for (HandleType t : {HandleType::TextInput, HandleType::File, HandleType::Socket, HandleType::Sound,
                       HandleType::Light, HandleType::Model, HandleType::ModelTexture, HandleType::VertexShader,
                       HandleType::PixelShader, HandleType::Mask, HandleType::Font, HandleType::Image})
    KitReleaseAllOfType(t);
  // Shutdown hooks run only after a successful start. The renderer goes before the context that
  // CloseWindow deletes.
  if (g_state.started) KitRunShutdownHooks();
  if (g_state.window) {
    KitRendererShutdown();
    KitInputStop();
    SDL_StopTextInput();
    CloseWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
  RestoreSignalHandlers();
  g_state.started = false;
  return 0;
}

// ---- the frame loop -----------------------------------------------------------------

int PumpMessages() {
  // Refreshed held keys, events, rebuild and the signal check come before the text sync and the
  // restore callback, so the callback runs in a new context in the same pump.
  KitTextInputRefreshHeldKeys();
  if (KitIsHeadless()) {
    KitInputUpdateMask();
    KitHeadlessDeliverText();
    if (KitHeadlessCloseRequested()) g_state.closing = true;
  } else if (g_state.window) {
    PumpWindowEvents();
    if (g_state.rebuildPending || ContextWasReset()) RebuildContext();
    if (KitInputScripted()) {
      KitHeadlessDeliverText();
      if (KitHeadlessCloseRequested()) g_state.closing = true;
    }
  }
  // A signal is turned into closing here, so the game sees it as a 1 from this call.
  if (g_signalled) g_state.closing = true;
  KitTextInputSync();
  RunRestoreCallback();
  KitAsyncPoll(false);
  KitRunPumpHooks();
  return g_state.closing ? 1 : 0;
}

int PresentFrame() {
  // Closes this frame's draw log under the current frame index and millisecond count.
  KitDrawLogClose(KitFrameIndex(), GetMillisecondCount());
  KitRunPresentHooks();
  if (g_state.window) {
    int w = 0, h = 0;
    // The drawable size in pixels, which with high DPI or a shrunk window can differ from the back
    // buffer size.
    SDL_GL_GetDrawableSize(g_state.window, &w, &h);
    if (const DrawFrame* frame = KitDrawLogLastFrame()) KitRendererPresent(*frame, w, h);
    SDL_GL_SwapWindow(g_state.window);
  }
  // The 60 Hz schedule: the next slot, or now when the frame is late.
  double slot = std::max(KitClockNowMs(), g_state.lastSchedule + kFrameMs);
  KitClockWaitUntilMs(slot);
  g_state.lastSchedule = slot;
  if (KitIsHeadless()) {
    KitHeadlessCountPresent();
  } else {
    ++g_state.frameIndex;
    if (KitInputScripted()) KitHeadlessCountPresent();
  }
  // Passing true marks the call as coming after a present, unlike the one in PumpMessages.
  KitAsyncPoll(true);
  return 0;
}

// ---- kit-internal ---------------------------------------------------------------------

bool KitHasWindow() { return g_state.window != nullptr; }
SDL_Window* KitSdlWindow() { return g_state.window; }
bool KitIsStarted() { return g_state.started; }
int KitScreenWidth() { return g_config.width; }
int KitScreenHeight() { return g_config.height; }
// Headless, the frame index belongs to the headless side, which KitHeadlessCountPresent advances.
int KitFrameIndex() { return KitIsHeadless() ? KitHeadlessFrameIndex() : g_state.frameIndex; }
bool KitWindowHasFocus() {
  return KitIsHeadless() || (g_state.window && SDL_GetKeyboardFocus() == g_state.window);
}

void KitOnDeviceLost(KitHookFn fn) {
  // Null and already-registered hooks are ignored.
  if (fn && std::find(g_state.deviceLost.begin(), g_state.deviceLost.end(), fn) == g_state.deviceLost.end())
    g_state.deviceLost.push_back(fn);
}

void KitSimulateDeviceLoss() {
  if (g_state.window) {
    g_state.rebuildPending = true;  // rebuilt in the next PumpMessages, as a real loss
    return;
  }
  // Without a window the loss is simulated at once: hooks now, the restore callback in the next
  // PumpMessages.
  for (KitHookFn fn : g_state.deviceLost) fn();
  g_state.restorePending = true;
}

// Starts the pacing from now, so the next present waits a full slot instead of aiming at a stale
// one.
void KitWindowRestartSchedule() { g_state.lastSchedule = KitClockNowMs(); }

// Clears closing, both pending flags and the signal flag, and restarts the schedule, so a new
// headless run starts as if freshly started.
void KitWindowResetHeadless() {
  g_state.closing = false;
  g_state.restorePending = false;
  g_state.rebuildPending = false;
  g_signalled = 0;
  g_state.lastSchedule = KitClockNowMs();
}
