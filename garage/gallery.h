// The gallery: the garage top menu's second entry. A two-bar menu (My car
// check, Time-attack ranking) over the showroom floor; Accel opens the chosen
// page, which replaces the menu until the player leaves it (back to the menu
// with the cursor on My car check); Brake goes back to the garage top menu.
//
// The my-car check shows the selected car in two pages: page 0 its driver
// card, tuning levels, gearbox, dress-up parts, maintenance level and
// mileage; page 1 the purchase counters, DriPoints, coupons and the play
// record gauge as they stood on entry. Every value from the save that picks
// a name is range-checked: a value outside a name table shows " ".
//
// GarageFrame runs it: GalleryInit from the top menu, GalleryFrame every
// frame. A page that ends itself reports ScreenBack and the gallery comes
// back (GalleryInit); the menu's Brake ends the gallery, which reports
// ScreenBack to the shell. The gallery and its pages release everything on
// the way out; GalleryCloseDown ends whatever part of it runs when the window
// closes. Every End leaves its slots at -1.
#pragma once

#include "foundation/bar_menu.h"
#include "foundation/driver_card.h"
#include "foundation/screen_outcome.h"
#include "garage/dressup_availability.h"

struct GalleryState {
  int state = 0;   // 0 menu; 1 a page was chosen; 2 the page runs; -1 left
  int choice = 0;  // 0 my-car check, 1 time-attack ranking
  int lastBar = 1;
  int width = 0, height = 0;
  int font16 = -1;
  int bars[2] = {-1, -1};  // RecordCheck, TARanking
  int menuLogo = -1;
  BarMenuPictures pictures{-1, -1, -1, -1};
  BarMenuAnim anim{};
};

extern GalleryState Gallery;

// What the my-car check shows, taken on entry.
struct MyCarCheckSnapshot {
  int driPoints;
  int itemsBought, tunesBought, specialTunesBought, maintenancesBought, dressUpsBought;
};

struct MyCarCheckState {
  int page = 0;  // 0/1
  int lastBar = 1;
  int result = 0;  // 0 running, -1 left
  int pageSlide = -700;
  int width = 0, height = 0;
  int font16 = -1, font25 = -1;
  int bars[2] = {-1, -1};  // MyCarCheck, KiokuCheck
  int menuLogo = -1;
  int gearbox = -1;        // Gear_AT or Gear_MT
  BarMenuPictures pictures{-1, -1, -1, -1};
  BarMenuAnim anim{};
  MyCarCheckSnapshot snapshot{};
  DriverCard card;
  int transmission = 0;    // of the selected car: 0 automatic, 1 manual
  DressUpCandidate candidate{};
  DressUpOffer offer{};
};

extern MyCarCheckState MyCarCheck;

void GalleryInit();
// One frame: ScreenBack in the frame the menu's Brake left the gallery, else
// ScreenRunning.
ScreenOutcome GalleryFrame();
void GalleryEnd();
ScreenOutcome GalleryMenuFrame();
// True while the ranking page is chosen or showing (the shell then draws the
// button guide at the top and no header bar).
bool GalleryRankingShown();
// Ends the menu or the page that runs (the window closed inside the gallery).
void GalleryCloseDown();

void RunMyCarCheck();
void RunRanking();
void MyCarCheckInit();
// ScreenBack in the frame the page ended itself, else ScreenRunning.
ScreenOutcome MyCarCheckFrame();
void MyCarCheckEnd();
void DrawCarStatusPage();
void DrawPlayRecordPage();

// "Normal" (0), "Tune.1" .. "Tune.3" (1..3), " " otherwise, copied into a
// shared 15-byte buffer that the call returns.
const char* CopyTuneLevelName(int kind);

// The names of the part lines: aero set, bonnet and wheel brand share one
// table, the rear spoiler has its own ("OFF" for none); a value outside a
// table gives " ".
const char* PartBrandName(int value);
const char* RearSpoilerName(int value);
// Complete aero, special parts: 0 "Normal" (special parts only), 1 "Racing
// Force", or "？" when the model's complete aero is the unnamed maker's; " "
// otherwise. Lights: "Normal", "Racing Force", "Beauty Queen", " ".
const char* CompleteAeroName(int value, const DressUpOffer& offer);
const char* SpecialPartName(int value, const DressUpOffer& offer);
const char* LightName(int value);
