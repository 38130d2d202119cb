// PLACEHOLDER for the colour swatches: goes when the real code lands. Loads
// no picture.
#include "foundation/car_paint.h"

ColorSwatchSetRecord ColorSwatchSet = {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                                       {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                                       0};

void LoadColorSwatches(int, int) { ColorSwatchSet.threeTone = 0; }
void ReleaseColorSwatches() {}

bool SwatchPaths(int, int, const char**, const char**) { return false; }
float PaintGloss(int) { return 0.3f; }
void SetPaintTextures(int, int, int, int, int) {}
void SetPaintGloss(int, int, int) {}
void PaintCarBody(int, int carId, int colorSlot, int, int) { LoadColorSwatches(carId, colorSlot); }
