/*
 * Keeps text-entry objects in the kit's handle table, each holding committed CP932 bytes, a byte
 * caret and an uncommitted UTF-8 IME composition. Text events reach the one focused input through
 * KitTextInputEvent, and each UTF-8 character is converted to CP932 on its own through iconv
 * before it is checked against the input's limits. KitTextInputSync runs between batches of
 * events: it clears the committed-composition flag, starts or stops SDL text input to match the
 * editing state, and places the IME window at the input's last drawn position. A bitset of keys
 * held since editing began suppresses typing until each key is released.
 */
#include "platform/text_input.h"

#include <SDL.h>
#include <iconv.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <string>

#include "platform/draw2d.h"
#include "platform/draw_log.h"
#include "platform/gl_share.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/window_internal.h"

namespace {

// `state` is 0 while editing, 1 once Enter ended the entry and 2 once Esc ended it.
// `drawX`/`drawY` remember the last DrawTextInput position so that KitTextInputSync can place the
// IME window.
struct TextInput {
  int maxBytes = 0;
  bool escCancels = false, singleByteOnly = false, digitsOnly = false, doubleByteOnly = false;
  bool newLines = false;
  std::string text;     // committed CP932 bytes
  size_t caret = 0;     // byte offset in `text`, on a character boundary
  std::string preedit;  // IME composition, UTF-8
  int state = 0;
  int drawX = 0, drawY = 0;
};

// -1 means no input has the focus; Focused resets a focus whose handle no longer resolves.
int g_focus = -1;
// Set when an IME composition was committed in this pump: the Enter that
// committed it must not end the entry.
bool g_committedComposition = false;

// The keys that were down when the focused input began to be edited, for as
// long as they stay down: the keyboard's repeat of a key held from before
// (Accel on the box that opened the entry) must not type into it.
std::bitset<SDL_NUM_SCANCODES> g_heldOver;

void NoteHeldKeys() {
  g_heldOver.reset();
  // Starts at 1 because scancode 0 is SDL's unknown key; LCTRL..RGUI spans the eight modifier
  // keys.
  for (int scancode = 1; scancode < SDL_NUM_SCANCODES; ++scancode) {
    // Shift, Ctrl, Alt and the system keys type nothing themselves.
    const bool modifier = scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI;
    if (!modifier && KitInputKeyHeld(scancode)) g_heldOver.set(static_cast<size_t>(scancode));
  }
}

TextInput* Find(int handle) { return KitLookup<TextInput>(handle, HandleType::TextInput); }

TextInput* Focused() {
  TextInput* t = Find(g_focus);
  if (!t) g_focus = -1;
  return t;
}

void Destroy(void* object) {
  // The focus check runs after the handle left the table.
  delete static_cast<TextInput*>(object);
  if (!Find(g_focus)) g_focus = -1;
}

// Byte length of the CP932 character at `i`.
size_t CharLength(const std::string& s, size_t i) {
  // A lead byte in the last position counts as one byte, so the caret never steps past the end; in
  // "\x82\xA0A", offset 0 gives 2 and offset 2 gives 1.
  if (i + 1 < s.size() && KitCp932Lead(static_cast<unsigned char>(s[i]))) return 2;
  return 1;
}

// Walks forward from the start, because a CP932 trail byte can also be a valid lead byte and a
// backward scan could not tell them apart; for "A\x82\xA0" with caret 3, the walk visits 0 and
// then 1, and returns 1.
size_t PreviousChar(const std::string& s, size_t caret) {
  size_t i = 0, last = 0;
  while (i < caret) {
    last = i;
    i += CharLength(s, i);
  }
  return last;
}

// Control bytes (below 0x20 and 0x7F) are always refused, and doubleByteOnly refuses every single
// byte, including halfwidth katakana; any 2-byte character is refused under singleByteOnly or
// digitsOnly.
bool Accepts(const TextInput& t, const std::string& c) {
  if (c.size() == 1) {
    unsigned char b = static_cast<unsigned char>(c[0]);
    if (b < 0x20 || b == 0x7F) return false;
    if (t.doubleByteOnly) return false;
    if (t.digitsOnly && (b < '0' || b > '9')) return false;
    return true;
  }
  return !t.singleByteOnly && !t.digitsOnly;
}

void Commit(TextInput& t, const std::string& utf8) {
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // A sequence cut off at the end of the string stops the commit.
    if (i + n > utf8.size()) break;
    std::string c;
    // Characters that do not convert, are refused, or would overflow are skipped one at a time, so
    // a shorter later character can still fit: with maxBytes 5 and 4 bytes held, committing "あa"
    // drops あ and inserts 'a'.
    if (KitFloorUtf8CharToCp932(utf8.substr(i, n), &c) && Accepts(t, c) &&
        t.text.size() + c.size() <= static_cast<size_t>(t.maxBytes)) {
      t.text.insert(t.caret, c);
      t.caret += c.size();
    }
    i += n;
  }
}

std::string Convert(const char* to, const char* from, const std::string& in, bool* ok) {
  *ok = false;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // Four bytes per input byte plus slack leaves enough room for these one-character conversions in
  // either direction, so a single iconv call suffices.
  std::string out(in.size() * 4 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  // Any byte left unconverted counts as failure and leaves the result empty.
  if (r == static_cast<size_t>(-1) || srcLeft != 0) return {};
  out.resize(out.size() - dstLeft);
  *ok = true;
  return out;
}

}  // namespace

// ---- conversion --------------------------------------------------------------------

std::string KitFloorCp932ToUtf8(const std::string& cp932) {
  std::string out;
  size_t i = 0;
  while (i < cp932.size()) {
    unsigned char b = static_cast<unsigned char>(cp932[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // A non-ASCII byte is converted with its trail byte when it is a lead byte, otherwise alone; a
    // conversion that fails yields U+FFFD.
    size_t n = KitCp932Lead(b) ? 2 : 1;
    if (i + n > cp932.size()) break;  // a trailing lone lead byte is dropped
    bool ok = false;
    std::string c = Convert("UTF-8", "CP932", cp932.substr(i, n), &ok);
    out += ok ? c : std::string("\xEF\xBF\xBD");
    i += n;
  }
  return out;
}

std::string KitFloorUtf8ToCp932Lossy(const std::string& utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    std::string c;
    // Each character that does not map to at most two CP932 bytes becomes '?', as does a truncated
    // final sequence.
    out += i + n <= utf8.size() && KitFloorUtf8CharToCp932(utf8.substr(i, n), &c) ? c : std::string("?");
    i += n;
  }
  return out;
}

bool KitFloorUtf8CharToCp932(const std::string& utf8Char, std::string* cp932) {
  bool ok = false;
  std::string c = Convert("CP932", "UTF-8", utf8Char, &ok);
  // More than two bytes means the input was not a single CP932 character.
  if (!ok || c.empty() || c.size() > 2) return false;
  *cp932 = c;
  return true;
}

// ---- the operations -----------------------------------------------------------------

int CreateTextInput(int maxBytes, int escCancels, int singleByteOnly, int digitsOnly, int doubleByteOnly,
                    int newLines) {
  if (maxBytes < 1) return -1;
  auto* t = new TextInput;
  t->maxBytes = maxBytes;
  t->escCancels = escCancels != 0;
  t->singleByteOnly = singleByteOnly != 0;
  t->digitsOnly = digitsOnly != 0;
  t->doubleByteOnly = doubleByteOnly != 0;
  t->newLines = newLines != 0;
  return KitNewHandle(HandleType::TextInput, t, Destroy);
}

int FocusTextInput(int handle) {
  if (handle == -1) {
    g_focus = -1;
    return 0;
  }
  TextInput* t = Find(handle);
  if (!t) return -1;
  // A new edit begins (not a repeated focus of the one going on).
  if (handle != g_focus || t->state != 0) NoteHeldKeys();
  g_focus = handle;
  if (t->state != 0) {
    t->state = 0;
    t->caret = t->text.size();
    t->preedit.clear();
  }
  return 0;
}

int GetTextInputState(int handle) {
  TextInput* t = Find(handle);
  return t ? t->state : -1;
}

int DrawTextInput(int x, int y, int handle) {
  TextInput* t = Find(handle);
  if (!t) return -1;
  t->drawX = x;
  t->drawY = y;
  bool editing = handle == g_focus && t->state == 0;
  // The composition is spliced into a copy at the caret for display only; the committed text is
  // unchanged.
  std::string preedit = KitFloorUtf8ToCp932Lossy(t->preedit);
  std::string shown = t->text;
  shown.insert(t->caret, preedit);
  const int white = MakeScreenColor(255, 255, 255);
  KitDrawTextBytes(x, y, white, -1, shown.data(), static_cast<int>(shown.size()), "DrawTextInput");
  int lineHeight = std::max(KitFontLineHeight(-1), 1);
  // The caret's x is the measured width of the bytes before it; a negative measurement is treated
  // as 0.
  int caretX = x + std::max(KitMeasureTextBytes(shown.data(), static_cast<int>(t->caret), -1), 0);
  if (!preedit.empty()) {
    // The composition is underlined.
    int end = x + std::max(KitMeasureTextBytes(shown.data(), static_cast<int>(t->caret + preedit.size()), -1), 0);
    DrawBoxArea(caretX, y + lineHeight - 1, end, y + lineHeight, white, 1);
    caretX = end;
  }
  // The caret blinks: shown in the first half of every 30-frame period.
  if (editing && (KitFrameIndex() / 30) % 2 == 0) DrawBoxArea(caretX, y, caretX + 2, y + lineHeight, white, 1);
  return 0;
}

int DrawImeModeName(int x, int y) {
  DrawRecord r;
  r.op = DrawOp::ImeModeName;
  r.name = "DrawImeModeName";
  r.x[0] = static_cast<float>(x);
  r.y[0] = static_cast<float>(y);
  KitDrawLogAppend(std::move(r));
  return 0;
}

int CopyTextInput(int handle, char* buffer) {
  TextInput* t = Find(handle);
  if (!t || !buffer) return -1;
  // Commit keeps text within maxBytes, so at most maxBytes + 1 bytes are written.
  std::memcpy(buffer, t->text.data(), t->text.size());
  buffer[t->text.size()] = '\0';
  return 0;
}

int DeleteTextInput(int handle) { return KitReleaseHandleOfType(handle, HandleType::TextInput); }

// ---- kit-internal -------------------------------------------------------------------

bool KitTextInputEditing() {
  TextInput* t = Focused();
  return t && t->state == 0;
}

void KitTextInputRefreshHeldKeys() {
  // Skips the scan of every scancode once no held-over key remains.
  if (g_heldOver.none()) return;
  for (int scancode = 1; scancode < SDL_NUM_SCANCODES; ++scancode)
    if (g_heldOver.test(static_cast<size_t>(scancode)) && !KitInputKeyHeld(scancode))
      g_heldOver.reset(static_cast<size_t>(scancode));
}

void KitTextInputKeyReleased(int scancode) {
  if (scancode > 0 && scancode < SDL_NUM_SCANCODES) g_heldOver.reset(static_cast<size_t>(scancode));
}

bool KitTextInputHeldOver(int scancode) {
  return scancode > 0 && scancode < SDL_NUM_SCANCODES && g_heldOver.test(static_cast<size_t>(scancode));
}

void KitTextInputEvent(KitTextEvent event, const std::string& utf8) {
  TextInput* t = Focused();
  if (!t || t->state != 0) return;
  // The characters of a key held since the edit began are its repeat.
  if ((event == KitTextEvent::Commit || event == KitTextEvent::Preedit) && g_heldOver.any()) return;
  bool composing = !t->preedit.empty();
  switch (event) {
    case KitTextEvent::Commit:
      if (composing) g_committedComposition = true;
      t->preedit.clear();
      Commit(*t, utf8);
      return;
    case KitTextEvent::Preedit:
      t->preedit = utf8;
      return;
    case KitTextEvent::Enter:
      // Enter ends the entry only when no composition is open and none was committed since the
      // last KitTextInputSync, so the Enter that confirms an IME candidate leaves the entry open.
      if (!composing && !g_committedComposition) t->state = 1;
      return;
    case KitTextEvent::Escape:
      // Esc during a composition is left to the IME and does not cancel.
      if (!composing && t->escCancels) t->state = 2;
      return;
    default:
      break;
  }
  if (composing) return;  // editing keys belong to the IME while it composes
  switch (event) {
    case KitTextEvent::Backspace:
      if (t->caret > 0) {
        size_t p = PreviousChar(t->text, t->caret);
        t->text.erase(p, t->caret - p);
        t->caret = p;
      }
      break;
    case KitTextEvent::Delete:
      // Deletes the whole character at the caret, both bytes for a 2-byte character.
      if (t->caret < t->text.size()) t->text.erase(t->caret, CharLength(t->text, t->caret));
      break;
    case KitTextEvent::Left:
      if (t->caret > 0) t->caret = PreviousChar(t->text, t->caret);
      break;
    case KitTextEvent::Right:
      if (t->caret < t->text.size()) t->caret += CharLength(t->text, t->caret);
      break;
    case KitTextEvent::Home:
      t->caret = 0;
      break;
    case KitTextEvent::End:
      t->caret = t->text.size();
      break;
    default:
      break;
  }
}

void KitTextInputSync() {
  // Cleared first so that the flag only covers events delivered between two calls of this
  // function.
  g_committedComposition = false;
  if (!KitHasWindow()) return;
  bool editing = KitTextInputEditing();
  if (editing && !SDL_IsTextInputActive()) {
    SDL_StartTextInput();
  } else if (!editing && SDL_IsTextInputActive()) {
    SDL_StopTextInput();
  }
  if (TextInput* t = editing ? Focused() : nullptr) {
    // The IME candidate window opens next to the input: back-buffer
    // coordinates scaled into the letterboxed window.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(KitSdlWindow(), &ww, &wh);
    // Fits the back buffer into the window preserving aspect ratio: a 1920x1080 window over
    // 640x480 gives scale 2.25 and left (1920-1440)/2 = 240; the rect is 8 * (maxBytes + 1) scaled
    // pixels wide, so 15 bytes give 128 * 2.25 = 288.
    double scale = std::min(static_cast<double>(ww) / KitScreenWidth(), static_cast<double>(wh) / KitScreenHeight());
    double left = (ww - KitScreenWidth() * scale) / 2, top = (wh - KitScreenHeight() * scale) / 2;
    SDL_Rect rect = {static_cast<int>(left + t->drawX * scale), static_cast<int>(top + t->drawY * scale),
                     static_cast<int>(8 * (t->maxBytes + 1) * scale), static_cast<int>(20 * scale)};
    SDL_SetTextInputRect(&rect);
  }
}

// Clears focus and key tracking only; inputs still in the handle table are not freed here.
void KitTextInputResetHeadless() {
  g_focus = -1;
  g_committedComposition = false;
  g_heldOver.reset();
}
