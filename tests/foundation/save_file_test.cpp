// The two save files when something is wrong with them: a file that exists
// but cannot be read is never written over, a run of failed saves is told
// once and a failure after a save that went through again, and the pair is
// written so that a failure leaves both files as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/save_file.h"
#include "platform/headless.h"
#include "tests/foundation/bytes_helpers.h"
#include "tests/support/test_support.h"

namespace {

using mvkr_test::Bytes;

// Log lines that contain `text`.
long LogCount(const std::string& text) {
  const auto& lines = KitHeadlessLogLines();
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

class SaveFiles : public ::testing::Test {
 protected:
  // dir is declared before cwd, so it is built first and cwd can take its path; members are
  // destroyed in reverse, so the old working folder comes back before the temporary folder goes.
  // Every file the tests make or remove by its bare name lands in that fresh folder.
  TempDir dir;
  ScopedWorkingDir cwd{dir.path};
  // Each test starts with an empty headless log, cleared save-file state (the held files and what
  // has already been told) and both records at their defaults, so no test sees what an earlier one
  // left.
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
    ResetSaveFileState();
    DefaultSystemRecord();
    DefaultProfile();
  }
  void TearDown() override {
    // Cleared again on the way out, so a held file or a failure already told does not carry into
    // the next test.
    ResetSaveFileState();
    KitHeadlessReset();
  }
  // A player's files: 777 DriPoints and a best time.
  void WritePlayersFiles() {
    Profile.driPoints = 777;
    const int times[5] = {200000, 50000, 50000, 50000, 50000};
    // The first of the five times is the total and the four after it add up to it: 4 × 50000 =
    // 200000.
    StoreTimeRecord(2, 0, 3, times);
    ASSERT_EQ(SaveProfile(), 0);
    ASSERT_EQ(SaveSystemRecord(), 0);
    // Memory goes back to the defaults after the save, so a later load or byte comparison shows
    // what the files carry rather than what memory still holds.
    DefaultProfile();
    DefaultSystemRecord();
  }
};

// Something at the name that cannot be read, made in a way that binds root too.
struct Unreadable {
  // what names the case in the trace output, make puts the obstacle at the path, and stillThere
  // checks afterwards that the obstacle was not replaced by a written file.
  const char* what;
  std::function<void(const char* path)> make;
  bool (*stillThere)(const char* path);
};

// Neither a folder nor a named pipe is a regular file, so both cases fail to load without relying
// on permission bits, which root passes.
const Unreadable kUnreadable[] = {
    {"a folder", [](const char* p) { ASSERT_EQ(mkdir(p, 0755), 0); },
     [](const char* p) { return std::filesystem::is_directory(p); }},
    {"a pipe", [](const char* p) { ASSERT_EQ(mkfifo(p, 0644), 0); },
     [](const char* p) { return std::filesystem::is_fifo(p); }},
};

TEST_F(SaveFiles, AnUnreadableProfileKeepsTheDefaultsAndIsNeverWrittenOver) {
  for (const Unreadable& u : kUnreadable) {
    SCOPED_TRACE(u.what);
    // The held mark and the told-once state are cleared for each obstacle; otherwise the folder
    // case would leave the pipe case already held and already told.
    ResetSaveFileState();
    KitHeadlessReset();
    // remove_all clears whatever the previous iteration left at the name, whether a folder or a
    // pipe.
    std::filesystem::remove_all(ProfileFileName);
    u.make(ProfileFileName);
    // A value other than the default is set first, so reading 0 afterwards shows that the failed
    // load put the defaults in place.
    Profile.driPoints = 5;
    EXPECT_EQ(LoadProfile(), -1);
    EXPECT_EQ(Profile.driPoints, 0);  // the defaults for this run
    EXPECT_TRUE(SaveFileHeld(ProfileFileName));
    EXPECT_EQ(LoadProfile(), -1);  // a second load: still held, said once
    EXPECT_EQ(LogCount("MVKR_Profile.dat exists but cannot be read"), 1);
    // A file held at load is only logged; no box is shown to the player until a save is refused.
    EXPECT_TRUE(KitHeadlessMessageLog().empty());

    // Both saves are refused. The log line and the box each appear once for the two refusals, and
    // no temporary file is made, so the refusal comes before any write.
    Profile.driPoints = 40;
    EXPECT_EQ(SaveProfile(), -1);
    EXPECT_EQ(SaveProfile(), -1);
    EXPECT_TRUE(u.stillThere(ProfileFileName));
    EXPECT_FALSE(std::filesystem::exists(std::string(ProfileFileName) + ".tmp"));
    EXPECT_EQ(LogCount("MVKR_Profile.dat is not saved"), 1);
    ASSERT_EQ(KitHeadlessMessageLog().size(), 1u);  // the player is told once
    EXPECT_NE(KitHeadlessMessageLog()[0].find("MVKR_Profile.dat"), std::string::npos);
  }
}

TEST_F(SaveFiles, AnUnreadableRecordBookKeepsTheDefaultsAndIsNeverWrittenOver) {
  for (const Unreadable& u : kUnreadable) {
    SCOPED_TRACE(u.what);
    ResetSaveFileState();
    KitHeadlessReset();
    std::filesystem::remove_all(SystemRecordFileName);
    u.make(SystemRecordFileName);
    // Set to 1 before the load, so reading the default total 360003 afterwards shows that the
    // failed load reset the record book.
    RecordBook.cars[3].times[4].total = 1;
    EXPECT_EQ(LoadSystemRecord(), -1);
    EXPECT_EQ(FindTimeRecord(2, 0, 3)->total, 360003);  // the defaults
    EXPECT_EQ(SaveSystemRecord(), -1);
    EXPECT_TRUE(u.stillThere(SystemRecordFileName));
    EXPECT_EQ(LogCount("MVKR_System.dat exists but cannot be read"), 1);
    // The single box comes from the refused save; the load itself shows none.
    EXPECT_EQ(KitHeadlessMessageLog().size(), 1u);
  }
}

TEST_F(SaveFiles, AFileWithoutReadPermissionIsHeldWhereThePermissionBinds) {
  // Root passes permission bits, so chmod 0 cannot make a failing read for root; the folder and
  // pipe tests above hold in that case.
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file: the folder and pipe cases cover root";
  WritePlayersFiles();
  const std::string before = ReadWholeFile(ProfileFileName);
  // The file stays a regular file with the player's data in it; only opening it fails.
  ASSERT_EQ(chmod(ProfileFileName, 0), 0);
  EXPECT_EQ(LoadProfile(), -1);
  EXPECT_EQ(Profile.driPoints, 0);
  EXPECT_EQ(SaveProfileAndSystemRecord(), -1);
  // The permission comes back only so the bytes can be read and compared.
  ASSERT_EQ(chmod(ProfileFileName, 0644), 0);
  EXPECT_EQ(ReadWholeFile(ProfileFileName), before);  // 777 DriPoints kept
}

// With no files at all, both loads return -1 but nothing is held, and the pair save writes both
// files in full with no log line and no box.
TEST_F(SaveFiles, OnlyAMissingFileCountsAsMissing) {
  EXPECT_EQ(LoadProfile(), -1);
  EXPECT_EQ(LoadSystemRecord(), -1);
  EXPECT_FALSE(SaveFileHeld(ProfileFileName));
  EXPECT_EQ(SaveProfileAndSystemRecord(), 0);
  EXPECT_EQ(std::filesystem::file_size(ProfileFileName), 64176u);
  // 123200 bytes is the record book's size: the last test compares this file with exactly sizeof
  // RecordBook bytes.
  EXPECT_EQ(std::filesystem::file_size(SystemRecordFileName), 123200u);
  EXPECT_TRUE(KitHeadlessLogLines().empty());
  EXPECT_TRUE(KitHeadlessMessageLog().empty());
}

TEST_F(SaveFiles, EveryFailedSaveIsLoggedOnceAndToldOnce) {
  // A folder at each temporary name makes writing the temporary fail while the real names stay
  // free.
  ASSERT_EQ(mkdir((std::string(ProfileFileName) + ".tmp").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((std::string(SystemRecordFileName) + ".tmp").c_str(), 0755), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(SaveProfile(), -1);
    EXPECT_EQ(SaveSystemRecord(), -1);
  }
  // Three failing rounds give one log line per file, not three.
  EXPECT_EQ(LogCount("cannot save MVKR_Profile.dat"), 1);
  EXPECT_EQ(LogCount("cannot save MVKR_System.dat"), 1);
  // One box covers the whole run of failures for both files. It starts with a Japanese line and
  // also carries the English text naming the profile, the first file that failed.
  ASSERT_EQ(KitHeadlessMessageLog().size(), 1u);
  const std::string& box = KitHeadlessMessageLog()[0];
  EXPECT_TRUE(box.starts_with("セーブデータを保存できませんでした。")) << box;
  EXPECT_NE(box.find("The game could not be saved to MVKR_Profile.dat"), std::string::npos) << box;
}

// What each box of a case says (a part of it).
constexpr const char* kProfileFailedBox = "could not be saved to MVKR_Profile.dat";
constexpr const char* kSystemFailedBox = "could not be saved to MVKR_System.dat";
// The held boxes word the refusal differently from the failed-write boxes, so the cases can tell
// which cause was shown.
constexpr const char* kProfileHeldBox = "The save file MVKR_Profile.dat could not be read at start";
constexpr const char* kSystemHeldBox = "The save file MVKR_System.dat could not be read at start";

// One save of a case: SaveProfile or the pair, with a folder standing at the
// temporary file's name of the files that are to fail.
struct SaveStep {
  // pair calls SaveProfileAndSystemRecord and otherwise SaveProfile alone. profileFails and
  // systemFails decide which temporary names get a blocking folder before the call.
  bool pair;
  bool profileFails;
  bool systemFails;
};
constexpr SaveStep kProfile{false, false, false};
constexpr SaveStep kProfileFails{false, true, false};
constexpr SaveStep kPair{true, false, false};
constexpr SaveStep kPairProfileFails{true, true, false};
constexpr SaveStep kPairSystemFails{true, false, true};

struct TellCase {
  const char* what;
  // A folder here at load time makes the file held for the whole case.
  const char* held;  // a folder at this file's name when the files are read, or nullptr
  std::vector<SaveStep> saves;
  std::vector<const char*> boxes;  // in the order shown
  // The expected numbers of "cannot save" lines for each file and of "could not be read at start"
  // lines.
  long profileFailedLines, systemFailedLines, heldLines;
};

TEST_F(SaveFiles, AFailureIsToldOnceInARowAndAgainAfterASaveWentThrough) {
  const TellCase cases[] = {
      {"fail, save, fail", nullptr, {kProfileFails, kProfile, kProfileFails},
       {kProfileFailedBox, kProfileFailedBox}, 2, 0, 0},
      {"fail, fail", nullptr, {kProfileFails, kProfileFails, kProfileFails}, {kProfileFailedBox}, 1, 0, 0},
      {"a pair: fail, save, fail", nullptr, {kPairProfileFails, kPair, kPairProfileFails},
       {kProfileFailedBox, kProfileFailedBox}, 2, 0, 0},
      {"a pair whose record book fails, saves, fails", nullptr, {kPairSystemFails, kPair, kPairSystemFails},
       {kSystemFailedBox, kSystemFailedBox}, 0, 2, 0},
      {"a held record book beside a profile saved every time", SystemRecordFileName, {kPair, kPair, kPair},
       {kSystemHeldBox}, 0, 0, 1},
      {"a held record book beside a profile that fails, saves, fails", SystemRecordFileName,
       {kPair, kPairProfileFails, kPair, kPairProfileFails}, {kSystemHeldBox, kProfileFailedBox, kProfileFailedBox},
       2, 0, 1},
      {"a held profile and a record book failing in the same pair save, then saved, then failing",
       ProfileFileName, {kPairSystemFails, kPairSystemFails, kPair, kPairSystemFails},
       {kProfileHeldBox, kSystemFailedBox}, 0, 2, 1},
  };
  for (const TellCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files and both temporaries from the previous case are removed, so its saves are not
    // loaded as this case's start.
    for (const char* name : {ProfileFileName, SystemRecordFileName}) {
      std::filesystem::remove_all(name);
      std::filesystem::remove_all(std::string(name) + ".tmp");
    }
    ResetSaveFileState();
    KitHeadlessReset();
    DefaultProfile();
    DefaultSystemRecord();
    if (c.held) {
      ASSERT_EQ(mkdir(c.held, 0755), 0);
    }
    // The loads run after the held folder is made, so the file is marked held as it would be at
    // start. Their -1 results are ignored because loading a missing file returns -1 too.
    LoadProfile();
    LoadSystemRecord();
    // These compare pointers, which works because the cases store these same name constants.
    const bool profileHeld = c.held == ProfileFileName;
    const bool systemHeld = c.held == SystemRecordFileName;
    // A failing step gets a folder at the temporary name and a passing step removes it. An
    // existing folder is kept, because mkdir on an existing name would fail the assertion.
    const auto failIf = [](const char* name, bool fails) {
      const std::string tmp = std::string(name) + ".tmp";
      if (!fails) std::filesystem::remove_all(tmp);
      if (fails && !std::filesystem::exists(tmp)) {
        ASSERT_EQ(mkdir(tmp.c_str(), 0755), 0);
      }
    };
    for (const SaveStep& s : c.saves) {
      failIf(ProfileFileName, s.profileFails);
      failIf(SystemRecordFileName, s.systemFails);
      if (s.pair) {
        // A pair save reports -1 when either file fails to write or either file is held, even if
        // the other file was written.
        const bool lost = s.profileFails || s.systemFails || profileHeld || systemHeld;
        EXPECT_EQ(SaveProfileAndSystemRecord(), lost ? -1 : 0);
      } else {
        EXPECT_EQ(SaveProfile(), s.profileFails ? -1 : 0);
      }
    }
    EXPECT_EQ(LogCount("cannot save MVKR_Profile.dat"), c.profileFailedLines);
    EXPECT_EQ(LogCount("cannot save MVKR_System.dat"), c.systemFailedLines);
    EXPECT_EQ(LogCount("is not saved: it could not be read at start"), c.heldLines);
    const auto& shown = KitHeadlessMessageLog();
    ASSERT_EQ(shown.size(), c.boxes.size());
    // Each box must contain its fragment, in the order the boxes were shown.
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_NE(shown[i].find(c.boxes[i]), std::string::npos) << shown[i];
  }
}

TEST_F(SaveFiles, APairWhoseSecondFileFailsLeavesBothAsTheyWere) {
  struct Case {
    const char* what;
    const char* failing;  // the file whose temporary cannot be written
  };
  const Case cases[] = {{"record book fails", SystemRecordFileName}, {"profile fails", ProfileFileName}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSaveFileState();
    KitHeadlessReset();
    std::filesystem::remove_all(std::string(ProfileFileName) + ".tmp");
    std::filesystem::remove_all(std::string(SystemRecordFileName) + ".tmp");
    DefaultProfile();
    DefaultSystemRecord();
    // Good files are written first and their bytes kept, so the failed pair can be checked against
    // them. The loop covers the failing file being either one of the two.
    WritePlayersFiles();
    const std::string profile = ReadWholeFile(ProfileFileName);
    const std::string book = ReadWholeFile(SystemRecordFileName);
    ASSERT_EQ(mkdir((std::string(c.failing) + ".tmp").c_str(), 0755), 0);
    Profile.driPoints = 9000;
    const int times[5] = {100000, 25000, 25000, 25000, 25000};
    StoreTimeRecord(2, 0, 3, times);
    // The profile and record book in memory have changed, but one temporary cannot be written, so
    // the whole pair must fail and neither file on disk may change.
    EXPECT_EQ(SaveProfileAndSystemRecord(), -1);
    EXPECT_EQ(ReadWholeFile(ProfileFileName), profile);
    EXPECT_EQ(ReadWholeFile(SystemRecordFileName), book);
    // The line naming the other file as "not saved either" is logged once.
    EXPECT_EQ(LogCount("is not saved either, so that the two save files stay a pair"), 1);
    EXPECT_EQ(KitHeadlessMessageLog().size(), 1u);
    // Neither temporary is left behind beside the failing one.
    for (const char* name : {ProfileFileName, SystemRecordFileName}) {
      // Pointer comparison again, against the same constants the cases store.
      if (name != c.failing) {
        EXPECT_FALSE(std::filesystem::exists(std::string(name) + ".tmp"));
      }
    }
  }
}

TEST_F(SaveFiles, APairWritesBothFilesAsSaveProfileThenSaveSystemRecordWould) {
  Profile.driPoints = 1234;
  // A version below the current one is rewritten by the save, so the check below shows the save
  // changes memory as well as writing it.
  Profile.version = 1.01;  // repaired by the save
  const int times[5] = {1000, 250, 250, 250, 250};
  // Car 49's entry is reset to the default total 360049 by the profile's repairs. Because the
  // written record book equals memory afterwards, those repairs happen before the book is written.
  StoreTimeRecord(0, 0, 49, times);  // an unranked car: reset by the Profile's repairs
  StoreTimeRecord(0, 0, 5, times);
  ASSERT_EQ(SaveProfileAndSystemRecord(), 0);
  EXPECT_EQ(Profile.version, CurrentProfileVersion);
  const std::string book = ReadWholeFile(SystemRecordFileName);
  EXPECT_EQ(book, Bytes(&RecordBook, sizeof RecordBook));
  EXPECT_EQ(FindTimeRecord(0, 0, 49)->total, 360049);
  EXPECT_EQ(FindTimeRecord(0, 0, 5)->total, 1000);
  // Memory is reset and the profile loaded back, so 1234 must come from the file.
  DefaultProfile();
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(Profile.driPoints, 1234);
}

TEST_F(SaveFiles, AHeldProfileLeavesTheRecordBookSaved) {
  // A folder at the profile's name holds the profile. Unlike a failed write, a held file does not
  // stop the other file of the pair.
  ASSERT_EQ(mkdir(ProfileFileName, 0755), 0);
  EXPECT_EQ(LoadProfile(), -1);
  const int times[5] = {1000, 250, 250, 250, 250};
  StoreTimeRecord(0, 0, 5, times);
  // The pair still reports -1 for the held profile, but the record book is written in full, with
  // car 5's new time, and matches memory byte for byte.
  EXPECT_EQ(SaveProfileAndSystemRecord(), -1);
  EXPECT_TRUE(std::filesystem::is_directory(ProfileFileName));
  const std::string book = ReadWholeFile(SystemRecordFileName);
  ASSERT_EQ(book.size(), 123200u);
  EXPECT_EQ(book, Bytes(&RecordBook, sizeof RecordBook));
}

}  // namespace
