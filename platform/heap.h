// The program's heap: how many arenas its threads share, and giving its free
// pages back after a big release.
#pragma once

// Hands the heap's free pages back to the system. The allocator keeps what a
// race frees (its pictures, models and sounds, decoded on several threads)
// for later use, so without this the menu after a race weighs what the race
// did. Well under a millisecond here: call it at a transition, after the
// release.
// True when some memory went back (false where the allocator cannot tell).
bool ReturnFreeMemory();
// The same on a loader thread with a window: the program's thread goes on at
// once (the walk over the free pages takes tens of milliseconds after a
// race's loads). Headless, ReturnFreeMemory at once.
void ReturnFreeMemoryBehind();

// Keeps the allocator to two arenas for all threads. By default each thread
// that allocates at the same time as another gets an arena of its own (the
// picture decoders, the driver's rasteriser threads), and the pieces a race
// leaves in each of them add up in the menu; two arenas share those pieces
// out again. Called once when the kit starts, before its threads.
void KitLimitHeapArenas();
