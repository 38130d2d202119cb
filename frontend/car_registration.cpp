// The steps after the decision in the car select: loading the decided car
// onto the showroom stage, then the colour and gearbox steps (a new car) or
// the switch step (an owned car).
#include "foundation/colour_names.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/showroom.h"
#include "frontend/car_select.h"
#include "platform/kit.h"

namespace {

void RestartSlide(BarMenuAnim& anim) {
  anim.headerSlide = 280;
  anim.slide = -700;
  anim.scroll = 0;
}

const GarageCar& ShownGarageCar() { return Profile.garage[CarSelectState.shownCar]; }

// selectState 2: "Now Loading..." for one presented frame, then the car, its
// colours and wheels in the same frame (state 3), then the step (4). They load
// in the background, "Now Loading..." held until they are in.
void LoadDecidedCar(bool switching) {
  CarSelectStateRecord& c = CarSelectState;
  const int textX = c.width / 2 - 60, textY = c.height / 2 - 10;
  if (c.selectState == CarSelectLoading) {
    DrawTextFormattedWithFont(textX, textY, MakeScreenColor(255, 255, 0), c.font16, "Now Loading...");
    PresentFrame();
    c.selectState = CarSelectLoaded;
  }
  if (c.selectState != CarSelectLoaded) return;
  const GarageCar& g = ShownGarageCar();
  SetAsyncLoading(1);
  LoadShowroomCar(c.shownCar, g.paintType, g.aeroSet, g.specialTune);
  LoadShowroomColors(c.shownCar);
  LoadShowroomWheels(g.wheelBrand);
  SetAsyncLoading(0);
  HoldNowLoading(textX, textY, c.font16);
  SetShowroomMaterials(c.shownCar, g.completeAero);
  if (switching) c.colorChoice = g.colorSlot >= 0 && g.colorSlot <= c.lastColor ? g.colorSlot : 0;
  c.selectState = CarSelectColorStep;
}

// The car on the stage and the menu back: what the three steps draw first.
void DrawStepCommon() {
  CarSelectStateRecord& c = CarSelectState;
  const GarageCar& g = ShownGarageCar();
  const int s = c.anim.slide, h = c.height;
  PulseTextBoxTint();
  TickCarSelectPulses();
  // The reinforced body shows from Body level 3, as in the race and the garage.
  CarDressUp shown = ToDressUp(g);
  shown.colorSlot = c.colorChoice;
  DressShowroomCar(shown, c.shownCar, 0, g.bodyLevel >= 3 ? 1 : 0, g.specialTune, g.aura2);
  UpdateShowroomCamera(ShowroomTurning, g.completeAero);
  RenderShowroomCar(g.completeAero);
  SetDrawBlend(BlendAdd, c.anim.glowAlpha);
  DrawImageRotated(s + 250, h - s - 60, 0.9, 0, c.menuBack, 1);
  SetDrawBlend(BlendNone, 255);
}

// The slides, the box and arrows and the step's text: what they draw after
// their bars.
void DrawStepTail(const char* text) {
  CarSelectStateRecord& c = CarSelectState;
  if (c.anim.slide < 0) c.anim.slide += 50;
  if (c.anim.headerSlide > 0) c.anim.headerSlide -= 20;
  const BarMenuPictures pictures{-1, c.menuBack, c.typebox, c.typebox2};
  DrawBarMenuBox(c.anim, pictures, c.height);
  DrawBarMenuArrows(c.anim, pictures, c.height);
  DrawTextFormattedWithFont(550 - c.anim.slide, c.height - 180, MakeScreenColor(255, 255, 255), c.font16, "%s",
                            text);
}

// Steps the bars toward the choice; true when input is read in this frame.
bool StepChoice(int count, int choice) {
  CarSelectStateRecord& c = CarSelectState;
  if (c.anim.slide < 0) return false;
  StepBarMenuBars(c.anim, count, choice, 0.7);
  StepBarMenuTint(c.anim);
  StepBarMenuScroll(c.anim, choice);
  return true;
}

void DrawGearboxBars() {
  const CarSelectStateRecord& c = CarSelectState;
  const int bars[2] = {c.atBar, c.mtBar};
  DrawBarMenuBars(c.anim, c.height, bars, 2);
}

void DrawColorBars() {
  CarSelectStateRecord& c = CarSelectState;
  const ShowroomStateRecord& r = ShowroomState;
  const int h = c.height;
  for (int i = 0; i <= c.lastColor; ++i) {
    const int x0 = c.anim.slide + c.anim.scroll + 200 * i;
    int x = 0, y = 0;
    BarMenuBarPosition(x0, h, c.anim.barLift[i], &x, &y);
    const double s = c.anim.barScale[i];
    if (r.twoTone == 0) {
      DrawImageRotatedAboutPointScaledXY(x, y, 256, 256, s / 1.46, s / 2.56, 0, r.slotSwatches[i], 1, 0);
    } else {
      const bool selected = i == c.colorChoice;
      const int d = selected ? 50 : 25;
      const int secondX = selected && x0 <= 0 ? x0 + 305 : x0 + 252 + d;
      DrawImageRotatedAboutPointScaledXY(x - d, y, 256, 256, s / 2.92, s / 2.56, 0, r.slotSwatches[i], 1, 0);
      DrawImageRotatedAboutPointScaledXY(secondX, y, 256, 256, s / 2.92, s / 2.56, 0, r.slotSecondSwatches[i], 1,
                                         0);
    }
    SetDrawBlend(BlendAlpha, 255);
    DrawImageRotatedAboutPointScaledXY(x, y, 256, 256, s / 1.46, s / 2.56, 0, c.typebox3, 1, 0);
    SetDrawBlend(BlendNone, 255);
  }
  DrawTextFormattedWithFont(c.width / 2 - 390, c.height / 2 - 140, MakeScreenColor(255, 255, 255), c.font16,
                            "%s", BodyColorName(c.shownCar, c.colorChoice));
}

// Brake in the colour or switch step: the car leaves the stage and the list
// slides in again.
void BackToTheList() {
  CarSelectStateRecord& c = CarSelectState;
  c.selectState = CarSelectBrowsing;
  RestartSlide(c.anim);
  c.colorChoice = 0;
  c.ownedFlag = 0;
  c.gearboxChoice = 0;
  c.decided = 0;
  ShowroomState.viewShift = 100;
  ReleaseShowroomCar();
  RequestMenuSound(SoundCancel);
}

// Writes the shown car with the chosen colour and gearbox (every other word
// as its GarageCar holds it) and makes it the current car.
void WriteChosenCar() {
  const CarSelectStateRecord& c = CarSelectState;
  const GarageCar g = ShownGarageCar();
  CarDressUp dressUp = ToDressUp(g);
  dressUp.colorSlot = c.colorChoice;
  SetGarageCar(c.shownCar, dressUp, c.gearboxChoice, g.powerLevel, g.steerLevel, g.bodyLevel, g.specialTune,
               g.handlingSetting);
}

// The gearbox and switch steps' frame: the car, the AT and MT bars and the
// text; Left or Right toggles the choice. True when keys are read.
bool GearboxFrame(const char* text) {
  CarSelectStateRecord& c = CarSelectState;
  DrawStepCommon();
  DrawGearboxBars();
  DrawStepTail(text);
  if (!StepChoice(2, c.gearboxChoice)) return false;
  if (ActionPressed(ActionLeft) || ActionPressed(ActionRight)) {
    c.gearboxChoice = 1 - c.gearboxChoice;
    RequestMenuSound(SoundSelect);
  }
  return true;
}

// Accel in the gearbox or switch step: the car select ends and the shown car
// is written with the choices.
void FinishWithTheChosenCar() {
  CarSelectStateRecord& c = CarSelectState;
  c.selectState = CarSelectDone;
  CarSelectEnd();
  RestartSlide(c.anim);
  RequestMenuSound(SoundOk);
  WriteChosenCar();
}

constexpr const char* kRegisterText = "このクルマをガレージに登録します。";
constexpr const char* kSwitchText = "このクルマに乗り換えます。";

}  // namespace

void ChooseCarColor() {
  CarSelectStateRecord& c = CarSelectState;
  if (c.ownedFlag == 1) return;
  if (c.selectState == CarSelectLoading || c.selectState == CarSelectLoaded) LoadDecidedCar(false);
  if (c.selectState != CarSelectColorStep) return;
  DrawStepCommon();
  DrawColorBars();
  DrawStepTail(kRegisterText);
  if (!StepChoice(c.lastColor + 1, c.colorChoice)) return;
  if (ActionPressed(ActionLeft) || ActionPressed(ActionRight)) {
    const bool left = ActionPressed(ActionLeft);
    c.colorChoice = left ? (c.colorChoice == 0 ? c.lastColor : c.colorChoice - 1)
                         : (c.colorChoice == c.lastColor ? 0 : c.colorChoice + 1);
    RequestMenuSound(SoundSelect);
  }
  if (ActionPressed(ActionAccel)) {
    c.selectState = CarSelectGearboxStep;
    RestartSlide(c.anim);
    RequestMenuSound(SoundOk);
  } else if (ActionPressed(ActionBrake)) {
    BackToTheList();
  }
}

void ChooseCarGearbox() {
  CarSelectStateRecord& c = CarSelectState;
  if (c.selectState != CarSelectGearboxStep) return;
  if (!GearboxFrame(kRegisterText)) return;
  if (ActionPressed(ActionAccel)) {
    FinishWithTheChosenCar();
    c.saveDue = 1;  // saved by the caller right after this frame (BookCarSelectSave)
    if (c.callerMode != CarSelectFirstStart) RequestMenuSound(SoundEngineStart);
  } else if (ActionPressed(ActionBrake)) {
    c.selectState = CarSelectColorStep;
    RestartSlide(c.anim);
    c.gearboxChoice = 0;
    RequestMenuSound(SoundCancel);
  }
}

void ConfirmCarSwitch() {
  CarSelectStateRecord& c = CarSelectState;
  if (c.ownedFlag != 1) return;
  if (c.selectState == CarSelectLoading || c.selectState == CarSelectLoaded) LoadDecidedCar(true);
  if (c.selectState != CarSelectColorStep) return;
  if (!GearboxFrame(kSwitchText)) return;
  if (ActionPressed(ActionAccel)) {
    FinishWithTheChosenCar();
    if (c.callerMode == CarSelectGarage) Profile.registered = 1;
    c.saveDue = 1;  // as above
    RequestMenuSound(SoundEngineStart);
  } else if (ActionPressed(ActionBrake)) {
    BackToTheList();
  }
}
