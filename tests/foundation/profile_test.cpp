/*
 * Tests saving and loading the player profile. SaveProfile writes the in-memory Profile record to
 * ProfileFileName. LoadProfile reads it back, repairs fields by the stored version, clamps
 * out-of-range values and copies the key bindings into ActiveKeyBindings. Each test runs in its
 * own temporary working folder with the platform headless and with the profile and record book
 * reset to defaults. The later tests cover the bookkeeping helpers for challenge records, connect
 * stats, garage cars and the old-save import; they must leave the record byte for byte unchanged
 * when given indices outside its arrays.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/input_pacing.h"
#include "foundation/number_plate.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/save_file.h"
#include "platform/headless.h"
#include "tests/foundation/bytes_helpers.h"
#include "tests/support/test_support.h"

namespace {

using mvkr_test::Bytes;

// Takes the whole record as raw bytes, so a test can write it out as a file or compare it exactly
// after a load or a call that should change nothing.
std::string ProfileBytes() { return Bytes(&Profile, sizeof Profile); }

// Each test runs in a fresh working folder with a default profile and book.
class ProfileFile : public ::testing::Test {
 protected:
  TempDir dir;
  // Members are built in declaration order, so dir already has its path when cwd switches into it;
  // swapping these two lines would break that.
  ScopedWorkingDir cwd{dir.path};
  void SetUp() override {
    // A failed save shows a message box: headless, it is only recorded.
    KitSetHeadless(true);
    // Profile, the record book and the save-file state are process-wide globals, so without these
    // resets one test's changes would carry into the next.
    ResetSaveFileState();
    DefaultSystemRecord();
    DefaultProfile();
  }
  std::string File() { return ReadWholeFile(ProfileFileName); }
};

TEST_F(ProfileFile, DefaultSaveHasTheGoldenBytes) {
  ASSERT_EQ(SaveProfile(), 0);
  std::string file = File();
  // The file holds the raw record and nothing else, so its size is the record's size and every
  // offset below is a field offset in the record.
  ASSERT_EQ(file.size(), 64176u);
  EXPECT_EQ(file.substr(0, 13), std::string("\x96\xb3\x96\xbc\x82\xcc\x91\x96\x82\xe8\x89\xae\0", 13));
  EXPECT_EQ(file.substr(0, 12), "無名の走り屋");
  EXPECT_EQ(file.substr(0xE75C, 8), std::string("\xc0\x03\0\0\x1c\x02\0\0", 8));  // 960, 540
  // The version is stored as an 8-byte double, so its bytes are compared with the raw bytes of
  // CurrentProfileVersion.
  EXPECT_EQ(file.substr(0xFA80, 8), Bytes(&CurrentProfileVersion, 8));
  EXPECT_EQ(file.substr(0xE78C, 8), std::string("\0\0\0\0\x01\0\0\0", 8));   // Down 0, Left 1
  EXPECT_EQ(file.substr(0xE7A4, 8), std::string("\x03\0\0\0\0\0\0\0", 8));   // ShiftDown 3, ShiftUp 0
  EXPECT_EQ(file.substr(0xFAAC, 4), std::string("\x23\0\0\0", 4));           // dead zone 35
  // Car 8's plate type is 2, car 7's 0; every plate starts with "群馬" and " R ".
  EXPECT_EQ(file[0x104 + 8 * 188 + 124], '\x02');
  // The garage starts at 0x104 with 188 bytes per car and the plate type at byte 124, so car 8's
  // byte is at 260 + 1504 + 124 = 1888.
  EXPECT_EQ(file[0x104 + 7 * 188 + 124], '\0');
  EXPECT_EQ(file.substr(0x104 + 128, 5), std::string("群馬\0", 5));
  // The street rival plates start at 0xE7BC with a stride of 60 bytes; this checks entry 79 at
  // byte 15.
  EXPECT_EQ(file.substr(0xE7BC + 79 * 60 + 15, 4), std::string(" R \0", 4));
  EXPECT_GE(CurrentProfileVersion, 1.13);
}

TEST_F(ProfileFile, DefaultPlatesAreDrawnCarsFirstThenRivals) {
  KitSetHeadless(true);
  KitHeadlessReset();
  KitHeadlessSetRandomSeed(77);
  DefaultProfile();
  // Reseeding with the same seed replays DefaultProfile's draws, so the k-th GenerateRandomPlate
  // call must match slot k. This pins the order: all garage cars first, then the rivals.
  KitHeadlessSetRandomSeed(77);
  for (int k = 0; k < GarageCarCount + StreetRivalCount; ++k) {
    SCOPED_TRACE(k);
    GenerateRandomPlate();
    const NumberPlate& plate =
        k < GarageCarCount ? Profile.garage[k].plate : Profile.streetRivalPlates[k - GarageCarCount];
    EXPECT_STREQ(plate.hiragana, randomHiragana);
    EXPECT_STREQ(plate.serial, randomSerial);
  }
}

TEST_F(ProfileFile, MissingFileGivesDefaults) {
  Profile.driPoints = 5;
  // With no file, LoadProfile returns -1 but still resets Profile to its defaults (driPoints 5
  // goes back to 0) and applies the default bindings.
  EXPECT_EQ(LoadProfile(), -1);
  EXPECT_EQ(Profile.driPoints, 0);
  EXPECT_EQ(Profile.screenWidth, 960);
  EXPECT_EQ(ActiveKeyBindings[ActionShiftDown], 3);
}

TEST_F(ProfileFile, VersionRepair) {
  struct Case {
    const char* what;
    double version;
    int difficulty;
    bool keepsDifficulty, keepsLogin, keepsEffect;
  };
  // NaN compares false with every version threshold, so no version-gated repair fires and the case
  // expects every field kept.
  const double nan = std::nan("");
  // A 1.01 file loses difficulty, login bonus and effect settings, a 1.04 file keeps only
  // difficulty, a 1.12 file also keeps the login bonus, and the current version keeps all three.
  // Difficulty 7 goes back to 1 even at the current version, so the range check on difficulty is
  // applied apart from the version check.
  const Case cases[] = {
      {"1.01", 1.01, 3, false, false, false}, {"1.04", 1.04, 3, true, false, false},
      {"1.12", 1.12, 3, true, true, false},   {"current", CurrentProfileVersion, 3, true, true, true},
      {"NaN", nan, 3, true, true, true},      {"1.12, difficulty 7", 1.12, 7, false, true, false},
      {"current, difficulty 7", CurrentProfileVersion, 7, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DefaultProfile();
    Profile.version = c.version;
    Profile.arcadeDifficulty = c.difficulty;
    // These are set away from their defaults so each reset can be seen: login count 0, body effect
    // 1, dead zone 35.
    Profile.loginBonusDate.year = 2020;
    Profile.loginBonusCount = 4;
    Profile.bodyEffect = 0;
    Profile.analogDeadZone = 50;
    ASSERT_TRUE(WriteWholeFile(ProfileFileName, ProfileBytes()));
    ASSERT_EQ(LoadProfile(), 0);
    EXPECT_EQ(Profile.version, CurrentProfileVersion);
    EXPECT_EQ(Profile.arcadeDifficulty, c.keepsDifficulty ? c.difficulty : 1);
    EXPECT_EQ(Profile.loginBonusCount, c.keepsLogin ? 4 : 0);
    EXPECT_EQ(Profile.loginBonusDate.year, c.keepsLogin ? 2020 : 0);
    EXPECT_EQ(Profile.bodyEffect, c.keepsEffect ? 0 : 1);
    EXPECT_EQ(Profile.analogDeadZone, c.keepsEffect ? 50 : 35);
  }
}

TEST_F(ProfileFile, ShortAndLongFiles) {
  Profile.driPoints = 777;
  Profile.screenWidth = 1280;
  Profile.keyBindings[ActionAccel] = 6;
  std::string whole = ProfileBytes();

  // A file cut after 1,000 bytes keeps the defaults for everything past it.
  ASSERT_TRUE(WriteWholeFile(ProfileFileName, whole.substr(0, 1000)));
  // A truncated file still loads with 0. The first 1,000 bytes hold driPoints but not the screen
  // size, volumes or bindings, which take their defaults (960×540, 200, 200, accel key 5).
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(Profile.driPoints, 777);
  EXPECT_EQ(Profile.screenWidth, 960);
  EXPECT_EQ(Profile.screenHeight, 540);
  EXPECT_EQ(Profile.seVolume, 200);
  EXPECT_EQ(Profile.bgmVolume, 200);
  EXPECT_EQ(ActiveKeyBindings[ActionAccel], 5);
  EXPECT_EQ(Profile.version, CurrentProfileVersion);

  // A longer file is read to the record's size.
  ASSERT_TRUE(WriteWholeFile(ProfileFileName, whole + std::string(5000, '\x7f')));
  // The trailing 5,000 bytes of 0x7f are ignored: only sizeof Profile is read, so the record
  // matches the original exactly.
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(Profile.screenWidth, 1280);
  EXPECT_EQ(ActiveKeyBindings[ActionAccel], 6);
  EXPECT_EQ(ProfileBytes(), whole);
}

TEST_F(ProfileFile, SanitiserResetsOutOfRangeFields) {
  struct Case {
    const char* what;
    void (*spoil)();
    bool (*repaired)();
  };
  // Each case spoils one field of a default profile, saves the raw bytes, loads them and checks
  // the repair. Codes and indices go back to defaults, and the 13-byte name and 15-byte serial get
  // a terminator in their last byte.
  const Case cases[] = {
      {"key code 99", [] { Profile.keyBindings[ActionView] = 99; },
       [] { return Profile.keyBindings[ActionView] == 7 && ActiveKeyBindings[ActionView] == 7; }},
      {"selected car 200", [] { Profile.selectedCar = 200; }, [] { return Profile.selectedCar == 0; }},
      {"menu music 5", [] { Profile.menuBgm = 5; }, [] { return Profile.menuBgm == 0; }},
      {"unterminated name", [] { std::memset(Profile.playerName, 'A', 13); },
       [] { return Profile.playerName[12] == 0 && std::string(Profile.playerName) == "AAAAAAAAAAAA"; }},
      {"unterminated plate", [] { std::memset(Profile.streetRivalPlates[3].serial, '9', 15); },
       [] { return Profile.streetRivalPlates[3].serial[14] == 0; }},
      {"colour slot -1", [] { Profile.garage[4].colorSlot = -1; },
       [] { return Profile.garage[4].colorSlot == 0; }},
      {"handling 40", [] { Profile.garage[4].handlingSetting = 40; },
       [] { return Profile.garage[4].handlingSetting == 7; }},
      {"partner 30", [] { Profile.partner = 30; }, [] { return Profile.partner == 0; }},
      {"volume 300", [] { Profile.seVolume = 300; }, [] { return Profile.seVolume == 200; }},
      {"screen 0 x 0", [] { Profile.screenWidth = Profile.screenHeight = 0; },
       [] { return Profile.screenWidth == 960 && Profile.screenHeight == 540; }},
      // Balances and levels past their caps keep the cap, not zero.
      {"DriPoints 1,000,000,000", [] { Profile.driPoints = 1000000000; },
       [] { return Profile.driPoints == 999999999; }},
      {"DriPoints -5", [] { Profile.driPoints = -5; }, [] { return Profile.driPoints == 0; }},
      {"coupons 1000", [] { Profile.couponCount = 1000; }, [] { return Profile.couponCount == 999; }},
      {"maintenance level 5000", [] { Profile.garage[9].maintenanceLevel = 5000; },
       [] { return Profile.garage[9].maintenanceLevel == 999; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DefaultProfile();
    c.spoil();
    ASSERT_TRUE(WriteWholeFile(ProfileFileName, ProfileBytes()));
    ASSERT_EQ(LoadProfile(), 0);
    EXPECT_TRUE(c.repaired());
  }
}

TEST_F(ProfileFile, ValidFilesAreNotChanged) {
  // The defaults, and a record with many fields away from their defaults.
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant);
    DefaultProfile();
    if (variant == 1) {
      SetPlayerName("\x83\x65\x83\x58\x83\x67\0\0\0\0\0\0\0");
      Profile.driPoints = 999999999;
      Profile.selectedCar = 68;
      Profile.garage[68] = GarageCar{100, 26, 14, 1, 5, 5, 5, 999, 9, 2, 3, 4, 5, 6, 5, 4, 7, 8, 9,
                                     10, 2, {0, 0, 0, 0}, 11, 12, 1, 999999999, 0, 3, 4, {}};
      Profile.arcadeRecords[68].lastPickedRoute = 19;
      Profile.challengeRecords[68].driverRank = 25;
      Profile.partner = 24;
      Profile.tuner = 2;
      Profile.drawLevel = 0;
      Profile.menuBgm = 2;
      Profile.seVolume = 255;
      Profile.bgmVolume = 0;
      // 27 - a gives each action a distinct code, so any swap or reset of a binding shows up in
      // the comparison.
      for (int a = 0; a < KeyActionCount; ++a) Profile.keyBindings[a] = 27 - a;
      Profile.arcadeDifficulty = 4;
      Profile.analogDeadZone = 100;
    }
    ASSERT_EQ(SaveProfile(), 0);
    std::string saved = File();
    ASSERT_EQ(LoadProfile(), 0);
    EXPECT_EQ(ProfileBytes(), saved);
    ASSERT_EQ(SaveProfile(), 0);
    EXPECT_EQ(File(), saved);
  }
}

TEST_F(ProfileFile, FailedWriteKeepsTheOldFileAndStillAppliesTheBindings) {
  ASSERT_EQ(SaveProfile(), 0);
  std::string old = File();
  // The temporary file cannot be created where a folder stands.
  ASSERT_EQ(mkdir((std::string(ProfileFileName) + ".tmp").c_str(), 0755), 0);
  Profile.keyBindings[ActionAccel] = 12;
  Profile.version = 1.01;
  Profile.selectedCar = 56;
  // The save fails, but the sanitising and binding steps have already run on Profile. So the new
  // binding is active, the version is raised, and unranked car 56 is deselected, as car 55 is in
  // the record book tests.
  EXPECT_EQ(SaveProfile(), -1);
  EXPECT_EQ(File(), old);
  EXPECT_EQ(ActiveKeyBindings[ActionAccel], 12);
  EXPECT_EQ(Profile.version, CurrentProfileVersion);
  EXPECT_EQ(Profile.selectedCar, 0);
}

TEST_F(ProfileFile, KilledSaveLeavesTheOldOrTheNewFile) {
  ASSERT_EQ(SaveProfile(), 0);
  const std::string old = File();
  Profile.driPoints = 12345;
  // Filling the challenge records makes the new bytes differ from the old file in many places, so
  // a partly written file could not match either one.
  std::memset(Profile.challengeRecords, 1, sizeof Profile.challengeRecords);
  const std::string fresh = ProfileBytes();
  for (int round = 0; round < 5; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child saves in an endless loop and never returns into the test; the parent kills it
      // after 2.0, 3.5, 5.0, 6.5 and 8.0 ms. The file must then equal the old or the new bytes,
      // which holds only if each save replaces the file in one step.
      for (;;) SaveProfile();
    }
    usleep(2000 + round * 1500);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::string now = File();
    EXPECT_TRUE(now == old || now == fresh) << "round " << round << " size " << now.size();
  }
}

TEST_F(ProfileFile, ChallengeGaugeSteps) {
  struct Case {
    int rank, gauge, expected;
  };
  // Below rank 24 each call adds a step that shrinks as the rank rises: 50 at rank 0, 34 at rank
  // 2, down to 7 at rank 23. The gauge is clamped at 100 (60 + 50 gives 100), and a full gauge
  // goes back to 0. At rank 24 the gauge does not change, and at rank 25 it stays 0.
  const Case cases[] = {{0, 60, 100}, {0, 100, 0},  {0, 0, 50},   {2, 0, 34},  {5, 0, 25},
                        {8, 0, 20},   {11, 0, 17},  {14, 0, 13},  {17, 0, 10}, {20, 0, 8},
                        {23, 0, 7},   {23, 100, 0}, {24, 100, 100}, {24, 40, 40}, {25, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rank " << c.rank << " gauge " << c.gauge);
    Profile.challengeRecords[3].driverRank = c.rank;
    Profile.challengeRecords[3].gauge = c.gauge;
    AddChallengeGauge(3);
    EXPECT_EQ(Profile.challengeRecords[3].gauge, c.expected);
  }
}

TEST_F(ProfileFile, TopRankWinsRaiseTheLevel) {
  CarChallengeRecord& r = Profile.challengeRecords[10];
  r.driverRank = 24;
  // Twenty-one wins at rank 24 change nothing. The 22nd raises levelUps, clears topRankCount and
  // moves the rank to 25. At 99 level-ups, 22 more wins leave the count at 99.
  for (int k = 0; k < 21; ++k) AddTopRankWin(10);
  EXPECT_EQ(r.levelUps, 0);
  EXPECT_EQ(r.driverRank, 24);
  AddTopRankWin(10);
  EXPECT_EQ(r.levelUps, 1);
  EXPECT_EQ(r.topRankCount, 0);
  EXPECT_EQ(r.driverRank, 25);
  r.levelUps = 99;
  for (int k = 0; k < 22; ++k) AddTopRankWin(10);
  EXPECT_EQ(r.levelUps, 99);
}

TEST_F(ProfileFile, BookkeepingIgnoresOutOfRangeIndices) {
  Profile.selectedCar = 2;
  // The win lands in courseWins[course * 2 + direction], so 13 and 1 give index 27. The helpers
  // index by Profile.selectedCar, here car 2.
  CountCourseWin(13, 1);
  CountConnectResult(0, 0, 1);
  // Both results count a battle, but only result 1 counts a win in wins[0].
  CountConnectResult(0, 0, 2);
  EXPECT_EQ(Profile.challengeRecords[2].courseWins[27], 1);
  EXPECT_EQ(Profile.connectStats[2].battles, 2);
  EXPECT_EQ(Profile.connectStats[2].wins[0], 1);
  Profile.challengeRecords[2].courseWins[0] = 9999;
  // A counter already at 9999 stays there.
  CountCourseWin(0, 0);
  EXPECT_EQ(Profile.challengeRecords[2].courseWins[0], 9999);

  const std::string before = ProfileBytes();
  // Every call below has one index out of range (course -1 or 14, direction 2, car 100 or -1,
  // selectedCar 100). selectedCar is restored before the comparison, so any other change to the
  // record makes the test fail.
  CountCourseWin(-1, 0);
  CountCourseWin(14, 0);
  CountCourseWin(0, 2);
  CountConnectResult(14, 1, 1);
  CountConnectResult(-1, 1, 1);
  AddChallengeGauge(100);
  AddChallengeGauge(-1);
  AddTopRankWin(100);
  SetGarageCar(100, CarDressUp{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 1, 1, 1, 1, 1);
  Profile.selectedCar = 100;
  CountCourseWin(0, 0);
  PickBeatenRival();
  Profile.selectedCar = 2;
  EXPECT_EQ(ProfileBytes(), before);
}

TEST_F(ProfileFile, PickBeatenRivalWithNoWinsStoresZero) {
  Profile.selectedCar = 1;
  // With no wins the stored route becomes 0, overwriting the earlier 5.
  PickBeatenRival();
  EXPECT_EQ(Profile.arcadeRecords[1].lastPickedRoute, 0);
  Profile.arcadeRecords[1].lastPickedRoute = 5;
  PickBeatenRival();
  EXPECT_EQ(Profile.arcadeRecords[1].lastPickedRoute, 0);
}

TEST_F(ProfileFile, SetGarageCarKeepsTheUntouchedFields) {
  GarageCar& car = Profile.garage[12];
  car.rankGauge = 40;
  car.driverRank = 9;
  car.maintenanceLevel = 33;
  car.totalDistance = 1234;
  car.maintenanceDistance = 77;
  car.reserved84[2] = 5;
  const NumberPlate plate = car.plate;
  CarDressUp dressUp{};
  dressUp.aeroSet = 4;
  dressUp.bonnet = 5;
  dressUp.rearSpoiler = 6;
  dressUp.wheelNumber = 7;
  dressUp.special1 = 8;
  dressUp.special2 = 9;
  dressUp.lights = 10;
  dressUp.aura = 11;
  dressUp.colorSlot = 9;
  dressUp.plateType = 3;
  dressUp.meterVariant = 14;
  dressUp.paintType = 1;
  dressUp.completeAero = 15;
  dressUp.wheelBrand = 4;
  dressUp.meterDesign = 2;
  // SetGarageCar also selects the car, marks it owned and clears reserved84. It leaves the rank
  // gauge, driver rank, maintenance level, distances and number plate as they were.
  SetGarageCar(12, dressUp, /*transmission=*/1, /*powerLevel=*/1, /*steerLevel=*/2, /*bodyLevel=*/3,
               /*specialTune=*/2, /*handlingSetting=*/13);
  EXPECT_EQ(Profile.selectedCar, 12);
  EXPECT_EQ(car.owned, 1);
  EXPECT_EQ(car.powerLevel, 1);
  EXPECT_EQ(car.steerLevel, 2);
  EXPECT_EQ(car.bodyLevel, 3);
  EXPECT_EQ(car.aeroSet, 4);
  EXPECT_EQ(car.bonnet, 5);
  EXPECT_EQ(car.rearSpoiler, 6);
  EXPECT_EQ(car.wheelNumber, 7);
  EXPECT_EQ(car.special1, 8);
  EXPECT_EQ(car.special2, 9);
  EXPECT_EQ(car.lights, 10);
  EXPECT_EQ(car.aura, 11);
  EXPECT_EQ(car.transmission, 1);
  EXPECT_EQ(car.colorSlot, 9);
  EXPECT_EQ(car.plateType, 3);
  EXPECT_EQ(car.handlingSetting, 13);
  EXPECT_EQ(car.meterVariant, 14);
  EXPECT_EQ(car.specialTune, 2);
  EXPECT_EQ(car.paintType, 1);
  EXPECT_EQ(car.completeAero, 15);
  EXPECT_EQ(car.wheelBrand, 4);
  EXPECT_EQ(car.meterDesign, 2);
  EXPECT_EQ(car.reserved84[2], 0);
  EXPECT_EQ(car.rankGauge, 40);
  EXPECT_EQ(car.driverRank, 9);
  EXPECT_EQ(car.maintenanceLevel, 33);
  EXPECT_EQ(car.totalDistance, 1234);
  EXPECT_EQ(car.maintenanceDistance, 77);
  EXPECT_EQ(std::memcmp(&car.plate, &plate, sizeof plate), 0);
}

TEST_F(ProfileFile, PlayerNameIsAlwaysEnded) {
  SetPlayerName("ABCDEFGHIJKLMNOP");
  // The 16-character name keeps its first 12 bytes and is terminated.
  EXPECT_STREQ(Profile.playerName, "ABCDEFGHIJKL");
  // A short name is read only up to its end (a heap copy of its own, so a
  // read past it shows under the sanitizers) and leaves no old bytes behind.
  std::unique_ptr<char[]> shortName(new char[3]{'A', 'B', 0});
  SetPlayerName(shortName.get());
  EXPECT_STREQ(Profile.playerName, "AB");
  // Every byte after "AB" is zero, so nothing of the earlier 12-character name is left behind.
  for (int i = 2; i < PlayerNameBytes; ++i) EXPECT_EQ(Profile.playerName[i], 0) << i;
}

TEST_F(ProfileFile, ImportOldSaveOfAnEmptyOldSave) {
  // From an empty old save the import gives rear spoiler 1 on car 0, car 59 not owned, 10 coupons,
  // 1 album and no DriPoints.
  ImportOldSave();
  EXPECT_EQ(Profile.garage[0].rearSpoiler, 1);
  EXPECT_EQ(Profile.garage[59].owned, 0);
  EXPECT_EQ(Profile.couponCount, 10);
  EXPECT_EQ(Profile.ownedAlbums, 1);
  EXPECT_EQ(Profile.driPoints, 0);
  OldSave.money = 5000000;
  OldSave.owned[3] = 1;
  OldSave.rearSpoiler[3] = 2;
  OldSave.tuningLevel[3] = 4;
  ImportOldSave();
  // The old balance of 5,000,000 imports as 1,000,000 DriPoints. The old rear spoiler 2 becomes 3,
  // and the old tuning level becomes the steer level.
  EXPECT_EQ(Profile.driPoints, 1000000);
  EXPECT_EQ(Profile.garage[3].maintenanceLevel, 10);
  EXPECT_EQ(Profile.garage[3].rearSpoiler, 3);
  EXPECT_EQ(Profile.garage[3].steerLevel, 4);
  // OldSave is a global, so it is cleared so that later tests do not import these values.
  OldSave = OldSaveRecord{};
}

}  // namespace
