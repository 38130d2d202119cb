// Pieces the garage shops share (tuning, maintenance, item shop, dress-up):
// the coupon price, the bar wheel, the panel tick and fade, and the clear
// effect shown after a purchase.
//
// A shop keeps a BarMenuAnim (foundation/bar_menu.h) for its bar wheel and
// panel: `slide` and `scroll` (the wheel offset), `boxTint` (the frame
// pulse), the glows, the arrow swing and one zoom and drop per bar.
//  - The panel tick is TickBarMenuAnim: the menu-back glow, the frame glow,
//    the arrow glow and the arrow swing, the same constants in every shop.
//    The tuning screens tick only once the slide-in is over, the item shop
//    and the dress-up also during it; each shop calls it where it says.
//  - The wheel: DrawShopBarWheel, then the slide step, then (the tuning
//    screens once the slide is 0, the item shop and the dress-up every frame)
//    StepShopBarWheel; the frame pulse and the offset step only once the
//    slide is 0 (StepBarMenuTint, StepBarMenuScroll). The pulse that reaches
//    250 already takes the first 10 off in the same frame.
#pragma once

#include "foundation/bar_menu.h"

// The price paid with a coupon: int(price / 1.5).
int CouponPrice(int price);
// The price as shown and paid: the coupon price while a coupon is in use.
int ShopPrice(int fullPrice, int couponInUse);

// Whether the Profile can pay `price` now: at least that many DriPoints and,
// with a coupon in use, at least one coupon.
bool CanPayShopPrice(int price, int couponInUse);
// Takes `price` DriPoints and, with a coupon in use, one coupon from the
// Profile, never below 0 (exactly the price leaves 0). Saves nothing: the shop
// then sets what was bought and its counter, and saves the Profile once, so
// the file holds the payment and the purchase together or neither.
void PayShopPrice(int price, int couponInUse);
// What PayShopPrice(price, couponInUse) leaves in the Profile's DriPoints and
// coupons, for a shop that shows a payment before its runner makes it.
int DriPointsAfterPaying(int price);
int CouponsAfterPaying(int couponInUse);

// Bar i of `count` on the wheel at x0 = slide + scroll + 200 i (level left of
// the cursor, falling away by half of x0 to its right), at its zoom; then its
// marks (not selectable, then already fitted) at the same place and zoom: the
// entry of `overlays`, then of `overlays2`, each when given and not -1.
void DrawShopBarWheel(const BarMenuAnim& anim, int screenHeight, const int* bars, const int* overlays, int count,
                      const int* overlays2 = nullptr);
// The selected bar grows to zoom 0.7 and drop 0, the others shrink to 0.3 and
// drop 40 (0.1 and 10 per frame).
void StepShopBarWheel(BarMenuAnim& anim, int count, int cursor);

// The price panel of the tuning screens: it fades in by 20 per frame, then
// (with the slide at 0) moves from its offset up to 0 by 2 per frame.
struct ShopPanelFade {
  int alpha = 0;
  int offset = 0;
};
void StepShopPanelFade(ShopPanelFade& panel, int slide);

// The clear effect after a purchase: the picture zooms in from 5.0 to 1.0
// (0.6 per frame) while it fades in (40 per frame), sends out one glow that
// grows to 5.0 (0.05 per frame) and fades (10 per frame), holds for phases
// 2..60, fades out in phase 61 and ends (phase -1). The tuning variant ends
// its glow at alpha 255 (so phase 61 fades the picture out) and, when its
// complete stage is armed (completePhase 1), runs the same zoom, glow, hold
// and fade once more with the complete pictures before it ends. The item and
// dress-up variants end the glow at alpha 0.
enum class ShopClearKind : int { Tuning, Item, DressUp };

struct ShopClearEffect {
  int phase = 0;  // 0 zoom in, 1 glow, 2..60 hold, 61 fade, 62 end, -1 finished
  int alpha = 0;
  double zoom = 5.0;
  int completePhase = 0;  // tuning: 0 none, 1 armed, 2.. its own stages, 64 done
  int completeAlpha = 0;
  double completeZoom = 5.0;
};

void TickShopClearEffect(ShopClearEffect& effect, ShopClearKind kind);

// The item shop's and the dress-up's drawing of the effect: in phase 0 the
// dark overlay stretched over the screen and the picture at the zoom, both at
// the alpha; later both plainly at scale 1.0 with the picture's additive glow
// at the zoom and at half alpha and half zoom.
void DrawShopClearEffect(const ShopClearEffect& effect, int screenWidth, int screenHeight, int overlay,
                         int picture);
