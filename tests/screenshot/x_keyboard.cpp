/*
 * Drives key input through the X server that SDL's window is on. OpenXKeyboard reads SDL's display
 * connection and window, loads libX11 and libXtst with dlopen, looks up their calls, and pulls the
 * keyboard focus to the window. The key calls need it to have succeeded first: until then the
 * display is null and every key maps to code 0, so they return false. Presses and releases go
 * through XTest; a repeat is a KeyPress event sent straight to the window. Each call then waits on
 * XSync.
 */
#include "tests/screenshot/x_keyboard.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include "platform/window.h"
#include "platform/window_internal.h"

namespace {

using FakeKeyEvent = int (*)(Display*, unsigned int keycode, Bool isPress, unsigned long delay);
using QueryExtension = Bool (*)(Display*, int* eventBase, int* errorBase, int* major, int* minor);
using KeysymToKeycode = KeyCode (*)(Display*, KeySym);
using Sync = int (*)(Display*, Bool discard);
using SendEvent = Status (*)(Display*, Window, Bool propagate, long mask, XEvent*);

// SDL's own connection to the server and its window there; the calls of
// libXtst and of libX11 (which SDL loaded at run time too).
Display* g_display = nullptr;
Window g_window = 0;
FakeKeyEvent g_fakeKey = nullptr;
KeysymToKeycode g_keycode = nullptr;
Sync g_sync = nullptr;
SendEvent g_sendEvent = nullptr;

// The server's key code of a scancode's key (0: none).
KeyCode KeyCodeOf(SDL_Scancode scancode) {
  KeySym sym = NoSymbol;
  switch (scancode) {
    case SDL_SCANCODE_RETURN: sym = XK_Return; break;
    case SDL_SCANCODE_X: sym = XK_x; break;
    case SDL_SCANCODE_A: sym = XK_a; break;
    case SDL_SCANCODE_B: sym = XK_b; break;
    default: return 0;
  }
  // Null until OpenXKeyboard has succeeded, so a key asked for before then gives 0 instead of a
  // call on no display.
  return g_display ? g_keycode(g_display, sym) : 0;
}

bool FakeKey(SDL_Scancode scancode, bool press) {
  const KeyCode code = KeyCodeOf(scancode);
  // CurrentTime, which is 0, is passed as the delay, so the server does not hold the event back.
  if (code == 0 || !g_fakeKey(g_display, code, press ? True : False, CurrentTime)) return false;
  // The server has handled the key and SDL's connection holds what it sent back.
  g_sync(g_display, False);
  return true;
}

}  // namespace

bool OpenXKeyboard(std::string* why) {
  SDL_Window* window = KitSdlWindow();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // SDL_VERSION must fill in info.version before SDL_GetWindowWMInfo, which checks it.
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    *why = "the window is not an X11 window";
    return false;
  }
  void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!xtst || !x11) {
    *why = "no libXtst.so.6 or libX11.so.6";
    return false;
  }
  auto query = reinterpret_cast<QueryExtension>(dlsym(xtst, "XTestQueryExtension"));
  g_fakeKey = reinterpret_cast<FakeKeyEvent>(dlsym(xtst, "XTestFakeKeyEvent"));
  g_keycode = reinterpret_cast<KeysymToKeycode>(dlsym(x11, "XKeysymToKeycode"));
  g_sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
  g_sendEvent = reinterpret_cast<SendEvent>(dlsym(x11, "XSendEvent"));
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!query || !g_fakeKey || !g_keycode || !g_sync || !g_sendEvent ||
      !query(info.info.x11.display, &eventBase, &errorBase, &major, &minor)) {
    *why = "the display has no XTEST extension";
    return false;
  }
  // The display is stored only once every call and XTEST are found, so after a failed open the key
  // calls keep returning false.
  g_display = info.info.x11.display;
  g_window = info.info.x11.window;
  // No window manager hands out the focus under Xvfb: the window takes it.
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
  g_sync(g_display, False);
  // Up to 100 rounds of 10 ms, about one second, with messages pumped each round so the focus
  // change can reach the kit.
  for (int i = 0; i < 100 && !KitWindowHasFocus(); ++i) {
    PumpMessages();
    SDL_Delay(10);
  }
  if (!KitWindowHasFocus()) {
    *why = "the window did not take the keyboard focus";
    return false;
  }
  return true;
}

bool PressXKey(SDL_Scancode scancode) { return FakeKey(scancode, true); }

bool ReleaseXKey(SDL_Scancode scancode) { return FakeKey(scancode, false); }

bool RepeatXKey(SDL_Scancode scancode) {
  const KeyCode code = KeyCodeOf(scancode);
  if (code == 0) return false;
  // A lone KeyPress with no release after it, addressed to the window itself with no propagation,
  // as a held key's repeat would be.
  XEvent e{};
  e.xkey.type = KeyPress;
  e.xkey.display = g_display;
  e.xkey.window = g_window;
  e.xkey.root = DefaultRootWindow(g_display);
  e.xkey.time = CurrentTime;
  e.xkey.keycode = code;
  e.xkey.same_screen = True;
  if (!g_sendEvent(g_display, g_window, False, KeyPressMask, &e)) return false;
  g_sync(g_display, False);
  return true;
}
