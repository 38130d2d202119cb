// Keys pressed and released on the X server of the kit's window through its
// XTEST extension, as a keyboard presses them: SDL reads them as it reads a
// real keyboard (its key state, its key events, the text they type). The
// server repeats no XTEST key of its own, so a held key's repeat is the key
// press it would send the window, sent to it. libXtst is loaded at run time.
#pragma once

#include <SDL_scancode.h>

#include <string>

// Gives the kit's window the keyboard focus and makes the keyboard ready;
// false with `why` set when the display has no XTEST (or libXtst is missing)
// or the window does not take the focus.
bool OpenXKeyboard(std::string* why);
// Presses or releases the key of `scancode`; true once the server has taken
// the event. Only the keys the tests use: Return, X and the letters a and b.
bool PressXKey(SDL_Scancode scancode);
bool ReleaseXKey(SDL_Scancode scancode);
// One repeat of a key held down (pressed and not yet released).
bool RepeatXKey(SDL_Scancode scancode);
