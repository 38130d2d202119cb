/*
 * Tests the Win32 and C runtime functions the port supplies, run headless. Pack files are opened
 * exclusively and read at offsets, Windows-style paths are mapped to POSIX ones, the bounded
 * string functions truncate rather than abort, and message boxes are logged instead of shown. The
 * last test queues async sound loads whose decode step runs off the test's thread and whose
 * publish step must come back to it. Each test starts from a reset headless state through the
 * shared fixture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/async_load.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/win32.h"
#include "platform/window_internal.h"
#include "tests/support/test_support.h"

namespace {

// The reset empties the headless logs, so the message-log size check sees only that test's message
// box.
class Win32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
  }
};

TEST_F(Win32Test, PackFilesReadAtAnOffsetWithASizeAndNoSharing) {
  TempDir dir;
  ScopedWorkingDir cwd(dir.path);
  std::filesystem::create_directory("Game");
  ASSERT_TRUE(WriteWholeFile("Game/pack.mvkr", "0123456789"));
  ASSERT_TRUE(WriteWholeFile("empty.mvkr", ""));

  // Opened with a backslash and share mode 0; the second open spells the path with a slash yet
  // still finds the file held.
  HANDLE file = CreateFileA("Game\\pack.mvkr", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // A second open finds the file taken.
  EXPECT_EQ(CreateFileA("Game/pack.mvkr", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  // High is seeded with 7, so reading 0 afterwards proves the high word of a 10-byte size is
  // written.
  unsigned high = 7;
  EXPECT_EQ(GetFileSize(file, &high), 10u);
  EXPECT_EQ(high, 0u);
  char got[8] = {};
  EXPECT_EQ(ReadFileAt(file, 3, got, 4), 4);
  EXPECT_EQ(std::string(got, 4), "3456");
  // Offset 8 of 10 bytes leaves 2, so the read comes back short rather than failing; past the end
  // gives 0, a negative offset or null buffer gives -1.
  EXPECT_EQ(ReadFileAt(file, 8, got, 4), 2);  // the end of the file
  EXPECT_EQ(std::string(got, 2), "89");
  EXPECT_EQ(ReadFileAt(file, 12, got, 4), 0);
  EXPECT_EQ(ReadFileAt(file, -1, got, 4), -1);
  EXPECT_EQ(ReadFileAt(file, 0, nullptr, 4), -1);
  // Cut short on disk: the reads see the file as it is now.
  ASSERT_EQ(truncate("Game/pack.mvkr", 5), 0);
  // After truncation to 5 bytes, offset 3 leaves only 2 bytes.
  EXPECT_EQ(ReadFileAt(file, 3, got, 4), 2);
  EXPECT_NE(CloseHandle(file), 0);
  EXPECT_EQ(ReadFileAt(file, 0, got, 4), -1);  // stale
  EXPECT_EQ(CloseHandle(file), 0);  // stale
  // Closed: the file can be opened again.
  HANDLE again = CreateFileA("Game/pack.mvkr", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);

  EXPECT_EQ(CreateFileA("missing.mvkr", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  HANDLE empty = CreateFileA("empty.mvkr", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(empty, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileSize(empty, nullptr), 0u);
  EXPECT_EQ(ReadFileAt(empty, 0, got, 4), 0);
  CloseHandle(empty);
  EXPECT_EQ(GetFileSize(nullptr, nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(ReadFileAt(nullptr, 0, got, 4), -1);
}

TEST_F(Win32Test, BackslashesBecomeSlashesOutsideTwoByteCharacters) {
  EXPECT_EQ(KitPosixPath("ReplayData\\ReplayData.dat"), "ReplayData/ReplayData.dat");
  EXPECT_EQ(KitPosixPath("a\x95\\b\\c"), "a\x95\\b/c");  // 0x95 0x5C is one character
  TempDir dir;
  ScopedWorkingDir cwd(dir.path);
  std::filesystem::create_directory("ReplayData");
  // Seeded non-null, so the null check after the failed open below proves fopen_s clears it.
  FILE* f = reinterpret_cast<FILE*>(1);
  EXPECT_EQ(fopen_s(&f, "ReplayData\\ReplayData.dat", "wb"), 0);
  ASSERT_NE(f, nullptr);
  std::fputs("ok", f);
  std::fclose(f);
  EXPECT_EQ(ReadWholeFile("ReplayData/ReplayData.dat"), "ok");
  EXPECT_EQ(fopen_s(&f, "none\\none.dat", "rb"), ENOENT);
  EXPECT_EQ(f, nullptr);
}

TEST_F(Win32Test, StringStandInsTruncateAndNeverAbort) {
  char small[5];
  EXPECT_EQ(strcpy_s(small, "abcd"), 0);
  EXPECT_STREQ(small, "abcd");
  // Five bytes hold "abcd" plus its terminator exactly; eight characters do not, so ERANGE comes
  // back and the old contents stay.
  EXPECT_EQ(strcpy_s(small, "abcdefgh"), ERANGE);
  EXPECT_STREQ(small, "abcd");
  EXPECT_EQ(strcpy_s(nullptr, 4, "x"), EINVAL);
  // "123-456" is 7 characters, but 5 bytes hold 4 plus the terminator, so the count returned is 4.
  EXPECT_EQ(sprintf_s(small, sizeof small, "%d-%d", 123, 456), 4);
  EXPECT_STREQ(small, "123-");
  EXPECT_EQ(sprintf_s(small, sizeof small, "%s", "ab"), 2);
  EXPECT_STREQ(small, "ab");
}

TEST_F(Win32Test, HeadlessMessageBoxIsLogged) {
  EXPECT_EQ(MessageBoxA(nullptr, "\x83\x51\x81\x5B\x83\x80", "", MB_OK), IDOK);  // ゲーム
  ASSERT_EQ(KitHeadlessMessageLog().size(), 1u);
  EXPECT_EQ(KitHeadlessMessageLog()[0], "\x83\x51\x81\x5B\x83\x80");
  EXPECT_EQ(KitFloorCp932ToUtf8("\x83\x51\x81\x5B\x83\x80"), "ゲーム");
  EXPECT_EQ(KitFloorCp932ToUtf8("a\x83"), "a");  // a trailing lone lead byte is dropped
}

TEST_F(Win32Test, WorkerThreadsDecodeAndTheProgramsThreadPublishes) {
  KitSetHeadless(false);
  SetAsyncLoading(1);
  const std::thread::id main = std::this_thread::get_id();
  constexpr int kLoads = 8;
  std::vector<int> handles;
  std::vector<std::thread::id> publishedOn(kLoads);
  std::vector<int> decoded(kLoads, 0);
  for (int i = 0; i < kLoads; ++i) {
    int h = KitNewHandle(HandleType::Sound, nullptr, nullptr);
    handles.push_back(h);
    KitAsyncQueue(
        h, [&decoded, i] { decoded[static_cast<size_t>(i)] = 1; },
        [&publishedOn, i] { publishedOn[static_cast<size_t>(i)] = std::this_thread::get_id(); });
  }
  SetAsyncLoading(0);
  // Blocks only on the first handle; the others are awaited by the polling loop below.
  KitAsyncFinish(handles[0]);  // waits for that one
  EXPECT_EQ(IsHandleLoading(handles[0]), 0);
  EXPECT_EQ(decoded[0], 1);
  // The second load is deleted and cancelled, so its publish slot is skipped in the check.
  DeleteHandle(handles[1]);
  KitAsyncCancel(handles[1]);
  // Waits up to 2000 sleeps of 1 ms for the pending count to reach zero.
  for (int spin = 0; spin < 2000 && GetPendingAsyncLoadCount() > 0; ++spin)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(GetPendingAsyncLoadCount(), 0);
  for (int i = 0; i < kLoads; ++i) {
    if (i == 1) continue;
    // Each remaining publish step must have run on the thread that queued it.
    EXPECT_EQ(publishedOn[static_cast<size_t>(i)], main);
  }
  KitAsyncShutdown();
  for (int h : handles) DeleteHandle(h);
  KitSetHeadless(true);
}

}  // namespace
