// The staff credits of the extra round, drawn over the race by the race
// frame counter.
#pragma once

// One frame of the credits roll (extra round only).
void CreditsRoll();
