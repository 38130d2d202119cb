// Display names of the body colours, by car id and colour slot.
#pragma once

// The last name handed out (CP932, zero-ended); empty at program start.
extern char ColorNameBuffer[35];

// Copies the name of `slot` (0..9) of car `carId` into ColorNameBuffer and
// returns the buffer. A car without names (49, 55, 56), an id outside 0..68
// or a slot outside 0..9 returns the buffer unchanged (the previous name).
char* BodyColorName(int carId, int slot);
