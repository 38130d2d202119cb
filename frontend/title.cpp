/*
 * Runs the opening caution pages and then the title screen, each in its own frame loop inside
 * RunTitleSequence. The caution state steps through phases 0 to 5 on timers and Accel, fading its
 * picture and two text pages. After a wipe of all pictures, TitleFrame draws the logo, then either
 * the pulsing prompt or the menu, and counts idle frames. The globals Caution, Title and TitleLogo
 * carry the state between frames, and StepPromptPulse drives both the prompt and the menu
 * selector. The loop ends on a decision, on the idle flag or on window close, and the return value
 * tells which.
 */
#include "frontend/title.h"

#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"
#include "race/race_settings.h"

CautionState Caution;
TitleState Title;
TitleLogoState TitleLogo;

namespace {

// Each caution page fades out after this many milliseconds, or earlier on Accel, once its text is
// readable.
constexpr int kPageMs = 5000;

const char* const kCautionPictures[4] = {
    "GameData\\Graph\\Caution\\caution1.png",
    "GameData\\Graph\\Caution\\caution2.png",
    "GameData\\Graph\\Caution\\caution3.png",
    "GameData\\Graph\\Caution\\caution4.png",
};

// xOffset shifts the centred entry; -160, 0 and 160 match the selector's target for cursors 0, 1
// and 2.
struct TitleEntry {
  const char* text;
  int xOffset;
};

// The entries keep their half- and full-width spaces.
const TitleEntry kTitleEntries[3] = {
    {"メイン モード　", -160},
    {"オプション", 0},
    {" ゲーム終了　", 160},
};

void DrawFullScreen(int image, int alpha) {
  // The blend is reset after the draw so later drawing is unaffected.
  SetDrawBlend(BlendAlpha, alpha);
  DrawImageStretched(0, 0, Caution.width, Caution.height, image, 1);
  SetDrawBlend(BlendNone, 255);
}

// The prompt and selector pulse: +5 / -5 per frame between 0 and 255.
void StepPromptPulse() {
  // A turn at either end holds the value for two frames: 250 becomes 255, then 260 is clamped back
  // to 255 and the pulse starts falling.
  if (Title.promptFalling == 0) {
    Title.promptBrightness += 5;
  } else {
    Title.promptBrightness -= 5;
  }
  if (Title.promptBrightness < 0) {
    Title.promptBrightness = 0;
    Title.promptFalling = 0;
  } else if (Title.promptBrightness > 255) {
    Title.promptBrightness = 255;
    Title.promptFalling = 1;
  }
}

void TitleMenuStep(int w, int h) {
  // The box's top is h/2+130+boxOpening and its bottom h/2+190-boxOpening. At 30 both are h/2+160,
  // so it grows from a line to 60 pixels tall in six frames.
  if (Title.boxOpening > 0) Title.boxOpening -= 5;
  DrawTextBox(w / 2 - 260, h / 2 + 130 + Title.boxOpening, w / 2 + 260, h / 2 + 190 - Title.boxOpening);

  const int b = Title.promptBrightness;
  SetDrawBrightness(b, b, b);
  DrawImageStretched(w / 2 + Title.selectorOffset - 90, h / 2 + 130, w / 2 + Title.selectorOffset + 90,
                     h / 2 + 190, Title.selector, 1);
  // The pulse brightness is reset so the entry text draws at full brightness.
  SetDrawBrightness(255, 255, 255);
  StepPromptPulse();

  const int white = MakeScreenColor(255, 255, 255);
  for (const TitleEntry& e : kTitleEntries) {
    const int width = MeasureTextWidth(e.text, -1, Title.font);
    const int x = static_cast<int>(w / 2 - width * 0.5 + e.xOffset);
    DrawTextFormattedWithFont(x, h / 2 + 150, white, Title.font, "%s", e.text);
  }
  PulseTextBoxTint();

  // Cursor 0 gives -160 and cursor 2 gives 160. The selector moves 40 pixels a frame and is
  // clamped at the target, so it crosses one entry in four frames.
  const int target = Title.cursor * 160 - 160;
  if (Title.selectorOffset < target) {
    Title.selectorOffset += 40;
    if (Title.selectorOffset > target) Title.selectorOffset = target;
  } else if (Title.selectorOffset > target) {
    Title.selectorOffset -= 40;
    if (Title.selectorOffset < target) Title.selectorOffset = target;
  }

  // This also keeps the Accel that opened the menu from choosing an entry in the same frame.
  if (Title.boxOpening != 0) return;  // the box is still opening: no input

  if (ActionPressed(ActionLeft) && Title.cursor > 0) {
    Title.cursor -= 1;
    RequestMenuSound(SoundSelect);
  }
  if (ActionPressed(ActionRight) && Title.cursor < 2) {
    Title.cursor += 1;
    RequestMenuSound(SoundSelect);
  }
  bool exiting = false;
  if (ActionPressed(ActionAccel)) {
    // Phase 2 ends the title loop after this frame. Main mode plays the engine sound only for a
    // registered profile.
    Title.phase = 2;
    if (Title.cursor == 0) {
      RequestMenuSound(Profile.registered ? SoundEngineStart : SoundOk);
    } else if (Title.cursor == 1) {
      RequestMenuSound(SoundOk);
    } else {
      exiting = true;  // exit: no sound
    }
  }
  if (ActionPressed(ActionBrake)) {  // after Accel, so Brake wins in the same frame
    // Back to the prompt. The box reopens from 30 when Accel opens the menu again.
    Title.phase = 0;
    Title.boxOpening = 30;
    RequestMenuSound(SoundCancel);
    exiting = false;
  }
  // The sounds go only when the exit stands: a Brake in the same frame keeps
  // the title, and the menus after it, with their sounds.
  if (exiting) MenuSoundRelease();
}

// The idle count, and the demo race it asks for once it runs out.
void StepTitleIdle() {
  // Only phases 0 and 1 count toward the demo, and any held input restarts the count.
  if (Title.phase > 1 || AnyInputHeld()) {
    Title.idleFrames = 0;
    return;
  }
  // Each further idle frame sets the same request again, but the title loop stops at its next
  // check of idle.
  if (++Title.idleFrames < TitleIdleFrames) return;
  Title.idle = 1;
  RaceRequest.demo = 1;
  RaceRequest.titleDemo = 1;
  RaceRequest.replaySource = 0;
  RaceRequest.network = 0;
  RaceRequest.arcade = 0;
  RaceRequest.arcadeStage = 0;
}

// The wipe between the screens: every picture goes, the digit strips come back.
void WipeImages() {
  DeleteAllImages();
  // Every handle is gone, so the slots are set to -1. The digit strips were deleted too and are
  // loaded again.
  ClearImageRegistry();
  for (int* slot : {&Caution.picture, &Caution.text1, &Caution.text2, &Title.selector, &Title.prompt})
    *slot = -1;
  DigitFontsLoad();
}

}  // namespace

void CautionInit() {
  Caution.width = Profile.screenWidth;
  Caution.height = Profile.screenHeight;
  Caution.phase = 0;
  Caution.pictureAlpha = 5;
  Caution.textAlpha = 5;
  // Both pages' times are zeroed. Page 1's clock starts on the first CautionFrame, so loading time
  // is not counted against it.
  Caution.page1Start = Caution.page1Elapsed = 0;
  Caution.page2Start = Caution.page2Elapsed = 0;
  const int pick = GetRandomUpTo(3);
  Caution.picture = -1;
  Caution.text1 = -1;
  Caution.text2 = -1;
  // The second page's text decodes in the background while the first shows.
  const int async = GetAsyncLoading();
  SetAsyncLoading(1);
  // An out-of-range random pick falls back to the first picture.
  Caution.picture = LoadPackImage(kCautionPictures[pick < 0 || pick > 3 ? 0 : pick], &Caution.picture);
  Caution.text1 = LoadPackImage("GameData\\Graph\\Caution\\CautionText1.png", &Caution.text1);
  Caution.text2 = LoadPackImage("GameData\\Graph\\Caution\\CautionText2.png", &Caution.text2);
  // The caller's async setting is restored.
  SetAsyncLoading(async);
}

void CautionFrame() {
  CautionState& c = Caution;
  if (c.phase == 0) {
    c.page1Start = GetMillisecondCount();
    c.phase = 1;
  }
  DrawFullScreen(c.picture, c.pictureAlpha);

  if (c.phase == 1 || c.phase == 2) {
    c.page1Elapsed = GetMillisecondCount() - c.page1Start;
    DrawFullScreen(c.text1, c.textAlpha);
    // The text keeps fading in past the page's time until it is readable
    // (alpha 20): a first frame slower than the page (a slow start-up) would
    // otherwise leave the page below 20 for ever.
    if (c.page1Elapsed < kPageMs || c.textAlpha < 20) {
      // Starting from 5, the text reaches 20 after three frames and 255 after fifty. The picture
      // climbs twice as fast.
      if (c.textAlpha < 255) c.textAlpha += 5;
      if (c.pictureAlpha < 255) c.pictureAlpha += 10;
    }
    // Advancing needs alpha 20 or more, so neither Accel nor the timer can skip a page that is
    // still unreadable.
    if (c.phase == 1 && c.textAlpha >= 20 && (c.page1Elapsed > kPageMs || ActionPressed(ActionAccel)))
      c.phase = 2;
    if (c.phase == 2) {
      if (c.textAlpha > 0) c.textAlpha -= 15;
      if (c.textAlpha <= 0) {
        c.phase = 3;
        c.page2Start = GetMillisecondCount();
        // Starting at -10, the second page stays invisible for about two frames (-10, -5, 0, 5)
        // before fading in.
        c.textAlpha = -10;
      }
    }
  }

  if (c.phase == 3 || c.phase == 4) {
    c.page2Elapsed = GetMillisecondCount() - c.page2Start;
    DrawFullScreen(c.text2, c.textAlpha);
    // Here only the text fades in; the picture keeps the alpha it reached on page 1.
    if ((c.page2Elapsed < kPageMs || c.textAlpha < 20) && c.textAlpha < 255) c.textAlpha += 5;
    if (c.phase == 3 && c.textAlpha >= 20 && (c.page2Elapsed > kPageMs || ActionPressed(ActionAccel)))
      c.phase = 4;
    if (c.phase == 4) {
      if (c.textAlpha > 0) c.textAlpha -= 15;
      if (c.pictureAlpha > 0) c.pictureAlpha -= 10;
      // From 255, the picture needs 26 frames at -10 to reach -5, which ends the caution loop.
      if (c.pictureAlpha <= 0) c.phase = 5;
    }
  }
}

void LoadTitleLogo() {
  TitleLogo.logo = -1;
  TitleLogo.glow = -1;
  TitleLogo.back = -1;
  TitleLogo.logo = LoadPackImage("GameData\\Graph\\Title\\MVK_Rlogo.png", &TitleLogo.logo);
  TitleLogo.glow = LoadPackImage("GameData\\Graph\\Title\\MVK_Rlogo_Effect.png", &TitleLogo.glow);
  TitleLogo.back = LoadPackImage("GameData\\Graph\\Title\\TitleLogoBack\\Title.png", &TitleLogo.back);
  TitleLogo.phase = 0;
  TitleLogo.glowAlpha = 0;
}

void DrawTitleLogo(int backX, int backY, int logoX, int logoY) {
  TitleLogoState& t = TitleLogo;
  DrawImageRotated(backX, backY, 1.0, 0.0, t.back, 1, 0);
  // The back always draws. The glow shows in phases 0 and 1 and the logo in phases 1 and 2, so the
  // glow fades over the logo.
  if (t.phase == 1 || t.phase == 2) DrawImageRotated(logoX, logoY, 0.8, 0.0, t.logo, 1, 0);
  if (t.phase == 0 || t.phase == 1) {
    SetDrawBlend(BlendAlpha, t.glowAlpha);
    DrawImageRotated(logoX, logoY, 0.8, 0.0, t.glow, 1, 0);
    SetDrawBlend(BlendNone, 255);
  }
  if (t.phase == 0) {
    if (t.glowAlpha < 255) {
      // At +40 the glow goes from 240 to 280 and is set to 255 on the next frame. Falling by 10,
      // it passes 5 and -5 before being set to 0.
      t.glowAlpha += 40;
    } else {
      t.glowAlpha = 255;
      t.phase = 1;
    }
  } else if (t.phase == 1) {
    if (t.glowAlpha > 0) {
      t.glowAlpha -= 10;
    } else {
      t.glowAlpha = 0;
      t.phase = 2;
    }
  }
}

void TitleInit() {
  DeleteAllSounds();
  Title.width = Profile.screenWidth;
  Title.height = Profile.screenHeight;
  Title.idle = 0;
  Title.idleFrames = 0;
  Title.phase = 0;
  Title.boxOpening = 30;
  Title.promptBrightness = 0;
  Title.promptFalling = 0;
  Title.selectorOffset = 0;
  Title.cursor = 0;
  // Clearing the demo flags here means a return from the demo race does not ask for another one.
  RaceRequest.replaySource = 0;
  RaceRequest.demo = 0;
  RaceRequest.titleDemo = 0;
  Title.font = CreateFontToHandle("MS ゴシック", 16, -1, 3, -1, -1, 0, -1);
  Title.selector = -1;
  Title.prompt = -1;
  Title.selector = LoadPackImage("GameData\\Graph\\Menu\\TITTLEselecter.png", &Title.selector);
  Title.prompt = LoadPackImage("GameData\\Graph\\Menu\\PRESSENTER.png", &Title.prompt);
  LoadTitleLogo();
}

void TitleFrame() {
  const int w = Title.width;
  const int h = Title.height;
  DrawTitleLogo(w / 2, h / 2, w / 2, h / 2 - 10);

  // In phase 0 the prompt pulses. Accel switches to the menu, which then draws in this same frame.
  if (Title.phase == 0) {
    const int b = Title.promptBrightness;
    SetDrawBrightness(b, b, b);
    DrawImageRotated(w / 2, h / 2 + 170, 1.0, 0.0, Title.prompt, 1, 0);
    StepPromptPulse();
    SetDrawBrightness(255, 255, 255);
    if (ActionPressed(ActionAccel)) {
      Title.phase = 1;
      RequestMenuSound(SoundOk);
    }
  }
  if (Title.phase == 1) TitleMenuStep(w, h);
  // This runs after the menu step, so the deciding frame (phase 2) also resets the idle count.
  StepTitleIdle();
}

void TitleEnd() {
  ReleaseImageSlot(&TitleLogo.logo);
  ReleaseImageSlot(&TitleLogo.glow);
  ReleaseImageSlot(&TitleLogo.back);
}

MenuMusic TitleMusic() { return Title.phase > 1 ? MenuMusicMenu : MenuMusicNone; }

ScreenOutcome RunTitleSequence() {
  // Back from the demo race the caution pages are not shown again.
  if (Title.idle == 1) {
    // Setting phase 5 skips the caution loop.
    Caution.phase = 5;
  } else {
    CautionInit();
  }
  // This loop ends at phase 5 or when PumpMessages reports the window closing.
  while (Caution.phase != 5) {
    if (PumpMessages() != 0) break;
    SetDrawTarget(DrawTargetBackBuffer);
    ClearDrawTarget();
    UpdateInput();
    CautionFrame();
    PresentFrame();
    WaitNextFrame();
  }

  WipeImages();

  // The pictures decode in the background: the title's first frame waits
  // only for those it draws (the text box's come with its menu).
  SetAsyncLoading(1);
  TitleInit();
  LoadMenuBackdrop(0);
  SetAsyncLoading(0);
  // Sounds load after the title's pictures have been queued.
  MenuSoundLoad();

  while (PumpMessages() == 0 && Title.idle == 0) {
    SetDrawTarget(DrawTargetBackBuffer);
    ClearDrawTarget();
    UpdateInput();
    TitleFrame();
    MenuSoundPlayer(TitleMusic());
    // The frame that sets the idle flag skips the wait. The loop then stops at its next check.
    if (Title.idle == 0) WaitNextFrame();
    PresentFrame();
    // The break comes after the present, so the deciding frame is still shown.
    if (Title.phase > 1) break;
  }

  TitleEnd();
  WipeImages();
  DeleteAllMasks();
  ResetAllFonts();
  // The handle is cleared because ResetAllFonts has already dropped every font.
  Title.font = -1;
  ReleaseMenuLook();
  // A window closed before any decision or idle returns ScreenRunning.
  if (Title.phase >= TitleDecided) return ScreenDone;
  return Title.idle == 1 ? ScreenRaceRequested : ScreenRunning;
}
