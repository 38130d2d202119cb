// Start-up and window, and the per-frame loop (PumpMessages, PresentFrame).
//
// Every configuration call comes before StartupKit and is stored until then.
// Strings are CP932 bytes.
#pragma once

// The kit writes no log file; accepted and ignored.
int SetLogFileOutput(int on);
// The program's log is its standard error: one line per call (printf format,
// CP932 text shown as UTF-8), whatever SetLogFileOutput says. Headless runs
// also keep the lines for a test to read. 0.
int WriteLogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// 1: start in a window; the default is desktop full screen.
int ChangeWindowMode(int windowed);
int SetWindowCaption(const char* caption);
// 108 is the program's icon (built in); any other id does nothing.
int SetWindowIconResource(int id);
// Full screen and scaled windows always fit the picture with its aspect kept.
int SetFullScreenFitMode(int mode);
// The back-buffer size (the picture every screen lays out against). The
// colour depth and refresh rate are ignored: the back buffer is 32-bit RGBA
// and presents are paced by the kit. 0, or -1 for a size outside 1..16384.
int SetScreenMode(int width, int height, int colourBits, int refreshRate);
// A window the player can resize (`resizable`), the picture scaled into it.
int SetWindowResizable(int resizable, int scaleToWindow);
// The game runs on while the window is inactive (always so; accepted).
int SetRunWhileInactive(int on);
// OpenGL 3.3 core is the only back end; accepted and ignored.
int SelectRenderBackend(int backend);

// Opens the window with its GL context and the back buffer, the game
// controller and the kinds that take part in start-up. 0, or -1 (no display,
// GL below 3.3, no back buffer). Headless: no window, 0.
int StartupKit();

// Pictures keep their encoded source for a restore; accepted.
int SetKeepImageSourceForRestore(int on);
// Called inside PumpMessages after the graphics device was lost and rebuilt.
int SetImageRestoreCallback(void (*callback)());
int SetImageRestoreCallback(int (*callback)());

// 300 with an OpenGL 3.3 context (and headless), 0 before start-up.
int GetShaderModelLevel();

// Cancels pending loads, deletes every handle, closes the kinds and the
// window. 0. Ending the process without it is allowed.
int ShutdownKit();

// Handles the window's events. 0, or non-zero once the window is closing
// (close button, SIGINT, SIGTERM); closing is final: every later call
// reports it too.
int PumpMessages();

// Ends the frame: plays the draw list into the back buffer, shows it scaled
// into the window and waits so that presents keep to 60 per second (a
// present never comes sooner than 1000/60 ms after the previous one's
// schedule; a late one does not make up). The back buffer keeps its
// contents. 0.
int PresentFrame();
