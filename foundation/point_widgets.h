// The DriPoints counter and the coupon widget, shared by the shops, the
// garage screens and the result pages.
//
// DriPoints counter: shows the player's DriPoints; a drop to a new amount is
// counted down 76 per call under a blue light sweep (the point-charge sound at
// every turn of the sweep), a rise shows at once; a refused purchase blinks
// the "not enough" picture three times while the amount glows red.
//
// Coupon widget: the coupon count with its base and, while a coupon is in
// use, a glow and a pulse; the coupon-get popups and the "coupon only" tag.
// The shops own the coupon rules (price / 1.5, one coupon per purchase); they
// set and read the widget's in-use flag and count.
//
// Both records are static. A screen loads the pictures in its Init (then
// DriPointsReset / CouponWidgetReset), draws once per frame and releases the
// pictures in its End. Amounts and counts come from the profile file and are
// clamped for drawing (DriPoints 0..999,999,999, coupons 0..999).
//
// Sounds: a request sets the menu's SoundRequestFlags entry (only while it is
// 0). The counter also raises `pointChargeRequest`; a screen that runs inside
// the race frames (where no menu sound plays) passes it on to the race's sound
// requests and clears it; menu screens leave it alone.
#pragma once

#include <type_traits>

constexpr int DriPointsMax = 999999999;
constexpr int CouponCountMax = 999;

struct DriPointsStateRecord {
  int label = -1;      // "GameData\Graph\Race\ResultDP\DriPoints.png"
  int light = -1;      // "GameData\Graph\Race\ResultDP\DriPointsLight.png"
  int sweepLine = -1;  // "GameData\Graph\Race\ResultTA\TimeUpdateLine.png"
  int notEnough = -1;  // "GameData\Graph\Menu\Tuning\TuningNot.png"
  int shown = 0;        // the amount drawn
  int blinkCounter = 0;  // 0 none, 1..7 phases of the not-enough blink
  int blinkAlpha = 0;    // 0..255
  int animState = 0;     // 0 resting, 1 counting (sweep growing), 2 counting (sweep shrinking), 3 settling
  int lightAlpha = 0;
  double lightScale = 0.6;
  int sweepWidth = 0;    // 0..280
  int pointChargeRequest = 0;  // 1 when the point-charge sound was requested (see above)
};

static_assert(std::is_trivially_copyable_v<DriPointsStateRecord>);

extern DriPointsStateRecord DriPointsState;

void DriPointsLoad();
void DriPointsRelease();
// The counter at rest showing the Profile's driPoints (a screen calls it when
// it starts): blink, animation, light alpha and sweep 0, light scale 0.6.
void DriPointsReset();
// The label centred at (x + offset, y) at scale 0.6, the shown amount (ten
// digits) under the blink's red tint, then DriPointsAnimate and
// DriPointsNotEnough.
void DriPointsDraw(int x, int y, int offset, int newAmount);
// Draws the light and the sweep line, then one step towards `newAmount`.
void DriPointsAnimate(int x, int y, int offset, int newAmount);
// While the blink counter is 1..7: the not-enough picture at (x, y + 30) with
// the blink alpha, and one step of the blink. A screen starts the blink by
// setting the counter to 1.
void DriPointsNotEnough(int x, int y);

constexpr int CouponPopupCount = 3;

struct CouponGetPopup {
  int active;      // 1 or more: shown
  int count;       // the coupons received
  int frameState;  // 1 fading in, 2..122 holding, 123 and on fading out
  int alpha;
  int offset;
};

struct CouponStateRecord {
  int base1 = -1;       // "GameData\Graph\Menu\Ticket\CouponBase1.png" (in use)
  int base2 = -1;       // "CouponBase2.png" (not in use)
  int base0 = -1;       // "CouponBase0.png" (the result page's base)
  int numBase = -1;     // "CouponNumBase.png"
  int icon = -1;        // "CouponIcon.png"
  int iconEffect = -1;  // "CouponIcon_Effect.png"
  int getPicture = -1;  // "CouponGet.png"
  int onlyTag = -1;     // "CouponOnly.png"
  int onlyTagGlow = -1; // "CouponOnly2.png"
  int inUse = 0;
  int count = 0;
  int glowState = 0;  // 0 rising, 1 falling, 2 done
  double glowScale = 0.6;
  int glowAlpha = 0;
  CouponGetPopup popups[CouponPopupCount] = {};
  int tagState = 0;  // 0 rising, 1 falling
  double tagScaleOffset = 0;
  int tagAlpha = 0;
  int pulseDirection = 0;  // 0 up, 1 down
  int brightness = 255;
  int pulseAlpha = 0;
};

static_assert(std::is_trivially_copyable_v<CouponStateRecord>);

extern CouponStateRecord CouponState;

void CouponWidgetLoad();
void CouponWidgetRelease();
// count = the Profile's couponCount; not in use; glow, popups, tag and pulse
// back to their start.
void CouponWidgetReset();
// The menus' coupon box at y = row x 40: base, count, the Special key icon
// when `showKey`; a Special press (through the key bindings) with coupons
// left restarts the glow; no coupons clears the in-use flag.
void CouponWidgetDraw(int x, int row, int showKey);
// While in use: the coupon icon at (x, y) with its glow and pulse.
void CouponInUseDraw(int x, int y);
// The result page's coupon box at the top of the screen (sets in use).
void CouponCounterDraw(int x);
// Popup 0..2 at (x, y), then one step of it.
void CouponGetPopupDraw(int x, int y, int popup);
void CouponGetPopupTick(int popup);
// The "coupon only" tag at (x, y), then one step of its glow.
void CouponOnlyTagDraw(int x, int y);
void CouponOnlyTagTick();
// The glow and pulse of the in-use state (nothing while not in use).
void CouponGlowTick();
