/*
 * Keeps the record book in RecordBook: each car's best time and its date per entry, where an entry
 * is course * 2 + direction. Loading lays the defaults and reads the file over them, and every
 * lookup and store shares the same range checks.
 */
#include "foundation/record_book.h"

#include <cstring>

#include "foundation/profile.h"
#include "foundation/save_file.h"

SystemRecord RecordBook;

const char* const SystemRecordFileName = "MVKR_System.dat";

static const int UnrankedCars[] = {27, 49, 55, 56};

int RecordEntryIndex(int course, int direction) {
  if (course < 0 || course >= RecordCourseCount || direction < 0 || direction > 1) return -1;
  return course * 2 + direction;
}

// Car 5, direction 1: sections 90,000 three times and 90,105, total 360,105. The car id in the
// last section keeps each car's default total apart from every other car's on the same entry.
TimeRecord DefaultTimeRecord(int carId, int direction) {
  TimeRecord t;
  t.sections[0] = 90000;
  t.sections[1] = 90000;
  t.sections[2] = 90000;
  t.sections[3] = (direction == 0 ? 90000 : 90100) + carId;
  t.total = t.sections[0] + t.sections[1] + t.sections[2] + t.sections[3];
  return t;
}

DateRecord DefaultDateRecord() { return DateRecord{2016, 1, 1, 0, 0, 0}; }

static void DefaultCarBlock(int carId) {
  CarRecordBlock& block = RecordBook.cars[carId];
  for (int e = 0; e < RecordEntryCount; ++e) {
    // Entries alternate direction 0 and 1, so e % 2 is the direction.
    block.times[e] = DefaultTimeRecord(carId, e % 2);
    block.dates[e] = DefaultDateRecord();
  }
}

void DefaultSystemRecord() {
  std::memset(&RecordBook, 0, sizeof RecordBook);
  for (int c = 0; c < RecordCarCount; ++c) DefaultCarBlock(c);
}

int LoadSystemRecord() {
  DefaultSystemRecord();
  const long read = ReadSaveFile(SystemRecordFileName, &RecordBook, sizeof RecordBook);
  // The defaults are laid again so the book holds nothing a failed read left behind.
  if (read == SaveFileUnreadable) DefaultSystemRecord();  // held: the defaults for this run
  return read < 0 ? -1 : 0;
}

int SaveSystemRecord() { return WriteSaveFile(SystemRecordFileName, &RecordBook, sizeof RecordBook); }

bool IsRankedCar(int carId) {
  return carId != 27 && carId != 31 && carId != 49 && carId != 55 && carId != 56;
}

// Car 0 seeds the search. For a valid course and direction every lookup in the loop is non-null,
// so only this first one is checked.
int FindBestRankedCar(int course, int direction) {
  const TimeRecord* best = FindTimeRecord(course, direction, 0);
  if (best == nullptr) return -1;
  int bestId = 0;
  for (int id = 1; id < 80; ++id) {
    if (!IsRankedCar(id)) continue;
    const TimeRecord* r = FindTimeRecord(course, direction, id);
    if (r->total < best->total) {
      best = r;
      bestId = id;
    }
  }
  return bestId;
}

bool IsUnrankedCar(int carId) {
  for (int c : UnrankedCars)
    if (c == carId) return true;
  return false;
}

// Only the four ids of UnrankedCars are reset; car 31, which IsRankedCar leaves out, keeps its
// records.
int ResetUnrankedCars() {
  if (IsUnrankedCar(Profile.selectedCar)) Profile.selectedCar = 0;
  for (int c : UnrankedCars) DefaultCarBlock(c);
  return 0;
}

static bool ValidCar(int carId) { return carId >= 0 && carId < RecordCarCount; }

int StoreTimeRecord(int course, int direction, int carId, const int* times) {
  int e = RecordEntryIndex(course, direction);
  if (e < 0 || !ValidCar(carId) || !times) return 0;
  TimeRecord& t = RecordBook.cars[carId].times[e];
  // times[0] is the total and times[1..4] the sections, so the caller must pass five ints.
  t.total = times[0];
  for (int k = 0; k < 4; ++k) t.sections[k] = times[1 + k];
  return 0;
}

int LoadDateRecord(int* out, int course, int direction, int carId) {
  int e = RecordEntryIndex(course, direction);
  if (e < 0 || !ValidCar(carId) || !out) return 0;
  const DateRecord& d = RecordBook.cars[carId].dates[e];
  const int values[6] = {d.year, d.month, d.day, d.hour, d.minute, d.second};
  std::memcpy(out, values, sizeof values);
  return 0;
}

const TimeRecord* FindTimeRecord(int course, int direction, int carId) {
  int e = RecordEntryIndex(course, direction);
  if (e < 0 || !ValidCar(carId)) return nullptr;
  return &RecordBook.cars[carId].times[e];
}
