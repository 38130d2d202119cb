// The key configuration: the panel inside the option screen on which the
// player binds the twelve actions to input codes 0..27 of pad 1 and the
// keyboard.
//
// The option screen calls KeyConfigInit when its last entry is decided, then
// KeyConfigFrame once per frame until `leave` is -1, each followed by
// BookKeyConfigSave. Up and Down move over the twelve action rows and the
// restore row; Accel on an action row waits for a key (the next code pressed
// is bound; the action's own code changes nothing), Accel on the restore row
// fills the table with the restored codes; Brake stores the table into the
// Profile's bindings and asks for the save (`saveDue`), which the option
// screen makes right after that frame; the save puts the new bindings into
// ActiveKeyBindings at once (also when it fails). Nothing is stored before
// that Brake.
#pragma once

constexpr int KeyConfigRowCount = 12;   // action rows; row 12 restores the defaults
constexpr int KeyTextBytes = 50;        // a key text with its zero
constexpr int KeyRowFormatBytes = 20;   // a row's format text with its zero

struct KeyConfigRecord {
  int leave;       // 0 browsing, 1 waiting for a key, -1 leaving
  int inputDelay;  // 200 at init and after each Accel, -20 per frame; no input while above 0
  int saveDue;     // 1 from the Brake's frame until the option screen saved (BookKeyConfigSave)
  int cursor;      // 0..11 action rows in screen order, 12 the restore row
  int rowColours[KeyConfigRowCount];  // 0 for the row under the cursor (red), 255 for the others
  int edit[KeyConfigRowCount];        // input code per row, in screen order
  char keyText[KeyTextBytes];         // the last DescribeKeyCode
};

extern KeyConfigRecord KeyConfigState;

// The KeyAction each row edits, in screen order: Left, Right, Up, Down, Accel,
// Brake, ShiftUp, ShiftDown, View, Retire, Light, Special.
extern const int KeyConfigRowAction[KeyConfigRowCount];
// The codes the restore row gives each row (ShiftUp ↑ and ShiftDown ↓, the
// other way round from a new Profile).
extern const int KeyConfigRestoredCodes[KeyConfigRowCount];
// The rows' format texts (CP932, "左　　　　　　：%s" ...).
extern const char* const KeyConfigRowFormats[KeyConfigRowCount];

// Fills the table from ActiveKeyBindings; leave 0, delay 200, cursor 0.
void KeyConfigInit();
// One frame of the panel centred on (x, y), drawn with *font.
void KeyConfigFrame(int x, int y, const int* font);
// The save the Brake asked for (`saveDue`), which the option screen makes
// right after the panel's frame: SaveProfile once (it refreshes
// ActiveKeyBindings whatever the write gave); nothing when no save is due.
void BookKeyConfigSave();
void UpdateKeyConfigList(int x, int y, const int* font);
void CaptureKey(int x, int y, const int* font);
// Binds `newCode` to `row`: the first row holding `newCode` (rows 4..11 look
// only at rows 4..11, rows 0..3 at all twelve) takes `oldCode` and `row` takes
// `newCode`, and the result is false (a swap). When no row holds it nothing
// changes and the result is true (the caller binds the code).
bool AssignKey(int row, int oldCode, int newCode);
// Copies the text of input code `code` into keyText ("未対応" for a code
// without a key or button of its own).
void DescribeKeyCode(int code);
