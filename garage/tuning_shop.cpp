/*
 * Runs the tuning and maintenance shops over one working copy of the selected car. TuningShopInit
 * copies the car and the DriPoints from the Profile. The first StepTuningFlow or
 * StepMaintenanceFlow call loads the pictures; each later call runs the screen frame, then
 * PurchaseTuning, then the point-charge relay, until purchaseState is -1. A purchase starts at
 * state 1 (Accel on a buyable bar), is checked and applied to the working state, and sets
 * purchaseDue; BookTuningPurchase then pays, writes the car back and saves. TuningEnd releases the
 * pictures while loaded is set, and TuningShopCloseDown also releases the run-length data.
 */
#include "garage/tuning_shop.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "foundation/button_guide.h"
#include "foundation/digit_fonts.h"
#include "foundation/garage_car.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/mileage_widget.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "garage/garage.h"
#include "garage/tuner.h"
#include "garage/tuning_texts.h"
#include "platform/kit.h"
#include "race_view/race_sounds.h"

TuningShopStateRecord TuningShopState;
TuningShopPicturesRecord TuningShopPictures;

// The table is indexed bar * 5 + level for the three level bars, then 15 + kind for special tunes
// and 19 for the full tune. For example, Steer at level 2 is 1 * 5 + 2 = 7, which costs 5250.
const int TuningPriceTable[TuningPriceCount] = {
    2250, 3750, 6000, 10500, 22500,   // Power, levels 0..4
    1800, 3300, 5250, 9750, 18000,    // Steer
    2100, 4050, 6750, 11250, 21000,   // Body
    10500, 22500, 22500, 22500,       // special-tune kinds 0..3
    147000,                           // full tune
};

const int MaintenancePriceTable[MaintenancePriceCount] = {1500, 4500};

namespace {

// In normal tuning the fourth bar, cursor 3, is the full tune.
constexpr int kFullBar = 3;
constexpr int kFullPriceIndex = 19;
constexpr int kSpecialPriceIndex = 15;

const char* const kLevelBarNames[3] = {"PowerTune", "SteerTune", "BodyTune"};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void Load(const char* path, int* slot) {
  ReleaseImageSlot(slot);
  LoadPictureInto(slot, path);
}

// The menus' request and, after a race, the race's own (the race frames play
// no menu sound), each only while it is not pending.
void ShopSound(int menuIndex) {
  RequestMenuSound(menuIndex);
  if (TuningShopState.fromGarage) return;
  RaceSoundRequestRecord& r = RaceSoundRequests;
  int* flag = nullptr;
  switch (menuIndex) {
    case SoundSelect: flag = &r.select; break;
    case SoundOk: flag = &r.decide; break;
    case SoundCancel: flag = &r.cancel; break;
    case SoundCouponOn: flag = &r.couponOn; break;
    case SoundCouponOff: flag = &r.couponOff; break;
    default: break;
  }
  if (flag != nullptr && *flag == 0) *flag = 1;
}

// The counter's point-charge sound, played by the race after a race.
void PassPointCharge() {
  // The charge is relayed only after a race. The request is cleared even when the race's flag was
  // already set, so each request is passed once.
  if (TuningShopState.fromGarage || DriPointsState.pointChargeRequest == 0) return;
  if (RaceSoundRequests.pointCharge == 0) RaceSoundRequests.pointCharge = 1;
  DriPointsState.pointChargeRequest = 0;
}

bool AllLevelsFull(const TuningShopStateRecord& t) {
  return t.levels[0] == TuningLevelMax && t.levels[1] == TuningLevelMax && t.levels[2] == TuningLevelMax;
}

void CountPurchase(int* counter) {
  // A negative count from the file restarts at 0, and the count stops at INT_MAX instead of
  // overflowing.
  if (*counter < 0) *counter = 0;
  if (*counter < INT_MAX) *counter += 1;
}

// Applies what was paid for to the working state (the purchase's apply step).
void ApplyPurchase(int couponUsed) {
  TuningShopStateRecord& t = TuningShopState;
  if (t.kind == TuningKindMaintenance) {
    // Bar 0 adds one maintenance level and bar 1 adds two, capped. The distance restarts and the
    // car is no longer due, so neither bar stays buyable, and the coupon is switched off.
    t.maintenanceLevel = std::min(t.maintenanceLevel + (t.cursor == 0 ? 1 : 2), MaintenanceLevelMax);
    t.maintenanceDistance = MaintenanceDistanceAfter;
    t.maintenanceDue = 0;
    CouponState.inUse = 0;
  } else if (t.specialFlag) {
    // In special mode the cursor is the special-tune kind.
    t.specialTune = t.cursor;
  } else {
    if (t.cursor == kFullBar) {
      // The full tune maxes every bar and arms the complete stage; a single bar arms it only when
      // it was the last one below the maximum.
      for (int& level : t.levels) level = TuningLevelMax;
      t.effect.completePhase = 1;
    } else {
      t.levels[t.cursor] = std::min(t.levels[t.cursor] + 1, TuningLevelMax);
      if (AllLevelsFull(t)) t.effect.completePhase = 1;
    }
    for (int i = 0; i < 3; ++i) t.shownLevels[i] = std::min(t.levels[i], 4);
  }
  // The coupons and DriPoints as the booking leaves them.
  const int coupons = CouponsAfterPaying(couponUsed);
  // CouponsAfterPaying reads the Profile, which is not paid until BookTuningPurchase, so this is
  // the count the booking will leave; CouponState follows it only when a coupon was used.
  if (couponUsed) CouponState.count = Clamp(coupons, 0, CouponCountMax);
  // This is likewise a preview: 5000 points less a paid 3750 shows 1250.
  t.driPoints = DriPointsAfterPaying(t.paidPrice);
  // The shown price becomes the next one for the same bar. For example, Power going from level 0
  // to 1 moves from 2250 to 3750, or to 2500 while a coupon is on and one would remain.
  t.price = ShopPrice(TuningFullPrice(), CouponState.inUse == 1 && coupons >= 1 ? 1 : 0);
}

// Writes the car and the counter into the Profile (after the payment).
void WriteBackPurchase() {
  const TuningShopStateRecord& t = TuningShopState;
  // The payment has already taken the price; this keeps the balance inside 0..DriPointsMax.
  Profile.driPoints = Clamp(Profile.driPoints, 0, DriPointsMax);
  // This runs from BookTuningPurchase, whose purchaseDue PurchaseTuning sets only after
  // TuningBarBuyable passed, and that check refuses a carId below 0.
  GarageCar& car = Profile.garage[t.carId];
  car.powerLevel = t.levels[0];
  car.steerLevel = t.levels[1];
  car.bodyLevel = t.levels[2];
  car.specialTune = t.specialTune;
  car.maintenanceDistance = t.maintenanceDistance;
  car.maintenanceLevel = std::min(t.maintenanceLevel, MaintenanceLevelMax);
  car.totalDistance = Clamp(car.totalDistance, 0, MileageMax);
  // Each booking adds one to the counter of its kind.
  if (t.kind == TuningKindMaintenance)
    CountPurchase(&Profile.maintenancesBought);
  else if (t.specialFlag)
    CountPurchase(&Profile.specialTunesBought);
  else
    CountPurchase(&Profile.tunesBought);
}

// The flow's own part of leaving: the working car again from the Profile
// that the purchases reached, and everything loaded released. Whoever ran
// the flow does its part when the flow reports ScreenBack.
void LeaveFlow() {
  LoadGarageCar(-1);
  TuningShopCloseDown();
}

// These pictures are shared by both screens. Not.png goes into two separate slots, notMark and
// overlay.
void LoadCommonPictures(const char* logo, const char* clear) {
  TuningShopPicturesRecord& p = TuningShopPictures;
  BarMenuPicturesRelease(p.menu);
  BarMenuPicturesLoad(p.menu);
  Load(logo, &p.logo);
  Load("GameData\\Graph\\Menu\\Not.png", &p.notMark);
  Load("GameData\\Graph\\Menu\\Tuning\\AlreadyTune.png", &p.alreadyMark);
  Load("GameData\\Graph\\Menu\\Tuning\\NeedPoints.png", &p.needPoints);
  Load("GameData\\Graph\\Menu\\Not.png", &p.overlay);
  Load(clear, &p.clear);
  Load("GameData\\Graph\\Menu\\Tuning\\TuneFull.png", &p.tuneFull);
  Load("GameData\\Graph\\Menu\\Tuning\\TuneComplete.png", &p.tuneComplete);
  Load("GameData\\Graph\\Menu\\Tuning\\TuningNot.png", &p.notice);
  CreateGarageFont(&p.font, -1);
}

}  // namespace

// ---- prices ------------------------------------------------------------------------

int TuningFullPrice() {
  const TuningShopStateRecord& t = TuningShopState;
  // Maintenance bars take their price from their own table. A cursor out of range costs 0, as does
  // a level bar already at the maximum.
  if (t.kind == TuningKindMaintenance) return t.cursor >= 0 && t.cursor < 2 ? MaintenancePriceTable[t.cursor] : 0;
  if (t.cursor < 0 || t.cursor > kFullBar) return 0;
  if (t.specialFlag) return TuningPriceTable[kSpecialPriceIndex + t.cursor];
  if (t.cursor == kFullBar) return TuningPriceTable[kFullPriceIndex];
  const int level = t.levels[t.cursor];
  // For example, Body at level 3 is 2 * 5 + 3 = 13, which costs 11250.
  return level >= 0 && level < TuningLevelMax ? TuningPriceTable[t.cursor * 5 + level] : 0;
}

// A coupon counts only while it is switched on and the Profile holds at least one.
int TuningCouponInUse() { return CouponState.inUse == 1 && Profile.couponCount >= 1 ? 1 : 0; }

int TuningShownPrice() { return ShopPrice(TuningFullPrice(), TuningCouponInUse()); }

bool TuningBarBuyable() {
  const TuningShopStateRecord& t = TuningShopState;
  if (t.carId < 0) return false;
  // Maintenance sells only while the car is due, and bar 1 only with a coupon in use. The fitted
  // special kind, the full tune once all bars are full, and a level bar at the maximum are
  // refused.
  if (t.kind == TuningKindMaintenance) return t.maintenanceDue == 1 && (t.cursor == 0 || (t.cursor == 1 && TuningCouponInUse()));
  if (t.specialFlag) return t.cursor != t.specialTune;
  if (t.cursor == kFullBar) return !AllLevelsFull(t);
  return t.levels[t.cursor] < TuningLevelMax;
}

// ---- init and flow -----------------------------------------------------------------

void TuningShopInit(int kind) {
  TuningShopStateRecord& t = TuningShopState;
  if (t.loaded) TuningEnd();  // an earlier flow that was never ended
  // runLengthLoaded survives the reset, so TuningShopCloseDown can still release data that an
  // earlier flow loaded.
  const int runLengthLoaded = t.runLengthLoaded;
  t = TuningShopStateRecord{};
  t.runLengthLoaded = runLengthLoaded;
  t.kind = kind == TuningKindMaintenance ? TuningKindMaintenance : TuningKindTuning;
  CouponState.inUse = 0;
  const int carId = Profile.selectedCar;
  // With no valid selected car, the levels and car fields keep the record's defaults.
  if (carId >= 0 && carId < GarageCarCount) {
    const GarageCar& car = Profile.garage[carId];
    t.carId = carId;
    t.levels[0] = Clamp(car.powerLevel, 0, TuningLevelMax);
    t.levels[1] = Clamp(car.steerLevel, 0, TuningLevelMax);
    t.levels[2] = Clamp(car.bodyLevel, 0, TuningLevelMax);
    t.maintenanceLevel = Clamp(car.maintenanceLevel, 0, MaintenanceLevelMax);
    // A negative distance counts as 0, which makes the car due.
    t.maintenanceDistance = std::max(car.maintenanceDistance, 0);
    t.specialTune = Clamp(car.specialTune, 0, SpecialTuneKinds - 1);
  }
  for (int i = 0; i < 3; ++i) t.shownLevels[i] = std::min(t.levels[i], 4);
  t.maintenanceDue = t.maintenanceDistance == 0 ? 1 : 0;
  // Entering tuning with all three bars full opens the special-tune screen instead.
  t.specialFlag = t.kind == TuningKindTuning && AllLevelsFull(t) ? 1 : 0;
  t.tuner = Profile.tuner >= 0 && Profile.tuner < TunerCount ? Profile.tuner : 0;
  t.driPoints = t.driPointsAtEntry = Clamp(Profile.driPoints, 0, DriPointsMax);
  // Tuning has three level bars plus the full bar, or four special kinds.
  t.barCount = t.kind == TuningKindMaintenance ? 2 : 4;
  ResetBarMenuAnim(t.anim);
  // The panel starts transparent at offset -50, so it slides for 25 frames once it is opaque.
  t.panel = ShopPanelFade{0, -50};
  t.effect = ShopClearEffect{};
  t.price = TuningShownPrice();
  if (t.kind == TuningKindTuning) {
    LoadTunerPortraits(t.specialFlag, t.tuner);
    ReadTunerComments(t.specialFlag ? TunerCommentSpecialTune : TunerCommentNormalTune, t.tuner);
  } else {
    LoadTunerPortraits(0, t.tuner);
    // Maintenance leaves portrait slot 4 empty.
    ReleaseImageSlot(&TunerPortraits[4]);
    ReadTunerComments(TunerCommentMaintenance, t.tuner);
  }
  CouponWidgetReset();
  DriPointsReset();
  // A point-charge request from before the shop is dropped so that it is not relayed.
  DriPointsState.pointChargeRequest = 0;
  t.loaded = 1;
}

void TuningInit() {
  const TuningShopStateRecord& t = TuningShopState;
  TuningShopPicturesRecord& p = TuningShopPictures;
  char path[96];
  for (int bar = 0; bar < 3; ++bar) {
    for (int level = 0; level < 5; ++level) {
      // Level pictures are numbered from 1, so level 0 is PowerTune1.png and level 4 is
      // PowerTune5.png.
      std::snprintf(path, sizeof path, "GameData\\Graph\\Menu\\Tuning\\%s%d.png", kLevelBarNames[bar], level + 1);
      Load(path, &p.levelBars[bar][level]);
    }
  }
  Load("GameData\\Graph\\Menu\\Tuning\\FullTune.png", &p.fullBar);
  // Special kind 0 uses the plain dress-up bar; kinds 1 and up use SPTune1.png onward.
  Load("GameData\\Graph\\Menu\\Garage\\DressUpBar_Normal.png", &p.specialBars[0]);
  for (int k = 1; k < SpecialTuneKinds; ++k) {
    std::snprintf(path, sizeof path, "GameData\\Graph\\Menu\\Tuning\\SPTune%d.png", k);
    Load(path, &p.specialBars[k]);
  }
  if (t.specialFlag) {
    Load("GameData\\Graph\\Menu\\Tuning\\TuneGraph_TrySP0.png", &p.graphs[0]);
    // Special graphs sit at kind * 5, and kinds 1 and up share one picture.
    for (int k = 1; k < SpecialTuneKinds; ++k) Load("GameData\\Graph\\Menu\\Tuning\\TuneGraph_TrySP.png", &p.graphs[k * 5]);
  } else {
    for (int bar = 0; bar < 3; ++bar) {
      for (int level = 0; level < 5; ++level) {
        // Level 0's graph has no number and later levels use level + 1; the full tune's graph sits
        // at 15.
        if (level == 0)
          std::snprintf(path, sizeof path, "GameData\\Graph\\Menu\\Tuning\\TuneGraph_%s.png", kLevelBarNames[bar]);
        else
          std::snprintf(path, sizeof path, "GameData\\Graph\\Menu\\Tuning\\TuneGraph_%s%d.png", kLevelBarNames[bar],
                        level + 1);
        Load(path, &p.graphs[bar * 5 + level]);
      }
    }
    Load("GameData\\Graph\\Menu\\Tuning\\TuneGraph_FULL.png", &p.graphs[15]);
  }
  Load("GameData\\Graph\\Menu\\Tuning\\TuneBoost.png", &p.tuneBoost);
  Load("GameData\\Graph\\Menu\\Tuning\\TuneDrift.png", &p.tuneDrift);
  LoadCommonPictures("GameData\\Graph\\Race\\ResultLogo\\TuningLogo.png",
                     "GameData\\Graph\\Menu\\Tuning\\TuningClear.png");
  ReadCarComments(Profile.selectedCar, 0);
  DriPointsLoad();
}

void MaintenanceInit() {
  const TuningShopStateRecord& t = TuningShopState;
  TuningShopPicturesRecord& p = TuningShopPictures;
  static const char* const kItem1Bars[TunerCount] = {"GameData\\Graph\\Menu\\Tuning\\Maint2.png",
                                                      "GameData\\Graph\\Menu\\Tuning\\Maint2_2.png",
                                                      "GameData\\Graph\\Menu\\Tuning\\Maint2_3.png"};
  static const char* const kItem1Graphs[TunerCount] = {"GameData\\Graph\\Menu\\Tuning\\TuneGraph_Maint2.png",
                                                        "GameData\\Graph\\Menu\\Tuning\\TuneGraph_Maint2_2.png",
                                                        "GameData\\Graph\\Menu\\Tuning\\TuneGraph_Maint2_3.png"};
  // Maintenance bar 1 and its graph follow the tuner, and a bad tuner gets tuner 0's pictures.
  const int tuner = t.tuner >= 0 && t.tuner < TunerCount ? t.tuner : 0;
  Load("GameData\\Graph\\Menu\\Tuning\\Maint1.png", &p.maintenanceBars[0]);
  Load(kItem1Bars[tuner], &p.maintenanceBars[1]);
  Load("GameData\\Graph\\Menu\\Tuning\\TuneGraph_Maint1.png", &p.graphs[0]);
  Load(kItem1Graphs[tuner], &p.graphs[5]);
  LoadCommonPictures("GameData\\Graph\\Race\\ResultLogo\\MaintenanceLogo.png",
                     "GameData\\Graph\\Menu\\Tuning\\MainteClear.png");
  ReadCarComments(Profile.selectedCar, 1);
  DriPointsLoad();
}

ScreenOutcome StepTuningFlow(int w, int h, int fromGarage) {
  TuningShopStateRecord& t = TuningShopState;
  // This is refreshed on every call because ShopSound and PassPointCharge read it.
  t.fromGarage = fromGarage ? 1 : 0;
  if (t.flowState == 0) {
    // The pictures decode in the background: the screen's first frame waits
    // only for those it draws.
    SetAsyncLoading(1);
    TuningInit();
    SetAsyncLoading(0);
    // The first call only loads; the screen's first frame runs on the next call.
    t.flowState = 1;
    return ScreenRunning;
  }
  if (t.specialFlag)
    SpecialTuneFrame(w, h, t.fromGarage);
  else
    TuningFrame(w, h, t.fromGarage);
  // The purchase steps after the screen frame, so its effect draws over the screen.
  if (t.purchaseState >= 1) PurchaseTuning(w, h);
  PassPointCharge();
  // State -1 comes from Brake at state 0 and means leave.
  if (t.purchaseState != -1) return ScreenRunning;
  LeaveFlow();
  return ScreenBack;
}

void BookTuningPurchase() {
  TuningShopStateRecord& t = TuningShopState;
  // Cleared first, so a second call books nothing.
  if (t.purchaseDue == 0) return;
  t.purchaseDue = 0;
  // The payment comes first and then the write-back, so the saved Profile holds both.
  PayShopPrice(t.paidPrice, t.paidWithCoupon);
  WriteBackPurchase();
  SaveProfile();  // a failed save is logged and told by the save; the purchase stands in memory
}

ScreenOutcome StepMaintenanceFlow(int w, int h, int fromGarage) {
  TuningShopStateRecord& t = TuningShopState;
  t.fromGarage = fromGarage ? 1 : 0;
  if (t.flowState == 0) {
    SetAsyncLoading(1);  // as the tuning flow's
    MaintenanceInit();
    // Run-length data is loaded only when coming from the garage, and is flagged for
    // TuningShopCloseDown.
    if (t.fromGarage) {
      RunLengthLoad();
      RunLengthReset();
      t.runLengthLoaded = 1;
    }
    SetAsyncLoading(0);
    t.flowState = 1;
    return ScreenRunning;
  }
  MaintenanceFrame(w, h, t.fromGarage);
  if (t.purchaseState >= 1) PurchaseTuning(w, h);
  PassPointCharge();
  if (t.purchaseState != -1) return ScreenRunning;
  LeaveFlow();
  return ScreenBack;
}

// ---- the screens' input ------------------------------------------------------------

void TuningScreenInput() {
  TuningShopStateRecord& t = TuningShopState;
  // Left and Right wrap: with four bars, Left from 0 goes to 3.
  const int last = t.barCount - 1;
  bool moved = false;
  if (ActionPressed(ActionLeft)) {
    t.cursor = t.cursor <= 0 ? last : t.cursor - 1;
    moved = true;
  }
  if (ActionPressed(ActionRight)) {
    t.cursor = t.cursor >= last ? 0 : t.cursor + 1;
    moved = true;
  }
  if (moved) {
    ShopSound(SoundSelect);
    // A new bar restarts the panel fade and recomputes the price.
    t.panel = ShopPanelFade{0, -50};
    t.price = TuningShownPrice();
  }
  if (ActionPressed(ActionAccel)) {
    // Accel on a bar that cannot be bought only plays the cancel sound.
    if (TuningBarBuyable()) {
      t.purchaseState = 1;
      ShopSound(SoundOk);
    } else {
      ShopSound(SoundCancel);
    }
  }
  if (ActionPressed(ActionBrake)) {
    // Brake lowers the state: from 0 it reaches -1, which the flow turns into leaving. The slide
    // goes back to -700 and the frame pulse back to 255.
    t.purchaseState -= 1;
    ShopSound(SoundCancel);
    t.anim.boxTint = 255;
    t.anim.boxTintFalling = 0;
    t.anim.slide = -700;
    ButtonGuideReset();
  }
  // The coupon toggles in tuning at any time and in maintenance only while the car is due; either
  // way it needs at least one coupon.
  const bool couponAllowed = t.kind == TuningKindTuning || t.maintenanceDue == 1;
  if (ActionPressed(ActionSpecial) && couponAllowed && CouponState.count >= 1) {
    CouponState.inUse = CouponState.inUse == 1 ? 0 : 1;
    ShopSound(CouponState.inUse ? SoundCouponOn : SoundCouponOff);
    t.price = TuningShownPrice();
  }
}

// ---- purchase ------------------------------------------------------------------------

void PurchaseTuning(int w, int h) {
  TuningShopStateRecord& t = TuningShopState;
  if (t.purchaseState == 1) {
    // The price and buyability are checked again at state 1, with the coupon as it stands now.
    t.price = TuningShownPrice();
    const int coupon = TuningCouponInUse();
    if (!TuningBarBuyable()) {
      t.purchaseState = 0;
      return;
    }
    if (!CanPayShopPrice(t.price, coupon)) {
      DriPointsState.blinkCounter = 1;
      // Too few points blink the counter and start the TuningNot notice, except on the
      // special-tune screen.
      if (t.kind == TuningKindMaintenance || !t.specialFlag) t.noticeState = 1;
      t.purchaseState = 0;
      return;
    }
    // Applied here and booked by the runner after this frame's drawing, the
    // payment and the item together: the file never holds one without the
    // other.
    t.paidPrice = t.price;
    t.paidWithCoupon = coupon;
    // States 2 and 3 are passed in the same call; from here on, each frame draws and ticks the
    // effect.
    t.purchaseState = 2;
    ApplyPurchase(coupon);
    t.purchaseDue = 1;
    t.purchaseState = 3;
  }
  if (t.purchaseState < 2) return;
  DrawTuningEffect(w, h);
  TickShopClearEffect(t.effect, ShopClearKind::Tuning);
  // When the effect ends, the slide goes back to -700, the pulse goes back to 255, and the state
  // returns to 0.
  if (t.effect.phase == -1) {
    ButtonGuideReset();
    t.anim.boxTint = 255;
    t.anim.boxTintFalling = 0;
    t.anim.slide = -700;
    t.effect = ShopClearEffect{};
    t.purchaseState = 0;
  }
}

// ---- ticks and release ---------------------------------------------------------------

void TickTuningScreen() {
  TuningShopStateRecord& t = TuningShopState;
  TickBarMenuAnim(t.anim);
  StepShopPanelFade(t.panel, t.anim.slide);
}

// noticeState 1 starts the blink. Even states fade in by 10 and odd states fade out, so states
// 2..7 give three blinks of 52 frames each (26 in, 26 out) before it resets at 8.
void BlinkTuningNot(int w, int h) {
  TuningShopStateRecord& t = TuningShopState;
  if (t.noticeState == 1) t.noticeState = 2;
  if (t.noticeState < 2) return;
  SetDrawBlend(BlendAlpha, t.noticeAlpha);
  DrawImageRotated(w / 2, h / 2, 1.0, 0.0, TuningShopPictures.notice, 1);
  SetDrawBlend(BlendNone, 255);
  if (t.noticeState % 2 == 0) {
    t.noticeAlpha += 10;
    if (t.noticeAlpha >= 255) {
      t.noticeAlpha = 255;
      t.noticeState += 1;
    }
  } else {
    t.noticeAlpha -= 10;
    if (t.noticeAlpha <= 0) {
      t.noticeAlpha = 0;
      t.noticeState += 1;
    }
  }
  if (t.noticeState >= 8) {
    t.noticeState = 0;
    t.noticeAlpha = 0;
  }
}

void TuningEnd() {
  TuningShopStateRecord& t = TuningShopState;
  // This runs only after a load, and releases each picture slot, the tuner portraits, the font and
  // the DriPoints widget.
  if (!t.loaded) return;
  TuningShopPicturesRecord& p = TuningShopPictures;
  for (auto& bars : p.levelBars)
    for (int& slot : bars) ReleaseImageSlot(&slot);
  for (int& slot : p.specialBars) ReleaseImageSlot(&slot);
  for (int& slot : p.maintenanceBars) ReleaseImageSlot(&slot);
  for (int& slot : p.graphs) ReleaseImageSlot(&slot);
  for (int* slot : {&p.fullBar, &p.logo, &p.notMark, &p.alreadyMark, &p.needPoints, &p.overlay, &p.clear,
                    &p.tuneFull, &p.tuneComplete, &p.tuneBoost, &p.tuneDrift, &p.notice}) {
    ReleaseImageSlot(slot);
  }
  BarMenuPicturesRelease(p.menu);
  ReleaseTunerPortraits();
  DeleteGarageFont(&p.font);
  DriPointsRelease();
  t.loaded = 0;
}

void TuningShopCloseDown() {
  TuningShopStateRecord& t = TuningShopState;
  TuningEnd();
  // Run-length data is released only when a flow loaded it.
  if (t.runLengthLoaded) {
    RunLengthRelease();
    t.runLengthLoaded = 0;
  }
}
