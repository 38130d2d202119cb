/*
 * Runs the main menu as a per-frame state machine on the single MainMenu record. MainMenuInit
 * reads the Profile, decides whether a login bonus is due and loads the pictures. MainMenuFrame
 * draws the backdrop, then either the mode wheel or the return-to-title dialog according to
 * `decision`, then the login-bonus panel. Both views share the bar-menu animation in `anim`:
 * RestartSlide rewinds it at each switch, and input waits until the slide reaches 0. MainMenuEnd
 * releases the pictures, writes the album back and saves.
 */
#include "frontend/main_menu.h"

#include "foundation/button_guide.h"
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/record_gauges.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

// Every handle slot starts empty (-1).
MainMenuState MainMenu = [] {
  MainMenuState s{};
  for (int* slot : {&s.font, &s.typebox, &s.arrows, &s.menuBack, &s.lightning, &s.menuLogo, &s.yes, &s.no,
                    &s.plateBase, &s.amountLabel})
    *slot = -1;
  for (int& bar : s.bars) bar = -1;
  for (int& plate : s.plates) plate = -1;
  return s;
}();

namespace {

// Ceiling for DriPoints; the bonus clamps the stored points into 0..this and saturates the sum at
// it.
constexpr int kMaxDriPoints = 999999999;

const char* const kBarPictures[MainMenuModeCount] = {
    "GameData\\Graph\\Menu\\MainMenuBar\\ArcadeBar.png",
    "GameData\\Graph\\Menu\\MainMenuBar\\ChallengeBar.png",
    "GameData\\Graph\\Menu\\MainMenuBar\\Time AttackBar.png",
    "GameData\\Graph\\Menu\\MainMenuBar\\OnlineBar.png",
    "GameData\\Graph\\Menu\\MainMenuBar\\GarageBar.png",
    "GameData\\Graph\\Menu\\MainMenuBar\\OptionBar.png",
};

const char* const kPlatePictures[4] = {
    "GameData\\Graph\\Menu\\MainMenuBar\\BGMTrack\\Track01_MVKR.png",
    "GameData\\Graph\\Menu\\MainMenuBar\\BGMTrack\\Track02_MVKE.png",
    "GameData\\Graph\\Menu\\MainMenuBar\\BGMTrack\\Track03_MVK1.png",
    "GameData\\Graph\\Menu\\MainMenuBar\\BGMTrack\\Track04_Chara.png",
};

// The single pictures, in load order (then the plates, then the amount label).
struct SinglePicture {
  // A pointer to member, so the same table serves both loading into each field and prefetching.
  int MainMenuState::*slot;
  const char* path;
};
const SinglePicture kSinglePictures[] = {
    {&MainMenuState::typebox, "GameData\\Graph\\Menu\\typebox.png"},
    {&MainMenuState::arrows, "GameData\\Graph\\Menu\\typebox2.png"},
    {&MainMenuState::menuBack, "GameData\\Graph\\Menu\\MenuBack.png"},
    {&MainMenuState::lightning, "GameData\\Graph\\Race\\Lightning3.png"},
    {&MainMenuState::menuLogo, "GameData\\Graph\\Race\\ResultLogo\\MenuLogo.png"},
    {&MainMenuState::yes, "GameData\\Graph\\Menu\\Yes.png"},
    {&MainMenuState::no, "GameData\\Graph\\Menu\\No.png"},
    {&MainMenuState::plateBase, "GameData\\Graph\\Menu\\MainMenuBar\\BGMTrack\\BGMTrackBase.png"},
};
const char* const kAmountLabelPicture = "GameData\\Graph\\Menu\\Tuning\\NeedPoints.png";

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Every change between browsing and the dialog slides the new view in.
void RestartSlide() {
  // Slide -1500 blocks input for 30 frames in the browse (+50 a frame) and 15 in the dialog
  // (+100); headerSlide 280 runs out after 14 frames at -20.
  MainMenu.anim.headerSlide = 280;
  MainMenu.anim.boxTint = 255;
  MainMenu.anim.boxTintFalling = 0;
  MainMenu.anim.slide = -1500;
}

// Makes the mode illustration slide in again and fade in from transparent; each cursor move and
// the dialog's opening call it.
void RestartIllustration() {
  MenuBackdrop.returning = 0;
  MenuBackdrop.illustSlide = 200;
  MenuBackdrop.illustAlpha = 0;
}

BarMenuPictures SharedPictures() {
  return BarMenuPictures{MainMenu.lightning, MainMenu.menuBack, MainMenu.typebox, MainMenu.arrows};
}

// The top shared by the browse and the dialog: the lightning, the menu logo
// and their glow pass.
void DrawCommonTop() {
  PulseTextBoxTint();
  TickMainMenuEffects();
  DrawBarMenuHead(MainMenu.anim, SharedPictures(), MainMenu.height, MainMenu.menuLogo, 100, 0.7);
}

void DrawBoxAndArrows() {
  const BarMenuPictures p = SharedPictures();
  DrawBarMenuBox(MainMenu.anim, p, MainMenu.height);
  DrawBarMenuArrows(MainMenu.anim, p, MainMenu.height);
  ButtonGuideSelectDecideBack(MainMenu.height - 30);
  ButtonGuideTick();
}

// Once the slide-in is over: bar growth, the box tint and the scroll.
void CommonSteps(int count, int selected) {
  StepBarMenuBars(MainMenu.anim, count, selected, 0.7);
  StepBarMenuTint(MainMenu.anim);
  StepBarMenuScroll(MainMenu.anim, selected);
}

// Calendar order of two dates, by year, month and day: <0, 0 or >0.
int CompareDays(const DateRecord& a, const DateRecord& b) {
  if (a.year != b.year) return a.year < b.year ? -1 : 1;
  if (a.month != b.month) return a.month < b.month ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  return 0;
}

// The award is due on the first visit of the main menu on a day later than
// the one the last award was given on. A stored day still to come (the clock
// was set back) becomes today without an award: a clock set back pays
// nothing, and a day stored far ahead does not stop the awards for good.
bool LoginBonusDue() {
  DateRecord today{};
  GetLocalDateTime(&today);
  const int order = CompareDays(today, Profile.loginBonusDate);
  if (order < 0) Profile.loginBonusDate = today;
  return order > 0;
}

}  // namespace

int LoginBonusAmount(int count) {
  if (count % 365 == 0) return 100000;
  if (count % 30 == 0) return 30000;
  if (count % 7 == 0) return 8000;
  return 4000;
}

const char* LoginBonusText(int count) {
  if (count % 365 == 0) return "１年ログイン記念！";
  if (count % 30 == 0) return "１ヵ月ログイン記念！";
  if (count % 7 == 0) return "１週間ログイン記念！";
  return "ログインボーナス！";
}

void MainMenuInit() {
  MainMenuState& m = MainMenu;
  // Values from the save are checked before they index the plate pictures.
  m.ownedAlbums = Clamp(Profile.ownedAlbums, 0, 3);
  // The album may equal ownedAlbums: index 0 plus up to three extras, four plates in all.
  m.album = Clamp(Profile.soundtrackAlbum, 0, m.ownedAlbums);
  m.width = Profile.screenWidth;
  m.height = Profile.screenHeight;
  m.mode = 0;
  m.decision = MainMenuBrowsing;
  m.lastIndex = MainMenuModeCount - 1;
  // The dialog first opens on "no" (1); later openings keep the last answer.
  m.dialogCursor = 1;
  ResetBarMenuAnim(m.anim);
  m.plateOffset = 0;
  m.plateAlpha = 0;
  // Only decides; the award itself is paid by UpdateLoginBonus in the first frame, and a stored
  // date in the future is reset here.
  m.loginState = LoginBonusDue() ? 1 : 0;
  m.loginOffset = 400;

  m.font = CreateFontToHandle("MS ゴシック", 16, -1, 3, -1, -1, 0, -1);
  // The tip ticker draws with this font until MainMenuEnd clears TipLineFont.
  TipLineFont = m.font;

  for (int i = 0; i < MainMenuModeCount; ++i) {
    // Each slot is emptied before its address goes to LoadPackImage.
    m.bars[i] = -1;
    m.bars[i] = LoadPackImage(kBarPictures[i], &m.bars[i]);
  }
  int* singles[] = {&m.typebox, &m.arrows, &m.menuBack, &m.lightning, &m.menuLogo,
                    &m.yes,     &m.no,     &m.plateBase, &m.amountLabel};
  for (int* slot : singles) *slot = -1;
  for (const SinglePicture& p : kSinglePictures) m.*p.slot = LoadPackImage(p.path, &(m.*p.slot));
  for (int i = 0; i < 4; ++i) {
    m.plates[i] = -1;
    m.plates[i] = LoadPackImage(kPlatePictures[i], &m.plates[i]);
  }
  // Loaded after the plates, matching the order MainMenuPrefetch uses.
  m.amountLabel = LoadPackImage(kAmountLabelPicture, &m.amountLabel);

  RestartIllustration();
  // Lets MainMenuEnd tell an initialised menu from an End with no Init.
  m.initialised = 1;
}

void MainMenuPrefetch() {
  for (const char* path : kBarPictures) PrefetchPackImage(path);
  for (const SinglePicture& p : kSinglePictures) PrefetchPackImage(p.path);
  for (const char* path : kPlatePictures) PrefetchPackImage(path);
  PrefetchPackImage(kAmountLabelPicture);
}

ScreenOutcome MainMenuFrame() {
  MainMenuState& m = MainMenu;
  // Draw order: backdrop and tip line first, then the active view, then the login panel on top of
  // both.
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  UpdateInput();
  DrawMenuBackdrop(m.width, m.height, 0, m.mode == 5 ? 5 : -1);
  DrawTipLine(m.width, m.height);
  if (m.decision == MainMenuBrowsing) {
    DrawModeIllust(m.width, m.height, m.mode, 0);
    BrowseMainMenu();
  } else if (m.decision == MainMenuDialogOpen) {
    UpdateReturnToTitleDialog();
  }
  // Runs whatever `decision` holds, so the panel keeps moving while the dialog is open.
  UpdateLoginBonus();
  // Choosing the Garage (mode 4) brings in the garage's music at once.
  MenuSoundPlayer(m.decision > 0 && m.mode == 4 ? MenuMusicGarage : MenuMusicMenu);
  PresentFrame();
  // Only ModeChosen (positive) and ToTitle leave the menu; DialogOpen and Browsing keep it
  // running.
  if (m.decision == MainMenuModeChosen) return ScreenDone;
  return m.decision == MainMenuToTitle ? ScreenBack : ScreenRunning;
}

void TickMainMenuEffects() { TickBarMenuAnim(MainMenu.anim); }

void DrawAlbumPlate(int x) {
  MainMenuState& m = MainMenu;
  DrawImageRotated(x + 100, 210, 0.5, 0.0, m.plateBase, 1, 0);
  SetDrawBlend(BlendAlpha, m.plateAlpha);
  // Clamped again here because the index goes straight into the four-entry plate array.
  DrawImageRotated(x + 80 + m.plateOffset, 210, 0.5, 0.0, m.plates[Clamp(m.album, 0, 3)], 1, 0);
  SetDrawBlend(BlendNone, 255);
  ButtonGuideIcon(x + 155, 210, 0.16, 3);
  // The offset grows 2 a frame to 20 (10 frames) and the alpha grows 10 a frame to 255 (26 frames,
  // with the last step capped), so a new album slides and fades in.
  if (m.plateOffset < 20) m.plateOffset = m.plateOffset + 2 > 20 ? 20 : m.plateOffset + 2;
  if (m.plateAlpha < 255) m.plateAlpha = m.plateAlpha + 10 > 255 ? 255 : m.plateAlpha + 10;
}

void BrowseMainMenu() {
  MainMenuState& m = MainMenu;
  BarMenuAnim& a = m.anim;
  if (m.ownedAlbums > 0) {
    SetDrawFilter(1);
    // Half the slide, so the plate starts 750 pixels to the left and arrives together with the
    // bars.
    DrawAlbumPlate(a.slide / 2);
    SetDrawFilter(0);
  }
  DrawCommonTop();
  DrawBarMenuBars(a, m.height, m.bars, MainMenuModeCount);
  if (a.slide < 0) a.slide += 50;
  if (a.headerSlide > 0) a.headerSlide -= 20;
  DrawBoxAndArrows();

  DrawHeaderBar(m.mode, m.width, m.height, a.headerSlide);
  // Only modes 0..3 have a gauge.
  if (m.mode <= 3) ModeKiokuGaugeDraw(a.slide / 2, m.mode);

  if (a.slide < 0) return;  // no input until the slide-in is over
  CommonSteps(MainMenuModeCount, m.mode);

  if (ActionPressed(ActionLeft)) {
    m.mode = m.mode == 0 ? m.lastIndex : m.mode - 1;
    RequestMenuSound(SoundSelect);
    RestartIllustration();
  }
  if (ActionPressed(ActionRight)) {
    m.mode = m.mode == m.lastIndex ? 0 : m.mode + 1;
    RequestMenuSound(SoundSelect);
    RestartIllustration();
  }
  if (ActionPressed(ActionAccel)) {
    m.decision = MainMenuModeChosen;
    RequestMenuSound(SoundOk);
    // The illustration is set fully shown and marked returning instead of restarted, so it holds
    // as the menu leaves.
    MenuBackdrop.returning = 1;
    MenuBackdrop.illustSlide = 0;
    MenuBackdrop.illustAlpha = 255;
  }
  if (ActionPressed(ActionBrake)) {
    m.decision = MainMenuDialogOpen;
    RestartSlide();
    RestartIllustration();
    RequestMenuSound(SoundCancel);
  }
  if (ActionPressed(ActionView) && m.ownedAlbums > 0) {
    // Cycles 0..ownedAlbums: with two owned albums, 0, 1, 2, 0. Zeroing offset and alpha replays
    // DrawAlbumPlate's slide-in.
    m.album = m.album >= m.ownedAlbums ? 0 : m.album + 1;
    m.plateOffset = 0;
    m.plateAlpha = 0;
    RequestMenuSound(SoundBgmUp);
  }
}

void UpdateReturnToTitleDialog() {
  MainMenuState& m = MainMenu;
  BarMenuAnim& a = m.anim;
  const int w = m.width;
  const int h = m.height;

  // The box narrows to nothing and opens again as the header slide runs out.
  const int x1 = w / 2 + a.headerSlide - 150;
  // At headerSlide 280, x1 is w/2+130 and x2 is w/2-130; at 150 they meet, and at 0 the box spans
  // 300 pixels.
  const int y1 = h / 2 - 170;
  const int x2 = w / 2 - a.headerSlide + 150;
  const int y2 = h / 2 - 130;
  DrawImageStretched(x1, y1, x2, y2, MenuBackdrop.textBoxBack, 0);
  // The mask takes the backdrop's current green and blue tint; brightness is reset afterwards for
  // later draws.
  SetDrawBrightness(255, MenuBackdrop.tintGreen, MenuBackdrop.tintBlue);
  DrawImageStretched(x1, y1, x2, y2, MenuBackdrop.textBoxMask, 1);
  SetDrawBrightness(255, 255, 255);

  DrawCommonTop();
  // The two answer pictures go through the same bar drawing as the mode wheel: yes at index 0, no
  // at index 1.
  const int answers[2] = {m.yes, m.no};
  DrawBarMenuBars(a, h, answers, 2);
  if (a.slide < 0) a.slide += 100;
  if (a.headerSlide > 0) a.headerSlide -= 20;
  DrawBoxAndArrows();

  if (a.slide < 0) return;
  CommonSteps(2, m.dialogCursor);
  DrawTextFormattedWithFont(w / 2 - 105, h / 2 - 160, MakeScreenColor(255, 255, 255), m.font, "%s",
                            "タイトルに戻りますか？");

  if (ActionPressed(ActionLeft)) {
    // With two entries, Left and Right both just toggle the cursor.
    m.dialogCursor = m.dialogCursor == 0 ? 1 : 0;
    RequestMenuSound(SoundSelect);
  }
  if (ActionPressed(ActionRight)) {
    m.dialogCursor = m.dialogCursor == 1 ? 0 : 1;
    RequestMenuSound(SoundSelect);
  }
  if (ActionPressed(ActionAccel)) {
    // Only yes leaves for the title; no goes back to browsing with a fresh slide-in.
    m.decision = m.dialogCursor == 0 ? MainMenuToTitle : MainMenuBrowsing;
    RestartSlide();
    RequestMenuSound(SoundOk);
  }
  if (ActionPressed(ActionBrake)) {
    m.decision = MainMenuBrowsing;
    RestartSlide();
    RequestMenuSound(SoundCancel);
  }
}

void UpdateLoginBonus() {
  MainMenuState& m = MainMenu;
  const DateRecord shown = Profile.loginBonusDate;  // the date as it stood at the start of the frame
  if (m.loginState == 1) {
    // State 1 runs once: stamping today makes LoginBonusDue false until a later day.
    GetLocalDateTime(&Profile.loginBonusDate);
    // A negative stored count restarts from 0 and the increment stops at 2147483647, so the
    // awarded count is at least 1.
    if (Profile.loginBonusCount < 0) Profile.loginBonusCount = 0;
    if (Profile.loginBonusCount < 2147483647) Profile.loginBonusCount += 1;
    const int amount = LoginBonusAmount(Profile.loginBonusCount);
    const int points = Clamp(Profile.driPoints, 0, kMaxDriPoints);
    // Compared against max minus amount so the sum never overflows: 999998000 plus 4000 gives
    // 999999999.
    Profile.driPoints = points > kMaxDriPoints - amount ? kMaxDriPoints : points + amount;
    // Saved in the award's frame rather than waiting for MainMenuEnd.
    SaveProfile();
    m.loginState = 2;
  } else if (m.loginState == 2) {
    // Slides in 20 pixels a frame, 400 to 0 in 20 frames; the sound plays on arrival.
    if (m.loginOffset > 0) m.loginOffset -= 20;
    if (m.loginOffset <= 0) {
      m.loginOffset = 0;
      m.loginState = 3;
      RequestMenuSound(SoundKiokuFull);
    }
  } else if (m.loginState >= 3 && m.loginState <= 302) {
    m.loginState += 1;
  } else if (m.loginState == 303) {
    // Slides out 30 a frame; starting from 0 it passes 400 on the 14th frame, is clamped and goes
    // idle.
    m.loginOffset += 30;
    if (m.loginOffset >= 400) {
      m.loginOffset = 400;
      m.loginState = 0;
    }
  }

  // Drawn in every state; at offset 400 the leftmost piece sits at width + 110, right of the
  // screen.
  const int x = m.width + m.loginOffset;
  const int white = MakeScreenColor(255, 255, 255);
  DrawTextFormattedWithFont(x - 200, 55, white, m.font, "%s", LoginBonusText(Profile.loginBonusCount));
  DrawTextFormattedWithFont(x - 200, 75, white, m.font, "%d/%02d/%02d", shown.year, shown.month, shown.day);
  SetDrawFilter(1);
  DrawImageRotated(x - 110, 115, 0.45, 0.0, m.amountLabel, 1, 0);
  SetDrawFilter(0);
  // Text and amount are recomputed from the count each frame, so they match the count after the
  // award.
  DrawNumber(x - 290, 115, LoginBonusAmount(Profile.loginBonusCount), 10, 1, 1);
}

void MainMenuEnd() {
  MainMenuState& m = MainMenu;
  if (m.initialised) {
    DeleteHandle(m.font);
    if (TipLineFont == m.font) TipLineFont = -1;  // the ticker drew with this font
    m.font = -1;
    for (int& bar : m.bars) ReleaseImageSlot(&bar);
    int* singles[] = {&m.typebox, &m.arrows, &m.menuBack, &m.lightning, &m.menuLogo,
                      &m.yes,     &m.no,     &m.plateBase, &m.amountLabel};
    for (int* slot : singles) ReleaseImageSlot(slot);
    for (int& plate : m.plates) ReleaseImageSlot(&plate);
    // Only an initialised menu writes its album back; SaveProfile below runs either way.
    Profile.soundtrackAlbum = m.album;
    m.initialised = 0;
  }
  SaveProfile();
}
