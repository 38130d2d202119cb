// PLACEHOLDER for the colour swatches: goes when the real code lands. Loads
// no picture.
#include "foundation/car_paint.h"

ColorSwatchSetRecord ColorSwatchSet = {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                                       {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                                       0};

void LoadColorSwatches(int, int) { ColorSwatchSet.threeTone = 0; }
void ReleaseColorSwatches() {}
