// The dress-up shop: a garage mode in which the player changes the looks of
// the garage's current car. A category menu (thirteen bars over the showroom
// car) leads to the category screens, one family of option bar lists that
// write the highlighted option into the GarageWorkingCar (the showroom shows
// it at once); Accel on an option the car does not wear yet asks for the
// purchase, which stores the whole previewed car into the Profile and asks
// for the save (`saveDue`).
//
// The garage mode select calls DressUpInit once, then DressUpFrame every
// frame after drawing the showroom car with the shop's `showroomView`, and
// BookDressUpSave right after each DressUpFrame. The
// menu's Brake ends the shop itself (DressUpEnd), reloads the working car,
// so an unbought preview is dropped, and reports ScreenBack to the select. DressUpEnd also releases
// the wheel thumbnails and meter pictures a category screen may still hold
// (a window closed inside a screen); every slot is -1 once released.
//
// States: 0 the category menu; 1 a category screen (the wheel brand, the
// meter design, the plate entry); 2 its second step (the wheel design, the
// meter variant, the plate bars); 3 a purchase was asked for; 4 it is being
// stored; 5 the purchase effect runs; -1 the shop was left. In states 3..5
// the screen of the step that asked (`askingStep`) keeps drawing and reads no
// input; a purchase refused for want of DriPoints returns to that step.
//
// Prices follow the coupon flag: the price shown and paid is always the
// category's price for the in-use flag as it stands (a coupon switched off
// never leaves its price behind), and the purchase takes exactly what was
// shown when it was asked for.
#pragma once

#include "foundation/bar_menu.h"
#include "foundation/screen_outcome.h"
#include "garage/dressup_availability.h"
#include "garage/shop_widgets.h"

enum DressUpCategory : int {
  DressUpCompleteAero = 0,
  DressUpAeroSet = 1,
  DressUpBonnet = 2,
  DressUpRSpoiler = 3,
  DressUpWheel = 4,
  DressUpSpecial1 = 5,
  DressUpSpecial2 = 6,
  DressUpLight = 7,
  DressUpBodyColor = 8,
  DressUpBodyMaterial = 9,
  DressUpAura = 10,
  DressUpMeter = 11,
  DressUpNumberPlate = 12,
};
constexpr int DressUpCategoryCount = 13;

enum DressUpStateWord : int {
  DressUpLeft = -1,
  DressUpMenu = 0,
  DressUpStep1 = 1,
  DressUpStep2 = 2,
  DressUpAsked = 3,
  DressUpApplying = 4,
  DressUpEffect = 5,
};

constexpr int DressUpBrandBarCount = 6;  // Normal, StreetSpirits, RacingForce, BeautyQueen, Frontier, Maker_Unknown
constexpr int DressUpWheelBrands = 4;    // brands 1..4
constexpr int DressUpMeterDesigns = 3;
constexpr int DressUpMaxSlots = 6;       // wheel thumbnails; meter pictures use five

struct DressUpStateRecord {
  int state = 0;
  int lastCategory = DressUpCategoryCount - 1;
  int categoryCursor = 0;
  int askingStep = 1;  // the step (1 or 2) whose Accel asked for the purchase
  int wheelNumberMax[DressUpWheelBrands] = {5, 5, 5, 5};
  int meterVariantMax[DressUpMeterDesigns] = {1, 4, 1};
  DressUpCandidate candidate{};
  DressUpOffer offer{};
  int progressFlag = 0;
  int workingDriPoints = 0;
  int price = 30000;
  int paidPrice = 0;       // what the asked purchase pays
  int paidWithCoupon = 0;  // whether it uses a coupon
  int saveDue = 0;         // 1 from a purchase's storing frame until the select saved it (BookDressUpSave)
  int width = 0, height = 0;
  BarMenuAnim anim{};  // the bar list (slide, scroll, frame pulse, zooms, drops) and the panel glows
  ShopClearEffect effect{};
  int meterPreviewAlpha = 0;
  int showroomView = 0;  // the showroom camera's view of the car: the part a category sells, 0 the whole car

  // Pictures and the font (-1 when not held).
  BarMenuPictures pictures{-1, -1, -1, -1};  // lightning, menu back, selection frame, arrows
  int swatchFrame = -1;
  int logos[DressUpCategoryCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int notSelectable = -1;
  int alreadyFitted = -1;
  int bars[DressUpCategoryCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int brandBars[DressUpBrandBarCount] = {-1, -1, -1, -1, -1, -1};
  int backBar = -1, castOffBar = -1, makerBar = -1, plateBar = -1;
  int countBase = -1;
  int materials[3] = {-1, -1, -1};
  int auraSwatches[7] = {-1, -1, -1, -1, -1, -1, -1};
  int effectBackdrop = -1, effectPicture = -1;
  int priceLabel = -1, priceLabel2 = -1;
  int wheelThumbnails[DressUpMaxSlots] = {-1, -1, -1, -1, -1, -1};
  int meterFaces[5] = {-1, -1, -1, -1, -1};
  int meterPreviews[5] = {-1, -1, -1, -1, -1};
  int font = -1;
};

extern DressUpStateRecord DressUp;

void DressUpInit();
// One frame: ScreenBack once the shop was left, else ScreenRunning.
ScreenOutcome DressUpFrame();
// The save of a stored purchase (`saveDue`), which the garage mode select
// makes right after the shop's frame: SaveProfile once; nothing when no save
// is due.
void BookDressUpSave();
void DressUpEnd();

// The category menu, one frame.
void UpdateDressUpMenu();
// Whether category `category` can be chosen for `offer`.
bool DressUpCategorySelectable(int category, const DressUpOffer& offer);

// The category screens, one frame each (DressUpFrame calls the one of the
// category and step).
void UpdateCompleteAeroScreen();
void UpdateAeroSetScreen();
void UpdateBonnetScreen();
void UpdateRearSpoilerScreen();
void UpdateWheelBrandScreen();
void UpdateWheelNumberScreen();
void UpdateSpecialPart1Screen();
void UpdateSpecialPart2Screen();
void UpdateLightScreen();
void UpdateBodyColorScreen();
void UpdateBodyMaterialScreen();
void UpdateAuraScreen();
void UpdateMeterDesignScreen();
void UpdateMeterVariantScreen();
void UpdateNumberPlateScreen();

// The number of options of a screen for the shop's offer and candidate:
// `step` 2 selects the wheel design and meter variant lists.
int DressUpOptionCount(int category, int step);

// Six thumbnails of wheel brand 1..4 (another brand loads nothing); the
// meter faces and previews of design 0..2 (another design loads nothing).
void LoadWheelThumbnails(int brand);
void ReleaseWheelThumbnails();
void LoadMeterPictures(int design);
void ReleaseMeterPictures();

// The full price of a category (0 outside 0..12).
int DressUpFullPrice(int category);
// Sets the shop's price to the category's price for the coupon in-use flag.
void GetDressUpPrice(int category);
// Categories that can be bought only with a coupon.
bool DressUpCouponOnly(int category);

// One frame of an asked purchase (states 3..5). Returns 0.
int BuyDressUp(int screenWidth, int screenHeight);
