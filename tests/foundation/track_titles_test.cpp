#include "foundation/track_titles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The plate's fields hold 40 and 30 bytes with the terminator; the two-line
// titles and the themes follow the albums.
TEST(TrackTitles, EveryTitleFitsThePlate) {
  const int counts[4] = {16, 17, 15, 12};
  const int themes[4] = {1, 3, 4, 2};
  for (int album = 0; album < TrackAlbumCount; ++album) {
    ASSERT_EQ(AlbumTrackCount(album), counts[album]);
    EXPECT_EQ(FindTrackTitle(album, 0), nullptr);
    EXPECT_EQ(FindTrackTitle(album, counts[album] + 1), nullptr);
    for (int track = 1; track <= counts[album]; ++track) {
      SCOPED_TRACE(testing::Message() << "album " << album << " track " << track);
      const TrackTitle* t = FindTrackTitle(album, track);
      ASSERT_NE(t, nullptr);
      EXPECT_GT(std::strlen(t->line1), 0u);
      EXPECT_LT(std::strlen(t->line1), 40u);
      EXPECT_LT(std::strlen(t->line2), 40u);
      EXPECT_GT(std::strlen(t->artist), 0u);
      EXPECT_LT(std::strlen(t->artist), 30u);
      EXPECT_EQ(t->theme, themes[album]);
      bool twoLine = (album == 0 && track == 16) || (album == 1 && (track == 5 || track == 14)) ||
                     (album == 2 && track == 9);
      EXPECT_EQ(t->twoLine, twoLine ? 1 : 0);
      // Two-line titles and every title of album 3 have a second line.
      EXPECT_EQ(std::strlen(t->line2) > 0, twoLine || album == 3);
    }
  }
  EXPECT_EQ(AlbumTrackCount(4), 0);
  EXPECT_EQ(AlbumTrackCount(-1), 0);
  EXPECT_EQ(FindTrackTitle(4, 1), nullptr);
}

}  // namespace
