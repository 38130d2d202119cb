// Text entry with IME composition, limited in CP932 bytes.
//
// An input holds CP932 text of at most `maxBytes` bytes; a 2-byte character
// is taken whole or not at all. One input at a time has the focus; while the
// focused input is being edited (state 0) the keyboard feeds no pad bits.
// Enter ends the entry (state 1) unless it only commits an IME composition;
// Esc ends it (state 2) only for an input created with `escCancels`. A key
// already down when an input begins to be edited (the Accel that opened it)
// types nothing until it is released: while such a key (Shift, Ctrl, Alt and
// the system keys aside) is still held, typed text and its own key repeats
// are dropped.
#pragma once

// A new input: state 0, empty, not focused. `singleByteOnly`, `digitsOnly`
// ('0'..'9') and `doubleByteOnly` restrict the characters accepted;
// `newLines` is kept but Enter always ends the entry. A handle, or -1 when
// `maxBytes` is below 1.
int CreateTextInput(int maxBytes, int escCancels, int singleByteOnly, int digitsOnly, int doubleByteOnly,
                    int newLines);

// Gives `handle` the focus (-1: no input has it). An input that has ended is
// re-armed: state 0, its text kept, the caret at the end. 0, or -1.
int FocusTextInput(int handle);

// 0 editing, 1 ended by Enter, 2 ended by Esc; -1 for a bad handle.
int GetTextInputState(int handle);

// Draws the text, the IME composition and (while focused and editing) a caret
// blinking every 30 frames, with the kit's default font in white at (x, y).
int DrawTextInput(int x, int y, int handle);

// Draws the name of the IME mode when the platform reports one (SDL cannot:
// nothing is drawn, the call is recorded).
int DrawImeModeName(int x, int y);

// Copies the committed text and a NUL (at most maxBytes + 1 bytes) to
// `buffer`. 0, or -1 with the buffer untouched.
int CopyTextInput(int handle, char* buffer);

// Deletes the input (it loses the focus). 0, or -1.
int DeleteTextInput(int handle);
