// Test-only: the headless kit.
//
// With headless mode on (switched on before start-up) the kit opens no window
// and no audio device, runs a virtual clock that advances to a 60 Hz schedule
// at every presented frame (and by exactly `ms` at every Sleep), takes its
// input from a per-frame script and keeps each frame's draw list for the test
// to read (platform/draw_log.h).
//
// Frames are counted by presents: frame f is the stretch between the f-th and
// the (f+1)-th PresentFrame (frame 0 runs before the first present). Script
// entries are given by frame index.
// Game code never includes this header.
#pragma once

#include <functional>
#include <string>
#include <vector>

void KitSetHeadless(bool on);
bool KitIsHeadless();

// With a window (a benchmark under a virtual display): the pad and the keys
// come from the script below instead of the devices, and its text events and
// its close are delivered as headless; the script's frames count the
// window's presents and the frame hook runs at each of them.
// Everything else stays the window's (the real clock, the renderer, the
// asynchronous loads on the loader threads). Off by default; a reset leaves
// it as it is.
void KitScriptWindowInput(bool on);
// True when input comes from the script: headless, or with the switch above.
bool KitInputScripted();

// Back to a fresh headless run: frame 0, the virtual clock at 1000 ms, the
// script, rumble, message and log lines emptied, the close request cleared, the
// date at 2026-01-01 00:00:00, the random seed at 1, asynchronous loading
// off and loads completing at once, the dead zone at 0.35, no text input focused.
// Does not touch handles or the draw log; removes the frame hook.
void KitHeadlessReset();

// Everything KitHeadlessReset does, and then the rest of the kit's state, so
// a test starts as a freshly started program: every live handle of every kind
// is released (pictures, fonts, sounds, models, lights, shaders, files,
// sockets, text inputs, masks); the 2D draw state (blend, brightness, filter,
// target); the 3D scene (camera, default light, fog, depth and material
// flags); the shader state (active pair, user-shader flag, registers, texture
// stages); the sound side (the 3D-load flag, units per metre, listener, sound
// log); the virtual network (scripts, send log, local delivery off, virtual
// sockets); the draw log; the frame hook.
void KitHeadlessFullReset();

// Installs `hook`, run at every PresentFrame (after the frame is counted)
// with the new frame index; an empty function removes it.
void KitHeadlessSetFrameHook(std::function<void(int frame)> hook);

// Paces the headless frames by the real clock: from this call on, the f-th
// present after it returns no earlier than f / framesPerSecond seconds after
// the call (0: unpaced, the default; a reset turns pacing off). Two processes
// paced alike count their frames alike, as two windowed copies do.
void KitHeadlessPaceRealTime(int framesPerSecond);

// Number of PresentFrame calls since the reset: the current frame index.
int KitHeadlessFrameIndex();

// The virtual clock in milliseconds (what GetMillisecondCount reports).
// Setting it also restarts the present schedule there.
void KitHeadlessSetClock(int ms);
void KitHeadlessAdvanceClock(int ms);

// The local date and time at the current virtual time; later reads add the
// virtual time elapsed since this call.
void KitHeadlessSetDate(int year, int month, int day, int hour, int minute, int second);

// Reseeds GetRandomUpTo (the same seed gives the same sequence).
void KitHeadlessSetRandomSeed(unsigned long long seed);
// Queues draws for GetRandomUpTo: each call takes the next queued value
// (clamped to 0..n) before the generator is used again. The queue empties at
// a reset. Every random pick of a screen goes through GetRandomUpTo, so a
// test chooses the outcome with this.
void KitHeadlessScriptRandom(const std::vector<int>& draws);
// Queued draws not taken yet.
int KitHeadlessScriptedRandomLeft();
// Queues draws for the calls GetRandomUpTo(n) with this bound `n` only (served
// before the queue above): a test scripts one pick, such as a roll of 0..100,
// while the menus' own per-frame draws run on.
void KitHeadlessScriptRandomFor(int n, const std::vector<int>& draws);
int KitHeadlessScriptedRandomLeftFor(int n);

// From frame `frame` on (until a later entry), the game controller reports
// the pad bits `bits` (the 28-bit layout of GetPadBits) and the raw left
// stick `stickX`, `stickY` (-1000..1000, before the dead zone; a stick beyond
// 500 after the dead zone also sets its direction bit, as a real pad does).
void KitHeadlessScriptPad(int frame, int bits, int stickX, int stickY);

// From frame `frame` on, exactly these keys are held (SDL scancode values).
void KitHeadlessScriptKeys(int frame, const std::vector<int>& scancodes);

// One-shot text-entry events, delivered by the first PumpMessages at or after
// frame `frame`, in the order given.
enum class KitTextEventKind : int {
  Commit,     // `utf8` typed (or committed by the IME)
  Preedit,    // the IME composition becomes `utf8` ("" ends it)
  Enter,
  Escape,
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
};
void KitHeadlessScriptText(int frame, KitTextEventKind kind, const std::string& utf8 = "");

// The window closes at frame `frame`: PumpMessages reports it from then on.
void KitHeadlessScriptClose(int frame);
// The window closes now (as a close button or SIGTERM would).
void KitHeadlessRequestClose();

// Asynchronous loads requested while SetAsyncLoading is on complete at the
// `presents`-th PresentFrame after their request (0: at once, the default).
void KitHeadlessSetAsyncPresents(int presents);

// Rumbles started by StartPadRumble.
struct KitRumbleEntry {
  int timeMs;
  int pad;
  int power;
  int durationMs;
};
const std::vector<KitRumbleEntry>& KitHeadlessRumbleLog();

// Message boxes shown (their CP932 text), newest last.
const std::vector<std::string>& KitHeadlessMessageLog();

// Lines written with WriteLogLine (CP932), newest last.
const std::vector<std::string>& KitHeadlessLogLines();

// Simulates the loss of the graphics device: the kinds holding pixels drop
// them now, and the image-restore callback runs in the next PumpMessages.
void KitHeadlessSimulateDeviceLoss();
