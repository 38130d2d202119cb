#include <gtest/gtest.h>

#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"

namespace {

TEST(ProfileLayout, RecordSizes) {
  EXPECT_EQ(sizeof(ProfileRecord), 64176u);
  EXPECT_EQ(sizeof(SystemRecord), 123200u);
  EXPECT_EQ(sizeof(GarageCar), 188u);
  EXPECT_EQ(sizeof(NumberPlate), 60u);
}

}  // namespace
