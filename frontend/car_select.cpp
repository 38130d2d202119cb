/*
 * Runs the car shop's list. CarSelectInit resets the one shared CarSelectState, loads the fonts,
 * pictures and parameter panel, and shows tab 4's first car. Each frame, CarSelectFrame draws the
 * showroom floor, the car bar, thumbnail, panel, the tab's bars, boxes and arrows, and reads the
 * keys through ListInput once the slide-in has finished. Accel marks the car decided. The list
 * then slides out while the showroom camera approaches, and selectState moves to CarSelectLoading,
 * where the registration steps take over. CarSelectEnd releases everything, and CarSelectStep
 * fixes the order of frame and steps.
 */
#include "frontend/car_select.h"

#include <cstdio>

#include "foundation/car_params.h"
#include "foundation/car_texts.h"
#include "foundation/garage_car.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/showroom.h"
#include "frontend/car_param_panel.h"
#include "platform/kit.h"

// The single record read and written by this file and the registration steps; every function here
// works on it rather than on a parameter.
CarSelectStateRecord CarSelectState;

namespace {

constexpr const char* kBarFolder = "GameData\\Graph\\Menu\\CarSelectBar\\";
// The car for which the frame adds the note about the TA ranking.
constexpr int kUnrankedCar = 31;
// Index into rivalRouteWins checked by ProgressOfCurrentCar.
constexpr int kProgressRival = 17;

// Bar pictures by car id. Car 27's file has no dot and cars 57 and 59 carry
// each other's names, as the data set names them: each picture shows the
// caption of the car that loads it.
const char* const kCarBarFiles[CarModelCount] = {
    "SPIRIT TypeR.png",      "FUTURE-86.png",        "Ilia spec-K.png",      "SPRINT-86 3door.png",
    "GT 340R.png",           "Evolution Ver 7.png",  "Revive-X.png",         "Estia TypeX.png",
    "Moca.png",              "Actor.png",            "CREST Ver6.png",       "Supremacy.png",
    "RS-X.png",              "Ilia spec-Q.png",      "SPIRIT TypeS.png",     "Ilia spec-R.png",
    "Evolution Ver 10.png",  "S2.png",               "GT 320R.png",          "CREST TypeC.png",
    "Extreme A.png",         "MR-X TypeR.png",       "Spyder-G.png",         "Lightning-86 3door.png",
    "Lightning-86 2door.png", "SPRINT-86 2door.png", "Ilitia.png",           "NIGHTMApng",
    "Citizen.png",           "SPIRIT TypeRB.png",    "Evolution Ver 9.png",  "AHIRU.png",
    "GT 350R.png",           "RENESAS.png",          "Revive-Z.png",         "CREST TypeR.png",
    "STARLIGHT.png",         "Citizen TypeR.png",    "Gift.png",             "Spyder-S.png",
    "Noble.png",             "FUTURE-86 G Beta.png", "Economy.png",          "Devils A.png",
    "Live Shot.png",         "Quinta.png",           "Evolution Ver 5.png",  "CREST TypeF.png",
    "Lightning-85.png",      "SPIRIT TypeR-GT.png",  "Spyder-GT.png",        "Citizen TypeV.png",
    "Pulse.png",             "Lightning-111.png",    "SPRINT-92.png",        "???.png",
    "???.png",               "Atlas VX.png",         "Cosmic.png",           "Atlas SX.png",
    "Boxer-Z.png",           "Compact.png",          "Evolution Ver 6.png",  "CREST TypeA.png",
    "GT 330R.png",           "STARLIGHT GT.png",     "Ilia spec-J.png",      "Evolution Turbo.png",
    "Celeste.png",
};

// Indexed by makerTab and loaded from the CarMaker subfolder of kBarFolder.
const char* const kMakerLogos[CarSelectTabCount] = {
    "LUXUS.png",    "INFINITIA.png", "CROWDS.png", "ACCURACY.png", "DIAMONDS.png",
    "PLEIADES.png", "GENERAL.png",   "INNOVATE.png", "DUCK.png",
};

// Pairs a member pointer with its path so CarSelectInit loads and CarSelectEnd releases the same
// list; a new picture needs only one entry in kPictures.
struct SinglePicture {
  int CarSelectStateRecord::*slot;
  const char* path;
};
const SinglePicture kPictures[] = {
    {&CarSelectStateRecord::atBar, "GameData\\Graph\\Menu\\AT.png"},
    {&CarSelectStateRecord::mtBar, "GameData\\Graph\\Menu\\MT.png"},
    {&CarSelectStateRecord::typebox, "GameData\\Graph\\Menu\\typebox.png"},
    {&CarSelectStateRecord::typebox2, "GameData\\Graph\\Menu\\typebox2.png"},
    {&CarSelectStateRecord::typebox3, "GameData\\Graph\\Menu\\typebox3.png"},
    {&CarSelectStateRecord::tabArrows, "GameData\\Graph\\Menu\\typebox2-2.png"},
    {&CarSelectStateRecord::menuBackCarSelect, "GameData\\Graph\\Menu\\CarSelect\\MenuBack_CarSelect.png"},
    {&CarSelectStateRecord::menuBackCarSelect2, "GameData\\Graph\\Menu\\CarSelect\\MenuBack_CarSelect2.png"},
    {&CarSelectStateRecord::menuBack, "GameData\\Graph\\Menu\\MenuBack.png"},
    {&CarSelectStateRecord::carNameBase, "GameData\\Graph\\Menu\\CarSelect\\CarNameBase.png"},
};

// The current car's progress: arcade rival 17 beaten at least once (its wins
// on arcade route 17) or a challenge level-up.
int ProgressOfCurrentCar() {
  const int car = Profile.selectedCar;
  // Guards the array reads below; an out-of-range selected car counts as no progress.
  if (car < 0 || car >= GarageCarCount) return 0;
  return Profile.arcadeRecords[car].rivalRouteWins[kProgressRival] >= 1 ||
                 Profile.challengeRecords[car].levelUps >= 1
             ? 1
             : 0;
}

// The car of the tab and slot becomes the shown car: its params, texts,
// panel and thumbnail.
void UpdateShownCar() {
  CarSelectStateRecord& c = CarSelectState;
  c.shownCar = ShopCarId(c.makerTab, c.carSlot);
  const GarageCar& g = Profile.garage[c.shownCar];
  // Fills ActiveCarParams, which the next lines read, so it must come first.
  SetCarParams(c.shownCar, g.completeAero, g.aeroSet, g.specialTune);
  const CarParams& p = ActiveCarParams;
  FormatCarText(c.shownCar, p.gearType, p.driveType, g.specialTune, g.completeAero, g.maintenanceLevel, 0);
  // The steering bases, acceleration offset and boost trim go to the panel's front/rear steering
  // lengths and terms A and B.
  SetCarParamPanel(c.shownCar, g.completeAero, g.specialTune, p.steerBaseAccel, p.steerBaseLift, p.accelOffset,
                   p.boostTrim, p.weight, p.length, p.width, p.height);
  // The panel releases the previous thumbnail first, so calling this on every change keeps at most
  // one loaded.
  LoadCharaThumb(c.progressFlag);
}

void RestartSlide(BarMenuAnim& anim) {
  // Counting back to zero: slide gains 50 and headerSlide loses 20 per frame, so both finish after
  // 14 frames.
  anim.headerSlide = 280;
  anim.slide = -700;
  anim.scroll = 0;
}

// Caps the fades: an alpha rising by 10 per frame reaches 250 after 25 frames and is held at 255
// from the 26th.
int Min255(int v) { return v > 255 ? 255 : v; }

void DrawBoxes(const CarSelectStateRecord& c, int s) {
  const int h = c.height;
  const BarMenuAnim& a = c.anim;
  // The tint applies to both boxes and is undone at the end so later drawing is untinted.
  SetDrawBrightness(255, a.boxTint, a.boxTint);
  DrawImageRotated(s + 250, h - s - 150, 0.7, 0, c.typebox, 1);
  DrawImageRotated(s + 190, h - s - 308, 0.5, 0, c.typebox, 1);
  SetDrawBlend(BlendAdd, a.boxFlashAlpha);
  // An additive copy at the pulsing flash scale over each box; the upper box's copy is 0.2
  // smaller, matching its smaller base scale.
  DrawImageRotated(s + 250, h - s - 150, a.boxFlashScale, 0, c.typebox, 1);
  DrawImageRotated(s + 190, h - s - 308, a.boxFlashScale - 0.2, 0, c.typebox, 1);
  SetDrawBlend(BlendNone, 255);
  SetDrawBrightness(255, 255, 255);
}

void DrawArrows(const CarSelectStateRecord& c, int s) {
  const int w = c.width, h = c.height;
  const BarMenuAnim& a = c.anim;
  // The side arrows move apart by arrowSway around the lower box.
  const int leftX = s - a.arrowSway + 90, rightX = s + a.arrowSway + 410, y = h - s - 150;
  DrawImageRotated(leftX, y, 0.5, 0, c.typebox2, 1, 1);
  DrawImageRotated(rightX, y, 0.5, 0, c.typebox2, 1, 0);
  SetDrawBlend(BlendAdd, a.arrowAlpha);
  DrawImageRotated(leftX, y, a.arrowScale, 0, c.typebox2, 1, 1);
  DrawImageRotated(rightX, y, a.arrowScale, 0, c.typebox2, 1, 0);
  SetDrawBlend(BlendNone, 255);
  // Up and down: the tab change.
  const int x = w / 2 + s - 285;
  // The tab arrows share one x and sway apart vertically; the lower one is the same picture turned
  // by pi.
  const int upY = h / 2 - a.arrowSway / 2 - s - 98, downY = h / 2 + a.arrowSway / 2 - s + 22;
  constexpr double kPi = 3.141592653589793;
  DrawImageRotated(x, upY, 0.3, 0, c.tabArrows, 1);
  DrawImageRotated(x, downY, 0.3, kPi, c.tabArrows, 1);
  SetDrawBlend(BlendAdd, a.arrowAlpha);
  DrawImageRotated(x, upY, a.arrowScale - 0.2, 0, c.tabArrows, 1);
  DrawImageRotated(x, downY, a.arrowScale - 0.2, kPi, c.tabArrows, 1);
  SetDrawBlend(BlendNone, 255);
}

void ListInput(CarSelectStateRecord& c) {
  const int tabSize = c.lastSlot[c.makerTab] + 1;
  // The bars keep animating even after the car is decided; only key reading stops.
  StepBarMenuBars(c.anim, tabSize, c.carSlot, 0.5);
  StepBarMenuTint(c.anim);
  StepBarMenuScroll(c.anim, c.carSlot);
  if (c.decided) return;
  const bool up = ActionPressed(ActionUp), down = ActionPressed(ActionDown);
  const bool left = ActionPressed(ActionLeft), right = ActionPressed(ActionRight);
  if (up || down) {
    // Up and Down wrap around the tabs, and a new tab always starts at slot 0.
    c.makerTab = up ? (c.makerTab == 0 ? c.lastTab : c.makerTab - 1) : (c.makerTab == c.lastTab ? 0 : c.makerTab + 1);
    RequestMenuSound(SoundSelect);
    c.carSlot = 0;
    // A scroll far to one side is clamped to -1000, and a scroll still at 0 is nudged to -200, so
    // the new tab's bars slide.
    if (c.anim.scroll < -1000) {
      c.anim.scroll = -1000;
    } else if (c.anim.scroll == 0) {
      c.anim.scroll = -200;
    }
    c.carBarOffset = c.makerLogoOffset = 50;
    c.carBarAlpha = c.makerLogoAlpha = 0;
    UpdateShownCar();
  } else if (left || right) {
    const int last = c.lastSlot[c.makerTab];
    c.carSlot = left ? (c.carSlot == 0 ? last : c.carSlot - 1) : (c.carSlot == last ? 0 : c.carSlot + 1);
    // In a one-car tab the slot stays 0, so no sound and no reload happen.
    if (last > 0) {
      RequestMenuSound(SoundSelect);
      c.carBarOffset = 50;
      c.carBarAlpha = 0;
      UpdateShownCar();
    }
  }
  // Read after the moves, so a frame that moves and decides decides the newly shown car;
  // UpdateShownCar refreshes it before ownership is read.
  if (ActionPressed(ActionAccel)) {
    RequestMenuSound(SoundOk);
    c.decided = 1;
    UpdateShownCar();
    c.ownedFlag = Profile.garage[c.shownCar].owned != 0 ? 1 : 0;
  } else if (ActionPressed(ActionBrake) && c.callerMode == CarSelectGarage) {
    CarSelectEnd();
    c.selectState = CarSelectLeft;
    RestartSlide(c.anim);
    RequestMenuSound(SoundCancel);
  }
}

}  // namespace

const char* CarSelectBarFile(int carId) {
  // Returns null outside 0..CarModelCount-1 instead of reading past the table.
  return carId >= 0 && carId < CarModelCount ? kCarBarFiles[carId] : nullptr;
}

void CarSelectInit(int callerMode) {
  CarSelectStateRecord& c = CarSelectState;
  // Releases whatever a previous run left, so init can be repeated without leaking handles.
  CarSelectEnd();  // whatever an earlier run still holds
  c.width = Profile.screenWidth;
  c.height = Profile.screenHeight;
  c.callerMode = callerMode;
  c.selectState = CarSelectBrowsing;
  c.makerTab = 4;
  c.carSlot = 0;
  c.gearboxChoice = c.colorChoice = c.ownedFlag = c.decided = c.saveDue = 0;
  c.shownCar = ShopCarId(c.makerTab, c.carSlot);
  // Must precede UpdateShownCar, which passes progressFlag to the thumbnail.
  c.progressFlag = ProgressOfCurrentCar();
  LoadGarageCar(c.shownCar);
  ResetBarMenuAnim(c.anim);
  c.lastTab = CarSelectTabCount - 1;
  // Each tab's last slot comes from its shop group size; UpdateShownCar and the list loop rely on
  // these bounds.
  for (int tab = 0; tab < CarSelectTabCount; ++tab) c.lastSlot[tab] = ShopGroupSize(tab) - 1;
  c.lastColor = CarSelectColorCount - 1;
  c.carBarOffset = c.makerLogoOffset = 50;
  c.carBarAlpha = c.makerLogoAlpha = 0;
  UpdateShownCar();
  // Each slot's address is passed to the loader and its result is stored back into the same slot.
  for (const SinglePicture& p : kPictures) c.*p.slot = LoadPackImage(p.path, &(c.*p.slot));
  c.font16 = CreateFontToHandle("MS ゴシック", 16, -1, 3);
  c.font25 = CreateFontToHandle("MS ゴシック", 25, -1, 3);
  // The tip line borrows font16; CarSelectEnd unhooks it when it deletes the font.
  TipLineFont = c.font16;
  LoadCarParamPanel();
  // Called a second time, now that the panel is loaded.
  LoadCharaThumb(c.progressFlag);
}

void LoadCarSelectImages() {
  CarSelectStateRecord& c = CarSelectState;
  char path[160];
  for (int car = 0; car < CarModelCount; ++car) {
    // snprintf truncates a path longer than 159 characters instead of overflowing.
    std::snprintf(path, sizeof path, "%s%s", kBarFolder, kCarBarFiles[car]);
    c.carBars[car] = LoadPackImage(path, &c.carBars[car]);
  }
  for (int tab = 0; tab < CarSelectTabCount; ++tab) {
    std::snprintf(path, sizeof path, "%sCarMaker\\%s", kBarFolder, kMakerLogos[tab]);
    c.makerLogos[tab] = LoadPackImage(path, &c.makerLogos[tab]);
  }
  LoadShowroomStage();
}

void TickCarSelectPulses() {
  CarSelectStateRecord& c = CarSelectState;
  TickBarMenuAnim(c.anim);
  // Offsets fall by 5 from 50, reaching 0 after 10 frames, while the alphas fade in.
  c.carBarOffset = c.carBarOffset - 5 < 0 ? 0 : c.carBarOffset - 5;
  c.makerLogoOffset = c.makerLogoOffset - 5 < 0 ? 0 : c.makerLogoOffset - 5;
  c.carBarAlpha = Min255(c.carBarAlpha + 10);
  c.makerLogoAlpha = Min255(c.makerLogoAlpha + 10);
}

void DrawCarSelectName(int x, int y) {
  const CarSelectStateRecord& c = CarSelectState;
  const int white = MakeScreenColor(255, 255, 255);
  DrawImageRotated(x, y, 0.8, 0, c.carNameBase, 1);
  DrawTextFormattedWithFont(x - 160, y - 35, white, c.font25, "%s", carNameText);
  DrawTextFormattedWithFont(x - 180, y + 5, white, c.font25, "%s", carSpecText);
}

void CarSelectFrame() {
  CarSelectStateRecord& c = CarSelectState;
  // Once decided and loading, this frame does nothing and only the registration steps draw.
  if (c.selectState != CarSelectBrowsing) return;
  const int w = c.width, h = c.height;
  // s is taken before the slide update below, so input starts the frame after the slide reaches 0.
  // For example, a slide of -50 becomes 0 this frame with s still -50, and ListInput runs on the
  // next frame.
  const int s = c.anim.slide;
  PulseTextBoxTint();
  TickCarSelectPulses();
  PlaceShowroomStage();
  DrawWholeModel(ShowroomState.floorModel);
  // The car bar and the panel share this x, so both slide in 50 px from the right as carBarOffset
  // falls.
  const int barX = w - 250 + c.carBarOffset - s;
  if (!c.decided) {
    SetDrawBlend(BlendAlpha, c.carBarAlpha);
    DrawImageRotated(barX, h / 2 - 20, 0.8, 0, c.carBars[c.shownCar], 1);
    SetDrawBlend(BlendNone, 255);
  }
  DrawCharaThumb(w / 2 - c.carBarOffset + s - 115, h / 2 - 30, c.carBarAlpha, 1.0);
  SetDrawFilter(1);
  DrawImageRotated(s + 250, h - s - 260, 1.3, 0, c.menuBackCarSelect2, 1);
  DrawImageRotated(s + 250, h - s - 80, 1.3, 0, c.menuBackCarSelect, 1);
  // The tab counter counts from 1, for example "5/9" for tab 4.
  DrawTextFormattedWithFont(s + 65, h - s - 355, MakeScreenColor(255, 255, 255), c.font16, "%d/%d",
                            c.makerTab + 1, c.lastTab + 1);
  SetDrawFilter(0);
  DrawCarParamPanel(barX, c.carBarAlpha, 1.0);
  for (int i = 0; i <= c.lastSlot[c.makerTab]; ++i) {
    int x = 0, y = 0;
    // Bars sit 200 px apart, shifted by the scroll and lifted by each bar's barLift.
    BarMenuBarPosition(s + c.anim.scroll + 200 * i, h, c.anim.barLift[i], &x, &y);
    DrawImageRotated(x, y - s, c.anim.barScale[i], 0, c.carBars[ShopCarId(c.makerTab, i)], 1);
  }
  SetDrawBlend(BlendAlpha, c.makerLogoAlpha);
  DrawImageRotated(s - c.makerLogoOffset + 190, h - s - 308, 0.5, 0, c.makerLogos[c.makerTab], 1);
  SetDrawBlend(BlendNone, 255);
  // Slide-in only while browsing undecided; after Accel the slide runs the other way below.
  if (!c.decided) {
    if (c.anim.slide < 0) c.anim.slide += 50;
    if (c.anim.headerSlide > 0) c.anim.headerSlide -= 20;
  }
  DrawBoxes(c, s);
  DrawArrows(c, s);
  DrawCarSelectName(w - s - 270, h - 140);
  if (c.shownCar == kUnrankedCar) {
    DrawTextFormattedWithFont(w - 450 + c.carBarOffset - s, h - 210, MakeScreenColor(255, 255, 255), c.font16,
                              "%s", "この車種の記録はTAランキングに登録されません。");
  }
  if (s >= 0) ListInput(c);
  if (c.decided && c.selectState == CarSelectBrowsing) {
    // After Accel the list slides out 50 per frame while the showroom camera approaches. Loading
    // starts when viewShift reaches 0, or at once if it already has, and RestartSlide prepares the
    // step's slide-in.
    if (c.anim.slide > -700) c.anim.slide -= 50;
    if (ShowroomState.viewShift > 0) {
      StepShowroomApproach();
      if (ShowroomState.viewShift <= 0) {
        c.selectState = CarSelectLoading;
        RestartSlide(c.anim);
      }
    } else {
      c.selectState = CarSelectLoading;
      RestartSlide(c.anim);
    }
  }
}

void CarSelectEnd() {
  CarSelectStateRecord& c = CarSelectState;
  // Handles are deleted only when set and then reset to -1, which is what lets a second call do
  // nothing.
  if (c.font16 != -1) DeleteHandle(c.font16);
  if (c.font25 != -1) DeleteHandle(c.font25);
  // Must come before the reset below, since it compares against the old font16 handle.
  if (TipLineFont == c.font16) TipLineFont = -1;
  c.font16 = c.font25 = -1;
  for (const SinglePicture& p : kPictures) ReleaseImageSlot(&(c.*p.slot));
  for (int& bar : c.carBars) ReleaseImageSlot(&bar);
  for (int& logo : c.makerLogos) ReleaseImageSlot(&logo);
  ReleaseCarParamPanel();
  ReleaseShowroom();
}

void CarSelectStep() {
  CarSelectFrame();
  // ownedFlag chooses the switch step or the colour and gearbox steps. When the colour step's
  // Accel moves to the gearbox step, ChooseCarGearbox runs in the same frame, but its keys wait
  // because RestartSlide made the slide negative.
  if (CarSelectState.ownedFlag == 1) {
    ConfirmCarSwitch();
  } else {
    ChooseCarColor();
    ChooseCarGearbox();
  }
}

// Passes saveDue, set by the final Accel of a registration or switch, to the profile's save.
void BookCarSelectSave() { SaveProfileIfDue(CarSelectState.saveDue); }
