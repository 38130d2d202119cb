/*
 * Holds the player's save data in the global Profile record and keeps it within the ranges the
 * rest of the game reads. LoadProfile starts from DefaultProfile and reads the save file over it;
 * on success it sanitizes every field, then runs the version repair, the unranked-car reset and
 * the copy of key bindings into ActiveKeyBindings. SaveProfile writes the file and runs the same
 * after-steps. SaveProfileAndSystemRecord stages the profile and the record book before committing
 * either, so the two files are written as a pair. Functions that update one car's records return
 * early for a car index outside the garage.
 */
#include "foundation/profile.h"

#include <climits>
#include <cstring>

#include "foundation/input_pacing.h"
#include "foundation/number_plate.h"
#include "foundation/save_file.h"
#include "platform/kit.h"

ProfileRecord Profile;
OldSaveRecord OldSave;

const double CurrentProfileVersion = 1.13;
const char* const ProfileFileName = "MVKR_Profile.dat";


// One default input code per key action; SanitizeProfile falls back to the same entry when a
// stored binding is out of range.
static const int DefaultKeyBindings[KeyActionCount] = {0, 1, 2, 3, 4, 5, 3, 0, 7, 10, 8, 9};

// The whole field is zeroed, then at most fieldSize - 1 bytes are copied, so the field always ends
// with a zero even when text is longer.
static void CopyField(char* field, size_t fieldSize, const char* text) {
  std::memset(field, 0, fieldSize);
  size_t n = std::strlen(text);
  std::memcpy(field, text, n < fieldSize ? n : fieldSize - 1);
}

// A new plate: "群馬", " R ", then a random hiragana and serial.
static void DrawDefaultPlate(NumberPlate* plate) {
  std::memset(plate, 0, sizeof *plate);
  CopyField(plate->placeName, sizeof plate->placeName, "群馬");
  CopyField(plate->classNumber, sizeof plate->classNumber, " R ");
  // GenerateRandomPlate fills randomHiragana and randomSerial; each is copied without its field's
  // last byte, so the zeroed terminator stays.
  GenerateRandomPlate();
  std::memcpy(plate->hiragana, randomHiragana, sizeof plate->hiragana - 1);
  std::memcpy(plate->serial, randomSerial, sizeof plate->serial - 1);
}

static void CopyBindingsToActive() {
  for (int a = 0; a < KeyActionCount; ++a) ActiveKeyBindings[a] = Profile.keyBindings[a];
}

static void DefaultOptions(ProfileRecord& p) {
  p.screenWidth = 960;
  p.screenHeight = 540;
  p.fullScreen = 0;
  p.headlights = 1;
  p.retireEnabled = 0;
  p.drawLevel = 2;
  p.menuBgm = 0;
  p.garageBgm = 0;
  p.seVolume = 200;
  p.bgmVolume = 200;
  p.raceInfo = 1;
  p.fpsDisplay = 1;
}

void DefaultProfile() {
  ProfileRecord& p = Profile;
  // Zeroing first gives 0 to every field not set below, including all records and counts.
  std::memset(&p, 0, sizeof p);
  CopyField(p.playerName, sizeof p.playerName, "無名の走り屋");
  for (int c = 0; c < GarageCarCount; ++c) {
    GarageCar& car = p.garage[c];
    car.handlingSetting = 7;
    car.rearSpoiler = 1;
    car.maintenanceDistance = 500;
    DrawDefaultPlate(&car.plate);
    // Cars 8, 9, 44 and 61 default to plate type 2, the same fallback SanitizeProfile restores for
    // them.
    car.plateType = (c == 8 || c == 9 || c == 44 || c == 61) ? 2 : 0;
    // -1 means no route has been picked yet; PickBeatenRival turns it to 0 on its first call.
    p.arcadeRecords[c].lastPickedRoute = -1;
  }
  DefaultOptions(p);
  std::memcpy(p.keyBindings, DefaultKeyBindings, sizeof p.keyBindings);
  CopyBindingsToActive();
  for (int r = 0; r < StreetRivalCount; ++r) DrawDefaultPlate(&p.streetRivalPlates[r]);
  p.version = CurrentProfileVersion;
  p.arcadeDifficulty = 1;
  p.bodyEffect = 1;
  p.analogDeadZone = 35;
}

// After every load and save: the version repair, the unranked cars' records
// and the bindings in use.
static void AfterLoadOrSave() {
  FixProfileVersion();
  ResetUnrankedCars();
  CopyBindingsToActive();
}

int LoadProfile() {
  DefaultProfile();
  const long read = ReadSaveFile(ProfileFileName, &Profile, sizeof Profile);
  if (read == SaveFileUnreadable) DefaultProfile();  // held: the defaults for this run
  // Any negative read result returns -1 before sanitizing and the after-steps, so
  // ActiveKeyBindings keeps the defaults DefaultProfile copied.
  if (read < 0) return -1;
  SanitizeProfile();
  AfterLoadOrSave();
  return 0;
}

int SaveProfile() {
  // The after-steps run whether or not the write succeeded, and the write's result is returned
  // unchanged.
  int result = WriteSaveFile(ProfileFileName, &Profile, sizeof Profile);
  AfterLoadOrSave();
  return result;
}

void SaveProfileIfDue(int& saveDue) {
  // The flag is cleared before saving, so a failed save is not retried by a later call.
  if (saveDue == 0) return;
  saveDue = 0;
  SaveProfile();
}

int SaveProfileAndSystemRecord() {
  const int profile = StageSaveFile(ProfileFileName, &Profile, sizeof Profile);
  AfterLoadOrSave();
  // A file held since the start stays as it is; the other one is still saved.
  const bool profileHeld = SaveFileHeld(ProfileFileName);
  // A profile that fails to stage and is not held stops here, before the record book is staged at
  // all.
  if (profile != 0 && !profileHeld) {
    WriteLogLine("%s is not saved either, so that the two save files stay a pair", SystemRecordFileName);
    return -1;
  }
  const int book = StageSaveFile(SystemRecordFileName, &RecordBook, sizeof RecordBook);
  // If the book fails to stage and is not held, a profile already staged is discarded, so neither
  // is committed.
  if (book != 0 && !SaveFileHeld(SystemRecordFileName)) {
    if (profile == 0) {
      DiscardSaveFile(ProfileFileName);
      WriteLogLine("%s is not saved either, so that the two save files stay a pair", ProfileFileName);
    }
    return -1;
  }
  // The profile is committed first; if that fails, the staged book is discarded rather than
  // committed alone.
  if (profile == 0 && CommitSaveFile(ProfileFileName) != 0) {
    if (book == 0) DiscardSaveFile(SystemRecordFileName);
    return -1;
  }
  if (book == 0 && CommitSaveFile(SystemRecordFileName) != 0) {
    // A book commit that fails after the profile was committed leaves the files apart, and that is
    // reported.
    if (profile == 0) ReportSaveFilesApart(ProfileFileName, SystemRecordFileName);
    return -1;
  }
  // Returns 0 only when both files were staged and committed; a held file that was skipped still
  // gives -1.
  return profile == 0 && book == 0 ? 0 : -1;
}

int FixProfileVersion() {
  ProfileRecord& p = Profile;
  // Returns at once when the version is current and the difficulty is in range. Otherwise each
  // step applies only to saves older than its version; for example, a 1.03 save clears the login
  // bonus and sets the body effect and dead zone but keeps its difficulty.
  if (p.version == CurrentProfileVersion && p.arcadeDifficulty >= 0 && p.arcadeDifficulty <= 4)
    return 0;
  if (p.version < 1.02) p.arcadeDifficulty = 1;
  if (p.version < 1.05) {
    std::memset(&p.loginBonusDate, 0, sizeof p.loginBonusDate);
    p.loginBonusCount = 0;
  }
  if (p.version < 1.13) {
    p.bodyEffect = 1;
    p.analogDeadZone = 35;
  }
  // A difficulty the repair above leaves out of range gets its default.
  if (p.arcadeDifficulty < 0 || p.arcadeDifficulty > 4) p.arcadeDifficulty = 1;
  p.version = CurrentProfileVersion;
  return 0;
}

// Resets `value` to `fallback` unless it lies in lo..hi.
static void Keep(int& value, int lo, int hi, int fallback) {
  if (value < lo || value > hi) value = fallback;
}

// Brings a balance or count back to lo..hi: one past its cap keeps the cap.
static void ClampInto(int& value, int lo, int hi) {
  if (value < lo) value = lo;
  if (value > hi) value = hi;
}

static void EndPlate(NumberPlate& plate) {
  // A terminator is forced into the last byte of each plate field, so a damaged file cannot leave
  // a field unterminated.
  plate.placeName[PlateFieldBytes - 1] = 0;
  plate.classNumber[PlateFieldBytes - 1] = 0;
  plate.hiragana[PlateFieldBytes - 1] = 0;
  plate.serial[PlateFieldBytes - 1] = 0;
}

void SanitizeProfile() {
  ProfileRecord& p = Profile;
  // Balances and counts are clamped to their nearest bound, while other fields out of range get
  // their default; for example, driPoints of -5 becomes 0 and a handlingSetting of 20 becomes 7.
  p.playerName[PlayerNameBytes - 1] = 0;
  ClampInto(p.driPoints, 0, 999999999);
  ClampInto(p.couponCount, 0, 999);
  Keep(p.selectedCar, 0, 68, 0);
  for (int c = 0; c < GarageCarCount; ++c) {
    GarageCar& car = p.garage[c];
    Keep(car.rankGauge, 0, 100, 0);
    Keep(car.driverRank, 0, 26, 0);
    Keep(car.handlingSetting, 0, 14, 7);
    Keep(car.transmission, 0, 1, 0);
    Keep(car.powerLevel, 0, 5, 0);
    Keep(car.steerLevel, 0, 5, 0);
    Keep(car.bodyLevel, 0, 5, 0);
    ClampInto(car.maintenanceLevel, 0, 999);
    Keep(car.colorSlot, 0, 9, 0);
    Keep(car.paintType, 0, 2, 0);
    Keep(car.wheelNumber, 0, 5, 0);
    Keep(car.wheelBrand, 0, 4, 0);
    Keep(car.meterDesign, 0, 2, 0);
    Keep(car.specialTune, 0, 3, 0);
    Keep(car.plateType, 0, 4, (c == 8 || c == 9 || c == 44 || c == 61) ? 2 : 0);
    EndPlate(car.plate);
    CarArcadeRecord& arcade = p.arcadeRecords[c];
    Keep(arcade.lastPickedRoute, -1, 19, -1);
    CarChallengeRecord& challenge = p.challengeRecords[c];
    Keep(challenge.driverRank, 0, 25, 0);
    Keep(challenge.gauge, 0, 100, 0);
    Keep(challenge.topRankCount, 0, 21, 0);
    Keep(challenge.levelUps, 0, 99, 0);
  }
  Keep(p.partner, 0, 24, 0);
  Keep(p.tuner, 0, 2, 0);
  Keep(p.soundtrackAlbum, 0, 3, 0);
  Keep(p.ownedAlbums, 0, 3, 0);
  Keep(p.progress, 0, 4, 0);
  // A width or height of 0 or less resets both together to 960 by 540.
  if (p.screenWidth <= 0 || p.screenHeight <= 0) {
    p.screenWidth = 960;
    p.screenHeight = 540;
  }
  Keep(p.fullScreen, 0, 1, 0);
  Keep(p.headlights, 0, 1, 1);
  Keep(p.retireEnabled, 0, 1, 0);
  Keep(p.drawLevel, 0, 2, 2);
  Keep(p.menuBgm, 0, 2, 0);
  Keep(p.garageBgm, 0, 2, 0);
  Keep(p.seVolume, 0, 255, 200);
  Keep(p.bgmVolume, 0, 255, 200);
  Keep(p.raceInfo, 0, 1, 1);
  Keep(p.fpsDisplay, 0, 1, 1);
  // Each binding must be a valid input code; an invalid one gets its own entry from
  // DefaultKeyBindings.
  for (int a = 0; a < KeyActionCount; ++a)
    Keep(p.keyBindings[a], 0, InputCodeCount - 1, DefaultKeyBindings[a]);
  for (NumberPlate& plate : p.streetRivalPlates) EndPlate(plate);
  Keep(p.arcadeDifficulty, 0, 4, 1);
  Keep(p.bodyEffect, 0, 1, 1);
  Keep(p.analogDeadZone, 0, 100, 35);
}

static bool ValidCar(int carId) { return carId >= 0 && carId < GarageCarCount; }

// Copies the fifteen dress-up fields; FromDressUp copies the same fields back.
CarDressUp ToDressUp(const GarageCar& car) {
  CarDressUp d;
  d.colorSlot = car.colorSlot;
  d.paintType = car.paintType;
  d.completeAero = car.completeAero;
  d.aeroSet = car.aeroSet;
  d.bonnet = car.bonnet;
  d.rearSpoiler = car.rearSpoiler;
  d.wheelBrand = car.wheelBrand;
  d.wheelNumber = car.wheelNumber;
  d.special1 = car.special1;
  d.special2 = car.special2;
  d.lights = car.lights;
  d.plateType = car.plateType;
  d.aura = car.aura;
  d.meterDesign = car.meterDesign;
  d.meterVariant = car.meterVariant;
  return d;
}

void FromDressUp(GarageCar* car, const CarDressUp& d) {
  car->colorSlot = d.colorSlot;
  car->paintType = d.paintType;
  car->completeAero = d.completeAero;
  car->aeroSet = d.aeroSet;
  car->bonnet = d.bonnet;
  car->rearSpoiler = d.rearSpoiler;
  car->wheelBrand = d.wheelBrand;
  car->wheelNumber = d.wheelNumber;
  car->special1 = d.special1;
  car->special2 = d.special2;
  car->lights = d.lights;
  car->plateType = d.plateType;
  car->aura = d.aura;
  car->meterDesign = d.meterDesign;
  car->meterVariant = d.meterVariant;
}

void SetGarageCar(int carId, const CarDressUp& dressUp, int transmission, int powerLevel, int steerLevel,
                  int bodyLevel, int specialTune, int handlingSetting) {
  // An index outside the garage changes nothing. Otherwise the values are stored as given, without
  // range checks, and the car is marked owned and becomes the selected car.
  if (!ValidCar(carId)) return;
  GarageCar& car = Profile.garage[carId];
  FromDressUp(&car, dressUp);
  car.transmission = transmission;
  car.powerLevel = powerLevel;
  car.steerLevel = steerLevel;
  car.bodyLevel = bodyLevel;
  car.specialTune = specialTune;
  car.handlingSetting = handlingSetting;
  std::memset(car.reserved84, 0, sizeof car.reserved84);
  car.owned = 1;
  Profile.selectedCar = carId;
}

void SetPlayerName(const char* name) {
  if (!name) return;
  // Reads no further than the name's terminator: a short name is copied
  // whole and the rest of the field is zeroed.
  const size_t length = strnlen(name, PlayerNameBytes - 1);
  std::memset(Profile.playerName, 0, PlayerNameBytes);
  std::memcpy(Profile.playerName, name, length);
}

// The gauge step of a challenge win, falling with the driver rank.
static int ChallengeGaugeStep(int rank) {
  if (rank <= 0) return 50;
  if (rank <= 2) return 34;
  if (rank <= 5) return 25;
  if (rank <= 8) return 20;
  if (rank <= 11) return 17;
  if (rank <= 14) return 13;
  if (rank <= 17) return 10;
  if (rank <= 20) return 8;
  if (rank <= 23) return 7;
  return 0;
}

void AddChallengeGauge(int carId) {
  if (!ValidCar(carId)) return;
  CarChallengeRecord& r = Profile.challengeRecords[carId];
  // A full gauge at rank 23 or below is emptied on the next win instead of growing, while higher
  // ranks stay full. For example, rank 3 runs 0, 25, 50, 75, 100, then 0.
  if (r.gauge == 100 && r.driverRank <= 23) {
    r.gauge = 0;
    return;
  }
  r.gauge += ChallengeGaugeStep(r.driverRank);
  if (r.gauge > 100) r.gauge = 100;
}

void AddTopRankWin(int carId) {
  if (!ValidCar(carId)) return;
  CarChallengeRecord& r = Profile.challengeRecords[carId];
  // Every 22nd win wraps the count to 0 and adds a level-up, and at rank 24 that wrap also raises
  // the rank to 25. Level-ups stop at 99.
  r.topRankCount += 1;
  if (r.topRankCount > 21) {
    r.levelUps += 1;
    r.topRankCount = 0;
    if (r.driverRank == 24) r.driverRank = 25;
  }
  if (r.levelUps > 99) r.levelUps = 99;
}

void CountCourseWin(int course, int direction) {
  int e = RecordEntryIndex(course, direction);
  // A negative entry index, or a selected car outside the garage, counts nothing; wins stop at
  // 9999.
  if (e < 0 || !ValidCar(Profile.selectedCar)) return;
  int& wins = Profile.challengeRecords[Profile.selectedCar].courseWins[e];
  if (wins < 9999) wins += 1;
  if (wins > 9999) wins = 9999;
}

int UnlockProgressOfRoute(int route) {
  // Only routes 10, 11, 14 and 18 unlock anything, at levels 1 to 4 in that order.
  switch (route) {
    case 10: return 1;
    case 11: return 2;
    case 14: return 3;
    case 18: return 4;
    default: return 0;
  }
}

void RaiseUnlockProgress() {
  const int car = Profile.selectedCar;
  if (car < 0 || car >= GarageCarCount) return;
  const CarArcadeRecord& rec = Profile.arcadeRecords[car];
  // Progress only rises: it becomes the highest level earned by any route the selected car has won
  // at least once, and a higher stored value is kept.
  for (int route = 0; route < 30; ++route) {
    const int earned = rec.rivalRouteWins[route] >= 1 ? UnlockProgressOfRoute(route) : 0;
    if (Profile.progress < earned) Profile.progress = earned;
  }
}

void CountConnectResult(int course, int direction, int result) {
  int e = RecordEntryIndex(course, direction);
  if (e < 0 || !ValidCar(Profile.selectedCar)) return;
  CarConnectStats& s = Profile.connectStats[Profile.selectedCar];
  // battles stops at INT_MAX instead of overflowing, and only a result of 1 counts a win for that
  // entry.
  if (s.battles < INT_MAX) s.battles += 1;
  if (result == 1) {
    if (s.wins[e] < 9999) s.wins[e] += 1;
    if (s.wins[e] > 9999) s.wins[e] = 9999;
  }
}

void PickBeatenRival() {
  if (!ValidCar(Profile.selectedCar)) return;
  CarArcadeRecord& a = Profile.arcadeRecords[Profile.selectedCar];
  int picked = 0;
  bool found = false;
  // Up to 100 random draws look for a route in 0..18 that has been won and differs from the last
  // pick; if none turns up, picked stays 0.
  for (int draw = 0; draw < 100 && !found; ++draw) {
    int r = GetRandomUpTo(18);
    if (r >= 0 && r <= 18 && a.rivalRouteWins[r] >= 1 && r != a.lastPickedRoute) {
      picked = r;
      found = true;
    }
  }
  // The first call, with -1 stored, stores 0 whatever was drawn; later calls store the drawn route
  // or 0.
  a.lastPickedRoute = a.lastPickedRoute == -1 ? 0 : picked;
}

void ImportOldSave() {
  const OldSaveRecord& old = OldSave;
  // Copies the first 60 cars from OldSave. The single old tuning level sets all three levels, the
  // rear spoiler is stored one higher, and an owned car gets maintenance level 10.
  for (int i = 0; i < 60; ++i) {
    GarageCar& car = Profile.garage[i];
    car.powerLevel = old.tuningLevel[i];
    car.steerLevel = old.tuningLevel[i];
    car.bodyLevel = old.tuningLevel[i];
    car.aeroSet = old.aeroSet[i];
    car.bonnet = old.bonnet[i];
    car.wheelBrand = old.wheelBrand[i];
    car.special1 = old.special1[i];
    car.special2 = old.special2[i];
    car.lights = old.lights[i];
    car.colorSlot = old.colorSlot[i];
    car.transmission = old.transmission[i];
    car.aura = old.aura[i];
    car.rearSpoiler = old.rearSpoiler[i] + 1;
    car.owned = old.owned[i];
    if (old.owned[i] > 0) car.maintenanceLevel = 10;
  }
  // A selected car above 68 becomes car 0, money is capped at 1,000,000 DriPoints, and coupons and
  // owned albums get fixed values.
  Profile.selectedCar = old.selectedCar <= 68 ? old.selectedCar : 0;
  Profile.couponCount = 10;
  Profile.ownedAlbums = 1;
  Profile.driPoints = old.money > 1000000 ? 1000000 : old.money;
  Profile.kiokuTotal.fill = old.kiokuFill;
  Profile.kiokuTotal.count = old.kiokuCount;
}

bool SelectedCarAllowsSetting() {
  const int car = Profile.selectedCar;
  if (car < 0 || car >= GarageCarCount) return false;
  const GarageCar& g = Profile.garage[car];
  // True only for a selected car inside the garage whose power, steer and body levels are all 3 or
  // higher.
  return g.powerLevel >= 3 && g.steerLevel >= 3 && g.bodyLevel >= 3;
}
