// The item shop drawn by the real renderer in a window under Xvfb, over the
// demo data set: the list, the tuner page with its comment panel, the partner
// page with its hearts and the comment lines of the affinity's record, and
// the soundtrack page with its coupon-only tag. The shots go to the build
// folder (screenshots/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/partner_comments.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "garage/garage.h"
#include "garage/item_shop.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race_view/result_pages.h"
#include "tests/screenshot/screen_helpers.h"
#include "tests/screenshot/shot.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace item_shop_test {

constexpr int kW = 960, kH = 540;
using mvkr_test::WhitePixels;

void Frames(int n) {
  for (int i = 0; i < n; ++i) {
    PumpMessages();
    SetDrawTarget(DrawTargetBackBuffer);
    ClearDrawTarget();
    UpdateInput();
    ItemShopFrame();
    PresentFrame();
  }
}

// What the list's Accel does for the page of `list`. The partner page's
// comment file, and then the standing picture its lines name, load on the
// loader threads, as long as the machine makes them take: the page runs until
// they are in (the lines are read in the first frame after the file is), then
// its 60 frames.
void OpenPage(int list) {
  ItemShop.listCursor = list;
  ItemShop.pageState = ItemPageOpen;
  ItemShop.pageAlpha = 0;
  ResetBarMenuAnim(ItemShop.anim);
  if (list == ItemListTuner) TunerPageInit();
  if (list == ItemListPartner) PartnerPageInit();
  if (list == ItemListSoundTrack) SoundTrackPageInit();
  for (int i = 0; i < 1200 && (GetPendingAsyncLoadCount() > 0 || PartnerChangeComments.file != -1); ++i) Frames(1);
  Frames(60);
}

void ClosePage(int list) {
  if (list == ItemListTuner) TunerPageEnd();
  if (list == ItemListPartner) PartnerPageEnd();
  if (list == ItemListSoundTrack) SoundTrackPageEnd();
  ItemShop.pageState = ItemPageList;
}

TEST(ItemShopScreens, ListTunerPartnerAndSoundTrackPages) {
  const char* bin = std::getenv("MVKR_BINARY_DIR");
  if (!bin || !HasBuiltPacks((fs::path(bin) / "game").string())) GTEST_SKIP() << "no demo data packs";
  TempDir dir;
  ASSERT_TRUE(CopyBuiltPacks((fs::path(bin) / "game").string(), dir.path));
  ScopedWorkingDir cwd(dir.path);

  KitSetHeadless(false);
  OpenPacks();
  DefaultProfile();
  DefaultSystemRecord();
  Profile.registered = 1;
  Profile.tuner = 0;
  Profile.partner = 0;
  Profile.partnerAffinity[2] = 90;
  Profile.ownedAlbums = 0;
  Profile.couponCount = 0;
  Profile.driPoints = 123456;
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  ASSERT_EQ(InstallGameFont(), 0);
  DigitFontsLoad();
  CouponWidgetLoad();
  CouponWidgetReset();
  ItemShopInit();

  // The list: the tuner bar (orange) selected under the box.
  Frames(40);
  Shot list = GrabScreenshot(kW, kH, "item_shop_list");
  const Rgb tunerBar = list.MeanAround(250, kH - 150, 12);
  EXPECT_GT(tunerBar.r, tunerBar.b + 40) << "the tuner bar under the box";

  // The tuner page on Mio: her portrait and the three lines of her group.
  ItemShop.tunerCursor = 1;
  OpenPage(ItemListTuner);
  Shot tuner = GrabScreenshot(kW, kH, "item_shop_tuner");
  EXPECT_GT(WhitePixels(tuner, kW - 330, kH - 180, kW - 30, kH - 100), 150) << "the comment lines";
  EXPECT_GT(tuner.Brightness(kW / 2 - 150, kH / 2 - 160, kW / 2 + 150, kH / 2), 20.0) << "the centre picture";
  ClosePage(ItemListTuner);

  // The partner page on partner 2 with affinity 90: two hearts and the lines
  // of record 2.
  ItemShop.partnerCursor = 2;
  OpenPage(ItemListPartner);
  ASSERT_EQ(ItemShop.stars, 2);
  EXPECT_NE(PartnerChangeComments.lines[9][0], 0) << "record 2 read";
  Shot partner = GrabScreenshot(kW, kH, "item_shop_partner");
  for (int x : {kW - 80, kW - 50}) {
    const Rgb heart = partner.MeanAround(x, kH - 190, 6);
    EXPECT_GT(heart.r, heart.g + 60) << "a heart at " << x;
  }
  EXPECT_GT(WhitePixels(partner, kW - 340, kH - 175, kW - 30, kH - 100), 150) << "the comment lines";
  ClosePage(ItemListPartner);

  // The soundtrack page on the next album without a coupon: the coupon-only tag.
  ItemShop.albumCursor = 1;
  OpenPage(ItemListSoundTrack);
  Shot sound = GrabScreenshot(kW, kH, "item_shop_soundtrack");
  const Rgb tag = sound.MeanAround(kW / 2 + 70, kH - 200, 10);
  EXPECT_GT(tag.r, tag.g + 50) << "the coupon-only tag";
  ClosePage(ItemListSoundTrack);

  ItemShopEnd();
  CouponWidgetRelease();
  ShutdownKit();
}

}  // namespace item_shop_test
