/*
 * Runs the garage mode select and the five modes under it, routed by `modeStep`. GarageModeInit
 * reloads the working car first, because bar 0's picture is chosen from its tuning levels. It then
 * loads the fonts, pictures and coupon widget, and last the showroom car behind "Now Loading...".
 * Each mode's frame spends step 1 on its Init and moves to step 2, where it runs until it reports
 * ScreenBack; the select then takes over again at step 0. GarageModeFrame reports ScreenBack to
 * the shell only from the select's Brake.
 */
#include "garage/garage_mode.h"

#include "foundation/car_texts.h"
#include "foundation/garage_car.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "frontend/car_select.h"
#include "garage/dressup.h"
#include "garage/garage.h"
#include "garage/garage_stage.h"
#include "garage/item_shop.h"
#include "garage/tuning_shop.h"
#include "platform/kit.h"

GarageModeState GarageMode;

namespace {

constexpr double kMaxBarScale = 0.7;

// Bar 0 has no fixed picture: GarageModeInit picks it with GarageTuningBarPicture.
const char* const kModeBars[GarageModeCount] = {
    nullptr,  // Tuning or Tuning_SP, by the car's levels
    "GameData\\Graph\\Menu\\Garage\\GarageMode\\Maintenance.png",
    "GameData\\Graph\\Menu\\Garage\\GarageMode\\DressUp.png",
    "GameData\\Graph\\Menu\\Garage\\GarageMode\\Item.png",
    "GameData\\Graph\\Menu\\Garage\\GarageMode\\CarChange.png",
};

// Member pointers let Init and End handle the four single pictures in one loop each.
struct SinglePicture {
  int GarageModeState::*slot;
  const char* path;
};
const SinglePicture kSinglePictures[] = {
    {&GarageModeState::menuLogo, "GameData\\Graph\\Race\\ResultLogo\\MenuLogo.png"},
    {&GarageModeState::carNameBase, "GameData\\Graph\\Menu\\CarSelect\\CarNameBase.png"},
    {&GarageModeState::gearAT, "GameData\\Graph\\Race\\Meter\\Gear_AT.png"},
    {&GarageModeState::gearMT, "GameData\\Graph\\Race\\Meter\\Gear_MT.png"},
};

// The select slides in again when a mode hands back.
void ResetForReturn(BarMenuAnim& a) {
  // With these values the select needs 14 frames to take input again: slide rises by 50 from -700
  // to 0, and headerSlide falls by 20 from 280 to 0.
  a.headerSlide = 280;
  a.slide = -700;
  a.scroll = 0;
  for (int i = 0; i < kBarMenuMaxBars; ++i) {
    a.barScale[i] = 0.8;
    a.barLift[i] = 0;
  }
}

void NowLoading() { DrawGarageNowLoading(GarageMode.width, GarageMode.height, GarageMode.font16); }

// The car select of a car change: started once, then run every frame; true
// when it has ended (left, or a car switched or registered), by which time it
// has released what it loaded.
// Its pictures and the stage decode in the background.
void CarSelectStart() {
  SetAsyncLoading(1);
  CarSelectInit(CarSelectGarage);
  LoadCarSelectImages();
  SetAsyncLoading(0);
}

bool CarSelectRun() {
  // Each frame's step is followed by booking the car select's save, the ending frame included.
  CarSelectStep();
  BookCarSelectSave();
  const int s = CarSelectState.selectState;
  return s == CarSelectLeft || s == CarSelectDone;
}

}  // namespace

const char* GarageTuningBarPicture(int powerLevel, int steerLevel, int bodyLevel) {
  // All three must be exactly 5: levels 5, 5, 4 still give Tuning.png.
  return powerLevel == 5 && steerLevel == 5 && bodyLevel == 5
             ? "GameData\\Graph\\Menu\\Garage\\GarageMode\\Tuning_SP.png"
             : "GameData\\Graph\\Menu\\Garage\\GarageMode\\Tuning.png";
}

void GarageModeInit() {
  GarageModeState& m = GarageMode;
  m.width = Profile.screenWidth;
  m.height = Profile.screenHeight;
  m.modeStep = 0;
  m.modeChoice = 0;
  m.lastBar = GarageModeCount - 1;
  m.showroomView = 0;
  // Comes before the bar loop, which reads the working car's levels.
  LoadGarageCar(-1);
  ResetBarMenuAnim(m.anim);

  CreateGarageFont(&m.font16, 16);
  CreateGarageFont(&m.font25, 25);
  TipLineFont = m.font16;
  LoadModeLogo("GameData\\Graph\\Race\\ModeLogo\\SelectName\\ITEMSELECT.png",
               "GameData\\Graph\\Race\\ModeLogo\\SelectName\\ITEMSELECT_Effect.png", 0);

  // The pictures decode in the background; the car's models too, behind
  // "Now Loading..." (below).
  SetAsyncLoading(1);
  const GarageWorkingCarRecord& car = GarageWorkingCar;
  for (int i = 0; i < GarageModeCount; ++i) {
    const char* path = i == 0 ? GarageTuningBarPicture(car.powerLevel, car.steerLevel, car.bodyLevel) : kModeBars[i];
    ReleaseImageSlot(&m.bars[i]);
    m.bars[i] = LoadPackImage(path, &m.bars[i]);
  }
  BarMenuPicturesRelease(m.pictures);
  BarMenuPicturesLoad(m.pictures);
  for (const SinglePicture& p : kSinglePictures) {
    ReleaseImageSlot(&(m.*p.slot));
    m.*p.slot = LoadPackImage(p.path, &(m.*p.slot));
  }
  CouponWidgetLoad();
  SetAsyncLoading(0);
  CouponWidgetReset();

  NowLoading();
  GarageShowroomCarLoad();
  HoldNowLoading(m.width / 2 - 70, m.height / 2 - 10, m.font16);
  GarageShowroomCarSetUp();
}

ScreenOutcome GarageModeFrame() {
  GarageModeState& m = GarageMode;
  if (m.modeStep == 0) return GarageModeSelectFrame();
  if (m.modeStep == 1 || m.modeStep == 2) {
    switch (m.modeChoice) {
      case GarageModeTuning: GarageTuningFrame(); break;
      case GarageModeMaintenance: GarageMaintenanceFrame(); break;
      case GarageModeDressUp: GarageDressUpFrame(); break;
      case GarageModeItem: GarageItemFrame(); break;
      case GarageModeCarChange: GarageCarChangeFrame(); break;
      default: break;
    }
  }
  return ScreenRunning;
}

ScreenOutcome GarageModeSelectFrame() {
  GarageModeState& m = GarageMode;
  BarMenuAnim& a = m.anim;
  const int w = m.width;
  const int h = m.height;
  GarageShowroomCarDraw(m.showroomView);
  // The box rides with the bars: on a 1280-wide screen, x is 1710 while slide is -700 and 1010
  // once it reaches 0.
  DrawGarageCarName(w - a.slide - 270, h - 140);
  DrawBarMenuHead(a, m.pictures, h, m.menuLogo, 130, 0.6);
  DrawBarMenuBars(a, h, m.bars, GarageModeCount);
  if (a.slide < 0) a.slide += 50;
  if (a.headerSlide > 0) a.headerSlide -= 20;
  TickBarMenuAnim(a);
  StepBarMenuBars(a, GarageModeCount, m.modeChoice, kMaxBarScale);
  DrawBarMenuBox(a, m.pictures, h);
  DrawBarMenuArrows(a, m.pictures, h);
  CouponWidgetDraw(w, 1, 0);

  if (a.slide >= 0) {
    StepBarMenuTint(a);
    StepBarMenuScroll(a, m.modeChoice);
    if (ActionPressed(ActionLeft)) {
      m.modeChoice = m.modeChoice == 0 ? m.lastBar : m.modeChoice - 1;
      RequestMenuSound(SoundSelect);
    }
    if (ActionPressed(ActionRight)) {
      m.modeChoice = m.modeChoice == m.lastBar ? 0 : m.modeChoice + 1;
      RequestMenuSound(SoundSelect);
    }
    // Accel is tested first and Brake only in its else, so Accel wins when both are pressed in one
    // frame. ResetForReturn runs on entry so that the select slides in afresh when the mode hands
    // back.
    if (ActionPressed(ActionAccel)) {
      m.modeStep = 1;
      ResetForReturn(a);
      RequestMenuSound(SoundOk);
    } else if (ActionPressed(ActionBrake)) {
      m.modeStep = -1;
      // The select releases everything itself before reporting back, since on ScreenBack the
      // shell's GarageFrame runs GarageInit and not GarageEnd.
      GarageModeEnd();
      RequestMenuSound(SoundCancel);
      return ScreenBack;  // the shell comes back (and steps its floor)
    }
  }
  GarageShowroomApproachStep();
  return ScreenRunning;
}

void DrawGarageCarName(int x, int y) {
  const GarageModeState& m = GarageMode;
  const int white = MakeScreenColor(255, 255, 255);
  DrawImageRotated(x, y, 0.8, 0.0, m.carNameBase, 1, 0);
  DrawTextFormattedWithFont(x - 160, y - 35, white, m.font25, "%s", carNameText);
  DrawTextFormattedWithFont(x - 180, y + 5, white, m.font25, "%s", carSpecText);
  const int transmission = GarageWorkingCar.transmission;
  // Transmission 0 gives the AT picture, 1 the MT picture, and any other value the handle -1.
  const int gear = transmission == 0 ? m.gearAT : (transmission == 1 ? m.gearMT : -1);
  DrawImageRotated(x + 145, y + 17, 0.45, 0.0, gear, 1, 0);
}

void GarageTuningFrame() {
  GarageModeState& m = GarageMode;
  GarageShowroomCarDraw(m.showroomView);
  if (m.modeStep == 1) {
    // Step 1 only opens the shop; its flow first runs in the next frame.
    TuningShopInit(0);
    m.modeStep = 2;
  } else {
    const ScreenOutcome outcome = StepTuningFlow(m.width, m.height, 1);
    // Booked in every frame the flow runs, including the one that reports ScreenBack.
    BookTuningPurchase();
    if (outcome == ScreenBack) m.modeStep = 0;
  }
  GarageShowroomApproachStep();
}

void GarageMaintenanceFrame() {
  GarageModeState& m = GarageMode;
  GarageShowroomCarDraw(m.showroomView);
  if (m.modeStep == 1) {
    TuningShopInit(1);
    m.modeStep = 2;
  } else {
    const ScreenOutcome outcome = StepMaintenanceFlow(m.width, m.height, 1);
    BookTuningPurchase();
    if (outcome == ScreenBack) m.modeStep = 0;
  }
  GarageShowroomApproachStep();
}

void GarageDressUpFrame() {
  GarageModeState& m = GarageMode;
  // The shop turns the camera to the part it sells.
  GarageShowroomCarDraw(m.modeStep == 2 ? DressUp.showroomView : m.showroomView);
  if (m.modeStep == 1) {
    // The shop's pictures decode in the background behind "Now Loading...".
    SetAsyncLoading(1);
    DressUpInit();
    SetAsyncLoading(0);
    NowLoading();
    HoldNowLoading(m.width / 2 - 70, m.height / 2 - 10, m.font16);
    m.modeStep = 2;
  } else {
    const ScreenOutcome outcome = DressUpFrame();
    BookDressUpSave();
    if (outcome == ScreenBack) m.modeStep = 0;
  }
  GarageShowroomApproachStep();
}

void GarageItemFrame() {
  GarageModeState& m = GarageMode;
  GarageShowroomCarDraw(m.showroomView);
  if (m.modeStep == 1) {
    ItemShopInit();
    // Drawn after ItemShopInit and not held, unlike the dress-up and car-change entries.
    NowLoading();
    m.modeStep = 2;
  } else {
    const ScreenOutcome outcome = ItemShopFrame();
    BookItemShopSave();
    if (outcome == ScreenBack) m.modeStep = 0;
  }
  GarageShowroomApproachStep();
}

void GarageCarChangeFrame() {
  GarageModeState& m = GarageMode;
  if (m.modeStep == 1) {
    NowLoading();
    // The select's fonts, pictures, showroom and coupon widget are all released before the car
    // select loads. Its mode logo is swapped for the car select's.
    GarageModeEnd();
    CarSelectStart();
    LoadModeLogo("GameData\\Graph\\Race\\ModeLogo\\SelectName\\CARSELECT.png",
                 "GameData\\Graph\\Race\\ModeLogo\\SelectName\\CARSELECT_Effect.png", 0);
    // The mode select's font went with it: the car select's own, of the same face and size.
    HoldNowLoading(m.width / 2 - 70, m.height / 2 - 10, CarSelectState.font16);
    m.modeStep = 2;
  } else if (CarSelectRun()) {
    m.modeStep = 0;
    ReleaseModeLogo();
    GarageModeInit();
  }
}

void GarageModeCloseDown() {
  GarageModeState& m = GarageMode;
  // -1 means the select already ended itself on Brake and released everything.
  if (m.modeStep < 0) return;
  // At step 2 of a car change the select was already released on entry, so only the car select and
  // its logo remain.
  if (m.modeChoice == GarageModeCarChange && m.modeStep == 2) {
    CarSelectEnd();
    ReleaseModeLogo();
    return;
  }
  // Dress-up and the item shop are closed only at step 2, once their Init has run; the tuning shop
  // is closed for Tuning and Maintenance whatever the step.
  if (m.modeChoice == GarageModeDressUp && m.modeStep == 2) DressUpEnd();
  if (m.modeChoice == GarageModeTuning || m.modeChoice == GarageModeMaintenance) TuningShopCloseDown();
  if (m.modeChoice == GarageModeItem && m.modeStep == 2) ItemShopCloseDown();
  GarageModeEnd();
}

void GarageModeEnd() {
  GarageModeState& m = GarageMode;
  DeleteGarageFont(&m.font16);
  DeleteGarageFont(&m.font25);
  for (int& bar : m.bars) ReleaseImageSlot(&bar);
  BarMenuPicturesRelease(m.pictures);
  for (const SinglePicture& p : kSinglePictures) ReleaseImageSlot(&(m.*p.slot));
  GarageShowroomRelease();
  // Releases the ITEMSELECT logo loaded by GarageModeInit.
  ReleaseModeLogo();
  CouponWidgetRelease();
}
