/*
 * Tests the record book, which holds best times and dates for each car, addressed by course,
 * direction and car id. It checks the default entries, where each entry sits in a car's block,
 * that out-of-range indices are refused, that SaveProfile resets the unranked cars, and that
 * SaveSystemRecord and LoadSystemRecord handle round trips, short files and failed writes. Each
 * test runs headless in a fresh folder with a default book and profile.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/save_file.h"
#include "platform/headless.h"
#include "tests/support/test_support.h"

namespace {

// Views a car's block as plain ints so tests can check raw positions inside it.
const int* CarInts(int carId) { return reinterpret_cast<const int*>(&RecordBook.cars[carId]); }

std::string BookBytes() {
  return std::string(reinterpret_cast<const char*>(&RecordBook), sizeof RecordBook);
}

class RecordBookFile : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedWorkingDir cwd{dir.path};
  void SetUp() override {
    // A failed save shows a message box: headless, it is only recorded.
    KitSetHeadless(true);
    ResetSaveFileState();
    DefaultSystemRecord();
    DefaultProfile();
  }
};

TEST_F(RecordBookFile, Defaults) {
  const TimeRecord* t = FindTimeRecord(3, 1, 5);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->sections[0], 90000);
  EXPECT_EQ(t->sections[1], 90000);
  EXPECT_EQ(t->sections[2], 90000);
  EXPECT_EQ(t->sections[3], 90105);
  // A default entry has three sections of 90000 and a fourth of 90000 + 100 * direction + car id.
  // For car 5 in direction 1 the total is 360105; in direction 0 it is 360005.
  EXPECT_EQ(t->total, 360105);
  EXPECT_EQ(FindTimeRecord(3, 0, 5)->total, 360005);
  int date[6] = {};
  LoadDateRecord(date, 3, 1, 5);
  const int expected[6] = {2016, 1, 1, 0, 0, 0};
  EXPECT_EQ(std::memcmp(date, expected, sizeof date), 0);
}

TEST_F(RecordBookFile, IndexRule) {
  const int times[5] = {300000, 70000, 80000, 75000, 75000};
  StoreTimeRecord(13, 1, 7, times);
  // The entry index is course * 2 + direction, here 27, and entries are 5 ints each, so the times
  // start at int 135.
  EXPECT_EQ(std::memcmp(CarInts(7) + 135, times, sizeof times), 0);
  // The 28 time entries take 140 ints and the 6-int dates follow them, so entry 27's date starts
  // at 140 + 27 * 6 = 302.
  int* dateInts = const_cast<int*>(CarInts(7)) + 302;
  const int when[6] = {2026, 12, 12, 14, 30, 59};
  std::memcpy(dateInts, when, sizeof when);
  int date[6] = {};
  LoadDateRecord(date, 13, 1, 7);
  EXPECT_EQ(std::memcmp(date, when, sizeof when), 0);
}

TEST_F(RecordBookFile, OutOfRangeChangesNothing) {
  const std::string before = BookBytes();
  const int times[5] = {1, 1, 1, 1, 1};
  // In each triple exactly one of course, direction or car is out of range.
  const int cases[][3] = {{-1, 0, 3}, {14, 0, 3}, {0, 2, 3}, {0, -1, 3}, {0, 0, 100}, {0, 0, -1}};
  for (const auto& c : cases) {
    StoreTimeRecord(c[0], c[1], c[2], times);
    int date[6] = {9, 9, 9, 9, 9, 9};
    LoadDateRecord(date, c[0], c[1], c[2]);
    EXPECT_EQ(date[0], 9);
    EXPECT_EQ(FindTimeRecord(c[0], c[1], c[2]), nullptr);
  }
  EXPECT_EQ(BookBytes(), before);
}

TEST_F(RecordBookFile, UnrankedCarsAreResetAfterEveryProfileSave) {
  const int times[5] = {1000, 250, 250, 250, 250};
  StoreTimeRecord(0, 0, 49, times);
  StoreTimeRecord(5, 1, 27, times);
  StoreTimeRecord(5, 1, 28, times);
  // Every entry of the unranked cars spoiled, times and dates.
  for (int car : {27, 49, 55, 56})
    for (int e = 0; e < RecordEntryCount; ++e) {
      // The spoiled values match a stored record, so only a reset can bring back the defaults
      // checked below.
      RecordBook.cars[car].times[e] = TimeRecord{1000, {250, 250, 250, 250}};
      RecordBook.cars[car].dates[e] = DateRecord{2026, 5, 6, 7, 8, 9};
    }
  Profile.selectedCar = 55;
  SaveProfile();
  // Car 55 is one of the cars reset here, and the save also deselects it, leaving car 0.
  EXPECT_EQ(Profile.selectedCar, 0);
  for (int car : {27, 49, 55, 56})
    for (int e = 0; e < RecordEntryCount; ++e) {
      SCOPED_TRACE(testing::Message() << "car " << car << " entry " << e);
      // Entries alternate directions, so e % 2 gives the direction of each default.
      const TimeRecord time = DefaultTimeRecord(car, e % 2);
      const DateRecord date = DefaultDateRecord();
      EXPECT_EQ(std::memcmp(&RecordBook.cars[car].times[e], &time, sizeof time), 0);
      EXPECT_EQ(std::memcmp(&RecordBook.cars[car].dates[e], &date, sizeof date), 0);
    }
  // The whole default entry, spelled out once.
  const int car49[5] = {360049, 90000, 90000, 90000, 90049};
  EXPECT_EQ(std::memcmp(&RecordBook.cars[49].times[0], car49, sizeof car49), 0);
  // Car 28 is not in the reset set, so its stored total of 1000 survives the save.
  EXPECT_EQ(FindTimeRecord(5, 1, 28)->total, 1000);
}

TEST_F(RecordBookFile, SaveLoadAndShortFile) {
  // Loading returns -1 when there is no file yet.
  EXPECT_EQ(LoadSystemRecord(), -1);
  const int times[5] = {200000, 50000, 50000, 50000, 50000};
  StoreTimeRecord(2, 0, 0, times);
  StoreTimeRecord(2, 0, 60, times);
  ASSERT_EQ(SaveSystemRecord(), 0);
  const std::string saved = ReadWholeFile(SystemRecordFileName);
  ASSERT_EQ(saved.size(), 123200u);
  DefaultSystemRecord();
  ASSERT_EQ(LoadSystemRecord(), 0);
  EXPECT_EQ(BookBytes(), saved);

  // Only car 0's block survives in a short file; the rest keeps the defaults.
  ASSERT_TRUE(WriteWholeFile(SystemRecordFileName, saved.substr(0, 1232)));
  ASSERT_EQ(LoadSystemRecord(), 0);
  EXPECT_EQ(FindTimeRecord(2, 0, 0)->total, 200000);
  EXPECT_EQ(FindTimeRecord(2, 0, 60)->total, 360060);
  EXPECT_EQ(FindTimeRecord(2, 0, 1)->total, 360001);
}

TEST_F(RecordBookFile, FailedWriteKeepsTheOldFile) {
  ASSERT_EQ(SaveSystemRecord(), 0);
  const std::string old = ReadWholeFile(SystemRecordFileName);
  // A folder at the ".tmp" path makes the save fail, so the previous file must stay unchanged.
  ASSERT_EQ(mkdir((std::string(SystemRecordFileName) + ".tmp").c_str(), 0755), 0);
  const int times[5] = {5, 1, 1, 1, 2};
  StoreTimeRecord(0, 0, 0, times);
  EXPECT_EQ(SaveSystemRecord(), -1);
  EXPECT_EQ(ReadWholeFile(SystemRecordFileName), old);
}

}  // namespace
