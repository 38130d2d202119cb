// The program's heap after a big release.
#pragma once

#include <cstddef>

// Hands the heap's free pages back to the system. The allocator keeps what a
// race frees (its pictures, models and sounds, decoded on several threads)
// for later use, so without this the menu after a race weighs what the race
// did. Well under a millisecond here: call it at a transition, after the
// release.
// The resident bytes given back (0 where the allocator cannot tell).
size_t ReturnFreeMemory();

