// Rival catalogue: the story rivals' data files and the street-rival table
// fill the RivalRecord, which RivalToOpponent turns into the OpponentCar that
// the race reads.
#pragma once

#include "foundation/profile.h"

constexpr int RivalIdCount = 26;          // story rivals 0..25
constexpr int StreetRivalRowCount = 80;   // street rivals 0..79
constexpr int RivalValueLineCount = 25;
constexpr int RivalValueLineBytes = 30;
constexpr int RivalNameBytes = 13;        // at most 12 bytes of text and the zero

// The rival chosen for the next race (the one instance is RivalRecord).
struct RivalRecordData {
  int characterId;  // story rival id 0..25 (set by the caller)
  int variant;      // 0 normal, 1 special (set by the caller)
  char name[RivalNameBytes];
  int carId, colorSlot, paintType, completeAero, aeroSet, bonnet, rearSpoiler, wheelNumber,
      wheelBrand, special1, special2, lights, aura, auraSecond, plateType;
  NumberPlate plate;
  int powerLevel, bodyLevel, steerLevel;  // 0..5
  int specialTune;
  int engineKind;  // 0..3, for the race sounds
  char valueLines[RivalValueLineCount][RivalValueLineBytes];  // raw values of the last file
};

// The race's description of the opponent's car (the one instance is
// OpponentCar).
struct OpponentCarRecord {
  char name[15];  // the peer's name in a network battle (13 significant bytes)
  char spare0;
  int characterId, variant;
  unsigned char genericDriver;  // 1: no rival-character behaviour (street rivals)
  unsigned char spare1[3];
  int driverRank;  // network battle only
  int carId, colorSlot, paintType;
  int level;  // computer level 0..8 (0 in a network battle)
  int completeAero, aeroSet, bonnet, rearSpoiler, wheelBrand, wheelNumber, special1, special2,
      lights, plateType, aura, auraSecond, specialTune, engineKind, powerLevel, bodyLevel,
      steerLevel, maintenanceLevel;
  NumberPlate plate;
};
static_assert(sizeof(OpponentCarRecord) == 180);

extern RivalRecordData RivalRecord;
extern OpponentCarRecord OpponentCar;

// The rival's dress-up words (a rival has no meter: its words are 0).
CarDressUp ToDressUp(const RivalRecordData& rival);
// Writes the dress-up words the OpponentCar holds (all but the meter's);
// its other fields are kept.
void FromDressUp(OpponentCarRecord* opponent, const CarDressUp& dressUp);

// Folder of the rival data files in the image pack.
extern const char* const RivalDataFolder;  // "GameData\ParaData\RivalData\"

// The data file name of a story rival ("Naoto_Special.txt" for id 3 with
// variant 1); nullptr for an id outside 0..25.
const char* RivalDataFileName(int id, int variant);

// Fills RivalRecord from the data file of story rival `id` (the caller sets
// characterId and variant first). False, with RivalRecord unchanged, when the id is
// unknown or the file is not in the image pack. Lines missing from a short
// file read as empty (number 0, empty text); a number out of its field's
// range reads as 0.
bool ReadRivalData(int id);

// Fills RivalRecord's fields from its valueLines (the second half of
// ReadRivalData): the name and plate texts cut to their fields, the numbers
// parsed and range-checked.
void ApplyRivalValueLines();

// Copies CP932 text that may lack its end zero (at most `srcLimit` bytes are
// read) into `dst` of `dstBytes`, cut so that no double-byte character is split,
// zero-ended and zero-filled.
void CopyFittedText(char* dst, int dstBytes, const char* src, int srcLimit);

// Reads a value line as a number: leading blanks allowed, text after the
// number ignored, truncated towards zero, clamped to the int range; text that
// is not a number (and NaN) gives 0.
int ParseRivalNumber(const char* text);

// Fills RivalRecord from street-rival row `number` (0..79; 76..79 are row 8) and
// the profile's street-rival plates, tuned for `tier` (computer level 2..7).
// A number outside 0..79 leaves RivalRecord unchanged.
void SetStreetRival(int number, int tier);

// Plate text k of RivalRecord: 0 place name, 1 class number, 2 hiragana, any
// other value the serial.
char* RivalPlate(int k);

// Copies RivalRecord into OpponentCar with the computer level and the generic-driver
// flag. name, driverRank and maintenanceLevel are left as they are.
void RivalToOpponent(int level, int genericDriver);
