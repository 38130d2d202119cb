// The record book: best time and its date for every car, course and direction,
// kept whole in "MVKR_System.dat" (raw little-endian int32, no header).
#pragma once

#include <cstddef>

constexpr int RecordCarCount = 100;      // car ids 0..99 (69..99 unused)
constexpr int RecordCourseCount = 14;    // courses 0..13
constexpr int RecordEntryCount = 28;     // entry = course * 2 + direction
constexpr int RecordBlockInts = 308;     // ints per car block

// Best time of one entry in milliseconds: the total, then the four sections.
struct TimeRecord {
  int total;
  int sections[4];
};

// Local date and time: year, month, day, hour, minute, second (the layout the
// kit's GetLocalDateTime fills, so `&date.year` can be passed as int[6]).
struct DateRecord {
  int year;
  int month;
  int day;
  int hour;
  int minute;
  int second;
};

// One car's block: 28 time records (ints e*5 .. e*5+4), then 28 date records
// (ints 140 + e*6 .. 140 + e*6 + 5).
struct CarRecordBlock {
  TimeRecord times[RecordEntryCount];
  DateRecord dates[RecordEntryCount];
};

struct SystemRecord {
  CarRecordBlock cars[RecordCarCount];
};

static_assert(sizeof(TimeRecord) == 20);
static_assert(sizeof(DateRecord) == 24);
static_assert(sizeof(CarRecordBlock) == RecordBlockInts * 4);
static_assert(offsetof(CarRecordBlock, dates) == 140 * 4);
static_assert(sizeof(SystemRecord) == 123200);

extern SystemRecord RecordBook;

// File name of the record book in the working folder.
extern const char* const SystemRecordFileName;  // "MVKR_System.dat"

// The record entry index of a course and direction, or -1 when either is out
// of range (course 0..13, direction 0..1).
int RecordEntryIndex(int course, int direction);

// The default entry of car `carId`: sections 90,000 x 3 and 90,000 + carId
// (direction 0) or 90,100 + carId (direction 1); total their sum; dated
// 2016-01-01 00:00:00.
TimeRecord DefaultTimeRecord(int carId, int direction);
DateRecord DefaultDateRecord();

// Zeroes the book and fills every entry of every car with its default.
void DefaultSystemRecord();

// Reads the file over the defaults (a short file keeps the defaults for the
// rest; a longer one is read to 123,200 bytes). 0, or -1 when the file is
// missing or cannot be read (the book then holds the defaults). A file that
// exists but cannot be read is held: no save of this run writes over it.
int LoadSystemRecord();

// Writes the whole book to a temporary file in the same folder and renames it
// over the file. 0, or -1 when the write failed or the file is held (the old
// file stays whole; the failure is logged and shown, once for a run of
// failures: foundation/save_file.h).
int SaveSystemRecord();

// Resets every entry of the unranked cars (27, 49, 55, 56) to its default and
// moves a selected unranked car to car 0. Returns 0.
int ResetUnrankedCars();

// True for the car ids that never keep a record: 27, 49, 55, 56.
bool IsUnrankedCar(int carId);

// The car ids whose records take part in the best of all and the ranking:
// every id except 27, 31, 49, 55 and 56.
bool IsRankedCar(int carId);

// The ranked car 0..79 with the lowest total time on (course, direction):
// car 0 first, a later car only when strictly lower (ties keep the lower id).
// -1 for a course or direction out of range.
int FindBestRankedCar(int course, int direction);

// Copies five ints (total, then four sections, ms) into the car's time record
// for that course and direction. A car, course or direction out of range
// changes nothing. Returns 0.
int StoreTimeRecord(int course, int direction, int carId, const int* times);

// Copies the date record of that entry into six ints at `out`. Out of range:
// nothing is copied. Returns 0.
int LoadDateRecord(int* out, int course, int direction, int carId);

// The car's time record of an entry, or null when out of range.
const TimeRecord* FindTimeRecord(int course, int direction, int carId);
