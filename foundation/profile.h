// The player profile: one global record kept whole in "MVKR_Profile.dat"
// (its raw little-endian image, 64,176 bytes, no header), and the per-car
// bookkeeping of the end of a race.
//
// The layout is byte-exact: every field sits at a fixed offset (checked below),
// texts are CP932 and end with a zero inside their field.
#pragma once

#include <cstddef>

#include "foundation/car_dress_up.h"
#include "foundation/record_book.h"

constexpr int GarageCarCount = 100;   // car ids 0..99 (69..99 unused)
constexpr int StreetRivalCount = 80;
constexpr int PlayerNameBytes = 13;   // at most 12 bytes of text and the zero
constexpr int PlateFieldBytes = 15;   // each plate text, at most 14 bytes and the zero
constexpr int KeyActionCount = 12;

// A number plate: four CP932 texts, each zero-ended in 15 bytes.
struct NumberPlate {
  char placeName[PlateFieldBytes];
  char classNumber[PlateFieldBytes];
  char hiragana[PlateFieldBytes];
  char serial[PlateFieldBytes];
};

// One car of the garage (one per car id).
struct GarageCar {
  int rankGauge;            // 0..100
  int driverRank;           // 0..26
  int handlingSetting;      // 0..14, 7 neutral
  int transmission;         // 0 automatic, 1 manual
  int powerLevel;           // 0..5
  int steerLevel;           // 0..5
  int bodyLevel;            // 0..5
  int maintenanceLevel;     // 0..999
  int colorSlot;            // 0..9
  int paintType;            // 0..2
  int completeAero;
  int aeroSet;
  int bonnet;
  int rearSpoiler;
  int wheelNumber;          // 0..5
  int wheelBrand;           // 0..4
  int special1;
  int special2;
  int lights;
  int meterVariant;
  int meterDesign;          // 0..2
  int reserved84[4];
  int aura;
  int aura2;
  int owned;                // 1 when the car is in the garage
  int totalDistance;        // capped 999,999,999
  int maintenanceDistance;  // 0 = maintenance due
  int specialTune;
  int plateType;            // 0..4
  NumberPlate plate;
};

// The dress-up words of a GarageCar, which holds them in the save's own order.
CarDressUp ToDressUp(const GarageCar& car);
// Writes the dress-up words into `car`; its other fields are kept.
void FromDressUp(GarageCar* car, const CarDressUp& dressUp);

// Arcade results of one car.
struct CarArcadeRecord {
  int rivalRouteWins[30];   // wins per arcade route 0..19 (capped 999); 20..29 unused
  int lastPickedRoute;      // -1 before the first pick
  int extraRouteRuns;
};

// Challenge results of one car.
struct CarChallengeRecord {
  int wins;                 // capped 99,999
  int driverRank;           // 0..25
  int gauge;                // 0..100
  int topRankCount;         // top-rank race counter 0..21
  int levelUps;             // 0..99
  int unused[6];
  int courseWins[28];       // course * 2 + direction, capped 9,999
};

// Network battle results of one car.
struct CarConnectStats {
  int battles;
  int wins[28];             // course * 2 + direction, capped 9,999
};

// A play record: gauge fill, then count.
struct KiokuCount {
  int fill;
  int count;
};

// Input codes bound to the 12 actions, in KeyAction order.
using KeyBindings = int[KeyActionCount];

struct ProfileRecord {
  char playerName[PlayerNameBytes];
  char reserved0d[3];
  int reservedShop;             // copied by the dress-up and item shops, otherwise unused
  int reserved14;
  int driPoints;                // 0..999,999,999
  int couponCount;              // 0..999
  int reserved20[2];
  KiokuCount kiokuTotal;
  int kiokuCourseFill[20];
  int kiokuCourseCount[20];
  int kiokuModeFill[6];         // 0 Arcade, 1 Challenge, 2 TimeAttack, 3 Connect
  int kiokuModeCount[6];
  int selectedCar;              // 0..68
  GarageCar garage[GarageCarCount];
  int partner;                  // 0..24
  int partnerAffinity[25];
  int reserved4adc[5];
  int tuner;
  int soundtrackAlbum;          // 0..3
  int ownedAlbums;
  int registered;               // 1 once a player is registered
  int progress;                 // arcade unlock progress 0..4
  int reserved4b04;
  int itemsBought;
  int tunesBought;
  int specialTunesBought;
  int maintenancesBought;
  int dressUpsBought;
  CarArcadeRecord arcadeRecords[GarageCarCount];
  CarChallengeRecord challengeRecords[GarageCarCount];
  CarConnectStats connectStats[GarageCarCount];
  int screenWidth;
  int screenHeight;
  int fullScreen;
  int headlights;               // 0/1
  int retireEnabled;            // 0/1
  int drawLevel;                // 0..2
  int menuBgm;                  // 0..2
  int garageBgm;                // 0..2
  int seVolume;                 // 0..255
  int bgmVolume;                // 0..255
  int raceInfo;                 // 0/1
  int fpsDisplay;               // 0/1
  KeyBindings keyBindings;
  NumberPlate streetRivalPlates[StreetRivalCount];
  char reservedFa7c[4];
  double version;
  int arcadeDifficulty;         // 0..4
  DateRecord loginBonusDate;
  int loginBonusCount;
  int bodyEffect;               // 0/1
  int analogDeadZone;           // percent 0..100
};

static_assert(sizeof(NumberPlate) == 60);
static_assert(sizeof(GarageCar) == 188);
static_assert(offsetof(GarageCar, meterDesign) == 80);
static_assert(offsetof(GarageCar, reserved84) == 84);
static_assert(offsetof(GarageCar, aura) == 100);
static_assert(offsetof(GarageCar, aura2) == 104);
static_assert(offsetof(GarageCar, owned) == 108);
static_assert(offsetof(GarageCar, totalDistance) == 112);
static_assert(offsetof(GarageCar, maintenanceDistance) == 116);
static_assert(offsetof(GarageCar, specialTune) == 120);
static_assert(offsetof(GarageCar, plateType) == 124);
static_assert(offsetof(GarageCar, plate) == 128);
static_assert(sizeof(CarArcadeRecord) == 128);
static_assert(sizeof(CarChallengeRecord) == 156);
static_assert(offsetof(CarChallengeRecord, courseWins) == 44);
static_assert(sizeof(CarConnectStats) == 116);
static_assert(sizeof(KeyBindings) == 48);

static_assert(offsetof(ProfileRecord, playerName) == 0x0000);
static_assert(offsetof(ProfileRecord, reservedShop) == 0x0010);
static_assert(offsetof(ProfileRecord, reserved14) == 0x0014);
static_assert(offsetof(ProfileRecord, driPoints) == 0x0018);
static_assert(offsetof(ProfileRecord, couponCount) == 0x001C);
static_assert(offsetof(ProfileRecord, reserved20) == 0x0020);
static_assert(offsetof(ProfileRecord, kiokuTotal) == 0x0028);
static_assert(offsetof(ProfileRecord, kiokuCourseFill) == 0x0030);
static_assert(offsetof(ProfileRecord, kiokuCourseCount) == 0x0080);
static_assert(offsetof(ProfileRecord, kiokuModeFill) == 0x00D0);
static_assert(offsetof(ProfileRecord, kiokuModeCount) == 0x00E8);
static_assert(offsetof(ProfileRecord, selectedCar) == 0x0100);
static_assert(offsetof(ProfileRecord, garage) == 0x0104);
static_assert(offsetof(ProfileRecord, partner) == 0x4A74);
static_assert(offsetof(ProfileRecord, partnerAffinity) == 0x4A78);
static_assert(offsetof(ProfileRecord, reserved4adc) == 0x4ADC);
static_assert(offsetof(ProfileRecord, tuner) == 0x4AF0);
static_assert(offsetof(ProfileRecord, soundtrackAlbum) == 0x4AF4);
static_assert(offsetof(ProfileRecord, ownedAlbums) == 0x4AF8);
static_assert(offsetof(ProfileRecord, registered) == 0x4AFC);
static_assert(offsetof(ProfileRecord, progress) == 0x4B00);
static_assert(offsetof(ProfileRecord, reserved4b04) == 0x4B04);
static_assert(offsetof(ProfileRecord, itemsBought) == 0x4B08);
static_assert(offsetof(ProfileRecord, dressUpsBought) == 0x4B18);
static_assert(offsetof(ProfileRecord, arcadeRecords) == 0x4B1C);
static_assert(offsetof(ProfileRecord, challengeRecords) == 0x7D1C);
static_assert(offsetof(ProfileRecord, connectStats) == 0xBA0C);
static_assert(offsetof(ProfileRecord, screenWidth) == 0xE75C);
static_assert(offsetof(ProfileRecord, screenHeight) == 0xE760);
static_assert(offsetof(ProfileRecord, fullScreen) == 0xE764);
static_assert(offsetof(ProfileRecord, headlights) == 0xE768);
static_assert(offsetof(ProfileRecord, retireEnabled) == 0xE76C);
static_assert(offsetof(ProfileRecord, drawLevel) == 0xE770);
static_assert(offsetof(ProfileRecord, menuBgm) == 0xE774);
static_assert(offsetof(ProfileRecord, garageBgm) == 0xE778);
static_assert(offsetof(ProfileRecord, seVolume) == 0xE77C);
static_assert(offsetof(ProfileRecord, bgmVolume) == 0xE780);
static_assert(offsetof(ProfileRecord, raceInfo) == 0xE784);
static_assert(offsetof(ProfileRecord, fpsDisplay) == 0xE788);
static_assert(offsetof(ProfileRecord, keyBindings) == 0xE78C);
static_assert(offsetof(ProfileRecord, streetRivalPlates) == 0xE7BC);
static_assert(offsetof(ProfileRecord, reservedFa7c) == 0xFA7C);
static_assert(offsetof(ProfileRecord, version) == 0xFA80);
static_assert(offsetof(ProfileRecord, arcadeDifficulty) == 0xFA88);
static_assert(offsetof(ProfileRecord, loginBonusDate) == 0xFA8C);
static_assert(offsetof(ProfileRecord, loginBonusCount) == 0xFAA4);
static_assert(offsetof(ProfileRecord, bodyEffect) == 0xFAA8);
static_assert(offsetof(ProfileRecord, analogDeadZone) == 0xFAAC);
static_assert(sizeof(ProfileRecord) == 64176);

extern ProfileRecord Profile;

// The format version written into `version` (not below 1.13).
extern const double CurrentProfileVersion;

// File name of the profile in the working folder.
extern const char* const ProfileFileName;  // "MVKR_Profile.dat"

// Fills the Profile with the defaults, drawing the 180 plates (100 cars, then
// 80 street rivals), and copies the default bindings into ActiveKeyBindings.
void DefaultProfile();

// Reads the file over the defaults (a short file keeps the defaults for what
// it lacks; a longer one is read to 64,176 bytes), resets every out-of-range
// field to its default, then repairs the version, resets the unranked cars and
// refreshes ActiveKeyBindings. 0, or -1 when the file is missing or cannot be
// read (the Profile then holds the defaults). A file that exists but cannot be
// read is held: no save of this run writes over it (foundation/save_file.h).
int LoadProfile();

// Writes the whole record to a temporary file in the same folder and renames
// it over the file. Whatever the write's result, then repairs the version,
// resets the unranked cars and refreshes ActiveKeyBindings. 0, or -1 when the
// write failed or the file is held (the old file stays whole; the failure is
// logged and shown to the player, once for a run of failures:
// foundation/save_file.h).
int SaveProfile();

// The save a screen asked for during its frame by setting `saveDue` to 1,
// made by its caller right after that frame (a purchase or a registration
// stands in memory whatever the write gave). `saveDue` is 0 afterwards.
void SaveProfileIfDue(int& saveDue);

// Saves the Profile and the RecordBook as a pair, as SaveProfile followed by
// SaveSystemRecord would (the Profile's repairs run between the two), but
// both files are first written whole to their temporary files and replace the
// old ones only when both were written: a failed write leaves both files as
// they were. Should the second rename fail after the first, that is logged
// and shown. A held file is skipped and the other is still saved. 0, or -1
// when either file was not saved.
int SaveProfileAndSystemRecord();

// Brings an old record up to CurrentProfileVersion. Returns 0.
int FixProfileVersion();

// Resets every out-of-range field of the Profile to its default and ends
// every fixed text with a zero; DriPoints, coupons and maintenance levels are
// clamped into their range instead (a balance past its cap keeps the cap). A
// valid record is left unchanged.
void SanitizeProfile();

// Writes the car's dress-up words and the other words given, marks it owned,
// clears its reserved ints and makes it the selected car. Other fields
// (gauges, maintenance level, distances, plate) are kept. A car id outside
// 0..99 changes nothing.
void SetGarageCar(int carId, const CarDressUp& dressUp, int transmission, int powerLevel, int steerLevel,
                  int bodyLevel, int specialTune, int handlingSetting);

// Copies the name (CP932) up to its terminator, at most 12 bytes, and zeroes
// the rest of the field.
void SetPlayerName(const char* name);

// End-of-race bookkeeping. Out-of-range cars, courses or directions are ignored.
void AddChallengeGauge(int carId);
void AddTopRankWin(int carId);
void CountCourseWin(int course, int direction);
void CountConnectResult(int course, int direction, int result);
void PickBeatenRival();

// True when the selected car is tuned far enough (Power, Steer and Body at 3
// or more) to be offered the handling setting before a race; false for no
// valid selected car.
bool SelectedCarAllowsSetting();

// The unlock progress a clear of arcade route 0..29 earns: 1 for route 10,
// 2 for 11, 3 for 14, 4 for 18, 0 for every other route.
int UnlockProgressOfRoute(int route);
// Raises the Profile's progress to what the selected car's cleared routes earn
// (never lowers it). A selected car outside the garage changes nothing.
void RaiseUnlockProgress();

// The older save the take-over flow converts (60 car slots).
struct OldSaveRecord {
  unsigned char transmission[60];
  unsigned char colorSlot[60];
  unsigned char tuningLevel[60];
  unsigned char aeroSet[60];
  unsigned char bonnet[60];
  unsigned char rearSpoiler[60];   // stored one lower
  unsigned char wheelBrand[60];
  unsigned char special1[60];
  unsigned char special2[60];
  unsigned char lights[60];
  unsigned char aura[60];
  unsigned char unused[60];
  unsigned char owned[60];
  unsigned char selectedCar;
  int money;
  int kiokuFill;
  int kiokuCount;
};

// The older save to take over; nothing in the game fills it (all zero).
extern OldSaveRecord OldSave;

// Converts OldSave into the Profile (the take-over of an older save).
void ImportOldSave();
