/*
 * Runs the garage item shop as a state machine on the shared ItemShop record. ItemShopInit loads
 * the shop pictures and puts the cursors on the Profile's current items. Each ItemShopFrame then
 * draws the head and, by pageState, runs the three-bar list, one of the three pages, or, from
 * state 3 on, the purchase in BuyShopItem. Opening a page runs its PageInit, which fills the
 * centre and bar slots, and every way out of a page runs the matching PageEnd, which empties them.
 * Prices and buy rules are functions of the Profile, the page and the coupon flag only, and the
 * pages, the bar marks and the purchase all read them through the same calls.
 */
#include "garage/item_shop.h"

#include <algorithm>
#include <climits>

#include "foundation/digit_fonts.h"
#include "foundation/garage_car.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/partner_comments.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "garage/garage.h"
#include "garage/tuner.h"
#include "platform/kit.h"

namespace {

// The record before any ItemShopInit: -1 in every picture and font slot, and pageState
// ItemPageLeft, so an ItemShopCloseDown that comes first returns at once.
ItemShopStateRecord NewItemShopState() {
  ItemShopStateRecord s{};
  s.heart = -1;
  s.pageState = ItemPageLeft;
  s.lastListIndex = 2;
  s.price = 4500;
  ResetBarMenuAnim(s.anim);
  s.pictures = {-1, -1, -1, -1};
  // One loop over the addresses of scattered fields; it covers the twelve ShopPictures slots plus
  // pageFont.
  for (int* slot : {&s.logos[0], &s.logos[1], &s.logos[2], &s.listBars[0], &s.listBars[1], &s.listBars[2],
                    &s.notSelect, &s.alreadySet, &s.overlay, &s.clear, &s.needPointsDressUp, &s.needPoints,
                    &s.pageFont})
    *slot = -1;
  for (int& slot : s.centre) slot = -1;
  for (int& slot : s.bars) slot = -1;
  return s;
}

// A slot address paired with its path, so ItemShopInit and ItemShopEnd walk the same list and
// every picture loaded is also released.
struct ShopPicture {
  int* slot;
  const char* path;
};

// Sizes both the table and the caller's array, so the std::copy below writes exactly as many
// entries as the array holds.
constexpr int kShopPictureCount = 12;

// The pictures ItemShopInit loads besides the bar menu's four.
void ShopPictures(ItemShopStateRecord& s, ShopPicture (&out)[kShopPictureCount]) {
  // Built on each call because the slot pointers point into the record passed in.
  const ShopPicture table[kShopPictureCount] = {
      {&s.logos[0], "GameData\\Graph\\Menu\\Garage\\ItemLogo\\Tuner.png"},
      {&s.logos[1], "GameData\\Graph\\Menu\\Garage\\ItemLogo\\Partner.png"},
      {&s.logos[2], "GameData\\Graph\\Menu\\Garage\\ItemLogo\\SoundTrack.png"},
      {&s.listBars[0], "GameData\\Graph\\Menu\\Garage\\ItemMode\\Tuner_Bar.png"},
      {&s.listBars[1], "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner_Bar.png"},
      {&s.listBars[2], "GameData\\Graph\\Menu\\Garage\\ItemMode\\Sound_Bar.png"},
      {&s.notSelect, "GameData\\Graph\\Menu\\Garage\\DressUpBar_NotSelect.png"},
      {&s.alreadySet, "GameData\\Graph\\Menu\\Tuning\\AlreadySet.png"},
      {&s.overlay, "GameData\\Graph\\Menu\\Not.png"},
      {&s.clear, "GameData\\Graph\\Menu\\Tuning\\ItemClear.png"},
      {&s.needPointsDressUp, "GameData\\Graph\\Menu\\Tuning\\NeedPoints_DressUp.png"},
      {&s.needPoints, "GameData\\Graph\\Menu\\Tuning\\NeedPoints.png"},
  };
  std::copy(std::begin(table), std::end(table), out);
}

// Keeps the logo index in 0..2 whatever listCursor holds; for example 5 reads logos[2] and -1
// reads logos[0].
int ListIndex(int list) { return std::clamp(list, 0, 2); }

// The cursor of a page.
int* PageCursor(int list) {
  // Any list other than tuner or partner gets the album cursor, the same default that PageInit and
  // PageEnd use.
  ItemShopStateRecord& s = ItemShop;
  switch (list) {
    case ItemListTuner: return &s.tunerCursor;
    case ItemListPartner: return &s.partnerCursor;
    default: return &s.albumCursor;
  }
}

// The last entry of a page: the three tuners, the 25 partners, the owned
// albums and the next one.
int LastEntry(int list) {
  // Album example: one owned value of 1 gives min(2, 3) = 2, so albums 0..2 appear; 3 gives min(4,
  // 3) = 3. An unknown list gets -1, which makes InPage false for every entry.
  switch (list) {
    case ItemListTuner: return 2;
    case ItemListPartner: return ItemPartnerCount - 1;
    case ItemListSoundTrack: return std::min(ItemOwnedAlbums() + 1, ItemAlbumCount - 1);
    default: return -1;
  }
}

bool InPage(int list, int entry) { return entry >= 0 && entry <= LastEntry(list); }

// Wraps at both ends: step -1 from 0 lands on last, step +1 from last lands on 0. A hidden partner
// 21 is stepped over in the direction of travel (20 +1 gives 22, 22 -1 gives 20). The skip cannot
// leave the page because 21 is neither the first nor the last partner.
int MoveCursor(int list, int cursor, int step) {
  const int last = LastEntry(list);
  int c = cursor + step;
  if (c < 0) c = last;
  if (c > last) c = 0;
  if (list == ItemListPartner && ItemPartnerHidden() && c == ItemHiddenPartner) c += step;
  return c;
}

// Any inUse value other than 1 counts as off, so the price and rule calls only ever see 0 or 1.
int CouponFlag() { return CouponState.inUse == 1 ? 1 : 0; }

// The price of the entry under the open page's cursor; -1 when that cursor lies outside the page.
void RefreshPrice() {
  ItemShopStateRecord& s = ItemShop;
  s.price = ItemShownPrice(s.listCursor, *PageCursor(s.listCursor), CouponFlag());
}

// Releases all ItemPageSlots slots of both arrays, whatever number the page filled.
void ReleasePageSlots() {
  ItemShopStateRecord& s = ItemShop;
  for (int& slot : s.centre) ReleaseImageSlot(&slot);
  for (int& slot : s.bars) ReleaseImageSlot(&slot);
}

// Releases the slot first, so reopening a page does not load on top of the picture it held before.
void LoadPageSlot(int* slot, const char* path) {
  ReleaseImageSlot(slot);
  LoadPictureInto(slot, path);
}

// The partner index is clamped before reading the affinity table, so 30 reads entry 24. Example:
// an affinity of 60 gives 1 star.
void LoadPartnerComments(int partner) {
  ItemShopStateRecord& s = ItemShop;
  s.affinity = Profile.partnerAffinity[std::clamp(partner, 0, ItemPartnerCount - 1)];
  s.stars = ItemAffinityStars(s.affinity);
  // Opens only a partner 1..21's file; any other closes the one still opening.
  OpenPartnerChangeComments(partner);
}

// PageInit and PageEnd must be called with the same list so that the pictures loaded are the ones
// released.
void PageInit(int list) {
  switch (list) {
    case ItemListTuner: TunerPageInit(); break;
    case ItemListPartner: PartnerPageInit(); break;
    default: SoundTrackPageInit(); break;
  }
}

void PageEnd(int list) {
  switch (list) {
    case ItemListTuner: TunerPageEnd(); break;
    case ItemListPartner: PartnerPageEnd(); break;
    default: SoundTrackPageEnd(); break;
  }
}

// Restarts the slide-in. At +50 per frame, -700 reaches 0 after 14 frames, and the list and the
// pages ignore input until it does. Every bar also returns to scale 0.8 and no lift.
void ResetWheel(BarMenuAnim& a) {
  a.slide = -700;
  a.scroll = 0;
  for (int i = 0; i < kBarMenuMaxBars; ++i) {
    a.barScale[i] = 0.8;
    a.barLift[i] = 0;
  }
}

// The purchase: the payment, the item, the items-bought counter and the
// coupon go into the Profile together, and the save is asked for.
void ApplyPurchase() {
  ItemShopStateRecord& s = ItemShop;
  const int inUse = CouponFlag();
  PayShopPrice(s.price, inUse);
  if (inUse) {
    CouponState.count = std::min(Profile.couponCount, CouponCountMax);
    Profile.couponCount = CouponState.count;
  }
  Profile.driPoints = std::min(Profile.driPoints, DriPointsMax);
  s.driPoints = Profile.driPoints;
  switch (s.listCursor) {
    case ItemListTuner: Profile.tuner = s.tunerCursor; break;
    case ItemListPartner: Profile.partner = s.partnerCursor; break;
    // Owned n means albums 0..n, so this marks every lower album as owned too. ItemCanBuy and
    // LastEntry allow only owned + 1 here, so the value rises by one.
    case ItemListSoundTrack: Profile.ownedAlbums = std::min(s.albumCursor, ItemAlbumCount - 1); break;
    default: break;
  }
  // The counter stops at INT_MAX instead of wrapping.
  if (Profile.itemsBought < INT_MAX) Profile.itemsBought += 1;
  // BookItemShopSave acts on this flag right after the frame.
  s.saveDue = 1;
}

}  // namespace

// The shared state of the shop, filled before any call reaches it.
ItemShopStateRecord ItemShop = NewItemShopState();

// ---- prices and rules ----------------------------------------------------------------

int ItemOwnedAlbums() { return std::clamp(Profile.ownedAlbums, 0, ItemAlbumCount - 1); }

// Partner 21 is hidden while Profile.progress is 0..3 (or negative).
bool ItemPartnerHidden() { return Profile.progress < 4; }

// Edges: 24 gives 0 stars, 25 and 74 give 1, 75 gives 2.
int ItemAffinityStars(int affinity) { return affinity < 25 ? 0 : affinity < 75 ? 1 : 2; }

// The page bound is checked first, so an album past owned + 1 costs -1 rather than 75000.
int ItemFullPrice(int list, int entry) {
  if (!InPage(list, entry)) return -1;
  switch (list) {
    case ItemListTuner: return 4500;
    case ItemListPartner: return entry == 0 ? 750 : entry <= 21 ? 2250 : 9000;
    default: return 75000;
  }
}

// Does not check bounds; each caller in this file pairs it with InPage.
bool ItemNeedsCoupon(int list, int entry) { return !(list == ItemListPartner && entry == 0); }

int ItemShownPrice(int list, int entry, int couponInUse) {
  const int full = ItemFullPrice(list, entry);
  // -1 for an entry outside the page is passed through and is never given to ShopPrice.
  return full < 0 ? -1 : ShopPrice(full, couponInUse == 1 ? 1 : 0);
}

// Tuners and partners always show a price inside the page. With albums 0..1 owned, only entry 2
// shows one.
bool ItemPriceShown(int list, int entry) {
  if (!InPage(list, entry)) return false;
  return list != ItemListSoundTrack || entry > ItemOwnedAlbums();
}

bool ItemPaidNow(int list, int entry, int couponInUse) {
  return InPage(list, entry) && (couponInUse == 1 || !ItemNeedsCoupon(list, entry));
}

// The checks stack. Tuner 1 with the coupon off fails at ItemPaidNow. Partner 0 with no coupon,
// while the Profile's partner is 3, passes and costs 750.
bool ItemCanBuy(int list, int entry, int couponInUse) {
  if (!ItemPaidNow(list, entry, couponInUse) || !ItemPriceShown(list, entry)) return false;
  switch (list) {
    case ItemListTuner: return entry != Profile.tuner;
    case ItemListPartner:
      return entry != Profile.partner && !(entry == ItemHiddenPartner && ItemPartnerHidden());
    default: return entry > ItemOwnedAlbums();
  }
}

// ---- the shop ----------------------------------------------------------------

void ItemShopInit() {
  // The cursors start on the Profile's current tuner, partner and highest owned album, each
  // clamped to its page. The coupon is switched off on every entry to the shop. Price 4500 matches
  // the tuner shown first.
  ItemShopStateRecord& s = ItemShop;
  s.width = Profile.screenWidth;
  s.height = Profile.screenHeight;
  s.tunerCursor = std::clamp(Profile.tuner, 0, 2);
  s.partnerCursor = std::clamp(Profile.partner, 0, ItemPartnerCount - 1);
  s.albumCursor = ItemOwnedAlbums();
  s.affinity = Profile.partnerAffinity[s.partnerCursor];
  s.pageState = ItemPageList;
  s.listCursor = ItemListTuner;
  s.lastListIndex = 2;
  s.stars = 0;
  CouponState.inUse = 0;
  s.price = 4500;

  ResetBarMenuAnim(s.anim);
  s.effect = ShopClearEffect{};
  s.pageAlpha = 0;
  s.saveDue = 0;

  // Releasing before loading keeps a second Init from holding two copies of the bar menu pictures.
  BarMenuPicturesRelease(s.pictures);
  BarMenuPicturesLoad(s.pictures);
  ShopPicture pictures[kShopPictureCount];
  ShopPictures(s, pictures);
  for (const ShopPicture& p : pictures) LoadPageSlot(p.slot, p.path);
  // The counter's working value is copied from the Profile here and changes afterwards only
  // through a purchase.
  DriPointsLoad();
  s.driPoints = Profile.driPoints;
  DriPointsReset();
}

// States 1 to 5 all run the page update, and that update accepts input only up to state 3.
// BuyShopItem runs after it in the same frame, so the state 3 that an Accel sets is checked before
// the frame ends. Only ItemPageLeft, which the list's Brake or ItemShopCloseDown sets, returns
// ScreenBack.
ScreenOutcome ItemShopFrame() {
  ItemShopStateRecord& s = ItemShop;
  DrawBarMenuHead(s.anim, s.pictures, s.height, s.logos[ListIndex(s.listCursor)], 130, 0.6);
  if (s.pageState == ItemPageList) {
    UpdateItemList();
  } else if (s.pageState >= ItemPageOpen) {
    switch (s.listCursor) {
      case ItemListTuner: UpdateTunerPage(); break;
      case ItemListPartner: UpdatePartnerPage(); break;
      default: UpdateSoundTrackPage(); break;
    }
  }
  if (s.pageState >= ItemPageCheck) BuyShopItem(s.width, s.height);
  return s.pageState == ItemPageLeft ? ScreenBack : ScreenRunning;
}

void BookItemShopSave() { SaveProfileIfDue(ItemShop.saveDue); }

// Releases only the shop's own pictures, not the page slots, so a caller with a page open must run
// its PageEnd first, as ItemShopCloseDown does.
void ItemShopEnd() {
  ItemShopStateRecord& s = ItemShop;
  BarMenuPicturesRelease(s.pictures);
  ShopPicture pictures[kShopPictureCount];
  ShopPictures(s, pictures);
  for (const ShopPicture& p : pictures) ReleaseImageSlot(p.slot);
  DriPointsRelease();
}

// ItemPageLeft is the sign that the shop has already ended, so a second call, or a call after the
// list's Brake, does nothing.
void ItemShopCloseDown() {
  ItemShopStateRecord& s = ItemShop;
  if (s.pageState == ItemPageLeft) return;
  if (s.pageState >= ItemPageOpen) PageEnd(s.listCursor);
  ItemShopEnd();
  s.pageState = ItemPageLeft;
}

void TickItemShop() {
  ItemShopStateRecord& s = ItemShop;
  TickBarMenuAnim(s.anim);
  // The fade goes from 0 to full in 13 frames (13 × 20 = 260, held at 255).
  s.pageAlpha = std::min(s.pageAlpha + 20, 255);
}

void TickItemEffect() { TickShopClearEffect(ItemShop.effect, ShopClearKind::Item); }

// Drawing and the slide step come before the input check, so the list draws while it slides in and
// reads keys only once slide reaches 0.
void UpdateItemList() {
  ItemShopStateRecord& s = ItemShop;
  BarMenuAnim& a = s.anim;
  const int w = s.width;
  const int h = s.height;
  SetDrawBlend(BlendAdd, a.glowAlpha);
  DrawImageRotated(a.slide + 250, h - a.slide - 60, 0.9, 0.0, s.pictures.menuBack, 1, 0);
  SetDrawBlend(BlendNone, 255);
  DrawShopBarWheel(a, h, s.listBars, nullptr, 3);
  if (a.slide < 0) a.slide += 50;
  TickItemShop();
  StepShopBarWheel(a, 3, s.listCursor);
  DrawBarMenuBox(a, s.pictures, h);
  DrawBarMenuArrows(a, s.pictures, h);
  DriPointsDraw(140, 150, a.slide, s.driPoints);
  CouponWidgetDraw(w, 1, 0);
  if (a.slide < 0) return;

  StepBarMenuTint(a);
  StepBarMenuScroll(a, s.listCursor);
  if (ActionPressed(ActionLeft)) {
    // Left and Right wrap over 0..lastListIndex.
    s.listCursor = s.listCursor <= 0 ? s.lastListIndex : s.listCursor - 1;
    RequestMenuSound(SoundSelect);
  }
  if (ActionPressed(ActionRight)) {
    s.listCursor = s.listCursor >= s.lastListIndex ? 0 : s.listCursor + 1;
    RequestMenuSound(SoundSelect);
  }
  if (ActionPressed(ActionAccel)) {
    s.pageState = ItemPageOpen;
    s.pageAlpha = 0;
    RequestMenuSound(SoundOk);
    ResetWheel(a);
    PageInit(s.listCursor);
    // Presets the wheel so that a partner past the fifth bar starts in view; for example cursor 8
    // gives (5 - 8) × 200 = -600.
    if (s.listCursor == ItemListPartner && s.partnerCursor > 5) a.scroll = (5 - s.partnerCursor) * 200;
    RefreshPrice();
    // The return skips the Brake test for the rest of this frame.
    return;
  }
  if (ActionPressed(ActionBrake)) {
    s.pageState = ItemPageLeft;
    ItemShopEnd();
    // The working car is reloaded on the way out, and the state -1 makes this frame report
    // ScreenBack.
    LoadGarageCar(-1);
    RequestMenuSound(SoundCancel);
  }
}

void BuyShopItem(int width, int height) {
  ItemShopStateRecord& s = ItemShop;
  if (s.pageState == ItemPageCheck) {
    // The price and the rules as they stand now: a coupon switched off in the
    // frame of the Accel does not buy a coupon-only item at its full price.
    const int inUse = CouponFlag();
    const int entry = *PageCursor(s.listCursor);
    RefreshPrice();
    if (!ItemCanBuy(s.listCursor, entry, inUse)) {
      s.pageState = ItemPageOpen;
      return;
    }
    // A refused price leaves the page open in state 2, where input still works, and starts the
    // counter's blink.
    if (!CanPayShopPrice(s.price, inUse)) {
      s.pageState = ItemPageRefused;
      DriPointsState.blinkCounter = 1;
      return;
    }
    // The working counter drops now, floored at 0, while ApplyPurchase pays in the Profile.
    s.driPoints = std::max(0, s.driPoints - s.price);
    s.pageState = ItemPageApply;
  }
  // Check, Apply and the start of the effect fall through within one frame, so state 4 never
  // survives past the frame that set it.
  if (s.pageState == ItemPageApply) {
    ApplyPurchase();
    s.pageState = ItemPageEffect;
  }
  DrawShopClearEffect(s.effect, width, height, s.overlay, s.clear);
  TickItemEffect();
  // The effect is drawn and ticked every frame; only its phase -1 ends the purchase.
  if (s.effect.phase != -1) return;
  BarMenuAnim& a = s.anim;
  a.boxTint = 255;
  a.boxTintFalling = 0;
  // The list slides in again from -700 after the purchase.
  a.slide = -700;
  a.scroll = 0;
  s.effect = ShopClearEffect{};
  s.pageAlpha = 0;
  s.pageState = ItemPageList;
  // The coupon is switched off and the page's pictures are released before the list frame runs.
  CouponState.inUse = 0;
  PageEnd(s.listCursor);
}

// ---- the pages ---------------------------------------------------------------

namespace {

const char* const kTunerCentre = "GameData\\Graph\\Menu\\Garage\\ItemMode\\Tuner\\Thum_Tuner.png";
// Tuner i's bar; all three tuners share one centre picture, loaded into each of their slots.
const char* const kTunerBars[3] = {
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Tuner\\Tuner_Sogo.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Tuner\\Tuner_Mio.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Tuner\\Tuner_Jesta.png",
};

const char* const kPartnerCentres[5] = {
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Thum_Comm01.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Thum_Comm02.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Thum_Comm03.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Thum_Comm04.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Thum_Comm05.png",
};
// Indexed by partner number 0..24, so bars[i] on the wheel is partner i.
const char* const kPartnerBars[ItemPartnerCount] = {
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm00_Default.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm01_Zovu.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm02_Yui.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm03_Kouji.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm04_Naoto.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm05_Rie.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm06_Takuya.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm07_Miyu.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm08_Nozomi.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm09_Yuduki.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm10_Kei.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm11_Sogo.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm12_Takaomi.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm13_Koharu.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm14_Akina.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm15_Syoma.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm16_Ryo.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm17_Mio.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm18_Goma.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm19_Jesta.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm20_Kagekuni.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm21_Haruko.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm00_Rand.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm00_RandMale.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\Partner\\Comm00_RandFeMale.png",
};
const char* const kHeart = "GameData\\Graph\\Race\\TimeRank\\PartnerLove.png";

const char* const kAlbumCentres[ItemAlbumCount] = {
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\SoundTrack\\Thum01_MVKR.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\SoundTrack\\Thum02_MVKEvo.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\SoundTrack\\Thum03_MVK.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\SoundTrack\\Thum04_Chara.png",
};
const char* const kAlbumBars[ItemAlbumCount] = {
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\SoundTrack\\Sound01_MVKR.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\SoundTrack\\Sound02_MVKEvo.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\SoundTrack\\Sound03_MVK.png",
    "GameData\\Graph\\Menu\\Garage\\ItemMode\\SoundTrack\\Sound04_Chara.png",
};

// The centre picture slot of an entry: one per tuner and album; the
// partners share five (default, character, the three random kinds).
int CentreSlot(int list, int entry) {
  if (list != ItemListPartner) return entry;
  if (entry <= 0) return 0;
  return entry <= 21 ? 1 : entry - 20;
}

// The marks over each bar: the unselectable mark and the already mark.
void PageMarks(int list, int count, int* first, int* second) {
  const ItemShopStateRecord& s = ItemShop;
  const int inUse = CouponFlag();
  for (int i = 0; i < count; ++i) {
    first[i] = -1;
    second[i] = -1;
    bool both = false;
    bool unselectable = false;
    switch (list) {
      case ItemListTuner:
        both = inUse && i == Profile.tuner;
        unselectable = !inUse;
        break;
      case ItemListPartner:
        if (!inUse && i != 0) {
          unselectable = true;
        } else {
          both = i == Profile.partner;
          unselectable = i == ItemHiddenPartner && ItemPartnerHidden();
        }
        break;
      default:
        both = inUse && i <= ItemOwnedAlbums();
        unselectable = !inUse;
        break;
    }
    if (both) {
      first[i] = s.notSelect;
      second[i] = s.alreadySet;
    } else if (unselectable) {
      first[i] = s.notSelect;
    }
  }
}

void DrawTunerPanel() {
  const ItemShopStateRecord& s = ItemShop;
  const int w = s.width;
  const int h = s.height;
  const int sl = s.anim.slide;
  const int c = std::clamp(s.tunerCursor, 0, 2);
  DrawImageRotated(w - sl - 160, h - 230, 1.0, 0.0, TunerPortraits[c], 1, 0);
  DrawTextBox(w - sl - 330, h - 180, w - sl - 30, h - 100);
  const int white = MakeScreenColor(255, 255, 255);
  for (int k = 0; k < 3; ++k)
    DrawTextFormattedWithFont(w - sl - 310, h - 170 + 20 * k, white, s.pageFont, "%s", TunerCommentLines[3 * c + k]);
}

void DrawPartnerPanel() {
  const ItemShopStateRecord& s = ItemShop;
  const int c = s.partnerCursor;
  if (c < 1 || c > 21) return;
  const int w = s.width;
  const int h = s.height;
  const int sl = s.anim.slide;
  DrawImageRotated(w - sl - 160, c == 18 ? h - 250 : h - 230, 1.0, 0.0, TaRankState.standPicture, 1, 0);
  DrawTextBox(w - sl - 340, h - 180, w - sl - 30, h - 100);
  const int white = MakeScreenColor(255, 255, 255);
  const int record = std::clamp(s.stars, 0, 2);
  for (int k = 0; k < 3; ++k)
    DrawTextFormattedWithFont(w - sl - 325, h - 170 + 20 * k, white, s.pageFont, "%s",
                              PartnerChangeComments.lines[4 * record + 1 + k]);
  if (s.stars >= 1) DrawImageRotated(w - sl - 80, h - 190, 0.3, 0.0, s.heart, 1, 0);
  if (s.stars >= 2) DrawImageRotated(w - sl - 50, h - 190, 0.3, 0.0, s.heart, 1, 0);
}

// The price panel under the centre picture.
void DrawPricePanel(int list, int entry) {
  const ItemShopStateRecord& s = ItemShop;
  const int w = s.width;
  const int h = s.height;
  const int sl = s.anim.slide;
  if (!ItemPriceShown(list, entry)) return;
  DrawImageRotated(w / 2 - sl + 80, h - 200, 0.6, 0.0, s.needPointsDressUp, 1, 0);
  DrawImageRotated(w / 2 - sl + 80, h - 200, 0.6, 0.0, s.needPoints, 1, 0);
  if (!ItemPaidNow(list, entry, CouponFlag())) {
    CouponOnlyTagDraw(w / 2 - sl + 70, h - 200);
    return;
  }
  const int a = DriPointsState.blinkAlpha;
  // The first pass loses green and blue as the blink rises. The second, additive pass adds a blue
  // tint by the coupon glow, or nothing while the coupon is off.
  SetDrawBrightness(255, 255 - a, 255 - a);
  DrawNumber(w / 2 - sl - 90, h - 200, s.price, 10, 1, 1);
  const int g = CouponFlag() ? CouponState.glowAlpha : 0;
  SetDrawBlend(BlendAdd, g);
  SetDrawBrightness(255 - g, 255 - g, 255);
  DrawNumber(w / 2 - sl - 90, h - 200, s.price, 10, 1, 1);
  SetDrawBrightness(255, 255, 255);
  SetDrawBlend(BlendNone, 255);
  CouponInUseDraw(w / 2 - sl - 40, h - 205);
}

// One frame of a page: the comment panel, the wheel with its marks, the
// centre picture and the price, the counters, and the input.
void UpdatePage(int list, void (*panel)()) {
  ItemShopStateRecord& s = ItemShop;
  BarMenuAnim& a = s.anim;
  const int w = s.width;
  const int h = s.height;
  int& cursor = *PageCursor(list);
  RefreshPrice();

  if (panel) {
    SetDrawBlend(BlendAlpha, s.pageAlpha);
    panel();
    SetDrawBlend(BlendNone, 255);
  }

  // Tuners give 3 bars, partners 25, albums owned + 2 up to 4, never more than ItemPageSlots.
  const int count = std::min(LastEntry(list) + 1, ItemPageSlots);
  int bars[ItemPageSlots];
  int first[ItemPageSlots];
  int second[ItemPageSlots];
  for (int i = 0; i < count; ++i) bars[i] = s.bars[i];
  // The hidden partner is blanked in a copy, so the loaded slot stays in s.bars for PageEnd to
  // release.
  if (list == ItemListPartner && ItemPartnerHidden()) bars[ItemHiddenPartner] = -1;
  PageMarks(list, count, first, second);
  DrawShopBarWheel(a, h, bars, first, count, second);

  if (a.slide < 0) a.slide += 50;
  TickItemShop();
  StepShopBarWheel(a, count, cursor);
  DrawBarMenuBox(a, s.pictures, h);
  DrawBarMenuArrows(a, s.pictures, h);

  SetDrawBlend(BlendAlpha, s.pageAlpha);
  if (InPage(list, cursor)) DrawImageRotated(w / 2, h / 2 - 80, 1.0, 0.0, s.centre[CentreSlot(list, cursor)], 1, 0);
  DrawPricePanel(list, cursor);
  SetDrawBlend(BlendNone, 255);
  DriPointsDraw(140, 150, a.slide, s.driPoints);
  CouponWidgetDraw(w, 1, 1);

  if (a.slide < 0) return;
  StepBarMenuTint(a);
  StepBarMenuScroll(a, cursor);
  // The effect states 4 and 5 draw the page but take no input.
  if (s.pageState > ItemPageCheck) return;
  for (int step : {-1, 1}) {
    if (!ActionPressed(step < 0 ? ActionLeft : ActionRight)) continue;
    cursor = MoveCursor(list, cursor, step);
    RequestMenuSound(SoundSelect);
    s.pageAlpha = 0;
    RefreshPrice();
    // Each move reloads the partner's affinity, stars and comment file.
    if (list == ItemListPartner) LoadPartnerComments(cursor);
  }
  if (ActionPressed(ActionAccel)) {
    if (ItemCanBuy(list, cursor, CouponFlag())) {
      // BuyShopItem runs later in this same frame and checks again against the current coupon.
      s.pageState = ItemPageCheck;
      s.pageAlpha = 0;
      RequestMenuSound(SoundOk);
    } else {
      RequestMenuSound(SoundCancel);
    }
  }
  if (ActionPressed(ActionBrake)) {
    s.pageState = ItemPageList;
    ResetWheel(a);
    s.pageAlpha = 0;
    // Leaving a page switches the coupon off, so the list and the next page start with it off.
    CouponState.inUse = 0;
    PageEnd(list);
    RequestMenuSound(SoundCancel);
    return;
  }
  // The coupon can be switched on only while at least one is held; the price changes in the same
  // frame.
  if (ActionPressed(ActionSpecial) && CouponState.count >= 1) {
    CouponState.inUse = CouponFlag() ? 0 : 1;
    RequestMenuSound(CouponState.inUse ? SoundCouponOn : SoundCouponOff);
    RefreshPrice();
  }
}

}  // namespace

// Each tuner loads the shared centre, its bar and its portrait. The remaining portrait slots are
// given -1, and the comment lines are read once for the whole page.
void TunerPageInit() {
  ItemShopStateRecord& s = ItemShop;
  for (int i = 0; i < TunerCount; ++i) {
    LoadPageSlot(&s.centre[i], kTunerCentre);
    LoadPageSlot(&s.bars[i], kTunerBars[i]);
    LoadTunerPortrait(i, i);
  }
  for (int slot = TunerCount; slot < TunerPortraitSlots; ++slot) LoadTunerPortrait(slot, -1);
  ReadTunerComments(TunerCommentTunerChange, 0);
  CreateGarageFont(&s.pageFont, -1);
}

// The font comes first because the loading frame draws with it. Then all five centres, all 25 bars
// and the heart load, and last the comments of the partner under the cursor.
void PartnerPageInit() {
  ItemShopStateRecord& s = ItemShop;
  CreateGarageFont(&s.pageFont, -1);
  DrawGarageNowLoading(s.width, s.height, s.pageFont);
  for (int i = 0; i < 5; ++i) LoadPageSlot(&s.centre[i], kPartnerCentres[i]);
  for (int i = 0; i < ItemPartnerCount; ++i) LoadPageSlot(&s.bars[i], kPartnerBars[i]);
  LoadPageSlot(&s.heart, kHeart);
  LoadPartnerComments(s.partnerCursor);
}

// All four albums load whatever is owned; UpdatePage shows only the first owned + 2.
void SoundTrackPageInit() {
  ItemShopStateRecord& s = ItemShop;
  for (int i = 0; i < ItemAlbumCount; ++i) {
    LoadPageSlot(&s.centre[i], kAlbumCentres[i]);
    LoadPageSlot(&s.bars[i], kAlbumBars[i]);
  }
}

void UpdateTunerPage() { UpdatePage(ItemListTuner, DrawTunerPanel); }

void UpdatePartnerPage() {
  UpdatePage(ItemListPartner, DrawPartnerPanel);
  // Runs every frame after the page, with the stars of the partner under the cursor.
  ReadPartnerChangeComments(ItemShop.stars);
}

void UpdateSoundTrackPage() { UpdatePage(ItemListSoundTrack, nullptr); }

// Releases what TunerPageInit made: the slots, the font and the portraits.
void TunerPageEnd() {
  ReleasePageSlots();
  DeleteGarageFont(&ItemShop.pageFont);
  ReleaseTunerPortraits();
}

void PartnerPageEnd() {
  ReleasePageSlots();
  DeleteGarageFont(&ItemShop.pageFont);
  ReleaseImageSlot(&ItemShop.heart);
  ReleasePartnerComments();
}

// The album page made no font or extra pictures, so only the slots go.
void SoundTrackPageEnd() { ReleasePageSlots(); }
