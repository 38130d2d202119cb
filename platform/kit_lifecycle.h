// Kit-internal: hooks through which each kind of the kit takes part in the
// kit's start-up, message pump, present and shutdown, without the window side
// knowing every kind. Hooks run on the program's thread in registration order
// (shutdown hooks in reverse order).
#pragma once

using KitHookFn = void (*)();

void KitOnStartup(KitHookFn fn);   // at the end of a successful StartupKit
void KitOnPump(KitHookFn fn);      // at every PumpMessages
void KitOnPresent(KitHookFn fn);   // at every PresentFrame, after the frame is closed
void KitOnShutdown(KitHookFn fn);  // at ShutdownKit

// Run by the window side.
void KitRunStartupHooks();
void KitRunPumpHooks();
void KitRunPresentHooks();
void KitRunShutdownHooks();
