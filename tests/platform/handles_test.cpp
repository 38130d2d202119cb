/*
 * Tests the handle table. New values start at 0x10000, rise, and are not reused after deletion. A
 * lookup succeeds only for a live handle asked for as its own type, and releasing every handle of
 * a type runs each destroy callback and leaves other types alone. g_destroyed counts those
 * callbacks, and a test reads it only after resetting it.
 */
#include <gtest/gtest.h>

#include "platform/handles.h"

namespace {
int g_destroyed = 0;
void CountDestroy(void*) { ++g_destroyed; }
}  // namespace

// Starting at 0x10000 or higher keeps every value away from 0 and -1, which the operations refuse.
TEST(Handles, ValuesAreNeverZeroMinusOneOrReused) {
  int a = KitNewHandle(HandleType::Sound, nullptr, nullptr);
  int b = KitNewHandle(HandleType::Image, nullptr, nullptr);
  EXPECT_GE(a, 0x10000);
  EXPECT_GT(b, a);
  EXPECT_EQ(DeleteHandle(a), 0);
  int c = KitNewHandle(HandleType::Sound, nullptr, nullptr);
  EXPECT_NE(c, a);  // a deleted value is not handed out again
  DeleteHandle(b);
  DeleteHandle(c);
}

TEST(Handles, BadHandlesAreRefusedByEveryOperation) {
  // The object is static so that its address stays valid while both handles point at it.
  static int object = 7;
  int live = KitNewHandle(HandleType::Font, &object, CountDestroy);
  int deleted = KitNewHandle(HandleType::Font, &object, CountDestroy);
  ASSERT_EQ(DeleteHandle(deleted), 0);

  struct Case {
    int handle;
    HandleType asType;
    bool found;
  } cases[] = {
      {-1, HandleType::Font, false},     {0, HandleType::Font, false},
      {12345, HandleType::Font, false},  {deleted, HandleType::Font, false},
      {live, HandleType::Image, false},  {live, HandleType::Font, true},
  };
  // Each case looks up a handle as one type. Only a live handle asked for as its own type is
  // found. Refused, deleted, never-issued and wrong-type cases all give null.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    EXPECT_EQ(KitLookupHandle(c.handle, c.asType) != nullptr, c.found);
  }
  EXPECT_EQ(DeleteHandle(-1), -1);
  EXPECT_EQ(DeleteHandle(0), -1);
  EXPECT_EQ(DeleteHandle(deleted), -1);
  // Releasing as the wrong type returns -1 and keeps the handle, so it is still a Font afterwards.
  EXPECT_EQ(KitReleaseHandleOfType(live, HandleType::Image), -1);  // wrong type: kept
  EXPECT_EQ(KitHandleType(live), HandleType::Font);
  EXPECT_EQ(DeleteHandle(live), 0);
}

TEST(Handles, ReleaseAllOfTypeTouchesOnlyThatType) {
  // g_destroyed is shared by every test in this binary, so it is zeroed before counting.
  g_destroyed = 0;
  int m1 = KitNewHandle(HandleType::Mask, nullptr, CountDestroy);
  int m2 = KitNewHandle(HandleType::Mask, nullptr, CountDestroy);
  int other = KitNewHandle(HandleType::Light, nullptr, CountDestroy);
  KitReleaseAllOfType(HandleType::Mask);
  EXPECT_EQ(g_destroyed, 2);
  EXPECT_EQ(KitHandleType(m1), HandleType::None);
  EXPECT_EQ(KitHandleType(m2), HandleType::None);
  EXPECT_EQ(KitHandleType(other), HandleType::Light);
  DeleteHandle(other);
}
