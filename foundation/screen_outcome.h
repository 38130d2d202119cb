// How a screen's frame ended, as the screen reports it to whoever runs it:
// the outer loop for the title, the first start, the main menu and the modes;
// the race session drivers for the next-stage screen; a parent screen for
// the screens it runs inside its own frame (the course select of the
// challenge and the network battle, the garage's mode select, gallery, pages
// and shops, and the shops after a race).
//
// The caller reads the word after every frame and decides what runs next;
// what was chosen stays in the screen's own record (MainMenu.mode, the
// title's cursor, SettingState.value, RaceRequest). A caller never reads a
// screen's own steps, and a screen never writes its caller's state: the
// caller does its own part of a hand-back when it reads the word.
#pragma once

enum ScreenOutcome : int {
  ScreenRunning = 0,        // nothing decided: the frame runs again
  ScreenBack = 1,           // the player left the screen: back to its caller
  ScreenDone = 2,           // the screen ended with a choice made (its record holds it)
  ScreenRaceRequested = 3,  // RaceRequest is filled: the caller runs the race
};
