// The item shop on the headless kit: its prices and rules, purchases stored
// and saved once, a window close in any frame of a purchase, save words out
// of range, the partner page's comment files and pictures, the panels.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/garage_car.h"
#include "foundation/image_registry.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "foundation/save_file.h"
#include "garage/garage.h"
#include "garage/garage_mode.h"
#include "garage/item_shop.h"
#include "garage/tuner.h"
#include "platform/handles.h"
#include "race_view/result_pages.h"
#include "tests/garage/garage_fixture.h"
#include "tests/support/picture_fixtures.h"

namespace {

// The partner-change comment files of partners 1..21, by their bare names.
const char* const kPartnerNames[21] = {"01_Zovu",    "02_Yui",    "03_Kouji",   "04_Naoto",  "05_Rie",
                                       "06_Takuya",  "07_Miyu",   "08_Nozomi",  "09_Yuduki", "10_Kei",
                                       "11_Sougo",   "12_Takaomi", "13_Koharu", "14_Akina",  "15_Syouma",
                                       "16_Ryo",     "17_Mio",    "18_Gouma",   "19_Jesta",  "20_Kagekuni",
                                       "21_Haruko"};

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// Partner p's change file: nine records, a picture line and three comment lines.
std::string PartnerChangeFile(int p) {
  std::vector<std::string> lines;
  for (int r = 0; r < 9; ++r) {
    // Appended piece by piece: GCC's -O3 misreads a literal joined to a
    // temporary string as an overlapping copy.
    std::string picture = "Stand0";
    picture += std::to_string(r % 6);
    lines.push_back(picture);
    for (int l = 1; l <= 3; ++l) {
      std::string comment = "p";
      comment += std::to_string(p);
      comment += " r";
      comment += std::to_string(r);
      comment += " l";
      comment += std::to_string(l);
      lines.push_back(comment);
    }
  }
  return CrLfLines(lines);
}

struct Counts {
  int images, fonts, files;
  bool operator==(const Counts&) const = default;
};
Counts Live() {
  return {KitLiveHandleCount(HandleType::Image), KitLiveHandleCount(HandleType::Font),
          KitLiveHandleCount(HandleType::File)};
}

class ItemShopTest : public GarageScreenTest {
 protected:
  void SetUp() override {
    GarageScreenTest::SetUp();
    if (IsSkipped()) return;
    ResetSaveFileState();
    Profile.loginBonusDate = DateRecord{2026, 1, 1, 0, 0, 0};
    PackEverything();
    CouponWidgetLoad();
  }
  void TearDown() override {
    ItemShopCloseDown();
    CouponWidgetRelease();
    GarageScreenTest::TearDown();
  }

  // The image pack: the font, a small picture for every picture the shop and
  // its pages load (found by running them over the font-only pack), the
  // partners' standing pictures, their change files and the tuner-change file.
  void PackEverything() {
    std::set<std::string> paths;
    Start();
    for (int list = 0; list < 3; ++list) {
      OpenPage(list);
      paths.insert(ImageRegistry.paths.begin(), ImageRegistry.paths.end());
      Tap(Bit(ActionBrake));
    }
    ItemShopCloseDown();
    PackFiles files = {{"msgothic.ttc", ReadWholeFile(kGarageFontFile)}};
    std::set<std::string> names;
    const std::string png = SolidPng(8, 8, 0x808080FF);
    for (const std::string& path : paths) {
      const std::string name = path.substr(path.rfind('\\') + 1);
      if (names.insert(name).second) files.push_back({name, png});
    }
    for (int p = 1; p <= 21; ++p) {
      const std::string n = kPartnerNames[p - 1];
      files.push_back({"Change_" + n + ".txt", PartnerChangeFile(p)});
      if (names.insert("Stand_" + n.substr(3) + "00.png").second) files.push_back({"Stand_" + n.substr(3) + "00.png", png});
    }
    std::vector<std::string> tuner;
    for (int k = 0; k < TunerCommentLineCount; ++k) tuner.push_back("tuner line " + std::to_string(k));
    files.push_back({"04 TunerChange.txt", CrLfLines(tuner)});
    WriteTestPack(dir.path, "0001.mvkr", files);
    OpenPacks();
    ASSERT_EQ(InstallGameFont(), 0);
  }

 public:
  // The shop's frame as the mode select runs it: the save the frame asked
  // for right after it, and once the shop reports that it was left, the
  // select goes back to its bars (modeStep 0).
  static void ShopFrame() {
    for (int& f : SoundRequestFlags) f = 0;
    if (GarageMode.modeStep != 2) return;
    const ScreenOutcome outcome = ItemShopFrame();
    BookItemShopSave();
    if (outcome == ScreenBack) GarageMode.modeStep = 0;
  }
  void Step(int bits = 0) { Frame(ShopFrame, bits); }
  // A press and its release; the sounds the press requested.
  std::set<int> Tap(int bits) {
    Step(bits);
    std::set<int> sounds;
    for (int i = 0; i < MenuEffectCount; ++i)
      if (SoundRequestFlags[i]) sounds.insert(i);
    Step(0);
    return sounds;
  }
  void Settle() {
    for (int i = 0; i < 16; ++i) Step(0);
  }
  // The shop as the garage mode select starts it.
  void Start() {
    GarageMode.modeChoice = GarageModeItem;
    GarageMode.modeStep = 2;
    CouponWidgetReset();
    ItemShopInit();
    Settle();
  }
  void OpenPage(int list) {
    while (ItemShop.listCursor != list) Tap(Bit(ActionRight));
    Tap(Bit(ActionAccel));
    Settle();
    ASSERT_EQ(ItemShop.pageState, ItemPageOpen);
  }
  static int& CursorOf(int list) {
    return list == ItemListTuner ? ItemShop.tunerCursor
                                 : list == ItemListPartner ? ItemShop.partnerCursor : ItemShop.albumCursor;
  }
  void Coupon(bool on) {
    if ((CouponState.inUse == 1) != on) Tap(Bit(ActionSpecial));
    ASSERT_EQ(CouponState.inUse == 1, on);
  }
  // Frames until the purchase's effect has run and the list is back.
  int RunPurchase() {
    int frames = 0;
    while (ItemShop.pageState >= ItemPageCheck && frames < 400) {
      Step(0);
      ++frames;
    }
    return frames;
  }
};

// ---- prices and rules ------------------------------------------------------------------

TEST_F(ItemShopTest, PricesAndRulesByTable) {
  struct Case {
    int progress, ownedAlbums;
    int list, entry, coupon;
    int shown;
    bool priceShown, paidNow, canBuy;
  };
  // The current tuner is Mio (1) and the current partner 5.
  const Case cases[] = {
      {3, 1, ItemListTuner, 0, 0, 4500, true, false, false},
      {3, 1, ItemListTuner, 0, 1, 3000, true, true, true},
      {3, 1, ItemListTuner, 1, 1, 3000, true, true, false},  // the current tuner
      {3, 1, ItemListTuner, 2, 1, 3000, true, true, true},
      {3, 1, ItemListTuner, 3, 1, -1, false, false, false},
      {3, 1, ItemListPartner, 0, 0, 750, true, true, true},
      {3, 1, ItemListPartner, 0, 1, 500, true, true, true},
      {3, 1, ItemListPartner, 1, 0, 2250, true, false, false},
      {3, 1, ItemListPartner, 1, 1, 1500, true, true, true},
      {3, 1, ItemListPartner, 5, 1, 1500, true, true, false},  // the current partner
      {3, 1, ItemListPartner, 21, 1, 1500, true, true, false},  // hidden below progress 4
      {4, 1, ItemListPartner, 21, 1, 1500, true, true, true},
      {3, 1, ItemListPartner, 22, 0, 9000, true, false, false},
      {3, 1, ItemListPartner, 22, 1, 6000, true, true, true},
      {3, 1, ItemListPartner, 24, 1, 6000, true, true, true},
      {3, 1, ItemListPartner, 25, 1, -1, false, false, false},
      {3, 1, ItemListPartner, -1, 0, -1, false, false, false},
      {3, 1, ItemListSoundTrack, 0, 1, 50000, false, true, false},  // owned: no price
      {3, 1, ItemListSoundTrack, 1, 1, 50000, false, true, false},
      {3, 1, ItemListSoundTrack, 2, 0, 75000, true, false, false},
      {3, 1, ItemListSoundTrack, 2, 1, 50000, true, true, true},
      {3, 1, ItemListSoundTrack, 3, 1, -1, false, false, false},  // beyond the next album
      {3, 3, ItemListSoundTrack, 3, 1, 50000, false, true, false},  // all four owned
      {3, 9, ItemListSoundTrack, 3, 1, 50000, false, true, false},  // read as all four
      {3, -5, ItemListSoundTrack, 1, 1, 50000, true, true, true},  // read as album 0 alone
      {3, -5, ItemListSoundTrack, 2, 1, -1, false, false, false},
  };
  Profile.tuner = 1;
  Profile.partner = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "list " << c.list << " entry " << c.entry << " coupon " << c.coupon
                                    << " progress " << c.progress << " albums " << c.ownedAlbums);
    Profile.progress = c.progress;
    Profile.ownedAlbums = c.ownedAlbums;
    EXPECT_EQ(ItemShownPrice(c.list, c.entry, c.coupon), c.shown);
    EXPECT_EQ(ItemPriceShown(c.list, c.entry), c.priceShown);
    EXPECT_EQ(ItemPaidNow(c.list, c.entry, c.coupon), c.paidNow);
    EXPECT_EQ(ItemCanBuy(c.list, c.entry, c.coupon), c.canBuy);
  }
  for (int a : {INT_MIN, -1, 24}) EXPECT_EQ(ItemAffinityStars(a), 0) << a;
  for (int a : {25, 74}) EXPECT_EQ(ItemAffinityStars(a), 1) << a;
  for (int a : {75, INT_MAX}) EXPECT_EQ(ItemAffinityStars(a), 2) << a;
}

// ---- purchases -----------------------------------------------------------------------

TEST_F(ItemShopTest, APurchaseStoresTheItemWithThePaymentAndSavesOnce) {
  struct Case {
    const char* what;
    int list, entry, coupon;
    int driPoints, coupons;
    int wantDriPoints, wantCoupons;
  };
  const Case cases[] = {
      {"Mio with the last coupon, exactly the price", ItemListTuner, 1, 1, 3000, 1, 0, 0},
      {"the default partner without a coupon", ItemListPartner, 0, 0, 10000, 5, 9250, 5},
      {"the default partner with a coupon", ItemListPartner, 0, 1, 10000, 5, 9500, 4},
      {"partner 5 with a coupon", ItemListPartner, 5, 1, 1500, 2, 0, 1},
      {"a random partner", ItemListPartner, 22, 1, 7000, 1, 1000, 0},
      {"the next album", ItemListSoundTrack, 1, 1, 60000, 3, 10000, 2},
      {"past both caps", ItemListPartner, 0, 1, 1000000600, 1500, DriPointsMax, CouponCountMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DefaultProfile();
    Profile.loginBonusDate = DateRecord{2026, 1, 1, 0, 0, 0};
    Profile.partner = 3;
    Profile.itemsBought = 41;
    Profile.driPoints = c.driPoints;
    Profile.couponCount = c.coupons;
    ASSERT_EQ(SaveProfile(), 0);
    // The load check keeps the balances within their caps: set them in memory.
    Profile.driPoints = c.driPoints;
    Profile.couponCount = c.coupons;
    const std::string before = ReadWholeFile(ProfileFileName);
    Start();
    if (c.list == ItemListPartner) ItemShop.partnerCursor = c.entry;
    OpenPage(c.list);
    while (CursorOf(c.list) != c.entry) Tap(Bit(ActionRight));
    Coupon(c.coupon == 1);
    EXPECT_EQ(ItemShop.price, ItemShownPrice(c.list, c.entry, c.coupon));

    // Every change of the file, read at every present.
    static std::vector<std::string> versions;
    versions = {before};
    KitHeadlessSetFrameHook([](int) {
      std::string now = ReadWholeFile(ProfileFileName);
      if (now != versions.back()) versions.push_back(now);
    });
    EXPECT_EQ(Tap(Bit(ActionAccel)).count(SoundOk), 1u);
    RunPurchase();
    KitHeadlessSetFrameHook({});
    EXPECT_EQ(ItemShop.pageState, ItemPageList);
    EXPECT_EQ(versions.size(), 2u) << "the file changes once";
    EXPECT_EQ(CouponState.inUse, 0);
    EXPECT_EQ(CouponState.count, c.wantCoupons);

    const ProfileRecord after = Profile;
    EXPECT_EQ(after.driPoints, c.wantDriPoints);
    EXPECT_EQ(after.couponCount, c.wantCoupons);
    EXPECT_EQ(after.itemsBought, 42);
    EXPECT_EQ(after.tuner, c.list == ItemListTuner ? c.entry : 0);
    EXPECT_EQ(after.partner, c.list == ItemListPartner ? c.entry : 3);
    EXPECT_EQ(after.ownedAlbums, c.list == ItemListSoundTrack ? c.entry : 0);
    ASSERT_EQ(LoadProfile(), 0);
    EXPECT_EQ(std::memcmp(&Profile, &after, sizeof after), 0) << "the file reads back equal";
    ItemShopCloseDown();
  }
}

TEST_F(ItemShopTest, RefusedAccelsBuyNothing) {
  Profile.tuner = 2;
  Profile.partner = 5;
  Profile.driPoints = 1499;
  Profile.couponCount = 3;
  ASSERT_EQ(SaveProfile(), 0);
  const std::string file = ReadWholeFile(ProfileFileName);
  const ProfileRecord before = Profile;
  Start();

  // The current tuner, even with the coupon; any tuner without it.
  OpenPage(ItemListTuner);
  while (ItemShop.tunerCursor != 2) Tap(Bit(ActionRight));
  Coupon(true);
  EXPECT_EQ(Tap(Bit(ActionAccel)), std::set<int>{SoundCancel});
  Tap(Bit(ActionLeft));
  Coupon(false);
  EXPECT_EQ(Tap(Bit(ActionAccel)), std::set<int>{SoundCancel});
  EXPECT_EQ(ItemShop.pageState, ItemPageOpen);
  Tap(Bit(ActionBrake));

  // A coupon-only partner without the coupon; then with it but 1 DriPoint short.
  OpenPage(ItemListPartner);
  Tap(Bit(ActionRight));
  ASSERT_EQ(ItemShop.partnerCursor, 6);
  EXPECT_EQ(Tap(Bit(ActionAccel)), std::set<int>{SoundCancel});
  Coupon(true);
  EXPECT_EQ(ItemShop.price, 1500);
  Step(Bit(ActionAccel));
  EXPECT_EQ(ItemShop.pageState, ItemPageRefused);
  EXPECT_GE(DriPointsState.blinkCounter, 1);
  Step(0);
  // Accel and Special in one frame: the coupon goes off before the check, so
  // the coupon-only partner is not bought at its full price.
  Profile.driPoints = ItemShop.driPoints = 5000;
  Step(Bit(ActionAccel) | Bit(ActionSpecial));
  EXPECT_EQ(CouponState.inUse, 0);
  EXPECT_EQ(ItemShop.pageState, ItemPageOpen);
  Step(0);
  EXPECT_EQ(Profile.partner, 5);
  EXPECT_EQ(Profile.driPoints, 5000);
  Profile.driPoints = before.driPoints;
  EXPECT_EQ(std::memcmp(&Profile, &before, sizeof before), 0);
  EXPECT_EQ(ReadWholeFile(ProfileFileName), file);
}

TEST_F(ItemShopTest, AllFourAlbumsOwnedShowNoPriceAndAccelCancels) {
  Profile.ownedAlbums = 3;
  Profile.couponCount = 2;
  Profile.driPoints = 999999;
  Start();
  OpenPage(ItemListSoundTrack);
  EXPECT_EQ(ItemShop.albumCursor, 3);
  Coupon(true);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(ItemShop.albumCursor);
    EXPECT_EQ(Tap(Bit(ActionAccel)), std::set<int>{SoundCancel});
    // No price: no NeedPoints label is drawn.
    Step(0);
    for (const DrawRecord& r : KitDrawLogLastFrame()->records) EXPECT_NE(r.handle, ItemShop.needPoints);
    Tap(Bit(ActionRight));
  }
  EXPECT_EQ(ItemShop.albumCursor, 3);  // four entries, wrapped once
  EXPECT_EQ(Profile.ownedAlbums, 3);
}

// A failed save is told once and the purchase stands in memory.
TEST_F(ItemShopTest, AFailedSaveIsToldAndThePurchaseStands) {
  ASSERT_EQ(mkdir((std::string(ProfileFileName) + ".tmp").c_str(), 0755), 0);
  Profile.partner = 3;
  Profile.driPoints = 1000;
  Start();
  ItemShop.partnerCursor = 0;
  OpenPage(ItemListPartner);
  Tap(Bit(ActionAccel));
  RunPurchase();
  EXPECT_EQ(Profile.partner, 0);
  EXPECT_EQ(Profile.driPoints, 250);
  EXPECT_EQ(KitHeadlessMessageLog().size(), 1u);
}

// ---- a window close -------------------------------------------------------------------

// The window closes k frames after the Accel: the garage ends whatever runs.
// The file holds the purchase whole or not at all, the Profile never holds
// the payment without the partner, and every picture, font and file the shop
// and its page took is given back once.
TEST_F(ItemShopTest, AWindowCloseInAnyFrameOfAPurchaseLeavesTheFileWhole) {
  for (int k : {0, 1, 2, 3, 5, 8, 20, 60, 100, 140, 150, 160, 200}) {
    SCOPED_TRACE(k);
    DefaultProfile();
    Profile.partner = 0;
    Profile.driPoints = 5000;
    Profile.couponCount = 1;
    ASSERT_EQ(SaveProfile(), 0);
    const std::string before = ReadWholeFile(ProfileFileName);
    const Counts baseline = Live();
    Start();
    ItemShop.partnerCursor = 7;
    OpenPage(ItemListPartner);
    Coupon(true);
    Step(Bit(ActionAccel));
    for (int i = 0; i < k; ++i) Step(0);
    const bool bought = Profile.partner == 7;
    EXPECT_EQ(bought, Profile.driPoints == 3500);
    EXPECT_EQ(bought, Profile.couponCount == 0);
    ItemShopCloseDown();
    EXPECT_EQ(ItemShop.pageState, ItemPageLeft);
    EXPECT_EQ(Live(), baseline);
    EXPECT_EQ(TaRankState.standPicture, -1);
    ItemShopCloseDown();  // a second close finds nothing left
    EXPECT_EQ(Live(), baseline);
    const std::string after = ReadWholeFile(ProfileFileName);
    if (bought) {
      ASSERT_EQ(LoadProfile(), 0);
      EXPECT_EQ(Profile.partner, 7);
      EXPECT_EQ(Profile.driPoints, 3500);
      EXPECT_EQ(Profile.couponCount, 0);
      EXPECT_EQ(Profile.itemsBought, 1);
    } else {
      EXPECT_EQ(after, before);
    }
  }
}

// ---- save words out of range ----------------------------------------------------------

TEST_F(ItemShopTest, SaveWordsOutOfRangeGoThroughEveryPage) {
  const int words[][4] = {{7, 40, 9, INT_MAX}, {-3, -1, -5, INT_MIN}, {INT_MAX, INT_MIN, INT_MIN, -1}};
  for (const auto& w : words) {
    SCOPED_TRACE(w[0]);
    DefaultProfile();
    Profile.tuner = w[0];
    Profile.partner = w[1];
    Profile.ownedAlbums = w[2];
    for (int& a : Profile.partnerAffinity) a = w[3];
    Profile.couponCount = 50;
    Profile.driPoints = 10000000;
    Profile.itemsBought = INT_MAX;
    Start();
    EXPECT_GE(ItemShop.tunerCursor, 0);
    EXPECT_LE(ItemShop.tunerCursor, 2);
    EXPECT_GE(ItemShop.partnerCursor, 0);
    EXPECT_LE(ItemShop.partnerCursor, 24);
    EXPECT_GE(ItemShop.albumCursor, 0);
    EXPECT_LE(ItemShop.albumCursor, 3);
    for (int list = 0; list < 3; ++list) {
      OpenPage(list);
      if (list == ItemListPartner) {
        EXPECT_EQ(ItemShop.stars, ItemAffinityStars(w[3]));
      }
      for (int coupon = 0; coupon < 2; ++coupon) {
        Coupon(coupon == 1);
        for (int i = 0; i < 30; ++i) Tap(Bit(i % 7 == 3 ? ActionLeft : ActionRight));
      }
      Tap(Bit(ActionAccel));
      RunPurchase();
      if (ItemShop.pageState != ItemPageList) Tap(Bit(ActionBrake));
      ASSERT_EQ(ItemShop.pageState, ItemPageList);
    }
    EXPECT_EQ(Profile.itemsBought, INT_MAX);
    if (Profile.ownedAlbums != w[2]) {
      EXPECT_GE(Profile.ownedAlbums, 0);
      EXPECT_LE(Profile.ownedAlbums, 3);
    }
    ItemShopCloseDown();
  }
}

// ---- the partner page ----------------------------------------------------------------

// 100 fast moves, each opening a comment file (at once, or only after three
// presents): never more than one file open, none once the page has closed,
// and the pictures back where they were.
TEST_F(ItemShopTest, FastPartnerMovesLeaveNoFileOrPictureBehind) {
  for (int presents : {0, 3}) {
    SCOPED_TRACE(presents);
    KitHeadlessSetAsyncPresents(presents);
    Profile.progress = 4;
    Start();
    const Counts shop = Live();
    ItemShop.partnerCursor = 1;
    OpenPage(ItemListPartner);
    int most = 0;
    for (int i = 0; i < 100; ++i) {
      Step(Bit(i % 10 < 6 ? ActionRight : ActionLeft));
      most = std::max(most, KitLiveHandleCount(HandleType::File));
      Step(0);
    }
    EXPECT_LE(most, 1);
    Tap(Bit(ActionBrake));
    EXPECT_EQ(ItemShop.pageState, ItemPageList);
    EXPECT_EQ(Live(), shop);
    ItemShopCloseDown();
  }
}

TEST_F(ItemShopTest, CommentFilesOpenOnlyForPartnersOneToTwentyOne) {
  KitHeadlessSetAsyncPresents(50);  // an open stays pending: the count shows it
  Profile.progress = 4;
  Start();
  ItemShop.partnerCursor = 0;
  OpenPage(ItemListPartner);
  EXPECT_EQ(KitLiveHandleCount(HandleType::File), 0);
  Tap(Bit(ActionRight));
  EXPECT_EQ(KitLiveHandleCount(HandleType::File), 1);  // partner 1
  Tap(Bit(ActionLeft));
  EXPECT_EQ(KitLiveHandleCount(HandleType::File), 0);  // partner 0 closed it
  Tap(Bit(ActionLeft));
  EXPECT_EQ(ItemShop.partnerCursor, 24);
  EXPECT_EQ(KitLiveHandleCount(HandleType::File), 0);
}

TEST_F(ItemShopTest, PartnerTwentyOneIsHiddenBelowProgressFour) {
  for (int progress : {3, 4}) {
    SCOPED_TRACE(progress);
    Profile.progress = progress;
    Start();
    ItemShop.partnerCursor = 22;
    OpenPage(ItemListPartner);
    Tap(Bit(ActionLeft));
    EXPECT_EQ(ItemShop.partnerCursor, progress == 4 ? 21 : 20);
    if (progress == 3) {
      Tap(Bit(ActionRight));
      EXPECT_EQ(ItemShop.partnerCursor, 22);
    }
    // The hidden bar draws no picture.
    bool drawn = false;
    for (const DrawRecord& r : KitDrawLogLastFrame()->records) drawn = drawn || r.handle == ItemShop.bars[21];
    EXPECT_EQ(drawn, progress == 4);
    ItemShopCloseDown();
  }
}

TEST_F(ItemShopTest, ThePartnerWheelStartsScrolledAndACursorKeepsItsPlace) {
  Profile.partner = 9;
  Start();
  Tap(Bit(ActionRight));
  Step(Bit(ActionAccel));
  EXPECT_EQ(ItemShop.anim.scroll, (5 - 9) * 200);
  for (int i = 0; i < 3; ++i) Settle();
  EXPECT_EQ(ItemShop.anim.scroll, -200 * 9);
  Tap(Bit(ActionRight));
  Tap(Bit(ActionRight));
  EXPECT_EQ(Tap(Bit(ActionBrake)), std::set<int>{SoundCancel});
  EXPECT_EQ(ItemShop.pageState, ItemPageList);
  EXPECT_EQ(TaRankState.standPicture, -1);
  Settle();
  OpenPage(ItemListPartner);
  EXPECT_EQ(ItemShop.partnerCursor, 11);

  // Brake on the list: back to the mode select with the working car reloaded.
  Tap(Bit(ActionBrake));
  Settle();
  GarageWorkingCar.aeroSet = 77;
  Profile.garage[Profile.selectedCar].aeroSet = 2;
  EXPECT_EQ(Tap(Bit(ActionBrake)), std::set<int>{SoundCancel});
  EXPECT_EQ(ItemShop.pageState, ItemPageLeft);
  EXPECT_EQ(GarageMode.modeStep, 0);
  EXPECT_EQ(GarageWorkingCar.aeroSet, 2);
}

// ---- the panels ----------------------------------------------------------------------

TEST_F(ItemShopTest, ThePanelsShowTheLinesOfTheCursorAndTheAffinity) {
  Profile.tuner = 0;
  Profile.partnerAffinity[2] = 80;
  Profile.partnerAffinity[3] = 30;
  Start();
  OpenPage(ItemListTuner);
  Tap(Bit(ActionRight));
  Settle();
  for (int k = 3; k <= 5; ++k) EXPECT_NE(FindText("tuner line " + std::to_string(k)), nullptr) << k;
  EXPECT_EQ(FindText("tuner line 0"), nullptr);
  for (int t = 0; t < 3; ++t)
    EXPECT_NE(TunerPortraits[t], -1) << t;
  EXPECT_EQ(TunerPortraits[3], -1);
  Tap(Bit(ActionBrake));
  for (int slot : TunerPortraits) EXPECT_EQ(slot, -1);

  ItemShop.partnerCursor = 2;
  OpenPage(ItemListPartner);
  auto hearts = [] {
    int n = 0;
    for (const DrawRecord& r : KitDrawLogLastFrame()->records) n += r.handle == ItemShop.heart;
    return n;
  };
  EXPECT_EQ(ItemShop.stars, 2);
  for (int l = 1; l <= 3; ++l) EXPECT_NE(FindText("p2 r2 l" + std::to_string(l)), nullptr) << l;
  EXPECT_NE(TaRankState.standPicture, -1);
  EXPECT_EQ(hearts(), 2);
  Tap(Bit(ActionRight));
  Settle();
  EXPECT_EQ(ItemShop.stars, 1);
  EXPECT_NE(FindText("p3 r1 l1"), nullptr);
  EXPECT_EQ(FindText("p2 r2 l1"), nullptr);
  EXPECT_EQ(hearts(), 1);
  ItemShop.partnerCursor = 1;
  Tap(Bit(ActionLeft));  // partner 0: no panel
  Settle();
  EXPECT_EQ(hearts(), 0);
  EXPECT_EQ(FindTextStarting("p"), nullptr);
}

}  // namespace

namespace {

// Every partner-change line of the demo data set, as the partner page reads
// and draws it (the page font, the kit's default size), fits the comment box:
// 310 pixels wide, the text starting 15 pixels in.
TEST(ItemShopData, EveryPackedPartnerChangeLineFitsTheCommentBox) {
  const std::string game = BuiltDataSetDir();
  if (game.empty() || !HasBuiltPacks(game)) GTEST_SKIP() << "the demo data set was not built here";
  TempDir dir;
  ASSERT_TRUE(CopyBuiltPacks(game, dir.path));
  ScopedWorkingDir cwd(dir.path);
  KitSetHeadless(true);
  KitHeadlessReset();
  OpenPacks();
  ASSERT_EQ(InstallGameFont(), 0);
  int font = -1;
  CreateGarageFont(&font, -1);
  int widest = 0;
  for (int p = 1; p <= 21; ++p) {
    SCOPED_TRACE(p);
    ASSERT_EQ(OpenPartnerChangeComments(p), 0);
    ReadPartnerChangeComments(0);
    ASSERT_EQ(PartnerChangeComments.file, -1);
    for (int r = 0; r < 9; ++r)
      for (int l = 1; l <= 3; ++l) {
        const char* line = PartnerChangeComments.lines[4 * r + l];
        EXPECT_NE(line[0], 0) << "record " << r << " line " << l;
        const int width = MeasureTextWidth(line, static_cast<int>(std::strlen(line)), font);
        widest = std::max(widest, width);
        EXPECT_LE(width, 310 - 15 - 5) << "record " << r << " line " << l;
      }
  }
  EXPECT_GT(widest, 100);
  ReleasePartnerComments();
  DeleteGarageFont(&font);
  DeleteAllImages();
  ClearImageRegistry();
  KitHeadlessReset();
}

}  // namespace
