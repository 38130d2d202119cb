#include <gtest/gtest.h>

#include <vector>

#include "platform/async_load.h"
#include "platform/clock.h"
#include "platform/draw_log.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/kit_lifecycle.h"
#include "platform/memfile.h"
#include "platform/win32.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace {

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
    KitDrawLogClear();
  }
};

TEST_F(FrameLoopTest, HeadlessStartupHasNoWindowAndShaderLevel300) {
  EXPECT_EQ(SetScreenMode(800, 600, 16, 60), 0);
  for (auto [w, h] : {std::pair{0, 600}, {800, -1}, {20000, 600}}) EXPECT_EQ(SetScreenMode(w, h, 16, 60), -1);
  EXPECT_EQ(StartupKit(), 0);
  EXPECT_FALSE(KitHasWindow());
  EXPECT_EQ(KitScreenWidth(), 800);
  EXPECT_EQ(GetShaderModelLevel(), 300);
  int file = OpenMemoryFileHandle("x", 1);
  EXPECT_EQ(ShutdownKit(), 0);
  EXPECT_EQ(KitHandleType(file), HandleType::None);  // every handle deleted
}

// A loop that only presents runs at 60 frames per second on the virtual
// clock; a loop that sleeps to its own schedule is not slowed further.
TEST_F(FrameLoopTest, PresentPacesAnUnpacedLoop) {
  int start = GetMillisecondCount();
  for (int i = 0; i < 60; ++i) PresentFrame();
  EXPECT_EQ(GetMillisecondCount() - start, 1000);
  EXPECT_EQ(KitHeadlessFrameIndex(), 60);

  // A frame that runs late is not made up for: the next present is at once.
  KitHeadlessAdvanceClock(50);
  int late = GetMillisecondCount();
  PresentFrame();
  EXPECT_EQ(GetMillisecondCount(), late);
  PresentFrame();
  EXPECT_EQ(GetMillisecondCount(), late + 16);

  // Setting the clock (even backwards) restarts the schedule there.
  KitHeadlessSetClock(5000);
  PresentFrame();
  EXPECT_EQ(GetMillisecondCount(), 5016);

  // Sleep advances the clock by exactly its argument.
  int before = GetMillisecondCount();
  Sleep(17);
  EXPECT_EQ(GetMillisecondCount(), before + 17);
}

TEST_F(FrameLoopTest, ScriptedCloseIsStickyAndFramesAreLogged) {
  KitDrawLogSetKeepFrames(10);
  KitHeadlessScriptClose(5);
  int passes = 0;
  while (PumpMessages() == 0) {
    DrawRecord r;
    r.name = "marker";
    r.handle = passes;
    KitDrawLogAppend(r);
    PresentFrame();
    ++passes;
    ASSERT_LT(passes, 100);
  }
  EXPECT_EQ(passes, 5);
  for (int i = 0; i < 3; ++i) EXPECT_NE(PumpMessages(), 0);  // every later check sees it
  const auto& frames = KitDrawLogKeptFrames();
  ASSERT_EQ(frames.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(frames[i].index, i);
    ASSERT_EQ(frames[i].records.size(), 1u);
    EXPECT_EQ(frames[i].records[0].handle, i);
  }
  KitDrawLogSetKeepFrames(0);
  KitHeadlessReset();
  EXPECT_EQ(PumpMessages(), 0);
  KitHeadlessRequestClose();
  EXPECT_NE(PumpMessages(), 0);
}

int g_hookRuns[3];
void PumpHook() { ++g_hookRuns[0]; }
void PresentHook() { ++g_hookRuns[1]; }
int g_restores = 0;
void Restore() { ++g_restores; }
void DropPixels() { ++g_hookRuns[2]; }

TEST_F(FrameLoopTest, HooksAndTheRestoreCallbackRunOnTheProgramsThread) {
  KitOnPump(PumpHook);
  KitOnPresent(PresentHook);
  KitOnDeviceLost(DropPixels);
  SetImageRestoreCallback(Restore);
  g_restores = 0;  // counted from here: the program's hooks stay, and a run may repeat the test
  int before[3] = {g_hookRuns[0], g_hookRuns[1], g_hookRuns[2]};
  PumpMessages();
  PresentFrame();
  EXPECT_EQ(g_hookRuns[0], before[0] + 1);
  EXPECT_EQ(g_hookRuns[1], before[1] + 1);
  EXPECT_EQ(g_restores, 0);
  KitHeadlessSimulateDeviceLoss();
  EXPECT_EQ(g_hookRuns[2], before[2] + 1);  // pixels dropped at once
  EXPECT_EQ(g_restores, 0);
  PumpMessages();
  EXPECT_EQ(g_restores, 1);  // restored in the next pump, once
  PumpMessages();
  EXPECT_EQ(g_restores, 1);
  SetImageRestoreCallback(static_cast<void (*)()>(nullptr));
}

TEST_F(FrameLoopTest, AsyncLoadsCompleteAfterTheirPresentsInRequestOrder) {
  std::vector<int> order;
  KitHeadlessSetAsyncPresents(2);
  EXPECT_EQ(GetAsyncLoading(), 0);
  SetAsyncLoading(1);
  EXPECT_EQ(GetAsyncLoading(), 1);  // a function that switches it on can put back what it found
  int a = KitNewHandle(HandleType::Sound, nullptr, nullptr);
  int b = KitNewHandle(HandleType::Sound, nullptr, nullptr);
  KitAsyncQueue(a, [&] { order.push_back(1); }, [&] { order.push_back(2); });
  KitAsyncQueue(b, [&] { order.push_back(3); }, [&] { order.push_back(4); });
  SetAsyncLoading(0);
  EXPECT_EQ(GetAsyncLoading(), 0);
  EXPECT_EQ(GetPendingAsyncLoadCount(), 2);
  PumpMessages();
  PresentFrame();
  EXPECT_EQ(GetPendingAsyncLoadCount(), 2);
  EXPECT_TRUE(order.empty());
  PresentFrame();
  EXPECT_EQ(GetPendingAsyncLoadCount(), 0);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  // Asynchronous loading off: done inside the request.
  int c = KitNewHandle(HandleType::Sound, nullptr, nullptr);
  KitAsyncQueue(c, [&] { order.push_back(5); }, [&] { order.push_back(6); });
  EXPECT_EQ(order.size(), 6u);
  EXPECT_EQ(IsHandleLoading(c), 0);
  EXPECT_EQ(IsHandleLoading(-1), -1);
  for (int h : {a, b, c}) DeleteHandle(h);
}

TEST_F(FrameLoopTest, ClockDateAndRandom) {
  EXPECT_EQ(GetMillisecondCount(), 1000);  // never 0
  KitHeadlessSetDate(2026, 12, 31, 23, 59, 58);
  KitHeadlessAdvanceClock(2500);
  int date[6];
  EXPECT_EQ(GetLocalDateTime(date), 0);
  EXPECT_EQ(std::vector<int>(date, date + 6), (std::vector<int>{2027, 1, 1, 0, 0, 0}));
  struct SixInts {
    int year, month, day, hour, minute, second;
  } record = {};
  EXPECT_EQ(GetLocalDateTime(&record), 0);
  EXPECT_EQ(record.year, 2027);
  EXPECT_EQ(GetLocalDateTime(static_cast<int*>(nullptr)), -1);

  KitHeadlessSetRandomSeed(42);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(GetRandomUpTo(99999));
  KitHeadlessSetRandomSeed(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(GetRandomUpTo(99999), first[static_cast<size_t>(i)]);
  EXPECT_EQ(GetRandomUpTo(0), 0);
  EXPECT_EQ(GetRandomUpTo(-5), 0);
  // 0..n inclusive, every value reached, none beyond.
  int counts[4] = {};
  for (int i = 0; i < 4000; ++i) {
    int v = GetRandomUpTo(3);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 3);
    ++counts[v];
  }
  for (int c : counts) EXPECT_GT(c, 800);
}

TEST(ScriptedRandom, QueuedDrawsComeFirstClampedToTheRangeThenTheGenerator) {
  KitSetHeadless(true);
  KitHeadlessReset();
  KitHeadlessSetRandomSeed(7);
  const int plain = GetRandomUpTo(1000);
  KitHeadlessSetRandomSeed(7);
  KitHeadlessScriptRandom({5, 40, -3});
  EXPECT_EQ(GetRandomUpTo(12), 5);
  EXPECT_EQ(GetRandomUpTo(12), 12);  // beyond the range: its top
  EXPECT_EQ(GetRandomUpTo(12), 0);
  EXPECT_EQ(KitHeadlessScriptedRandomLeft(), 0);
  EXPECT_EQ(GetRandomUpTo(1000), plain);  // the generator was not touched
  KitHeadlessScriptRandom({3});
  KitHeadlessReset();
  EXPECT_EQ(KitHeadlessScriptedRandomLeft(), 0);
}

}  // namespace
