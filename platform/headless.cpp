/*
 * Holds the state of a scripted run and serves it to the rest of the kit. Tests fill per-frame
 * scripts for the pad, the held keys, text events and the close, which are keyed by frame index.
 * KitHeadlessCountPresent advances that index once per present and runs the frame hook. The pad
 * and key queries look up the entry in force at the current frame, and KitHeadlessDeliverText
 * hands over the text events that have come due. Rumbles, message boxes and log lines are appended
 * to logs for the test to read. The two resets also clear the state of the other subsystems.
 */
#include "platform/headless.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "platform/clock.h"
#include "platform/draw_log.h"
#include "platform/handles.h"
#include "platform/udp_probe.h"
#include "platform/window_internal.h"

namespace {

// Set only by KitSetHeadless; KitInputScripted also turns true when the window-input switch below
// is on.
bool g_headless = false;
bool g_scriptWindowInput = false;

struct PadScript {
  int bits = 0, stickX = 0, stickY = 0;
};
struct TextScript {
  int frame;
  KitTextEventKind kind;
  std::string utf8;
};

struct HeadlessState {
  int frame = 0;
  std::map<int, PadScript> pads;
  std::map<int, std::vector<int>> keys;
  // Entries before index `textsDelivered` have been handed to the text input; new entries are only
  // ever inserted after them.
  std::vector<TextScript> texts;  // in frame order, then in order given
  size_t textsDelivered = 0;
  // -1 means no close is scripted; otherwise it holds the earliest frame any script asked for.
  int closeFrame = -1;
  bool closeNow = false;
  std::vector<KitRumbleEntry> rumbles;
  std::vector<std::string> messages;
  std::vector<std::string> logLines;
  std::function<void(int)> frameHook;
  // Non-zero enables real-time pacing: `paceFrames` counts the presents since `paceStart`, and
  // each present sleeps until its own deadline.
  int paceHz = 0;  // real-clock pacing, 0 off
  int paceFrames = 0;
  std::chrono::steady_clock::time_point paceStart;
};

HeadlessState& State() {
  static HeadlessState state;
  return state;
}

// The script entry in force at the current frame: the latest one at or before it.
template <class T>
const T* InForce(const std::map<int, T>& script) {
  // upper_bound finds the first entry after the current frame, and the entry before it is the
  // latest one at or before that frame. With entries at frames 0 and 10, frame 5 gets the frame-0
  // entry. With only an entry at frame 3, frame 0 gets null.
  auto it = script.upper_bound(State().frame);
  if (it == script.begin()) return nullptr;
  return &std::prev(it)->second;
}

}  // namespace

void KitSetHeadless(bool on) { g_headless = on; }
bool KitIsHeadless() { return g_headless; }
void KitScriptWindowInput(bool on) { g_scriptWindowInput = on; }
bool KitInputScripted() { return g_headless || g_scriptWindowInput; }

void KitHeadlessReset() {
  // Assigning a fresh state also drops the frame hook, the pacing and every script and log.
  State() = HeadlessState{};
  KitClockResetHeadless();
  KitWindowResetHeadless();
  KitInputResetHeadless();
  KitTextInputResetHeadless();
  KitAsyncSetHeadlessPresents(0);
  SetAsyncLoading(0);
}

void KitHeadlessFullReset() {
  KitHeadlessReset();
  // Walks every type from Image up to, but not including, Count, so None is skipped and
  // ModelTexture is included.
  for (int type = static_cast<int>(HandleType::Image); type < static_cast<int>(HandleType::Count); ++type) {
    KitReleaseAllOfType(static_cast<HandleType>(type));
  }
  KitDrawStateResetHeadless();
  KitSceneResetHeadless();
  KitShaderResetHeadless();
  KitSoundResetHeadless();
  KitUdpResetVirtualNetwork();
  KitUdpSetLocalDelivery(false, Ipv4Address{});
  KitUdpUseRealSockets(false);
  KitDrawLogClear();
}

void KitHeadlessSetFrameHook(std::function<void(int frame)> hook) { State().frameHook = std::move(hook); }

int KitHeadlessFrameIndex() { return State().frame; }

void KitHeadlessScriptPad(int frame, int bits, int stickX, int stickY) {
  State().pads[frame] = PadScript{bits, stickX, stickY};
}

void KitHeadlessScriptKeys(int frame, const std::vector<int>& scancodes) { State().keys[frame] = scancodes; }

void KitHeadlessScriptText(int frame, KitTextEventKind kind, const std::string& utf8) {
  auto& texts = State().texts;
  // Kept sorted by frame; entries of one frame keep their order.
  auto at = std::upper_bound(texts.begin() + static_cast<long>(State().textsDelivered), texts.end(), frame,
                             [](int f, const TextScript& t) { return f < t.frame; });
  texts.insert(at, TextScript{frame, kind, utf8});
}

void KitHeadlessScriptClose(int frame) {
  int& close = State().closeFrame;
  // Keeps the earliest close: scripting frame 30 after frame 20 leaves 20.
  if (close < 0 || frame < close) close = frame;
}

void KitHeadlessRequestClose() { State().closeNow = true; }

void KitHeadlessSetAsyncPresents(int presents) { KitAsyncSetHeadlessPresents(presents); }

const std::vector<KitRumbleEntry>& KitHeadlessRumbleLog() { return State().rumbles; }
const std::vector<std::string>& KitHeadlessMessageLog() { return State().messages; }
const std::vector<std::string>& KitHeadlessLogLines() { return State().logLines; }

void KitHeadlessSimulateDeviceLoss() { KitSimulateDeviceLoss(); }

// ---- kit-internal ---------------------------------------------------------------

KitPadRaw KitHeadlessPad() {
  KitPadRaw pad;
  // The pad always reports as connected; before any pad entry is in force, its bits and stick stay
  // at their defaults.
  pad.connected = true;
  if (const PadScript* s = InForce(State().pads)) {
    pad.bits = s->bits;
    pad.stickX = s->stickX;
    pad.stickY = s->stickY;
  }
  return pad;
}

bool KitHeadlessKeyHeld(int scancode) {
  const std::vector<int>* keys = InForce(State().keys);
  // With no key entry in force, no key is held.
  return keys && std::find(keys->begin(), keys->end(), scancode) != keys->end();
}

void KitHeadlessDeliverText() {
  HeadlessState& s = State();
  // Delivers, in order, every pending entry whose frame has been reached, so several of them can
  // go out in one call.
  while (s.textsDelivered < s.texts.size() && s.texts[s.textsDelivered].frame <= s.frame) {
    // Copied: the event may script further entries.
    TextScript t = s.texts[s.textsDelivered++];
    // The kind is converted to the text input's event enum by its integer value.
    KitTextInputEvent(static_cast<KitTextEvent>(static_cast<int>(t.kind)), t.utf8);
  }
}

bool KitHeadlessCloseRequested() {
  const HeadlessState& s = State();
  return s.closeNow || (s.closeFrame >= 0 && s.frame >= s.closeFrame);
}

void KitHeadlessPaceRealTime(int framesPerSecond) {
  HeadlessState& s = State();
  // A negative rate counts as 0, which turns pacing off.
  s.paceHz = std::max(framesPerSecond, 0);
  s.paceFrames = 0;
  s.paceStart = std::chrono::steady_clock::now();
}

void KitHeadlessCountPresent() {
  HeadlessState& s = State();
  // The frame is counted first, so both the pacing and the hook see the new index.
  ++s.frame;
  if (s.paceHz > 0) {
    ++s.paceFrames;
    // Each deadline is measured from `paceStart` instead of from the previous present, so a late
    // wake-up does not push back the later frames. At 60 Hz the third paced present waits until
    // 1000000*3/60 = 50000 µs after the pacing call.
    std::this_thread::sleep_until(s.paceStart + std::chrono::microseconds(1000000LL * s.paceFrames / s.paceHz));
  }
  if (s.frameHook) {
    // Copied: the hook may remove or replace itself.
    std::function<void(int)> hook = s.frameHook;
    hook(s.frame);
  }
}

void KitHeadlessLogMessage(const std::string& cp932) { State().messages.push_back(cp932); }
void KitHeadlessLogLine(const std::string& cp932) { State().logLines.push_back(cp932); }

void KitHeadlessLogRumble(int pad, int power, int durationMs) {
  // The time stamp is whatever GetMillisecondCount reports, which is the virtual clock when
  // headless.
  State().rumbles.push_back(KitRumbleEntry{GetMillisecondCount(), pad, power, durationMs});
}
