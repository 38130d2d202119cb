// The speed and rev meter with the boost and drift meters of the race HUD.
#pragma once

// At every round start: the meter pictures of the design and car and the
// badges, and Init (and LoadGraphics unless hidden) of both race meters with
// the four meter flags (boost mode, boost hidden, drift mode, drift hidden).
void MeterLoad(int meterVariant, int carId, int meterFaceKind, int meterDesign, const int meterFlags[4]);
// Releases the meter pictures and both race meters' graphics.
void MeterRelease();
