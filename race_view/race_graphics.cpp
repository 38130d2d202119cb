/*
 * Shows a loading frame, then frees every font and picture and reloads only the digit fonts.
 */
#include "race_view/race_graphics.h"

#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/profile.h"
#include "platform/kit.h"

void ClearRaceGraphics() {
  // Presented before the deletions, so it stays on screen while they run.
  DrawTextFormatted(Profile.screenWidth / 2 - 70, Profile.screenHeight / 2 - 10, MakeScreenColor(255, 255, 0),
                    "Now Loading...");
  PresentFrame();
  ResetAllFonts();
  DeleteAllImages();
  ClearImageRegistry();
  DigitFontsLoad();
}
