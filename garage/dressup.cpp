/*
 * Runs the garage's dress-up shop: a menu of thirteen part categories, each opening an option list
 * where Left and Right preview an option on the working car and Accel asks to buy it. DressUpInit
 * loads the pictures and reads the candidate and the offer. DressUpFrame then runs once per frame,
 * either drawing the category menu through UpdateDressUpMenu or dispatching on the category to a
 * screen function, most of which are RunScreen over one Member row. A purchase moves through the
 * Asked, Applying and Effect states inside BuyDressUp, writes the working car into the Profile and
 * sets saveDue, which BookDressUpSave hands on. DressUpEnd releases every picture and the font.
 * State is shared through the DressUp record, GarageWorkingCar (what the showroom previews) and
 * Profile (what is stored).
 */
#include "garage/dressup.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "foundation/colour_names.h"
#include "foundation/digit_fonts.h"
#include "foundation/garage_car.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_sound.h"
#include "foundation/number_plate.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/showroom.h"
#include "garage/garage.h"
#include "platform/kit.h"

// The single record that every function here reads and writes. DressUpInit fills it and DressUpEnd
// empties its picture slots.
DressUpStateRecord DressUp;

namespace {

// The categories in menu order: menu bar, logo, showroom view on entry, full
// price, bought only with a coupon.
struct CategoryRow {
  const char* bar;
  const char* logo;
  int view;
  int fullPrice;
  bool couponOnly;
};

// Path prefixes that are joined to the file names by literal concatenation. Both are undefined
// again once the tables are built.
#define GARAGE_DIR "GameData\\Graph\\Menu\\Garage\\"
#define LOGO_DIR "GameData\\Graph\\Menu\\Garage\\DressUpLogo\\"

// Indexed directly by category number, so the row order must follow the category numbering.
// DressUpFullPrice, DressUpCouponOnly and the entry view all read rows by that number.
const CategoryRow kCategories[DressUpCategoryCount] = {
    {GARAGE_DIR "DressUpBar_CompleteAero.png", LOGO_DIR "Logo_CompleteAero.png", 0, 30000, false},
    {GARAGE_DIR "DressUpBar_AeroSet.png", LOGO_DIR "Logo_AeroSet.png", 0, 15000, false},
    {GARAGE_DIR "DressUpBar_Bonnet.png", LOGO_DIR "Logo_Bonnet.png", 1, 6000, false},
    {GARAGE_DIR "DressUpBar_RearSpoiler.png", LOGO_DIR "Logo_RSpoiler.png", 3, 7500, false},
    {GARAGE_DIR "DressUpBar_Wheel.png", LOGO_DIR "Logo_Wheel.png", 4, 4500, false},
    {GARAGE_DIR "DressUpBar_Spe1.png", LOGO_DIR "Logo_Special1.png", 0, 6750, false},
    {GARAGE_DIR "DressUpBar_Spe2.png", LOGO_DIR "Logo_Special2.png", 0, 6750, false},
    {GARAGE_DIR "DressUpBar_Light.png", LOGO_DIR "Logo_Light.png", 2, 5250, false},
    {GARAGE_DIR "DressUpBar_BodyColor.png", LOGO_DIR "Logo_BodyColor.png", 0, 13500, false},
    {GARAGE_DIR "DressUpBar_BodyMaterial.png", LOGO_DIR "Logo_BodyMaterial.png", 0, 11250, true},
    {GARAGE_DIR "DressUpBar_Aura.png", LOGO_DIR "Logo_Aura.png", 5, 15000, false},
    {GARAGE_DIR "DressUpBar_Meter.png", LOGO_DIR "Logo_Meter.png", 0, 9750, true},
    {GARAGE_DIR "DressUpBar_NumberPlate.png", LOGO_DIR "Logo_NumberPlate.png", 0, 7500, true},
};

// Read through At in OptionPicture, so an index outside the table gives -1 instead of a read past
// the end.
const char* const kBrandBars[DressUpBrandBarCount] = {
    GARAGE_DIR "DressUpBar_Normal.png",      GARAGE_DIR "DressUpBar_StreetSpirits.png",
    GARAGE_DIR "DressUpBar_RacingForce.png", GARAGE_DIR "DressUpBar_BeautyQueen.png",
    GARAGE_DIR "DressUpBar_Frontier.png",    GARAGE_DIR "DressUpBar_Maker_Unknown.png",
};

// Kept in the order of the paintType options 0..2, because the body material list shows bar i for
// option i.
const char* const kMaterials[3] = {
    GARAGE_DIR "BodyMaterial\\01_Metalic.png",
    GARAGE_DIR "BodyMaterial\\02_Clear.png",
    GARAGE_DIR "BodyMaterial\\03_Matt.png",
};

// Aura colours 1..7.
const char* const kAuraSwatches[7] = {
    "GameData\\Graph\\Color\\0White.png",           "GameData\\Graph\\Color\\0VintageRed.png",
    "GameData\\Graph\\Color\\0Green.png",           "GameData\\Graph\\Color\\0InnocentBlueMica.png",
    "GameData\\Graph\\Color\\0SkyBlue.png",         "GameData\\Graph\\Color\\0DarkPearpleMica.png",
    "GameData\\Graph\\Color\\0Black.png",
};

// Pairs a record field, held as a member pointer, with its file. DressUpInit and DressUpEnd can
// then walk one table to load and release the same set of slots.
struct SinglePicture {
  int DressUpStateRecord::*slot;
  const char* path;
};
const SinglePicture kSinglePictures[] = {
    {&DressUpStateRecord::swatchFrame, "GameData\\Graph\\Menu\\typebox3.png"},
    {&DressUpStateRecord::notSelectable, GARAGE_DIR "DressUpBar_NotSelect.png"},
    {&DressUpStateRecord::alreadyFitted, "GameData\\Graph\\Menu\\Tuning\\AlreadySet.png"},
    {&DressUpStateRecord::backBar, GARAGE_DIR "DressUpBar_Back.png"},
    {&DressUpStateRecord::castOffBar, GARAGE_DIR "DressUpBar_CastOff.png"},
    {&DressUpStateRecord::makerBar, GARAGE_DIR "DressUpBar_Maker_MVK.png"},
    {&DressUpStateRecord::plateBar, GARAGE_DIR "NumberPlate\\DressUpBar_NumberPlate_bar.png"},
    {&DressUpStateRecord::countBase, GARAGE_DIR "Wheel\\WheelNumBase.png"},
    {&DressUpStateRecord::effectBackdrop, "GameData\\Graph\\Menu\\Not.png"},
    {&DressUpStateRecord::effectPicture, "GameData\\Graph\\Menu\\Tuning\\DressUpClear.png"},
    {&DressUpStateRecord::priceLabel, "GameData\\Graph\\Menu\\Tuning\\NeedPoints_DressUp.png"},
    {&DressUpStateRecord::priceLabel2, "GameData\\Graph\\Menu\\Tuning\\NeedPoints.png"},
};

// Wheel thumbnails of brands 1..4: folder and file stem.
const char* const kWheelThumbnailStems[DressUpWheelBrands] = {
    GARAGE_DIR "Wheel\\01 Street\\Street",
    GARAGE_DIR "Wheel\\02 Racing\\Racing",
    GARAGE_DIR "Wheel\\03 Beauty\\Beauty",
    GARAGE_DIR "Wheel\\04 Frontier\\Frontier",
};

// Meter designs 0..2: folder and file stem of the faces and the previews.
struct MeterFiles {
  const char* faceStem;
  const char* previewStem;
};
// LoadMeterPictures appends "01.png", "02.png", ... to these stems, one pair of files per variant.
const MeterFiles kMeterFiles[DressUpMeterDesigns] = {
    {GARAGE_DIR "Meter\\01_MVKRMeter\\MVKRMeter_", GARAGE_DIR "Meter\\01_MVKRMeter\\Thum\\Thum_MVKRMeter_"},
    {GARAGE_DIR "Meter\\02_StreetMeter\\StreetMeter_", GARAGE_DIR "Meter\\02_StreetMeter\\Thum\\Thum_StreetMeter_"},
    {GARAGE_DIR "Meter\\03_RaceMeter\\RaceMeter_", GARAGE_DIR "Meter\\03_RaceMeter\\Thum\\Thum_RaceMeter_"},
};

#undef GARAGE_DIR
#undef LOGO_DIR

// Releases the slot's old picture before loading. A repeated DressUpInit or a reload of thumbnails
// then replaces a handle instead of holding two.
void LoadInto(int* slot, const char* path) {
  ReleaseImageSlot(slot);
  LoadPictureInto(slot, path);
}

// One member of the category screens' family. cursor: the candidate field
// that is the option cursor; preview: the working-car field each move writes
// (null: moves preview nothing); saved: the stored field the fitted option
// is compared with (null: no fitted option); clearsKit: each move takes the
// complete aero kit off; raise: the camera draws back from the car (else it
// closes in); menuBack: the screen draws the additive menu back.
struct Member {
  int category;
  int step;
  int DressUpCandidate::*cursor;
  int GarageWorkingCarRecord::*preview;
  int GarageCar::*saved;
  bool clearsKit;
  bool raise;
  bool menuBack;
};

using C = DressUpCandidate;
using W = GarageWorkingCarRecord;
using G = GarageCar;

// Preview and Back handle complete aero by hand, so only the cursor and the saved field of this
// row are read, the saved field through FittedOption.
const Member kCompleteAero = {DressUpCompleteAero, 1, &C::completeAero, &W::completeAero, &G::completeAero, false, false, true};
const Member kAeroSet = {DressUpAeroSet, 1, &C::aeroSet, &W::aeroSet, &G::aeroSet, true, false, false};
const Member kBonnet = {DressUpBonnet, 1, &C::bonnet, &W::bonnet, &G::bonnet, true, true, true};
const Member kRSpoiler = {DressUpRSpoiler, 1, &C::rearSpoiler, &W::rearSpoiler, &G::rearSpoiler, true, true, true};
// The brand step previews nothing while moving and has no saved field. The brand changes on the
// working car only in Decide.
const Member kWheelBrand = {DressUpWheel, 1, &C::wheelBrand, nullptr, nullptr, false, false, true};
const Member kWheelNumber = {DressUpWheel, 2, &C::wheelNumber, &W::wheelNumber, &G::wheelNumber, false, false, true};
const Member kSpecial1 = {DressUpSpecial1, 1, &C::special1, &W::special1, &G::special1, true, false, true};
const Member kSpecial2 = {DressUpSpecial2, 1, &C::special2, &W::special2, &G::special2, true, false, true};
const Member kLight = {DressUpLight, 1, &C::lights, &W::lights, &G::lights, true, true, true};
const Member kBodyColor = {DressUpBodyColor, 1, &C::colorSlot, &W::colorSlot, &G::colorSlot, false, false, true};
const Member kBodyMaterial = {DressUpBodyMaterial, 1, &C::paintType, &W::paintType, &G::paintType, false, false, true};
const Member kAura = {DressUpAura, 1, &C::aura, &W::aura, &G::aura, false, true, false};
// The design step likewise previews nothing on a move. Decide sets the design and opens the
// variant step.
const Member kMeterDesign = {DressUpMeter, 1, &C::meterDesign, nullptr, nullptr, false, false, true};
const Member kMeterVariant = {DressUpMeter, 2, &C::meterVariant, &W::meterVariant, &G::meterVariant, false, false, true};
// Step 2 is the back/buy list after the plate is typed. With no saved field, FittedOption gives -1
// and option 1 is never marked as fitted.
const Member kNumberPlate = {DressUpNumberPlate, 2, &C::plateCursor, nullptr, nullptr, false, false, true};

// The member whose cursor a category entry clamps (its first step).
const Member* const kFirstSteps[DressUpCategoryCount] = {
    &kCompleteAero, &kAeroSet, &kBonnet,     &kRSpoiler,      &kWheelBrand, &kSpecial1,     &kSpecial2,
    &kLight,        &kBodyColor, &kBodyMaterial, &kAura,      &kMeterDesign, &kNumberPlate,
};

// The stored garage car of the candidate. Null for an id outside 0..GarageCarCount-1, and every
// caller then skips or falls back.
const GarageCar* SavedCar() {
  const int id = DressUp.candidate.carId;
  return id >= 0 && id < GarageCarCount ? &Profile.garage[id] : nullptr;
}

// Gives 0 when there is no stored car, so comparisons stay defined for a bad id.
int SavedField(int GarageCar::*field) {
  const GarageCar* car = SavedCar();
  return car != nullptr ? car->*field : 0;
}

bool CouponInUse() { return CouponState.inUse >= 1; }

// Bounds-checked read of a picture slot array: -1 for any index outside 0..count-1.
int At(const int* slots, int count, int index) { return index >= 0 && index < count ? slots[index] : -1; }

// Puts the option list back off screen at slide -700 with small, unlifted bars. RunScreen adds 50
// per frame, so the list is fully in after 14 frames, and only then is input read.
void ResetBarList() {
  BarMenuAnim& a = DressUp.anim;
  a.slide = -700;
  a.scroll = 0;
  for (int i = 0; i < kBarMenuMaxBars; ++i) {
    a.barScale[i] = 0.8;
    a.barLift[i] = 0;
  }
}

// Pulls the camera back in steps: +10 per frame below 80, +2 up to 100, after which it settles at
// 100. From 0 it takes 8 frames to reach 80, then 10 more frames to reach 100.
void RaiseApproach() {
  float& v = ShowroomState.viewShift;
  if (v < 80)
    v += 10;
  else if (v < 100)
    v += 2;
  else
    v = 100;
}

// Drawn additively at a position tied to the slide, so the glow comes in together with the list.
void DrawMenuBackGlow() {
  const DressUpStateRecord& d = DressUp;
  SetDrawBlend(BlendAdd, d.anim.glowAlpha);
  DrawImageRotated(d.anim.slide + 250, d.height - d.anim.slide - 60, 0.9, 0.0, d.pictures.menuBack, 1, 0);
  SetDrawBlend(BlendNone, 255);
}

// The picture of bar `i` of a member (swatch options have none).
int OptionPicture(const Member& m, int i) {
  const DressUpStateRecord& d = DressUp;
  const DressUpOffer& o = d.offer;
  const int* brand = d.brandBars;
  switch (m.category) {
    // Option 0 is the plain bar, and option 1 shows the offer's brand bar, shifted by one because
    // brand bar 0 is the plain one.
    case DressUpCompleteAero: return i == 0 ? brand[0] : At(brand, DressUpBrandBarCount, 1 + o.completeAeroBrand);
    case DressUpAeroSet:
    case DressUpBonnet: return At(brand, DressUpBrandBarCount, i);
    // Option 0 is taking the spoiler off, so the brand bars start at option 1. This is why the
    // spoiler list has one option more than the aero set.
    case DressUpRSpoiler: return i == 0 ? d.castOffBar : At(brand, DressUpBrandBarCount, i - 1);
    case DressUpWheel:
      // Brand step: bar i is brand bar i (0 the standard wheel). Number step: the thumbnails
      // loaded for the chosen brand.
      return m.step == 1 ? At(brand, DressUpBrandBarCount, i) : At(d.wheelThumbnails, DressUpMaxSlots, i);
    case DressUpSpecial1: return i == 0 ? brand[0] : At(brand, DressUpBrandBarCount, 1 + o.special1Brand);
    case DressUpSpecial2: return i == 0 ? brand[0] : At(brand, DressUpBrandBarCount, 1 + o.special2Brand);
    case DressUpLight: {
      // Light options 0..2 use brand bars 0, 2 and 3.
      static const int kLightBars[3] = {0, 2, 3};
      return i >= 0 && i < 3 ? brand[kLightBars[i]] : -1;
    }
    case DressUpBodyMaterial: return At(d.materials, 3, i);
    // Only option 0 has a bar. Options 1..7 are drawn as aura swatches in DrawOptions.
    case DressUpAura: return i == 0 ? d.castOffBar : -1;
    case DressUpMeter:
      if (m.step == 2) return At(d.meterFaces, 5, i);
      // Design step: option 0 shows the maker bar, and options 1 and 2 show brand bars 1 and 2.
      return i == 0 ? d.makerBar : At(brand, DressUpBrandBarCount, i);
    case DressUpNumberPlate: return i == 0 ? d.backBar : (i == 1 ? d.plateBar : -1);
    default: return -1;
  }
}

// The option of a member the car already wears (-1 none).
int FittedOption(const Member& m) {
  const DressUpStateRecord& d = DressUp;
  if (SavedCar() == nullptr) return -1;
  if (m.category == DressUpWheel) {
    // In the brand step only the standard wheel (brand 0) counts as fitted, at option 0. Any other
    // brand can be opened again to choose a number.
    if (m.step == 1) return SavedField(&G::wheelBrand) == 0 ? 0 : -1;
    // A number counts as fitted only when the highlighted brand is the stored one. For example,
    // stored brand 2 number 3 while browsing brand 1 gives -1.
    return d.candidate.wheelBrand == SavedField(&G::wheelBrand) ? SavedField(&G::wheelNumber) : -1;
  }
  if (m.category == DressUpMeter) {
    // A design is never marked as fitted, so the stored design can be opened to change its
    // variant.
    if (m.step == 1) return -1;
    return d.candidate.meterDesign == SavedField(&G::meterDesign) ? SavedField(&G::meterVariant) : -1;
  }
  return m.saved != nullptr ? SavedField(m.saved) : -1;
}

// Options that cannot be bought now without being the fitted one: a fixed
// spoiler's "removed", and everything a coupon buys while no coupon is in use.
bool Unavailable(const Member& m, int i) {
  // Checked before the coupon, so a spoiler the offer does not let be removed stays blocked even
  // with a coupon in use.
  if (m.category == DressUpRSpoiler && i == 0 && DressUp.offer.spoilerRemovable == 0) return true;
  if (CouponInUse()) return false;
  // Without a coupon, every body material, every meter variant and the plate's buy option (1) are
  // blocked. These match the coupon-only rows of kCategories.
  if (m.category == DressUpBodyMaterial) return true;
  if (m.category == DressUpMeter && m.step == 2) return true;
  return m.category == DressUpNumberPlate && i == 1;
}

void DrawSwatch(int x, int y, double zoomX, double zoomY, int picture) {
  DrawImageRotatedAboutPointScaledXY(x, y, 256, 256, static_cast<float>(zoomX), static_cast<float>(zoomY), 0.0,
                                     picture, 1, 0);
}

// The body colour of option i: one swatch, or the slot's two paints side by
// side when the body shown (plain or complete aero) paints a second material
// with the slot's second swatch.
void DrawColorOption(int i, int x, int y, double z, bool highlighted) {
  const ShowroomStateRecord& r = ShowroomState;
  // Chooses which body's extra paint count applies: 1 while complete aero is previewed, else 0.
  const int body = DressUp.candidate.completeAero != 0 ? 1 : 0;
  const bool twoPaint = r.twoTone == 1 && r.extraPaintCount[body] >= 1;
  if (!twoPaint) {
    DrawSwatch(x, y, z / 1.46, z / 2.56, r.slotSwatches[i]);
  } else {
    // Highlighted bars are drawn larger, so the two half swatches sit further apart (50/55 pixels
    // instead of 25/27). Each half is drawn at half the single swatch's width (z/2.92 against
    // z/1.46).
    const int left = highlighted ? 50 : 25;
    const int right = highlighted ? 55 : 27;
    DrawSwatch(x - left, y, z / 2.92, z / 2.56, r.slotSwatches[i]);
    DrawSwatch(x + right, y, z / 2.92, z / 2.56, r.slotSecondSwatches[i]);
  }
  // The frame is drawn last and full width over one or both swatches.
  DrawSwatch(x, y, z / 1.46, z / 2.56, DressUp.swatchFrame);
}

// The option bar list: each option at its place on the list, then its
// overlays (not selectable, and already fitted on the option the car wears).
void DrawOptions(const Member& m, int count, int cursor) {
  const DressUpStateRecord& d = DressUp;
  const int fitted = FittedOption(m);
  // Draws no more bars than the animation keeps scales for, even when count is larger.
  const int n = std::min(count, kBarMenuMaxBars);
  for (int i = 0; i < n; ++i) {
    int x = 0, y = 0;
    // Each bar sits 200 list units after the one before. The slide and scroll shift the whole
    // list.
    BarMenuBarPosition(d.anim.slide + d.anim.scroll + 200 * i, d.height, d.anim.barLift[i], &x, &y);
    const double z = d.anim.barScale[i];
    if (m.category == DressUpBodyColor) {
      DrawColorOption(i, x, y, z, i == cursor);
    } else if (m.category == DressUpAura && i >= 1) {
      DrawSwatch(x, y, z / 1.46, z / 2.56, At(d.auraSwatches, 7, i - 1));
      DrawSwatch(x, y, z / 1.46, z / 2.56, d.swatchFrame);
    } else {
      DrawImageRotated(x, y, z, 0.0, OptionPicture(m, i), 1, 0);
    }
    // The unavailable overlay takes precedence. The fitted mark is drawn only on an option that
    // could otherwise be chosen.
    if (Unavailable(m, i)) {
      DrawImageRotated(x, y, z, 0.0, d.notSelectable, 1, 0);
    } else if (i == fitted) {
      DrawImageRotated(x, y, z, 0.0, d.notSelectable, 1, 0);
      DrawImageRotated(x, y, z, 0.0, d.alreadyFitted, 1, 0);
    }
  }
}

// "Types" panel: the number of designs of the highlighted brand or meter.
void DrawCountPanel(int count) {
  const DressUpStateRecord& d = DressUp;
  // x moves against the slide: at slide -700 the count is at 900, at 0 it is at 200, so the panel
  // comes in from the right as the list comes in from the left.
  DrawNumber(200 - d.anim.slide, d.height - 210, count, 3, 2, 1);
  DrawImageRotated(330 - d.anim.slide, d.height - 210, 0.4, 0.0, d.countBase, 1, 0);
}

void DrawPricePanel(const Member& m) {
  const DressUpStateRecord& d = DressUp;
  const int x = d.width / 2 - d.anim.slide;
  const int y = d.height - 150;
  DrawImageRotated(x + 310, y, 0.6, 0.0, d.priceLabel, 1, 0);
  DrawImageRotated(x + 310, y, 0.6, 0.0, d.priceLabel2, 1, 0);
  // A coupon-only category with no coupon in use shows the tag in place of the price.
  if (DressUpCouponOnly(m.category) && !CouponInUse()) {
    CouponOnlyTagDraw(x + 300, y);
  } else {
    const int blink = std::clamp(DriPointsState.blinkAlpha, 0, 255);
    // The blink lowers green and blue together. A blink of 255 draws the price in pure red (255,
    // 0, 0), for example after an unaffordable purchase in BuyDressUp.
    SetDrawBrightness(255, 255 - blink, 255 - blink);
    DrawNumber(x + 140, y, d.price, 10, 1, 1);
    SetDrawBrightness(255, 255, 255);
    const int g = std::clamp(CouponState.glowAlpha, 0, 255);
    // A second, additive pass of the same number tints the price toward blue by the coupon glow.
    SetDrawBlend(BlendAdd, g);
    SetDrawBrightness(255 - g, 255 - g, 255);
    DrawNumber(x + 140, y, d.price, 10, 1, 1);
    SetDrawBrightness(255, 255, 255);
    SetDrawBlend(BlendNone, 255);
  }
  CouponInUseDraw(x + 190, y - 5);
}

// What a screen draws besides the list and the price.
void DrawScreenExtras(const Member& m, int cursor) {
  const DressUpStateRecord& d = DressUp;
  const int white = MakeScreenColor(255, 255, 255);
  const int x = d.width / 2 - d.anim.slide;
  // The fixed message is shown only on the complete aero screen of car id 65.
  if (m.category == DressUpCompleteAero && d.candidate.carId == 65) {
    DrawTextFormattedWithFont(x + 140, d.height - 210, white, d.font, "%s", "ツートンカラーは無効になります。");
  } else if (m.category == DressUpWheel && m.step == 1 && cursor >= 1 && cursor <= DressUpWheelBrands) {
    // Brands are options 1..4, so cursor c reads wheelNumberMax[c - 1]. The shown count is max +
    // 1.
    DrawCountPanel(d.wheelNumberMax[cursor - 1] + 1);
  } else if (m.category == DressUpMeter && m.step == 1 && cursor >= 0 && cursor < DressUpMeterDesigns) {
    DrawCountPanel(d.meterVariantMax[cursor] + 1);
  } else if (m.category == DressUpBodyColor) {
    DrawTextFormattedWithFont(x + 150, d.height - 210, white, d.font, "%s",
                              BodyColorName(d.candidate.carId, cursor));
  }
}

void SetCouponInUse(int inUse) {
  CouponState.inUse = inUse;
  // Recomputes the price right away, so the panel and Affordable see the coupon price from the
  // same frame on.
  GetDressUpPrice(DressUp.categoryCursor);
}

// A move onto option `cursor` (direction -1 Left, +1 Right).
void Preview(const Member& m, int cursor, int direction) {
  GarageWorkingCarRecord& w = GarageWorkingCar;
  if (m.category == DressUpCompleteAero) {
    // Complete aero only switches the kit and, on option 1, fills or restores the part fields. No
    // other member's logic applies.
    w.completeAero = cursor;
    if (cursor == 1) {
      const GarageCar* saved = SavedCar();
      // The list has two options, so both Left and Right from option 0 land on 1. Left brings back
      // the stored parts, while Right shows the kit with all parts plain and spoiler option 1.
      if (direction < 0 && saved != nullptr) {
        w.aeroSet = saved->aeroSet;
        w.bonnet = saved->bonnet;
        w.rearSpoiler = saved->rearSpoiler;
        w.special1 = saved->special1;
        w.special2 = saved->special2;
        w.lights = saved->lights;
      } else if (direction > 0) {
        w.aeroSet = 0;
        w.bonnet = 0;
        w.rearSpoiler = 1;
        w.special1 = 0;
        w.special2 = 0;
        w.lights = 0;
      }
    }
    return;
  }
  // A single part shown on its own takes the complete kit off the preview first.
  if (m.clearsKit) w.completeAero = 0;
  if (m.preview != nullptr) w.*m.preview = cursor;
  // Each variant move fades the meter preview in again from 0.
  if (m.category == DressUpMeter && m.step == 2) DressUp.meterPreviewAlpha = 0;
}

// Brake: the screen's fields back to the stored car and the way back.
void Back(const Member& m) {
  DressUpStateRecord& d = DressUp;
  GarageWorkingCarRecord& w = GarageWorkingCar;
  const GarageCar* saved = SavedCar();
  // Every way back hides the list again and turns the coupon off, which also resets the price.
  ResetBarList();
  SetCouponInUse(0);
  RequestMenuSound(SoundCancel);
  // Brake on a number or variant step returns to that category's first step, restoring the stored
  // pair and releasing the pictures loaded for the second step.
  if (m.category == DressUpWheel && m.step == 2) {
    d.state = DressUpStep1;
    if (saved != nullptr) {
      w.wheelBrand = saved->wheelBrand;
      w.wheelNumber = saved->wheelNumber;
    }
    // Reloads the showroom wheels of the restored brand. The previewed brand is replaced even when
    // there is no stored car.
    LoadShowroomWheels(w.wheelBrand);
    ReleaseWheelThumbnails();
    return;
  }
  if (m.category == DressUpMeter && m.step == 2) {
    d.state = DressUpStep1;
    d.meterPreviewAlpha = 0;
    if (saved != nullptr) {
      w.meterVariant = saved->meterVariant;
      w.meterDesign = saved->meterDesign;
    }
    ReleaseMeterPictures();
    return;
  }
  d.state = DressUpMenu;
  d.showroomView = 0;
  // The plate only needs its views released and the car's plate previewed again.
  if (m.category == DressUpNumberPlate) {
    ReleasePlateViews();
    PreviewCarPlate(d.candidate.carId);
    return;
  }
  // With no stored car, the preview fields are left as the screen set them.
  if (saved == nullptr) return;
  switch (m.category) {
    case DressUpCompleteAero:
      w.completeAero = saved->completeAero;
      w.aeroSet = saved->aeroSet;
      w.bonnet = saved->bonnet;
      w.rearSpoiler = saved->rearSpoiler;
      w.special1 = saved->special1;
      w.special2 = saved->special2;
      w.lights = saved->lights;
      break;
    case DressUpWheel: w.wheelBrand = saved->wheelBrand; break;
    case DressUpMeter: w.meterDesign = saved->meterDesign; break;
    default:
      // Undoes both changes Preview made: the complete kit and the member's own field.
      if (m.clearsKit) w.completeAero = saved->completeAero;
      if (m.preview != nullptr) w.*m.preview = saved->*m.saved;
      break;
  }
}

void AskPurchase(int step) {
  DressUp.state = DressUpAsked;
  // Remembers the step the purchase came from. BuyDressUp returns there if the price cannot be
  // paid, and DressUpFrame uses it to keep the wheel brand screen drawn.
  DressUp.askingStep = step;
  RequestMenuSound(SoundOk);
}

bool Affordable() {
  const DressUpStateRecord& d = DressUp;
  // Both checks must pass: the screen's own working DriPoints and the shop's payment check for the
  // coupon state.
  return d.workingDriPoints >= d.price && CanPayShopPrice(d.price, CouponInUse() ? 1 : 0);
}

// Accel on option `cursor`.
void Decide(const Member& m, int cursor) {
  DressUpStateRecord& d = DressUp;
  GarageWorkingCarRecord& w = GarageWorkingCar;
  // Plate option 0 is the back bar, so Accel on it behaves exactly like Brake.
  if (m.category == DressUpNumberPlate && cursor == 0) {
    Back(m);
    return;
  }
  // Choosing the fitted or a blocked option only plays the cancel sound.
  if (cursor == FittedOption(m) || Unavailable(m, cursor)) {
    RequestMenuSound(SoundCancel);
    return;
  }
  if (m.category == DressUpWheel && m.step == 1) {
    // Any new brand starts at its first number.
    d.candidate.wheelNumber = 0;
    const bool affordable = Affordable();
    // Option 0 is the standard wheel. It has no numbers, so it goes straight to the purchase
    // question from step 1.
    if (cursor == 0) {
      // The standard wheel is bought from this step.
      AskPurchase(1);
      if (affordable) {
        w.wheelBrand = 0;
        w.wheelNumber = 0;
        LoadShowroomWheels(0);
        ResetBarList();
      }
      return;
    }
    // The other brands open the number step with number 0 previewed and the brand's thumbnails
    // loaded.
    d.state = DressUpStep2;
    w.wheelBrand = cursor;
    w.wheelNumber = 0;
    LoadShowroomWheels(cursor);
    LoadWheelThumbnails(cursor);
    RequestMenuSound(SoundOk);
    if (affordable) ResetBarList();
    return;
  }
  if (m.category == DressUpMeter && m.step == 1) {
    // A design opens its variant step with variant 0 and that design's faces and previews.
    d.state = DressUpStep2;
    d.candidate.meterVariant = 0;
    w.meterDesign = cursor;
    w.meterVariant = 0;
    LoadMeterPictures(cursor);
    RequestMenuSound(SoundOk);
    ResetBarList();
    return;
  }
  AskPurchase(m.step);
}

void ReadScreenInput(const Member& m, int count, int& cursor) {
  // An empty list, such as a wheel brand outside 1..4, takes no input at all.
  if (count <= 0) return;
  const bool left = ActionPressed(ActionLeft);
  const bool right = ActionPressed(ActionRight);
  if (left) {
    // Wraps around: with 5 options, Left on 0 gives 4 and Right on 4 gives 0. When both are
    // pressed in the same frame, the cursor goes there and back, with two previews.
    cursor = cursor <= 0 ? count - 1 : cursor - 1;
    Preview(m, cursor, -1);
    RequestMenuSound(SoundSelect);
  }
  if (right) {
    cursor = cursor >= count - 1 ? 0 : cursor + 1;
    Preview(m, cursor, 1);
    RequestMenuSound(SoundSelect);
  }
  if (ActionPressed(ActionAccel)) {
    Decide(m, cursor);
  } else if (ActionPressed(ActionBrake)) {
    Back(m);
  } else if (ActionPressed(ActionSpecial) && CouponState.count >= 1) {
    const bool on = !CouponInUse();
    SetCouponInUse(on ? 1 : 0);
    RequestMenuSound(on ? SoundCouponOn : SoundCouponOff);
  }
}

// One frame of a member: the list with its overlays, the panel, the
// counters, and (once slid in, in the member's own step) the input.
void RunScreen(const Member& m) {
  DressUpStateRecord& d = DressUp;
  BarMenuAnim& a = d.anim;
  // A reference into the candidate, so moves change the candidate field of the member in place.
  int& cursor = d.candidate.*m.cursor;
  const int count = DressUpOptionCount(m.category, m.step);
  GetDressUpPrice(d.categoryCursor);
  if (m.menuBack) DrawMenuBackGlow();
  DrawOptions(m, count, cursor);
  // Slides in 50 per frame until slide reaches 0.
  if (a.slide < 0) a.slide += 50;
  TickBarMenuAnim(a);
  StepShopBarWheel(a, std::max(count, 0), cursor);
  DrawBarMenuBox(a, d.pictures, d.height);
  DrawBarMenuArrows(a, d.pictures, d.height);
  DrawScreenExtras(m, cursor);
  DrawPricePanel(m);
  DriPointsDraw(140, 150, a.slide, d.workingDriPoints);
  CouponWidgetDraw(d.width, 1, 1);
  GetDressUpPrice(d.categoryCursor);  // the widget clears the in-use flag when no coupon is left
  if (a.slide >= 0) {
    StepBarMenuTint(a);
    StepBarMenuScroll(a, cursor);
    // Input is read only when the state number equals the member's step. While a purchase runs
    // (Asked, Applying, Effect) the list is still drawn but takes no input.
    if (d.state == m.step) ReadScreenInput(m, count, cursor);
  }
  // Members marked raise pull the camera back. The others let the showroom close in.
  if (m.raise)
    RaiseApproach();
  else
    StepShowroomApproach();
}

// A cursor word taken from the save file, clamped into the screen's options.
void ClampEntryCursor(int category) {
  // The plate's first row is its step 2 member, because step 1 types the plate and has no cursor.
  // Its count is taken for step 2.
  const Member& m = *kFirstSteps[category];
  int& cursor = DressUp.candidate.*m.cursor;
  const int count = DressUpOptionCount(category, m.category == DressUpNumberPlate ? 2 : 1);
  // A stored cursor outside the list is pulled to its nearest end, and to 0 when the list is
  // empty. For example, 7 on a 5-option list becomes 4.
  cursor = count <= 0 ? 0 : std::clamp(cursor, 0, count - 1);
}

void DrawMeterPreview() {
  DressUpStateRecord& d = DressUp;
  SetDrawBlend(BlendAlpha, std::clamp(d.meterPreviewAlpha, 0, 255));
  // Shows the preview of the highlighted variant, or -1 when the variant has none loaded.
  DrawImageRotated(d.width / 2, d.height / 2 - 80, 1.0, 0.0, At(d.meterPreviews, 5, d.candidate.meterVariant), 1, 0);
  SetDrawBlend(BlendNone, 255);
  // Fades in by 20 per frame, reaching 255 after 13 frames from 0 (240, then capped at 255).
  if (d.meterPreviewAlpha < 255) d.meterPreviewAlpha = std::min(255, d.meterPreviewAlpha + 20);
}

// The purchase stored: the paid DriPoints and coupon, the whole previewed
// car (and the typed plate), the counter; then the save asked for.
void StorePurchase() {
  DressUpStateRecord& d = DressUp;
  // Uses the price and coupon state captured when the purchase was accepted, not the current ones.
  PayShopPrice(d.paidPrice, d.paidWithCoupon);
  Profile.driPoints = std::min(Profile.driPoints, DriPointsMax);
  CouponState.count = Profile.couponCount;
  // Stores the whole previewed working car, so every change previewed on this screen is kept, not
  // only the bought field.
  StoreGarageWorkingCar();
  const int id = GarageWorkingCar.carId;
  // The plate text typed in the first plate view is copied field by field into the stored car.
  if (d.categoryCursor == DressUpNumberPlate && id >= 0 && id < GarageCarCount) {
    NumberPlate& stored = Profile.garage[id].plate;
    const NumberPlate& typed = PlateViews[0].plate;
    CopyPlateText(stored.placeName, typed.placeName);
    CopyPlateText(stored.classNumber, typed.classNumber);
    CopyPlateText(stored.hiragana, typed.hiragana);
    CopyPlateText(stored.serial, typed.serial);
  }
  // The counter stops at INT_MAX instead of overflowing.
  if (Profile.dressUpsBought < INT_MAX) Profile.dressUpsBought += 1;
  // Resynchronised with the Profile after the payment and the clamp, so the shown points match the
  // stored ones.
  d.workingDriPoints = Profile.driPoints;
  d.saveDue = 1;
}

void EndPurchaseEffect() {
  DressUpStateRecord& d = DressUp;
  // Puts the menu back in a fresh state: the box tint full, the list off screen at -700, the
  // coupon off, and the second-step pictures of wheels or meters released.
  d.anim.boxTint = 255;
  d.anim.boxTintFalling = 0;
  d.anim.slide = -700;
  d.effect = ShopClearEffect{};
  d.meterPreviewAlpha = 0;
  d.state = DressUpMenu;
  d.showroomView = 0;
  CouponState.inUse = 0;
  if (d.categoryCursor == DressUpWheel) ReleaseWheelThumbnails();
  if (d.categoryCursor == DressUpMeter) ReleaseMeterPictures();
}

}  // namespace

int DressUpFullPrice(int category) {
  // Any category outside the table costs 0.
  return category >= 0 && category < DressUpCategoryCount ? kCategories[category].fullPrice : 0;
}

bool DressUpCouponOnly(int category) {
  return category >= 0 && category < DressUpCategoryCount && kCategories[category].couponOnly;
}

// Called each frame by RunScreen and after every coupon change, so the price always follows the
// coupon state.
void GetDressUpPrice(int category) { DressUp.price = ShopPrice(DressUpFullPrice(category), CouponInUse() ? 1 : 0); }

bool DressUpCategorySelectable(int c, const DressUpOffer& o) {
  if (c == DressUpCompleteAero && o.completeAeroOffered == 0) return false;
  if (c == DressUpSpecial1 && o.special1Offered == 0) return false;
  if (c == DressUpSpecial2 && o.special2Offered == 0) return false;
  if (c == DressUpLight && o.lights == 0) return false;
  // Mode 1 blocks the categories numbered up to the rear spoiler, the two specials and the lights.
  // Mode 2 blocks only complete aero and the aero set.
  if (o.aeroMode == 1 && (c <= DressUpRSpoiler || c == DressUpSpecial1 || c == DressUpSpecial2 || c == DressUpLight))
    return false;
  if (o.aeroMode == 2 && (c == DressUpCompleteAero || c == DressUpAeroSet)) return false;
  // The range check comes last, so any number outside the table is also not selectable.
  return c >= 0 && c < DressUpCategoryCount;
}

int DressUpOptionCount(int category, int step) {
  const DressUpStateRecord& d = DressUp;
  const DressUpOffer& o = d.offer;
  switch (category) {
    case DressUpCompleteAero: return 2;
    case DressUpAeroSet:
    // The aero set and the bonnet have four options, five when the offer is a frontier one. The
    // spoiler has one more, for taking it off.
    case DressUpBonnet: return 4 + (o.frontier == 1 ? 1 : 0);
    case DressUpRSpoiler: return 5 + (o.frontier == 1 ? 1 : 0);
    case DressUpWheel: {
      if (step == 1) return 1 + DressUpWheelBrands;
      const int brand = d.candidate.wheelBrand;
      if (brand < 1 || brand > DressUpWheelBrands) return 0;
      // Uses the highlighted brand's maximum + 1, so 5 from DressUpInit gives 6 options, capped at
      // the number of thumbnail slots.
      return std::clamp(d.wheelNumberMax[brand - 1] + 1, 0, DressUpMaxSlots);
    }
    case DressUpSpecial1:
    case DressUpSpecial2: return 2;
    // Lights mode 2 offers three options, any other mode two.
    case DressUpLight: return o.lights == 2 ? 3 : 2;
    case DressUpBodyColor: return ShowroomColorSlots;
    case DressUpBodyMaterial: return 3;
    // Option 0 takes the aura off and options 1..7 are the seven colours.
    case DressUpAura: return 8;
    case DressUpMeter: {
      if (step == 1) return DressUpMeterDesigns;
      const int design = d.candidate.meterDesign;
      if (design < 0 || design >= DressUpMeterDesigns) return 0;
      // The counts from DressUpInit (1, 4, 1) give 2, 5 and 2 variants, capped at the 5 loaded
      // slots.
      return std::clamp(d.meterVariantMax[design] + 1, 0, 5);
    }
    case DressUpNumberPlate: return 2;
    default: return 0;
  }
}

void LoadWheelThumbnails(int brand) {
  // Releases first, so a brand outside 1..4 leaves every slot empty.
  ReleaseWheelThumbnails();
  if (brand < 1 || brand > DressUpWheelBrands) return;
  char path[160];
  for (int k = 0; k < DressUpMaxSlots; ++k) {
    // File names run from 01: brand 2, slot 0 is the Racing stem followed by "01.png".
    std::snprintf(path, sizeof path, "%s%02d.png", kWheelThumbnailStems[brand - 1], k + 1);
    LoadInto(&DressUp.wheelThumbnails[k], path);
  }
}

void ReleaseWheelThumbnails() {
  for (int& slot : DressUp.wheelThumbnails) ReleaseImageSlot(&slot);
}

void LoadMeterPictures(int design) {
  ReleaseMeterPictures();
  if (design < 0 || design >= DressUpMeterDesigns) return;
  char path[160];
  // Loads only the design's variants, at most 5. For example, design 1 with max 4 loads faces and
  // previews 01..05.
  for (int k = 0; k <= DressUp.meterVariantMax[design] && k < 5; ++k) {
    std::snprintf(path, sizeof path, "%s%02d.png", kMeterFiles[design].faceStem, k + 1);
    LoadInto(&DressUp.meterFaces[k], path);
    std::snprintf(path, sizeof path, "%s%02d.png", kMeterFiles[design].previewStem, k + 1);
    LoadInto(&DressUp.meterPreviews[k], path);
  }
}

void ReleaseMeterPictures() {
  for (int& slot : DressUp.meterFaces) ReleaseImageSlot(&slot);
  for (int& slot : DressUp.meterPreviews) ReleaseImageSlot(&slot);
}

void DressUpInit() {
  DressUpStateRecord& d = DressUp;
  d.width = Profile.screenWidth;
  d.height = Profile.screenHeight;
  // The progress flag is read before the offer, which DressUpAvailability derives from it.
  d.progressFlag = DressUpProgressFlag();
  d.state = DressUpMenu;
  d.showroomView = 0;
  // The menu cursor wraps over categories 0..lastCategory.
  d.lastCategory = DressUpCategoryCount - 1;
  d.categoryCursor = 0;
  d.askingStep = 1;
  // Each brand gets 6 numbers (0..5). The meter maxima give 2, 5 and 2 variants.
  for (int& m : d.wheelNumberMax) m = 5;
  d.meterVariantMax[0] = 1;
  d.meterVariantMax[1] = 4;
  d.meterVariantMax[2] = 1;
  CouponState.inUse = 0;
  LoadDressUpCandidate(&d.candidate);
  // May move categoryCursor off the initial 0, so it runs after that reset.
  DressUpAvailability(d.candidate.carId, d.progressFlag, &d.offer, &d.categoryCursor);
  // Matches the full price of category 0, the cursor's starting category.
  d.price = 30000;
  d.paidPrice = 0;
  d.paidWithCoupon = 0;
  d.saveDue = 0;
  ResetBarMenuAnim(d.anim);
  d.effect = ShopClearEffect{};
  d.meterPreviewAlpha = 0;

  // Released before loading, so re-entering the screen does not keep the old menu pictures.
  BarMenuPicturesRelease(d.pictures);
  BarMenuPicturesLoad(d.pictures);
  for (int c = 0; c < DressUpCategoryCount; ++c) {
    LoadInto(&d.logos[c], kCategories[c].logo);
    LoadInto(&d.bars[c], kCategories[c].bar);
  }
  for (int i = 0; i < DressUpBrandBarCount; ++i) LoadInto(&d.brandBars[i], kBrandBars[i]);
  for (int i = 0; i < 3; ++i) LoadInto(&d.materials[i], kMaterials[i]);
  for (int i = 0; i < 7; ++i) LoadInto(&d.auraSwatches[i], kAuraSwatches[i]);
  for (const SinglePicture& p : kSinglePictures) LoadInto(&(d.*p.slot), p.path);
  CreateGarageFont(&d.font, 16);

  // The screen works on a clamped copy of the points. The Profile is changed only in
  // StorePurchase.
  d.workingDriPoints = std::clamp(Profile.driPoints, 0, DriPointsMax);
  DriPointsRelease();
  DriPointsLoad();
  DriPointsReset();
}

ScreenOutcome DressUpFrame() {
  DressUpStateRecord& d = DressUp;
  // A negative state ends the screen at once, without drawing.
  if (d.state < 0) return ScreenBack;
  const int category = d.categoryCursor;
  DrawBarMenuHead(d.anim, d.pictures, d.height, At(d.logos, DressUpCategoryCount, category), 130, 0.6);
  if (d.state == DressUpMenu) {
    UpdateDressUpMenu();
    // The frame Brake leaves the menu already reports ScreenBack.
    return d.state == DressUpLeft ? ScreenBack : ScreenRunning;
  }
  switch (category) {
    case DressUpCompleteAero: UpdateCompleteAeroScreen(); break;
    case DressUpAeroSet: UpdateAeroSetScreen(); break;
    case DressUpBonnet: UpdateBonnetScreen(); break;
    case DressUpRSpoiler: UpdateRearSpoilerScreen(); break;
    case DressUpWheel: {
      // The wheel brand screen also stays on while a standard wheel purchase (asked from step 1)
      // runs.
      const bool brandStep = d.state == DressUpStep1 || (d.state >= DressUpAsked && d.askingStep == 1);
      if (brandStep)
        UpdateWheelBrandScreen();
      else
        UpdateWheelNumberScreen();
      break;
    }
    case DressUpSpecial1: UpdateSpecialPart1Screen(); break;
    case DressUpSpecial2: UpdateSpecialPart2Screen(); break;
    case DressUpLight: UpdateLightScreen(); break;
    case DressUpBodyColor: UpdateBodyColorScreen(); break;
    case DressUpBodyMaterial: UpdateBodyMaterialScreen(); break;
    case DressUpAura: UpdateAuraScreen(); break;
    case DressUpMeter:
      // Two separate checks: on the frame a design is chosen, the variant screen runs as well.
      if (d.state == DressUpStep1) UpdateMeterDesignScreen();
      if (d.state >= DressUpStep2) UpdateMeterVariantScreen();
      break;
    case DressUpNumberPlate: UpdateNumberPlateScreen(); break;
    // Any unknown category sends the screen back to the menu.
    default: d.state = DressUpMenu; break;
  }
  // Purchases are handled after the screen has drawn, so the effect is drawn over the list.
  if (d.state >= DressUpAsked) BuyDressUp(d.width, d.height);
  return ScreenRunning;
}

void UpdateDressUpMenu() {
  DressUpStateRecord& d = DressUp;
  BarMenuAnim& a = d.anim;
  DrawMenuBackGlow();
  int overlays[DressUpCategoryCount];
  // Unselectable categories get the grey overlay but stay reachable by the cursor.
  for (int c = 0; c < DressUpCategoryCount; ++c)
    overlays[c] = DressUpCategorySelectable(c, d.offer) ? -1 : d.notSelectable;
  DrawShopBarWheel(a, d.height, d.bars, overlays, DressUpCategoryCount);
  if (a.slide < 0) a.slide += 50;
  TickBarMenuAnim(a);
  StepShopBarWheel(a, DressUpCategoryCount, d.categoryCursor);
  DrawBarMenuBox(a, d.pictures, d.height);
  DrawBarMenuArrows(a, d.pictures, d.height);
  DriPointsDraw(140, 150, a.slide, d.workingDriPoints);
  CouponWidgetDraw(d.width, 1, 0);

  if (a.slide >= 0) {
    StepBarMenuTint(a);
    StepBarMenuScroll(a, d.categoryCursor);
    int& cursor = d.categoryCursor;
    if (ActionPressed(ActionLeft)) {
      cursor = cursor <= 0 ? d.lastCategory : cursor - 1;
      RequestMenuSound(SoundSelect);
    }
    if (ActionPressed(ActionRight)) {
      cursor = cursor >= d.lastCategory ? 0 : cursor + 1;
      RequestMenuSound(SoundSelect);
    }
    if (ActionPressed(ActionAccel)) {
      // Entering a category reloads the candidate from the stored car, clamps its cursor and turns
      // the showroom to the category's view.
      if (DressUpCategorySelectable(cursor, d.offer)) {
        d.state = DressUpStep1;
        RequestMenuSound(SoundOk);
        ResetBarList();
        GetDressUpPrice(cursor);
        LoadDressUpCandidate(&d.candidate);
        ClampEntryCursor(cursor);
        d.showroomView = kCategories[cursor].view;
      } else {
        // Accel on an unselectable category only plays the cancel sound.
        RequestMenuSound(SoundCancel);
      }
    } else if (ActionPressed(ActionBrake)) {
      d.state = DressUpLeft;
      // Releases the screen's pictures the same frame it is left. DressUpFrame then reports
      // ScreenBack.
      DressUpEnd();
      LoadGarageCar(-1);
      RequestMenuSound(SoundCancel);
    }
  }
  StepShowroomApproach();
}

void UpdateCompleteAeroScreen() { RunScreen(kCompleteAero); }
void UpdateAeroSetScreen() { RunScreen(kAeroSet); }
void UpdateBonnetScreen() { RunScreen(kBonnet); }
void UpdateRearSpoilerScreen() { RunScreen(kRSpoiler); }
void UpdateWheelBrandScreen() { RunScreen(kWheelBrand); }
void UpdateWheelNumberScreen() { RunScreen(kWheelNumber); }
void UpdateSpecialPart1Screen() { RunScreen(kSpecial1); }
void UpdateSpecialPart2Screen() { RunScreen(kSpecial2); }
void UpdateLightScreen() { RunScreen(kLight); }
void UpdateBodyColorScreen() { RunScreen(kBodyColor); }
void UpdateBodyMaterialScreen() { RunScreen(kBodyMaterial); }
void UpdateAuraScreen() { RunScreen(kAura); }
void UpdateMeterDesignScreen() { RunScreen(kMeterDesign); }

// The preview is drawn before the list, so the list and the panels are drawn over it.
void UpdateMeterVariantScreen() {
  DrawMeterPreview();
  RunScreen(kMeterVariant);
}

void UpdateNumberPlateScreen() {
  DressUpStateRecord& d = DressUp;
  // The first plate view's picture is always shown, in every state of this category.
  DrawImageRotated(d.width / 2, d.height / 2 - 80, 1.0, 0.0, PlateViews[0].renderTarget, 1, 0);
  if (d.state == DressUpStep1) {
    PlateInputFrame(d.width, d.height);
    // Typing goes on until the plate view's input step reaches PlateInputDone. After that the
    // back/buy list takes over.
    if (PlateViews[0].inputStep >= PlateInputDone) d.state = DressUpStep2;
    StepShowroomApproach();
  } else if (d.state == DressUpStep2) {
    RunScreen(kNumberPlate);
  } else {
    StepShowroomApproach();
  }
}

int BuyDressUp(int w, int h) {
  DressUpStateRecord& d = DressUp;
  if (d.state == DressUpAsked) {
    GetDressUpPrice(d.categoryCursor);
    // Checked again on the frame of the question, at the current price. A failure starts the
    // points blink and returns to the step the purchase came from.
    if (!Affordable()) {
      DriPointsState.blinkCounter = 1;
      d.state = d.askingStep == 2 ? DressUpStep2 : DressUpStep1;
      return 0;
    }
    d.paidPrice = d.price;
    d.paidWithCoupon = CouponInUse() ? 1 : 0;
    // Only the screen's working points drop here. The Profile is paid on the next frame, in the
    // Applying state.
    d.workingDriPoints -= d.price;
    d.state = DressUpApplying;
  } else if (d.state == DressUpApplying) {
    StorePurchase();
    d.state = DressUpEffect;
  }
  // Runs while the state is Applying or Effect. When the effect reports phase -1, the screen goes
  // back to the menu.
  DrawShopClearEffect(d.effect, w, h, d.effectBackdrop, d.effectPicture);
  TickShopClearEffect(d.effect, ShopClearKind::DressUp);
  if (d.effect.phase == -1) EndPurchaseEffect();
  return 0;
}

// Passes the flag StorePurchase set.
void BookDressUpSave() { SaveProfileIfDue(DressUp.saveDue); }

void DressUpEnd() {
  DressUpStateRecord& d = DressUp;
  BarMenuPicturesRelease(d.pictures);
  for (int& slot : d.logos) ReleaseImageSlot(&slot);
  for (int& slot : d.bars) ReleaseImageSlot(&slot);
  for (int& slot : d.brandBars) ReleaseImageSlot(&slot);
  for (int& slot : d.materials) ReleaseImageSlot(&slot);
  for (int& slot : d.auraSwatches) ReleaseImageSlot(&slot);
  for (const SinglePicture& p : kSinglePictures) ReleaseImageSlot(&(d.*p.slot));
  // Also releases any wheel thumbnails and meter pictures a second step left loaded.
  ReleaseWheelThumbnails();
  ReleaseMeterPictures();
  DeleteGarageFont(&d.font);
  DriPointsRelease();
}
