// Kit-internal: what the window side, the clock, input, text entry and the
// other kinds of the kit share. Game code never includes this header.
#pragma once

#include <string>

#include "platform/kit_lifecycle.h"

struct SDL_Window;

// ---- window -------------------------------------------------------------------

// True between a successful windowed StartupKit and ShutdownKit.
bool KitHasWindow();
// The kit's window (null headless or before start-up); its GL context is
// current on the program's thread.
SDL_Window* KitSdlWindow();
// True between a successful StartupKit (either mode) and ShutdownKit.
bool KitIsStarted();
// The back-buffer size given to SetScreenMode (640 x 480 until then).
int KitScreenWidth();
int KitScreenHeight();
// Number of presents since start-up (headless: since KitHeadlessReset).
int KitFrameIndex();
// True while the window has the keyboard focus (always true headless).
bool KitWindowHasFocus();

// Graphics-device loss. Kinds holding GPU or pixel data register a hook that
// drops it. With a window, a GL context reset (or KitSimulateDeviceLoss) is
// handled in the next PumpMessages: the hooks run while the old context is
// still current, the renderer is shut down, a new context is made and
// KitRendererInit runs again, then the game's image-restore callback runs.
// Headless, KitSimulateDeviceLoss runs the hooks at once and the next
// PumpMessages calls the callback. The back buffer's contents are lost.
void KitOnDeviceLost(KitHookFn fn);
void KitSimulateDeviceLoss();
// Headless reset of the window side: not closing, the present schedule
// starting at the current virtual time.
void KitWindowResetHeadless();
// The present schedule starts again at the current clock (headless: after
// the test set the clock).
void KitWindowRestartSchedule();

// ---- clock --------------------------------------------------------------------

// The kit clock in milliseconds as a double (virtual headless).
double KitClockNowMs();
// Headless: moves the virtual clock (never backwards).
void KitClockSetVirtualMs(double ms);
// Blocks (or advances the virtual clock) until the clock reads `ms`.
void KitClockWaitUntilMs(double ms);
// Headless reset of the clock, date and random generator.
void KitClockResetHeadless();

// ---- input --------------------------------------------------------------------

// Pad state before it is merged with the keyboard: `bits` in the GetPadBits
// layout, the left stick -1000..1000 before the dead zone.
struct KitPadRaw {
  bool connected = false;
  int bits = 0;
  int stickX = 0, stickY = 0;
};
// GetPadBits / GetPadAxes from a pad state and the held keys, with the kit's
// dead zone. `keyHeld` answers for an SDL scancode; it may be null.
void KitMergePad(const KitPadRaw& pad, bool (*keyHeld)(int scancode), int* bits, int* axisX,
                 int* axisY);
// Pad bits of the SDL game-controller buttons: `buttons` has bit b set for
// held SDL controller button b; the triggers are 0..32767.
int KitControllerButtonBits(unsigned buttons, int leftTrigger, int rightTrigger);
// Input side of PumpMessages and of the window's start and end.
void KitInputStart();
void KitInputStop();
void KitInputControllerAdded(int deviceIndex);
void KitInputControllerRemoved(int instanceId);
void KitInputResetHeadless();
// Keys pressed while a text input is edited stay out of the pad bits until
// released: the window side masks each key-down it sees during editing, and
// PumpMessages refreshes the mask.
void KitInputMaskKey(int scancode);
void KitInputUpdateMask();
// Whether the key is down now (the window's keyboard, or headless the
// scripted keys), masked or not.
bool KitInputKeyHeld(int scancode);
// Headless: the scripted pad and keyboard of the current frame.
KitPadRaw KitHeadlessPad();
bool KitHeadlessKeyHeld(int scancode);
// Headless: delivers the scripted text events due by the current frame and
// reports whether the window is closing.
void KitHeadlessDeliverText();
bool KitHeadlessCloseRequested();
// Headless: counts one present.
void KitHeadlessCountPresent();

// ---- text entry ---------------------------------------------------------------

// True while a focused text input is being edited (the keyboard then feeds
// no pad bits).
bool KitTextInputEditing();
// Events of the window side or the headless script. `utf8` for commits and
// the IME composition.
enum class KitTextEvent : int { Commit, Preedit, Enter, Escape, Backspace, Delete, Left, Right, Home, End };
void KitTextInputEvent(KitTextEvent event, const std::string& utf8);
// Called once per PumpMessages after the events: starts or stops SDL text
// input to match the focused input.
void KitTextInputSync();
// Keys already down when an input began to be edited type nothing until
// they are released: the characters and editing keys their repeat makes are
// dropped while one of them is still held. Refreshed once per PumpMessages
// before its events (a key no longer held is let go); a key's release event
// lets it go at once. KitTextInputHeldOver tells whether a key-down belongs
// to such a key.
void KitTextInputRefreshHeldKeys();
void KitTextInputKeyReleased(int scancode);
bool KitTextInputHeldOver(int scancode);
void KitTextInputResetHeadless();
// DrawTextInput draws a text record named "DrawTextInput" (the text with the
// composition inserted at the caret, default font, white), then a thin box
// under the composition when there is one, then the caret box while shown.

// ---- text conversion ------------------------------------------------------------

// CP932 bytes to UTF-8 (invalid bytes become U+FFFD; a trailing lone lead
// byte is dropped).
std::string KitFloorCp932ToUtf8(const std::string& cp932);
// One UTF-8 character to CP932 bytes; false when it has no CP932 form.
bool KitFloorUtf8CharToCp932(const std::string& utf8Char, std::string* cp932);
// UTF-8 to CP932; characters without a CP932 form become '?'.
std::string KitFloorUtf8ToCp932Lossy(const std::string& utf8);
// True when `byte` starts a 2-byte CP932 character.
inline bool KitCp932Lead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// A CP932 path with every '\\' (outside 2-byte characters) turned into '/'.
std::string KitPosixPath(const char* path);

// ---- asynchronous loading --------------------------------------------------------

// Publishes finished loads (program's thread). Headless, `present` counts one
// present towards the loads' completion.
void KitAsyncPoll(bool present);
// Number of loads not yet published.
int KitAsyncPendingCount();
// Background jobs (prefetches, the heap's trim) not yet published.
int KitAsyncBackgroundCount();
// Headless: loads complete at the n-th present after their request.
void KitAsyncSetHeadlessPresents(int presents);
// Cancels every load and joins the worker threads.
void KitAsyncShutdown();

// ---- the headless full reset ----------------------------------------------------

// Each module back to its state at program start (handles are released by
// the caller, KitHeadlessFullReset).
void KitDrawStateResetHeadless();   // blend, factor, brightness, filter, target, clip
void KitSceneResetHeadless();       // camera, default light, fog, depth, material, vertex-colour flags
void KitShaderResetHeadless();      // active pair, user-shader flag, registers, texture stages, cube target
void KitSoundResetHeadless();       // the 3D-load flag, units per metre, listener, sound log

// ---- messages ------------------------------------------------------------------

// A modal message box waits outside the frame loop, where nothing reads the
// close flag: between these two calls SIGINT and SIGTERM end the program at
// once (their default action), and the process the box runs in with it.
// Begin is false, and changes nothing, when a close is already pending: the
// box is then not shown.
bool KitModalBoxBegin();
void KitModalBoxEnd();

void KitHeadlessLogMessage(const std::string& cp932);
void KitHeadlessLogLine(const std::string& cp932);
void KitHeadlessLogRumble(int pad, int power, int durationMs);
