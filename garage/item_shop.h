// The item shop of the garage: a list of three bars (tuner, partner,
// soundtrack), each opening a page of items on the shops' bar wheel, bought
// with DriPoints (and a coupon for every item but the default partner).
//
// The garage mode select runs ItemShopInit (then its "Now Loading..." frame)
// and ItemShopFrame once per frame after it, with BookItemShopSave right after
// each ItemShopFrame. The shop leaves by itself: Brake
// on the list runs ItemShopEnd and reloads the working car; `pageState` is
// then -1 and the frame reports ScreenBack to the select. ItemShopCloseDown ends the shop from outside (the window closed): the
// open page's End and ItemShopEnd, each once.
//
// A purchase: Accel on a page's buyable entry sets `pageState` 3; in the same
// frame BuyShopItem checks the price (not enough DriPoints: 2, the page stays
// open and the counter blinks), pays it, stores the item with the payment,
// the items-bought counter and the coupon in the Profile and asks for the
// save (`saveDue`), which the select makes once right after that frame (4,
// then 5); the clear effect runs and the page closes back to the list (0).
// So the file holds the payment and the item together or neither.
//
// Prices: ItemFullPrice; the coupon price is int(price / 1.5); every item but
// partner 0 needs the coupon and is paid only with it. The price shown and
// paid is ItemShownPrice of the entry under the cursor and the coupon flag.
// Save words are read through bounds: a tuner, partner or owned-albums value
// outside its range never indexes a table here.
#pragma once

#include "foundation/bar_menu.h"
#include "foundation/screen_outcome.h"
#include "garage/shop_widgets.h"

enum ItemListChoice : int {
  ItemListTuner = 0,
  ItemListPartner = 1,
  ItemListSoundTrack = 2,
};

enum ItemPageState : int {
  ItemPageList = 0,
  ItemPageOpen = 1,
  ItemPageRefused = 2,  // open after a purchase refused for want of DriPoints
  ItemPageCheck = 3,
  ItemPageApply = 4,
  ItemPageEffect = 5,
  ItemPageLeft = -1,
};

constexpr int ItemPartnerCount = 25;   // 0 default, 1..21 characters, 22..24 random
constexpr int ItemHiddenPartner = 21;  // hidden while the arcade progress is below 4
constexpr int ItemAlbumCount = 4;
constexpr int ItemPageSlots = 30;

struct ItemShopStateRecord {
  int heart;          // "PartnerLove.png" (partner page)
  int pageState;      // ItemPageState
  int lastListIndex;  // 2
  int listCursor;     // ItemListChoice
  int tunerCursor;    // 0..2
  int partnerCursor;  // 0..24
  int albumCursor;    // 0..3
  int driPoints;      // the working DriPoints the counter shows
  int price;          // the price shown and paid on the open page
  int affinity;       // of the partner under the cursor
  int stars;          // 0 below 25, 1 below 75, else 2
  BarMenuAnim anim;   // slide, wheel offset (scroll), frame pulse, glows, arrow swing, bar zooms and drops
  ShopClearEffect effect;
  int pageAlpha;      // 0..255
  int saveDue;        // 1 from a purchase's storing frame until the select saved it (BookItemShopSave)
  int width, height;
  // Pictures of the shop (ItemShopInit .. ItemShopEnd).
  BarMenuPictures pictures;
  int logos[3];
  int listBars[3];
  int notSelect, alreadySet;
  int overlay, clear;
  int needPointsDressUp, needPoints;
  // Pictures and font of the open page.
  int centre[ItemPageSlots];
  int bars[ItemPageSlots];
  int pageFont;
};

extern ItemShopStateRecord ItemShop;

void ItemShopInit();
// One frame: ScreenBack once the shop was left, else ScreenRunning.
ScreenOutcome ItemShopFrame();
// The save of a stored purchase (`saveDue`), which the garage mode select
// makes right after the shop's frame: SaveProfile once; nothing when no save
// is due.
void BookItemShopSave();
void ItemShopEnd();
// Ends the shop from outside: the open page's End, then ItemShopEnd; page
// state -1. Nothing when the shop has already ended.
void ItemShopCloseDown();

// The list (page state 0), one frame.
void UpdateItemList();
// The purchase, while the page state is 3 or more.
void BuyShopItem(int width, int height);
// The panel tick of the list and the pages: the bar menu's tick, then the page
// fade-in (20 per frame to 255).
void TickItemShop();
void TickItemEffect();

// The pages.
void TunerPageInit();
void PartnerPageInit();
void SoundTrackPageInit();
void UpdateTunerPage();
void UpdatePartnerPage();
void UpdateSoundTrackPage();
void TunerPageEnd();
void PartnerPageEnd();
void SoundTrackPageEnd();

// Prices and rules of entry `entry` of list `list`, as the Profile stands
// (current tuner and partner, owned albums, arcade progress).
// The full price: tuner 4500; partner 0 750, 1..21 2250, 22..24 9000; album
// 75000. -1 for an entry outside the page.
int ItemFullPrice(int list, int entry);
// Every item but partner 0 needs the coupon.
bool ItemNeedsCoupon(int list, int entry);
// The price shown and paid with the coupon flag.
int ItemShownPrice(int list, int entry, int couponInUse);
// Whether the page shows a price (an album only when it is not owned yet).
bool ItemPriceShown(int list, int entry);
// Whether the price can be paid now (the coupon in use, or not needed).
bool ItemPaidNow(int list, int entry, int couponInUse);
// Whether Accel buys it: not the current tuner or partner, not an owned album,
// not a hidden partner, and paid now.
bool ItemCanBuy(int list, int entry, int couponInUse);

// The owned-albums value as the shop reads it: album 0 always, n means albums
// 0..n (0..3).
int ItemOwnedAlbums();
// Whether partner 21 is hidden (the arcade progress below 4).
bool ItemPartnerHidden();
// The stars of an affinity: 0 below 25, 1 below 75, else 2.
int ItemAffinityStars(int affinity);
