// PLACEHOLDER for the race meters: goes when the real code lands.
#include "race_view/meters.h"

void MeterLoad(int, int, int, int, const int*) {}
void MeterRelease() {}
