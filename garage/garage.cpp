/*
 * Runs the Garage mode's shell as a small state machine over `Garage.state`. GarageInit loads the
 * fonts, the two bar pictures, the bar-menu frame, the logos and the bare stage. GarageFrame draws
 * the backdrop every frame, then either steps the top menu, swaps the shell for the chosen screen,
 * or runs that screen. Accel takes the state from 0 through 1 to 2 in one frame. The next frame
 * releases the shell before the chosen screen's Init loads its own resources.
 */
#include "garage/garage.h"

#include "foundation/button_guide.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "garage/gallery.h"
#include "garage/garage_mode.h"
#include "garage/garage_stage.h"
#include "platform/kit.h"

GarageState Garage;

namespace {

constexpr double kMaxBarScale = 0.7;

const char* const kBarPictures[2] = {
    "GameData\\Graph\\Menu\\Garage\\Main_GarageBar.png",
    "GameData\\Graph\\Menu\\Garage\\Main_GalleryBar.png",
};

// The screen that runs inside the shell (state 3) when the window closes.
void EndRunningScreen() {
  // Only state 3 has a screen running: in state 2, GarageEnd runs before the chosen screen's Init,
  // so there is nothing to end yet.
  if (Garage.state != 3) return;
  if (Garage.topChoice == 0)
    GarageModeCloseDown();
  else
    GalleryCloseDown();
}

}  // namespace

void CreateGarageFont(int* slot, int size) {
  // A slot that still holds a font, as on each GarageInit after a return, has that font deleted
  // before the new one is made.
  DeleteGarageFont(slot);
  *slot = CreateFontToHandle("MS ゴシック", size, -1, 3, -1, -1, 0, -1);
}

void DeleteGarageFont(int* slot) {
  if (TipLineFont == *slot) TipLineFont = -1;
  DeleteHandle(*slot);
  *slot = -1;
}

void DrawGarageNowLoading(int width, int height, int font) {
  DrawTextFormattedWithFont(width / 2 - 70, height / 2 - 10, MakeScreenColor(255, 255, 0), font, "%s",
                            "Now Loading...");
  PresentFrame();
}

void GarageInit() {
  GarageState& g = Garage;
  g.width = Profile.screenWidth;
  g.height = Profile.screenHeight;
  g.state = 0;
  g.topChoice = 0;
  g.lastBar = 1;
  ResetBarMenuAnim(g.anim);

  CreateGarageFont(&g.font16, 16);
  DeleteGarageFont(&g.font50);
  // Thickness 7 rather than CreateGarageFont's default, so this font is deleted and created here
  // by hand.
  g.font50 = CreateFontToHandle("MS ゴシック", 50, 7, 3, -1, -1, 0, -1);
  TipLineFont = g.font16;

  DrawGarageNowLoading(g.width, g.height, g.font16);

  for (int i = 0; i < 2; ++i) {
    ReleaseImageSlot(&g.bars[i]);
    g.bars[i] = LoadPackImage(kBarPictures[i], &g.bars[i]);
  }
  BarMenuPicturesRelease(g.pictures);
  BarMenuPicturesLoad(g.pictures);
  ReleaseImageSlot(&g.menuLogo);
  g.menuLogo = LoadPackImage("GameData\\Graph\\Race\\ResultLogo\\MenuLogo.png", &g.menuLogo);
  LoadModeLogo("GameData\\Graph\\Race\\ModeLogo\\SelectName\\ITEMSELECT.png",
               "GameData\\Graph\\Race\\ModeLogo\\SelectName\\ITEMSELECT_Effect.png", 0);
  GarageStageLoad();
}

ScreenOutcome GarageFrame() {
  GarageState& g = Garage;
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  UpdateInput();
  DrawMenuBackdrop(g.width, g.height, 0, -1);
  DrawTipLine(g.width, g.height);
  DrawModeIllust(g.width, g.height, 4, 0);

  if (g.state == 0 || g.state == 1) {
    GarageTopMenuFrame();
  } else if (g.state == 2) {
    // Frees the top menu's fonts, pictures, stage and mode logo before the chosen screen loads its
    // own.
    GarageEnd();
    if (g.topChoice == 0)
      GarageModeInit();
    else
      GalleryInit();
    g.state = 3;
  } else if (g.state == 3) {
    if (g.topChoice == 0) {
      if (GarageModeFrame() == ScreenBack) {
        GarageInit();
        // The select steps its floor's approach at the end of each of its
        // frames; in this one that is the top menu's floor, just loaded.
        GarageShowroomApproachStep();
      }
    } else if (GalleryFrame() == ScreenBack) {
      GarageInit();
    }
  }

  // The ranking page puts the guide at y 30 and hides the header bar; everything else gets the
  // select-decide-back guide 30 pixels above the bottom.
  const bool rankingShown = g.state == 3 && g.topChoice == 1 && GalleryRankingShown();
  if (rankingShown)
    ButtonGuideSelectDecide(30);
  else
    ButtonGuideSelectDecideBack(g.height - 30);
  ButtonGuideTick();
  if (!rankingShown) DrawHeaderBar(4, g.width, g.height, g.anim.headerSlide);

  MenuSoundPlayer(MenuMusicGarage);
  PresentFrame();
  return g.state == -1 ? ScreenBack : ScreenRunning;
}

void GarageTopMenuFrame() {
  GarageState& g = Garage;
  BarMenuAnim& a = g.anim;
  GarageStageDraw();
  DrawBarMenuHead(a, g.pictures, g.height, g.menuLogo, 130, 0.6);
  DrawBarMenuBars(a, g.height, g.bars, 2);
  // The bars' slide rises by 50 and headerSlide falls by 20 per frame until each reaches 0; input
  // waits until the slide has reached 0.
  if (a.slide < 0) a.slide += 50;
  if (a.headerSlide > 0) a.headerSlide -= 20;
  TickBarMenuAnim(a);
  StepBarMenuBars(a, 2, g.topChoice, kMaxBarScale);
  DrawBarMenuBox(a, g.pictures, g.height);
  DrawBarMenuArrows(a, g.pictures, g.height);

  if (a.slide >= 0) {
    StepBarMenuTint(a);
    StepBarMenuScroll(a, g.topChoice);
    if (ActionPressed(ActionLeft)) {
      // Wraps both ways: with lastBar 1, Left on 0 gives 1 and Right on 1 gives 0.
      g.topChoice = g.topChoice == 0 ? g.lastBar : g.topChoice - 1;
      RequestMenuSound(SoundSelect);
    }
    if (ActionPressed(ActionRight)) {
      g.topChoice = g.topChoice == g.lastBar ? 0 : g.topChoice + 1;
      RequestMenuSound(SoundSelect);
    }
    if (ActionPressed(ActionAccel)) {
      RequestMenuSound(SoundOk);
      g.state = 1;
    }
    // Brake is checked after Accel and returns early, so it wins when both are pressed in one
    // frame: state ends at -1 and is never turned into 2.
    if (ActionPressed(ActionBrake)) {
      g.state = -1;
      RequestMenuSound(SoundCancel);
      return;
    }
  }
  if (g.state == 1) g.state = 2;
}

void GarageEnd() {
  GarageState& g = Garage;
  EndRunningScreen();
  DeleteGarageFont(&g.font16);
  DeleteGarageFont(&g.font50);
  for (int& bar : g.bars) ReleaseImageSlot(&bar);
  BarMenuPicturesRelease(g.pictures);
  ReleaseImageSlot(&g.menuLogo);
  GarageStageRelease();
  ReleaseModeLogo();
}
