// Test-only: the headless kit.
//
// With headless mode on (switched on before start-up) the kit opens no window
// and no audio device, runs a virtual clock that advances 1000/60 ms per
// presented frame, takes its input from a per-frame script and keeps each
// frame's draw list for the test to read (platform/draw_log.h).
// Game code never includes this header.
#pragma once

void KitSetHeadless(bool on);
bool KitIsHeadless();
