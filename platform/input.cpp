/*
 * Turns the first game controller SDL reports and a fixed set of keyboard keys into one pad state,
 * a bit mask of directions and buttons plus two stick axes in -1000..1000. GetPadBits and
 * GetPadAxes each refresh the key mask, read the controller (or the scripted headless pad) through
 * ReadPad, and combine it with held keys in KitMergePad. Module globals hold the open controller,
 * its instance id, the dead zone and the masked keys. KitInputStart opens a controller, the added
 * and removed hooks keep one open, and KitInputStop releases it all.
 */
#include "platform/input.h"

#include <SDL.h>

#include <algorithm>
#include <bitset>
#include <cmath>

#include "platform/headless.h"
#include "platform/window_internal.h"

namespace {

// Fraction of full stick travel ignored around the centre; SetPadDeadZone clamps it to 0..1 and
// KitInputResetHeadless restores 0.35.
double g_deadZone = 0.35;
SDL_GameController* g_controller = nullptr;
// Instance id of g_controller, -1 while none is open; removal events are matched against it.
SDL_JoystickID g_controllerId = -1;
// Keys held while a text input was being edited: they feed no pad bits until
// they are released.
std::bitset<SDL_NUM_SCANCODES> g_masked;

struct KeyBit {
  int scancode;
  int bit;
};
// Arrows and keypad 2/4/6/8 give directions; Z, X, C, A, S, D, Q, W, Escape and Space give buttons
// 1 to 10 in that order.
constexpr KeyBit kKeyBits[] = {
    {SDL_SCANCODE_DOWN, PadBitDown},     {SDL_SCANCODE_KP_2, PadBitDown},
    {SDL_SCANCODE_LEFT, PadBitLeft},     {SDL_SCANCODE_KP_4, PadBitLeft},
    {SDL_SCANCODE_RIGHT, PadBitRight},   {SDL_SCANCODE_KP_6, PadBitRight},
    {SDL_SCANCODE_UP, PadBitUp},         {SDL_SCANCODE_KP_8, PadBitUp},
    {SDL_SCANCODE_Z, PadBitButton1 << 0}, {SDL_SCANCODE_X, PadBitButton1 << 1},
    {SDL_SCANCODE_C, PadBitButton1 << 2}, {SDL_SCANCODE_A, PadBitButton1 << 3},
    {SDL_SCANCODE_S, PadBitButton1 << 4}, {SDL_SCANCODE_D, PadBitButton1 << 5},
    {SDL_SCANCODE_Q, PadBitButton1 << 6}, {SDL_SCANCODE_W, PadBitButton1 << 7},
    {SDL_SCANCODE_ESCAPE, PadBitButton1 << 8}, {SDL_SCANCODE_SPACE, PadBitButton1 << 9},
};

// SDL controller button -> pad button number (1-based), or a direction bit
// given as a negative value.
constexpr int kControllerButtons[] = {
    1,            // A
    2,            // B
    3,            // X
    4,            // Y
    7,            // back
    11,           // guide
    8,            // start
    9,            // left stick
    10,           // right stick
    5,            // left shoulder
    6,            // right shoulder
    -PadBitUp,    // d-pad up
    -PadBitDown,  // d-pad down
    -PadBitLeft,  // d-pad left
    -PadBitRight, // d-pad right
    12,           // misc
    13, 14, 15, 16,  // paddles
    17,           // touchpad
};
// Triggers act as buttons 18 and 19, after the 17 button numbers used in kControllerButtons.
constexpr int kLeftTriggerButton = 18;
constexpr int kRightTriggerButton = 19;

// Button n is PadBitButton1 shifted by n-1, so button 19 is PadBitButton1 << 18.
int ButtonBit(int button) { return PadBitButton1 << (button - 1); }

// Real keys count only while a window exists and has focus, so a background window reports nothing
// held.
bool RealKeyHeld(int scancode) {
  if (!KitHasWindow() || !KitWindowHasFocus()) return false;
  if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return false;
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  return keys && scancode < count && keys[scancode];
}

bool AnyKeyHeld(int scancode) {
  return KitInputScripted() ? KitHeadlessKeyHeld(scancode) : RealKeyHeld(scancode);
}

bool UnmaskedKeyHeld(int scancode) {
  if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES || g_masked[scancode]) return false;
  return AnyKeyHeld(scancode);
}

// A mapped key held during text editing is masked, and its mask clears only once the key is seen
// released, even after editing ends.
void UpdateMask() {
  bool editing = KitTextInputEditing();
  for (const KeyBit& k : kKeyBits) {
    bool held = AnyKeyHeld(k.scancode);
    if (editing && held) g_masked[k.scancode] = true;
    if (!held) g_masked[k.scancode] = false;
  }
}

// Clamping -32768 to -32767 makes both ends give exactly 1000 in size; 16384 becomes
// lround(500.015) = 500.
int Scale(int raw) { return static_cast<int>(std::lround(std::clamp(raw, -32767, 32767) * 1000.0 / 32767.0)); }

// Bit b of the packed buttons is SDL button index b, which is the index KitControllerButtonBits
// looks up in kControllerButtons.
KitPadRaw ReadPad() {
  if (KitInputScripted()) return KitHeadlessPad();
  KitPadRaw pad;
  if (!g_controller) return pad;
  pad.connected = true;
  unsigned buttons = 0;
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; ++b)
    if (SDL_GameControllerGetButton(g_controller, static_cast<SDL_GameControllerButton>(b)))
      buttons |= 1u << b;
  pad.bits = KitControllerButtonBits(buttons,
                                     SDL_GameControllerGetAxis(g_controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT),
                                     SDL_GameControllerGetAxis(g_controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  pad.stickX = Scale(SDL_GameControllerGetAxis(g_controller, SDL_CONTROLLER_AXIS_LEFTX));
  pad.stickY = Scale(SDL_GameControllerGetAxis(g_controller, SDL_CONTROLLER_AXIS_LEFTY));
  return pad;
}

// The remaining range is stretched back to 0..1000: with zone 350, 675 gives (675-350)*1000/650 =
// 500, and anything under 350 gives 0. A zone of 1.0 zeroes the stick.
int ApplyDeadZone(int raw) {
  double zone = g_deadZone * 1000.0;
  int v = std::clamp(raw, -1000, 1000);
  double a = std::abs(v);
  if (a < zone || zone >= 1000.0) return 0;
  int scaled = static_cast<int>(std::lround((a - zone) * 1000.0 / (1000.0 - zone)));
  return v < 0 ? -scaled : scaled;
}

// Only pad one, with or without keyboard, is recognised; other pads get 0 or -1 from the callers.
bool KnownPad(int pad) { return pad == PadOne || pad == PadOneWithKeyboard; }

// Returns at once if a controller is open, so a second controller is ignored until the first is
// removed.
void OpenFirstController() {
  if (g_controller) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    g_controller = SDL_GameControllerOpen(i);
    if (g_controller) {
      g_controllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(g_controller));
      return;
    }
  }
}

}  // namespace

// A table entry gives a button number or a negated direction bit; buttons past the table's end are
// dropped. A trigger counts as pressed above 16384, about half its travel.
int KitControllerButtonBits(unsigned buttons, int leftTrigger, int rightTrigger) {
  int bits = 0;
  for (int b = 0; b < static_cast<int>(std::size(kControllerButtons)); ++b) {
    if (!(buttons & (1u << b))) continue;
    int m = kControllerButtons[b];
    bits |= m < 0 ? -m : ButtonBit(m);
  }
  if (leftTrigger > 16384) bits |= ButtonBit(kLeftTriggerButton);
  if (rightTrigger > 16384) bits |= ButtonBit(kRightTriggerButton);
  return bits;
}

void KitMergePad(const KitPadRaw& pad, bool (*keyHeld)(int), int* bits, int* axisX, int* axisY) {
  // The top four bits are cleared; a disconnected pad contributes nothing, though keys still can.
  int b = pad.connected ? pad.bits & 0x0FFFFFFF : 0;
  int x = pad.connected ? ApplyDeadZone(pad.stickX) : 0;
  int y = pad.connected ? ApplyDeadZone(pad.stickY) : 0;
  // Digital directions (the pad's d-pad, the keys) give full axis values.
  int digital = b;
  // A stick pushed past half travel, after the dead zone, also sets the matching direction bit.
  if (x < -500) b |= PadBitLeft;
  if (x > 500) b |= PadBitRight;
  if (y > 500) b |= PadBitDown;
  if (y < -500) b |= PadBitUp;
  if (keyHeld)
    for (const KeyBit& k : kKeyBits)
      if (keyHeld(k.scancode)) {
        b |= k.bit;
        digital |= k.bit;
      }
  bool left = digital & PadBitLeft, right = digital & PadBitRight;
  bool up = digital & PadBitUp, down = digital & PadBitDown;
  // Digital directions override the stick; opposite ones cancel, so left and right together give x
  // = 0.
  if (left || right) x = (right ? 1000 : 0) - (left ? 1000 : 0);
  if (up || down) y = (down ? 1000 : 0) - (up ? 1000 : 0);
  if (bits) *bits = b;
  if (axisX) *axisX = x;
  if (axisY) *axisY = y;
}

// Keys count only for PadOneWithKeyboard; the mask is refreshed first so it matches the current
// editing state.
int GetPadBits(int pad) {
  if (!KnownPad(pad)) return 0;
  UpdateMask();
  int bits = 0;
  KitMergePad(ReadPad(), pad == PadOneWithKeyboard ? UnmaskedKeyHeld : nullptr, &bits, nullptr,
              nullptr);
  return bits;
}

// Outputs are zeroed before the pad check, so an unknown pad leaves them at 0.
int GetPadAxes(int pad, int* x, int* y) {
  if (x) *x = 0;
  if (y) *y = 0;
  if (!KnownPad(pad)) return -1;
  UpdateMask();
  KitMergePad(ReadPad(), pad == PadOneWithKeyboard ? UnmaskedKeyHeld : nullptr, nullptr, x, y);
  return 0;
}

int SetPadDeadZone(int pad, double zone) {
  if (!KnownPad(pad) || std::isnan(zone)) return -1;
  g_deadZone = std::clamp(zone, 0.0, 1.0);
  return 0;
}

// Power 0..1000 is scaled onto both motors' 0..65535 range, e.g. 500 gives 32767; the last
// argument is ignored. Headless, the rumble is only logged and reports success without a
// controller.
int StartPadRumble(int pad, int power, int durationMs, int) {
  if (!KnownPad(pad)) return -1;
  power = std::clamp(power, 0, 1000);
  durationMs = std::max(durationMs, 0);
  if (KitIsHeadless()) {
    KitHeadlessLogRumble(pad, power, durationMs);
    return 0;
  }
  if (!g_controller) return -1;
  Uint16 strength = static_cast<Uint16>(power * 65535 / 1000);
  return SDL_GameControllerRumble(g_controller, strength, strength, static_cast<Uint32>(durationMs)) == 0
             ? 0
             : -1;
}

// The mask is not applied here; codes absent from the table report 0.
int IsKeyboardKeyHeld(int keyCode) {
  // PC keyboard scan codes (extended keys as 0x80 + code) to SDL scancodes.
  static const struct {
    int code;
    int scancode;
  } kCodes[] = {
      {0x01, SDL_SCANCODE_ESCAPE}, {0x02, SDL_SCANCODE_1}, {0x03, SDL_SCANCODE_2},
      {0x04, SDL_SCANCODE_3},      {0x05, SDL_SCANCODE_4}, {0x06, SDL_SCANCODE_5},
      {0x07, SDL_SCANCODE_6},      {0x08, SDL_SCANCODE_7}, {0x09, SDL_SCANCODE_8},
      {0x0A, SDL_SCANCODE_9},      {0x0B, SDL_SCANCODE_0}, {0x0E, SDL_SCANCODE_BACKSPACE},
      {0x0F, SDL_SCANCODE_TAB},    {0x10, SDL_SCANCODE_Q}, {0x11, SDL_SCANCODE_W},
      {0x12, SDL_SCANCODE_E},      {0x13, SDL_SCANCODE_R}, {0x14, SDL_SCANCODE_T},
      {0x15, SDL_SCANCODE_Y},      {0x16, SDL_SCANCODE_U}, {0x17, SDL_SCANCODE_I},
      {0x18, SDL_SCANCODE_O},      {0x19, SDL_SCANCODE_P}, {0x1C, SDL_SCANCODE_RETURN},
      {0x1D, SDL_SCANCODE_LCTRL},  {0x1E, SDL_SCANCODE_A}, {0x1F, SDL_SCANCODE_S},
      {0x20, SDL_SCANCODE_D},      {0x21, SDL_SCANCODE_F}, {0x22, SDL_SCANCODE_G},
      {0x23, SDL_SCANCODE_H},      {0x24, SDL_SCANCODE_J}, {0x25, SDL_SCANCODE_K},
      {0x26, SDL_SCANCODE_L},      {0x2A, SDL_SCANCODE_LSHIFT}, {0x2C, SDL_SCANCODE_Z},
      {0x2D, SDL_SCANCODE_X},      {0x2E, SDL_SCANCODE_C}, {0x2F, SDL_SCANCODE_V},
      {0x30, SDL_SCANCODE_B},      {0x31, SDL_SCANCODE_N}, {0x32, SDL_SCANCODE_M},
      {0x36, SDL_SCANCODE_RSHIFT}, {0x38, SDL_SCANCODE_LALT}, {0x39, SDL_SCANCODE_SPACE},
      {0x3B, SDL_SCANCODE_F1},     {0x3C, SDL_SCANCODE_F2}, {0x3D, SDL_SCANCODE_F3},
      {0x3E, SDL_SCANCODE_F4},     {0x3F, SDL_SCANCODE_F5}, {0x40, SDL_SCANCODE_F6},
      {0x41, SDL_SCANCODE_F7},     {0x42, SDL_SCANCODE_F8}, {0x43, SDL_SCANCODE_F9},
      {0x44, SDL_SCANCODE_F10},    {0xC8, SDL_SCANCODE_UP}, {0xCB, SDL_SCANCODE_LEFT},
      {0xCD, SDL_SCANCODE_RIGHT},  {0xD0, SDL_SCANCODE_DOWN},
  };
  for (const auto& c : kCodes)
    if (c.code == keyCode) return AnyKeyHeld(c.scancode) ? 1 : 0;
  return 0;
}

void KitInputStart() {
  if (KitIsHeadless()) return;
  // Lets controller events arrive while the window is unfocused; keyboard reads still need focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;  // no pads: keyboard only
  OpenFirstController();
}

// Works whether or not a controller or the subsystem was ever opened, and clears every mask.
void KitInputStop() {
  if (g_controller) SDL_GameControllerClose(g_controller);
  g_controller = nullptr;
  g_controllerId = -1;
  g_masked.reset();
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The added device's index is not used; the first controller found is opened, if none is open yet.
void KitInputControllerAdded(int) { OpenFirstController(); }

// Only removal of the open controller matters; another one present, if any, is then opened.
void KitInputControllerRemoved(int instanceId) {
  if (!g_controller || instanceId != g_controllerId) return;
  SDL_GameControllerClose(g_controller);
  g_controller = nullptr;
  g_controllerId = -1;
  OpenFirstController();
}

// Any scancode in range can be masked; keys in kKeyBits are unmasked by UpdateMask once released.
void KitInputMaskKey(int scancode) {
  if (scancode > 0 && scancode < SDL_NUM_SCANCODES) g_masked[scancode] = true;
}

void KitInputUpdateMask() { UpdateMask(); }

// Ignores the mask, unlike the pad queries; out-of-range scancodes report false.
bool KitInputKeyHeld(int scancode) {
  return scancode > 0 && scancode < SDL_NUM_SCANCODES && AnyKeyHeld(scancode);
}

// Restores the defaults but leaves any open controller open.
void KitInputResetHeadless() {
  g_deadZone = 0.35;
  g_masked.reset();
}
