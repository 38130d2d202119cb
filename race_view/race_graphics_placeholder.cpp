// PLACEHOLDER for the end of a race's graphics: goes when the real race
// presentation lands. It skips the "Now Loading..." frame.
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "platform/kit.h"
#include "race_view/race_graphics.h"

void ClearRaceGraphics() {
  DeleteAllImages();
  ClearImageRegistry();
  DigitFontsLoad();
}
