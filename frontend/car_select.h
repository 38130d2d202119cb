// The car select: the car shop where the player browses every car model by
// maker (nine tabs), sees its parameters and decides on one; a car not yet in
// the garage is then registered with a chosen colour and gearbox, an owned
// car becomes the current car with a chosen gearbox.
//
// The caller says whom it serves: CarSelectFirstStart (the first car of a new
// player; Brake cannot leave the list, the registration plays no engine
// sound, and the first start registers the player itself) or CarSelectGarage
// (the garage's car change; Brake leaves, a switch marks the player
// registered). It runs CarSelectInit and LoadCarSelectImages once, then every
// frame, between its own clear and present, CarSelectStep (CarSelectFrame,
// then ConfirmCarSwitch when the decided car is owned, else ChooseCarColor
// and ChooseCarGearbox) and right after it BookCarSelectSave (the save the
// step asked for), until selectState is 6 (done: the car is registered or
// switched and the Profile saved) or -1 (left). By then the car select has
// released everything it loaded (CarSelectEnd); a caller that stops earlier
// (the window closed) calls CarSelectEnd itself.
#pragma once

#include <type_traits>

#include "foundation/bar_menu.h"

// Callers (callerMode).
enum CarSelectCaller : int {
  CarSelectFirstStart = 0,
  CarSelectGarage = 1,
};

// selectState values.
enum CarSelectPhase : int {
  CarSelectLeft = -1,
  CarSelectBrowsing = 0,
  CarSelectLoading = 2,
  CarSelectLoaded = 3,
  CarSelectColorStep = 4,   // the colour step (new car) or the switch step (owned car)
  CarSelectGearboxStep = 5,
  CarSelectDone = 6,
};

constexpr int CarSelectTabCount = 9;
constexpr int CarSelectColorCount = 10;

struct CarSelectStateRecord {
  int selectState = 0;
  int callerMode = 0;
  int makerTab = 4;      // 0..8
  int carSlot = 0;       // slot of the shown car within its tab
  int shownCar = 5;      // ShopCarId(makerTab, carSlot)
  int colorChoice = 0;   // 0..lastColor
  int gearboxChoice = 0; // 0 AT, 1 MT
  int ownedFlag = 0;     // the decided car is in the garage
  int decided = 0;       // 1 from Accel until the load step
  int saveDue = 0;       // 1 from the frame a car is registered or switched until the caller saved it
  int lastTab = 8;
  int lastSlot[CarSelectTabCount] = {};
  int lastColor = 9;
  int progressFlag = 0;  // the current car has beaten arcade rival 17 or levelled up in the challenge
  int carBarOffset = 50, carBarAlpha = 0;
  int makerLogoOffset = 50, makerLogoAlpha = 0;
  BarMenuAnim anim = {};
  int width = 960, height = 540;
  int font16 = -1, font25 = -1;
  // Pictures.
  int atBar = -1, mtBar = -1;
  int typebox = -1, typebox2 = -1, typebox3 = -1, tabArrows = -1;
  int menuBackCarSelect = -1, menuBackCarSelect2 = -1, menuBack = -1, carNameBase = -1;
  int carBars[69] = {};       // by car id (-1 when not loaded)
  int makerLogos[CarSelectTabCount] = {};
};

static_assert(std::is_trivially_copyable_v<CarSelectStateRecord>);

// The one car select (from CarSelectInit until it ends).
extern CarSelectStateRecord CarSelectState;

// The bar picture file of car 0..68 in "GameData\Graph\Menu\CarSelectBar\"
// (bare file name); null for another id.
const char* CarSelectBarFile(int carId);

// Resets the record for the caller, loads the shown car's data (tab 4, slot
// 0: car 5), the fonts, the pictures and the parameter panel.
void CarSelectInit(int callerMode);
// The 69 car bars, the nine maker logos and the showroom stage.
void LoadCarSelectImages();
// One frame of the list (only while selectState is 0). Draws, does not
// clear or present.
void CarSelectFrame();
// Releases the fonts, every picture, the parameter panel and the showroom.
// Safe to call twice.
void CarSelectEnd();
// The car name box at (x, y) with the texts of the last FormatCarText.
void DrawCarSelectName(int x, int y);
// The bar menu animation and the fades of the car bar and the maker logo.
void TickCarSelectPulses();

// The registration steps (each acts only in its own states).
void ChooseCarColor();
void ChooseCarGearbox();
void ConfirmCarSwitch();

// One frame of the whole car select: CarSelectFrame, then the steps of the
// decided car.
void CarSelectStep();
// The save a registration or switch asked for (`saveDue`), which the caller
// makes right after CarSelectStep: SaveProfile once; nothing when no save is
// due.
void BookCarSelectSave();
