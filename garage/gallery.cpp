/*
 * Runs the garage gallery: a two-bar menu over the showroom stage that leads to either the my car
 * check pages or the time-attack ranking. Gallery.state drives the flow: 0 is the menu, 1 means a
 * choice was just made, 2 means the chosen page is running, and -1 means the gallery was left. On
 * the step from 1 to 2, the gallery's pictures and stage are released before the page loads its
 * own. When a page returns ScreenBack, GalleryInit runs again and rebuilds the menu. My car check
 * takes the working car, its dress-up offer and the Profile counters once at init, and after that
 * only draws them.
 */
#include "garage/gallery.h"

#include <cstdio>

#include "foundation/garage_car.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "foundation/record_gauges.h"
#include "foundation/resource_pack.h"
#include "garage/garage.h"
#include "garage/garage_stage.h"
#include "garage/ranking.h"
#include "platform/kit.h"

GalleryState Gallery;
MyCarCheckState MyCarCheck;

namespace {

// This is the largest scale StepBarMenuBars grows the highlighted bar to, on both bar menus.
constexpr double kMaxBarScale = 0.7;

// The index matches Gallery.choice: 0 leads to RunMyCarCheck and 1 to RunRanking.
const char* const kGalleryBars[2] = {
    "GameData\\Graph\\Menu\\Garage\\GalleryMode\\RecordCheck.png",
    "GameData\\Graph\\Menu\\Garage\\GalleryMode\\TARanking.png",
};
// The index matches MyCarCheck.page: 0 is the car status page and 1 is the play record page.
const char* const kMyCarCheckBars[2] = {
    "GameData\\Graph\\Menu\\Garage\\GalleryMode\\MyCarCheck.png",
    "GameData\\Graph\\Menu\\Garage\\GalleryMode\\KiokuCheck.png",
};
const char* const kMenuLogo = "GameData\\Graph\\Race\\ResultLogo\\MenuLogo.png";
// Indexed by the car's transmission word. Only the values 0 and 1 load a picture.
const char* const kGearPictures[2] = {
    "GameData\\Graph\\Race\\Meter\\Gear_AT.png",
    "GameData\\Graph\\Race\\Meter\\Gear_MT.png",
};

void LoadItemSelectLogo() {
  LoadModeLogo("GameData\\Graph\\Race\\ModeLogo\\SelectName\\ITEMSELECT.png",
               "GameData\\Graph\\Race\\ModeLogo\\SelectName\\ITEMSELECT_Effect.png", 0);
}

// The two bars, the shared bar-menu pictures and the menu logo of a gallery screen.
void LoadMenuPictures(const char* const* paths, int* bars, BarMenuPictures& pictures, int* menuLogo) {
  // Each slot is released before it is loaded again, so a reload after a page returns does not
  // stack a second picture on a slot that is still held.
  for (int i = 0; i < 2; ++i) {
    ReleaseImageSlot(&bars[i]);
    bars[i] = LoadPackImage(paths[i], &bars[i]);
  }
  BarMenuPicturesRelease(pictures);
  BarMenuPicturesLoad(pictures);
  ReleaseImageSlot(menuLogo);
  *menuLogo = LoadPackImage(kMenuLogo, menuLogo);
}

void ReleaseMenuPictures(int* bars, BarMenuPictures& pictures, int* menuLogo) {
  for (int i = 0; i < 2; ++i) ReleaseImageSlot(&bars[i]);
  BarMenuPicturesRelease(pictures);
  ReleaseImageSlot(menuLogo);
}

// Out-of-range values, negatives included, give a single space, so no name lookup ever reads
// outside its table.
const char* FromTable(const char* const* table, int count, int value) {
  return value >= 0 && value < count ? table[value] : " ";
}

// The selection box and the arrows under the two bars, as the bar menus draw them.
void DrawBoxAndArrows(const BarMenuAnim& anim, const BarMenuPictures& pictures, int height) {
  DrawBarMenuBox(anim, pictures, height);
  DrawBarMenuArrows(anim, pictures, height);
}

}  // namespace

// ---- Names ----------------------------------------------------------------

const char* CopyTuneLevelName(int kind) {
  // The buffer is static, so each call overwrites the text returned by the previous call.
  static char buffer[15];
  static const char* const kNames[4] = {"Normal", "Tune.1", "Tune.2", "Tune.3"};
  std::snprintf(buffer, sizeof buffer, "%s", FromTable(kNames, 4, kind));
  return buffer;
}

const char* PartBrandName(int value) {
  static const char* const kNames[5] = {"Normal", "STREET SPIRITS", "Racing Force", "Beauty Queen", "FRONTIER"};
  return FromTable(kNames, 5, value);
}

const char* RearSpoilerName(int value) {
  static const char* const kNames[6] = {"OFF", "Normal", "STREET SPIRITS", "Racing Force", "Beauty Queen",
                                        "FRONTIER"};
  return FromTable(kNames, 6, value);
}

const char* CompleteAeroName(int value, const DressUpOffer& offer) {
  // Only value 1 has a name, and the offer's brand chooses it: brand 4 gives the question mark and
  // brand 1 gives Racing Force.
  if (value != 1) return " ";
  return offer.completeAeroBrand == DressUpBrandUnnamedMaker ? "？" : "Racing Force";
}

// Special parts are named after the complete-aero maker, not their own brand.
const char* SpecialPartName(int value, const DressUpOffer& offer) {
  // For example, on car 15 (complete aero brand 4, special part 1 brand 2), value 1 still shows
  // the question mark, and values other than 0 and 1 show a blank.
  if (value == 0) return "Normal";
  return CompleteAeroName(value, offer);
}

const char* LightName(int value) {
  static const char* const kNames[3] = {"Normal", "Racing Force", "Beauty Queen"};
  return FromTable(kNames, 3, value);
}

// ---- Gallery menu -----------------------------------------------------------

void GalleryInit() {
  GalleryState& g = Gallery;
  g.width = Profile.screenWidth;
  g.height = Profile.screenHeight;
  g.state = 0;
  g.choice = 0;
  // With two bars, lastBar 1 is where Left and Right wrap around.
  g.lastBar = 1;
  ResetBarMenuAnim(g.anim);

  CreateGarageFont(&g.font16, 16);
  // The tip line draws with this font from now on, until another screen sets its own.
  TipLineFont = g.font16;
  LoadItemSelectLogo();
  LoadMenuPictures(kGalleryBars, g.bars, g.pictures, &g.menuLogo);
  CouponWidgetLoad();
  CouponWidgetReset();

  // The loading text is drawn before GarageStageLoad, so something shows while the stage loads.
  DrawGarageNowLoading(g.width, g.height, g.font16);
  GarageStageLoad();
}

ScreenOutcome GalleryFrame() {
  if (Gallery.state == 0) return GalleryMenuFrame();
  // States 1 and 2 go to the page of the current choice. The choice cannot change here, because
  // only the menu reads input.
  if (Gallery.state >= 1) {
    if (Gallery.choice == 0)
      RunMyCarCheck();
    else
      RunRanking();
  }
  return ScreenRunning;
}

ScreenOutcome GalleryMenuFrame() {
  GalleryState& g = Gallery;
  BarMenuAnim& a = g.anim;
  GarageStageDraw();
  DrawBarMenuHead(a, g.pictures, g.height, g.menuLogo, 130, 0.6);
  DrawBarMenuBars(a, g.height, g.bars, 2);
  // The bars slide in 50 pixels per frame, and input is read only after the slide reaches 0; for
  // example, -700 takes 14 frames.
  if (a.slide < 0) a.slide += 50;
  TickBarMenuAnim(a);
  StepBarMenuBars(a, 2, g.choice, kMaxBarScale);
  DrawBoxAndArrows(a, g.pictures, g.height);

  if (a.slide < 0) return ScreenRunning;
  StepBarMenuTint(a);
  StepBarMenuScroll(a, g.choice);
  if (ActionPressed(ActionLeft)) {
    // The cursor wraps: Left on bar 0 goes to bar 1, and Right on bar 1 goes back to 0.
    g.choice = g.choice == 0 ? g.lastBar : g.choice - 1;
    RequestMenuSound(SoundSelect);
  }
  if (ActionPressed(ActionRight)) {
    g.choice = g.choice == g.lastBar ? 0 : g.choice + 1;
    RequestMenuSound(SoundSelect);
  }
  // Accel is checked before Brake, so it wins when both are pressed in the same frame. The next
  // GalleryFrame sees state 1 and switches to the page.
  if (ActionPressed(ActionAccel)) {
    g.state = 1;
    a.slide = -700;
    a.scroll = 0;
    for (int i = 0; i < 2; ++i) {
      a.barScale[i] = 0.8;
      a.barLift[i] = 0;
    }
    RequestMenuSound(SoundOk);
  } else if (ActionPressed(ActionBrake)) {
    // Brake releases everything in this same frame, and the ScreenBack below tells the caller the
    // gallery is over.
    g.state = -1;
    GalleryEnd();
    RequestMenuSound(SoundCancel);
  }
  return g.state == -1 ? ScreenBack : ScreenRunning;
}

// The showroom floor goes with the gallery: the next screen loads its own.
void GalleryEnd() {
  GalleryState& g = Gallery;
  DeleteGarageFont(&g.font16);
  ReleaseMenuPictures(g.bars, g.pictures, &g.menuLogo);
  ReleaseModeLogo();
  CouponWidgetRelease();
  GarageStageRelease();
}

// This is also true on the switching frame (state 1), before the ranking has been initialised.
bool GalleryRankingShown() { return Gallery.state >= 1 && Gallery.choice == 1; }

// Releases whatever the current state holds: the gallery's own pictures in states 0 and 1 (state 1
// has not switched yet), or the running page's pictures in state 2. State -1 has already released
// its pictures.
void GalleryCloseDown() {
  if (Gallery.state == 0 || Gallery.state == 1) {
    GalleryEnd();
  } else if (Gallery.state == 2) {
    if (Gallery.choice == 0)
      MyCarCheckEnd();
    else
      RankingEnd();
  }
}

// A page that ended itself brings the gallery menu back (the cursor on My
// car check).
void RunMyCarCheck() {
  // State 1 is the switching frame. The gallery is released before the page's init, so only one
  // set of pictures is held at a time.
  if (Gallery.state == 1) {
    GalleryEnd();
    MyCarCheckInit();
    Gallery.state = 2;
  } else if (Gallery.state == 2 && MyCarCheckFrame() == ScreenBack) {
    // GalleryInit sets state 0 and choice 0, which brings back the menu with its cursor on My car
    // check.
    GalleryInit();
  }
}

void RunRanking() {
  if (Gallery.state == 1) {
    GalleryEnd();
    RankingInit();
    Gallery.state = 2;
  } else if (Gallery.state == 2 && RankingFrame() == ScreenBack) {
    GalleryInit();
  }
}

// ---- My car check -------------------------------------------------------------

void MyCarCheckInit() {
  MyCarCheckState& m = MyCarCheck;
  m.width = Profile.screenWidth;
  m.height = Profile.screenHeight;
  m.page = 0;
  m.lastBar = 1;
  m.result = 0;
  ResetBarMenuAnim(m.anim);
  // The page text starts 700 pixels to the right and slides in the same way the bars do.
  m.pageSlide = -700;

  CreateGarageFont(&m.font16, 16);
  CreateGarageFont(&m.font25, 25);
  DrawGarageNowLoading(m.width, m.height, m.font16);
  TipLineFont = m.font16;
  // The pictures decode in the background behind "Now Loading..." (below).
  SetAsyncLoading(1);
  LoadItemSelectLogo();
  LoadMenuPictures(kMyCarCheckBars, m.bars, m.pictures, &m.menuLogo);

  // Called first because the driver card, the candidate and the gearbox below all read
  // GarageWorkingCar.
  LoadGarageCar(-1);
  const GarageWorkingCarRecord& car = GarageWorkingCar;
  const int id = car.carId;
  // An id outside GarageCarCount gets rank 0 instead of indexing challengeRecords.
  const int rank = id >= 0 && id < GarageCarCount ? Profile.challengeRecords[id].driverRank : 0;
  SetDriverCard(&m.card, Profile.playerName, id, rank, car.specialTune, car.completeAero, 1.0, -1, 2);
  LoadDriverCard(&m.card);
  LoadDressUpCandidate(&m.candidate);
  // Passing nullptr because this page has no category cursor to move.
  DressUpAvailability(m.candidate.carId, DressUpProgressFlag(), &m.offer, nullptr);

  m.transmission = car.transmission;
  ReleaseImageSlot(&m.gearbox);
  // Any other transmission value leaves the gearbox slot at -1.
  if (m.transmission == 0 || m.transmission == 1)
    m.gearbox = LoadPackImage(kGearPictures[m.transmission], &m.gearbox);

  // The counters are taken once here; the play record page shows these copies and not the Profile
  // as it changes.
  m.snapshot = MyCarCheckSnapshot{Profile.driPoints,         Profile.itemsBought,        Profile.tunesBought,
                                  Profile.specialTunesBought, Profile.maintenancesBought, Profile.dressUpsBought};
  KiokuPanelLoad(0, 0);
  DriPointsLoad();
  DriPointsReset();
  CouponWidgetLoad();
  SetAsyncLoading(0);
  CouponWidgetReset();
  HoldNowLoading(m.width / 2 - 70, m.height / 2 - 10, m.font16);
}

ScreenOutcome MyCarCheckFrame() {
  MyCarCheckState& m = MyCarCheck;
  BarMenuAnim& a = m.anim;
  TickBarMenuAnim(a);
  PulseTextBoxTint();
  DrawBarMenuHead(a, m.pictures, m.height, m.menuLogo, 130, 0.6);
  DrawBarMenuBars(a, m.height, m.bars, 2);
  if (m.page == 0) {
    DrawDriverCard(&m.card, m.width / 2 - m.pageSlide + 230, m.height / 2 + 130, 1, 255);
    DrawCarStatusPage();
  } else {
    DrawPlayRecordPage();
  }

  if (a.slide < 0) a.slide += 50;
  if (m.pageSlide < 0) m.pageSlide += 50;
  StepBarMenuBars(a, 2, m.page, kMaxBarScale);
  DrawBoxAndArrows(a, m.pictures, m.height);
  StepBarMenuTint(a);
  StepBarMenuScroll(a, m.page);

  if (a.slide < 0) return ScreenRunning;
  // With only two pages, Left and Right both flip the page. The slide-in restarts only when no
  // select sound has been requested yet, so the page can flip without sliding.
  if (ActionPressed(ActionLeft) || ActionPressed(ActionRight)) {
    m.page = m.page == 0 ? 1 : 0;
    if (SoundRequestFlags[SoundSelect] == 0) {
      RequestMenuSound(SoundSelect);
      m.pageSlide = -700;
    }
  }
  const bool accel = ActionPressed(ActionAccel);
  // Accel and Brake both leave this screen, and only the sound differs. Everything is released
  // here, and RunMyCarCheck reinitialises the gallery when it sees ScreenBack.
  if (accel || ActionPressed(ActionBrake)) {
    m.result = -1;
    MyCarCheckEnd();
    RequestMenuSound(accel ? SoundOk : SoundCancel);
  }
  return m.result == -1 ? ScreenBack : ScreenRunning;
}

void DrawCarStatusPage() {
  const MyCarCheckState& m = MyCarCheck;
  const DressUpCandidate& c = m.candidate;
  const DressUpOffer& o = m.offer;
  // Both pages are offset by pageSlide, so at -700 they are drawn 700 pixels right of their
  // resting place.
  const int x = m.width / 2 - m.pageSlide;
  const int y = m.height / 2;
  const int white = MakeScreenColor(255, 255, 255);
  const int f = m.font16;

  DrawTextBox(x - 110, y - 210, x + 460, y + 70);

  const int left = x - 100;
  DrawTextFormattedWithFont(left, y - 190, white, f, "%s", "チューニング状況");
  DrawTextFormattedWithFont(left, y - 160, white, f, "パワー：Lv%d", c.powerLevel);
  DrawTextFormattedWithFont(left, y - 140, white, f, "足回り：Lv%d", c.steerLevel);
  DrawTextFormattedWithFont(left, y - 120, white, f, "ボディ：Lv%d", c.bodyLevel);
  DrawImageRotated(x - 70, y - 85, 0.4, 0.0, m.gearbox, 1, 0);
  // The special tune line appears only when all three tune levels are 5.
  if (c.powerLevel == 5 && c.steerLevel == 5 && c.bodyLevel == 5)
    DrawTextFormattedWithFont(left, y - 70, white, f, "SPチューン：%s", CopyTuneLevelName(c.specialTune));

  const int right = x + 100;
  DrawTextFormattedWithFont(right, y - 190, white, f, "%s", "ドレスアップ状況");
  // A fitted complete aero replaces the aero set line, because the two are shown on different
  // rows.
  if (c.completeAero != 0)
    DrawTextFormattedWithFont(right, y - 160, white, f, "コンプリートエアロ：%s", CompleteAeroName(c.completeAero, o));
  else
    DrawTextFormattedWithFont(right, y - 140, white, f, "エアロセット　：%s", PartBrandName(c.aeroSet));
  DrawTextFormattedWithFont(right, y - 120, white, f, "ボンネット　　：%s", PartBrandName(c.bonnet));
  DrawTextFormattedWithFont(right, y - 100, white, f, "リアスポイラー：%s", RearSpoilerName(c.rearSpoiler));
  DrawTextFormattedWithFont(right, y - 80, white, f, "ホイール　　　：%s", PartBrandName(c.wheelBrand));
  if (o.special1Offered)
    DrawTextFormattedWithFont(right, y - 60, white, f, "特殊パーツ１　：%s", SpecialPartName(c.special1, o));
  if (o.special2Offered)
    DrawTextFormattedWithFont(right, y - 40, white, f, "特殊パーツ２　：%s", SpecialPartName(c.special2, o));
  if (o.lights != 0) DrawTextFormattedWithFont(right, y - 20, white, f, "ヘッドライト　：%s", LightName(c.lights));

  DrawTextFormattedWithFont(left, y + 20, white, f, "メンテナンス　：Lv%d", c.maintLevel);
  // The distance is stored in tenths of a kilometre; for example, 1234 is shown as 123.4km.
  DrawTextFormattedWithFont(left, y + 40, white, f, "総走行距離　　：%.1fkm", c.totalLength / 10.0);
}

void DrawPlayRecordPage() {
  const MyCarCheckState& m = MyCarCheck;
  const MyCarCheckSnapshot& s = m.snapshot;
  const int x = m.width / 2 - m.pageSlide;
  const int y = m.height / 2;
  const int white = MakeScreenColor(255, 255, 255);
  const int f = m.font16;

  DrawTextBox(x - 90, y - 210, x + 470, y + 100);
  // The gauges take the negated slide as their own offset, so they slide in together with the
  // text.
  KiokuTotalGaugeDraw(m.width / 2 + 200, y - 150, -m.pageSlide);
  DriPointsDraw(m.width / 2 + 80, y - 10, -m.pageSlide, s.driPoints);
  CouponWidgetDraw(x + 455, 5, 0);

  DrawTextFormattedWithFont(x - 80, y + 30, white, f, "アイテム購入回数　：%d回", s.itemsBought);
  DrawTextFormattedWithFont(x - 80, y + 50, white, f, "チューン回数　　　：%d回", s.tunesBought);
  DrawTextFormattedWithFont(x - 80, y + 70, white, f, "SPチューン回数　　：%d回", s.specialTunesBought);
  DrawTextFormattedWithFont(x + 190, y + 30, white, f, "メンテナンス回数　：%d回", s.maintenancesBought);
  DrawTextFormattedWithFont(x + 190, y + 50, white, f, "ドレスアップ回数　：%d回", s.dressUpsBought);
}

void MyCarCheckEnd() {
  MyCarCheckState& m = MyCarCheck;
  ReleaseMenuPictures(m.bars, m.pictures, &m.menuLogo);
  ReleaseImageSlot(&m.gearbox);
  DeleteGarageFont(&m.font16);
  DeleteGarageFont(&m.font25);
  ReleaseModeLogo();
  // The driver card's pictures and fonts, which LoadDriverCard filled, are released one field at a
  // time here.
  ReleaseImageSlot(&m.card.plateImage);
  ReleaseImageSlot(&m.card.badge.image);
  DeleteGarageFont(&m.card.nameFont);
  DeleteGarageFont(&m.card.carTextFont);
  KiokuPanelRelease();
  DriPointsRelease();
  CouponWidgetRelease();
}
