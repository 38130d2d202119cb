// PLACEHOLDER for the caution and title screens: goes when the real screens
// land. No caution pages; the title waits for Accel, Left/Right move the
// cursor (0 main mode, 1 options, 2 exit).
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "frontend/placeholder_frame.h"
#include "frontend/title.h"

TitleState Title = {0, 0, 0};

void TitleInit() { Title = {0, 0, 0}; }

void TitleEnd() {}

void RunTitleSequence() {
  TitleInit();
  LoadMenuBackdrop(0);
  MenuSoundLoad();
  while (Title.phase <= 1 && !PumpMessages()) {
    PlaceholderMenuFrame();
    if (PlaceholderPressed(ActionRight)) Title.cursor = (Title.cursor + 1) % 3;
    if (PlaceholderPressed(ActionLeft)) Title.cursor = (Title.cursor + 2) % 3;
    if (PlaceholderPressed(ActionAccel)) Title.phase = 2;
    WaitNextFrame();
  }
  TitleEnd();
  DeleteAllImages();
  ClearImageRegistry();
  DigitFontsLoad();
  DeleteAllMasks();
  ResetAllFonts();
  ReleaseMenuLook();
}
