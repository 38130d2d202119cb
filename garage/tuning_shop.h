// The tuning shop and its twin, the maintenance shop: a wheel of bars with a
// tuner beside it, a price panel, a purchase that pays, applies and saves in
// one frame, and a clear effect.
//
// Tuning sells the Power, Steer and Body levels (0..5) and the full tune; a
// car entered with all three at 5 gets the special-tune screen instead, which
// sells the special-tune kinds 0..3. Maintenance sells two items once the
// car's distance to maintenance has run down to 0: +1 maintenance level, and
// +2 with a coupon only; both set the distance back to 500.
//
// Both run as per-frame flows, in two places:
//  - in the garage mode select: TuningShopInit(kind) in one frame, then
//    StepTuningFlow / StepMaintenanceFlow(w, h, 1) every frame after, inside
//    the garage's frame (which plays the menu sounds);
//  - after a race, from the after-race menu: the result pages' page states 6/8
//    call TuningShopInit, 7/9 the flow with (w, h, 0) inside the race frames;
//    the shop's sounds then also go through the race's sound requests.
// Brake leaves: the flow reloads the working car (foundation/garage_car.h) from
// the Profile, releases everything it loaded and reports ScreenBack; the
// caller then does its own part (the mode select goes back to its bars, the
// result pages offer the after-race menu again). The flow writes no word of
// either caller.
//
// A purchase checks the shown price (and a coupon while one is in use) with
// CanPayShopPrice and applies the item to the flow's own state in the frame
// of the Accel that the check passed; the flow changes no word of the Profile.
// It asks its runner for the booking (`purchaseDue`), which whoever runs the
// flow makes in that same frame after the flow's drawing (BookTuningPurchase):
// the payment (PayShopPrice), the car and the counter written into the
// Profile, and the save, so the file holds the payment and the item together
// or neither. The screens show the Profile's DriPoints, which the booking has
// changed before the next frame draws them, as when the flow paid itself.
// Short of DriPoints: the counter's not-enough blink and the centre notice,
// nothing changes.
//
// Values read from the Profile are clamped before use (tuner 0..2, levels
// 0..5, special-tune kind 0..3, maintenance level 0..999, distance 0 or
// more), so no stored word indexes a table unchecked.
#pragma once

#include "foundation/bar_menu.h"
#include "foundation/screen_outcome.h"
#include "garage/shop_widgets.h"

constexpr int TuningPriceCount = 20;
constexpr int MaintenancePriceCount = 2;
constexpr int TuningLevelMax = 5;
constexpr int SpecialTuneKinds = 4;
constexpr int MaintenanceDistanceAfter = 500;

// DriPoints; index bar x 5 + level (Power 0..4, Steer 5..9, Body 10..14),
// special-tune kind k at 15 + k, the full tune at 19.
extern const int TuningPriceTable[TuningPriceCount];
// Maintenance items 0 and 1.
extern const int MaintenancePriceTable[MaintenancePriceCount];

enum TuningShopKind : int { TuningKindTuning = 0, TuningKindMaintenance = 1 };

struct TuningShopStateRecord {
  int flowState = 0;  // 0 before TuningInit / MaintenanceInit ran, 1 after
  int kind = 0;       // TuningShopKind
  int fromGarage = 1;  // the caller of the running flow: 1 garage, 0 after a race
  int loaded = 0;      // 1 from TuningShopInit until TuningEnd released it all
  int runLengthLoaded = 0;  // the garage's maintenance flow loaded the mileage widget
  int carId = -1;      // the car being tuned, -1 when the selected car is no garage entry
  int tuner = 0;       // 0..2
  int specialFlag = 0;  // 1: the special-tune screen (all three levels were 5 at entry)
  int cursor = 0;
  int purchaseState = 0;  // 0 browsing, 1 buy requested, 3 and more effect running, -1 leave
  int purchaseDue = 0;     // 1 from a purchase's frame until the flow's runner booked it (BookTuningPurchase)
  int paidPrice = 0;       // what that purchase pays, in DriPoints
  int paidWithCoupon = 0;  // 1: it also pays a coupon
  int barCount = 4;
  int levels[3] = {0, 0, 0};       // Power, Steer, Body 0..5
  int shownLevels[3] = {0, 0, 0};  // min(level, 4)
  int maintenanceLevel = 0;        // 0..999
  int maintenanceDistance = 0;     // 0 means due
  int maintenanceDue = 0;          // 1 when the distance was 0 at entry
  int specialTune = 0;             // 0..3
  int driPoints = 0;               // the Profile's after each payment (as the booking leaves it)
  int driPointsAtEntry = 0;
  int price = 0;                   // of the bar under the cursor, as shown and paid
  int noticeState = 0;             // the centre notice: 0 idle, 1 start, 2..7 blinking
  int noticeAlpha = 0;
  BarMenuAnim anim{};              // slide, wheel offset, frame pulse, glows, arrows, bars
  ShopPanelFade panel{};
  ShopClearEffect effect{};
};

extern TuningShopStateRecord TuningShopState;

// The shop's pictures and font (-1 when not loaded).
struct TuningShopPicturesRecord {
  int levelBars[3][5] = {{-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}};
  int fullBar = -1;
  int specialBars[SpecialTuneKinds] = {-1, -1, -1, -1};
  int maintenanceBars[2] = {-1, -1};
  BarMenuPictures menu{-1, -1, -1, -1};
  int logo = -1;
  int notMark = -1, alreadyMark = -1;
  int graphs[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int needPoints = -1;
  int overlay = -1;
  int clear = -1, tuneFull = -1, tuneComplete = -1, tuneBoost = -1, tuneDrift = -1;
  int notice = -1;
  int font = -1;
};

extern TuningShopPicturesRecord TuningShopPictures;

// kind 0 tuning, 1 maintenance: resets the state from the Profile and the
// selected car and loads the portraits and the tuner comment.
void TuningShopInit(int kind);
// One frame of the flow (`fromGarage` 1 in the garage, 0 after a race):
// ScreenBack in the frame Brake left it, else ScreenRunning.
ScreenOutcome StepTuningFlow(int screenWidth, int screenHeight, int fromGarage);
ScreenOutcome StepMaintenanceFlow(int screenWidth, int screenHeight, int fromGarage);
// The booking of a purchase the flow made (`purchaseDue`), which whoever runs
// the flow calls after the flow's frame: the mode select right after it, the
// race session driver after the race frame's drawing. Pays the price (and the
// coupon), writes the car's levels, special tune and maintenance words and
// the purchase counter into the Profile, and SaveProfile once; nothing when
// no purchase is due.
void BookTuningPurchase();

void TuningInit();
void MaintenanceInit();
void TuningFrame(int w, int h, int fromGarage);
void SpecialTuneFrame(int w, int h, int fromGarage);
void MaintenanceFrame(int w, int h, int fromGarage);
// Runs while the purchase state is 1 or more.
void PurchaseTuning(int w, int h);
// The menu-back, frame and arrow glows, the arrow swing and the panel fade.
void TickTuningScreen();
// The centre notice ("TuningNot.png"): three blinks once its state is 1.
void BlinkTuningNot(int w, int h);
// Releases every picture, the font, the portraits and the DriPoints counter
// (once: a second call does nothing).
void TuningEnd();
// For a window closing while a flow runs: TuningEnd, and the mileage widget
// when the garage's maintenance flow loaded it. Nothing when no flow runs.
void TuningShopCloseDown();

// The full price of the bar under the cursor (0 for a bar that sells
// nothing), and the price as shown and paid with the coupon flag.
int TuningFullPrice();
int TuningShownPrice();
// Whether the bar under the cursor can be bought now.
bool TuningBarBuyable();
// 1 while a coupon is in use and the Profile still holds one.
int TuningCouponInUse();

// The screens' keys (while the purchase state is 0): Left and Right with
// wrap-around, Accel buys, Brake leaves, Special toggles the coupon.
void TuningScreenInput();
// The purchase effect of the frame: the clear picture (with the bonus
// picture on the tuning screen), then the full-tune pictures once armed.
void DrawTuningEffect(int w, int h);
