// The first start, headless: the boxes' opening, the typed name by table, the
// closing that stores the first car and registers, and the take-over flow
// when it is started by hand.
#include <SDL_scancode.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/save_file.h"
#include "frontend/entry.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/frontend/screen_fixture.h"
#include "tests/support/car_shop_player.h"
#include "tests/support/test_support.h"

namespace {

// The UTF-8 the player types (this file's plain literals are CP932).
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

class EntryTest : public ScreenTest {
 protected:
  TempDir dir;
  ScopedWorkingDir cwd{dir.path};

  void SetUp() override {
    ScreenTest::SetUp();
    ResetSaveFileState();
    DefaultSystemRecord();
    OldSave = OldSaveRecord{};
    EntryInit();
  }
  void TearDown() override {
    // What the outer loop releases after the screen.
    DeleteHandle(Entry.font);
    Entry.font = -1;
    ReleaseImageSlot(&Entry.takeOverPicture);
    if (Entry.textInput != -1) DeleteTextInput(Entry.textInput);
    Entry = EntryState{};
    OldSave = OldSaveRecord{};
    ScreenTest::TearDown();
  }
  void Frame(int bits = 0) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    PumpMessages();
    EntryFrame();
  }
  // The shop: car 30 (tab 4, slot 1), colour 3, MT; one press every other frame.
  void Shop() {
    int last = 0;
    for (int i = 0; i < 2000 && Entry.newPlayerStep == 6; ++i) {
      last = last == 0 ? CarShopKeys(CarShopChoice{}) : 0;
      Frame(last);
    }
  }
  void OpenBox() {
    for (int i = 0; i < 20 && Entry.boxCounter > 0; ++i) Frame();
  }
  void Accel() {
    OpenBox();
    if (Input.hold[ActiveKeyBindings[ActionAccel]] != 0) Frame();  // released first
    Frame(Bit(ActionAccel));
    Frame();
  }
  // Types `utf8` and Enter, delivered by the next frame's messages.
  void TypeName(const std::string& utf8) {
    OpenBox();
    if (!utf8.empty()) KitHeadlessScriptText(KitHeadlessFrameIndex(), KitTextEventKind::Commit, utf8);
    KitHeadlessScriptText(KitHeadlessFrameIndex(), KitTextEventKind::Enter);
    Frame();
  }
  // Welcome, name, greeting, the shop: up to the closing box.
  void RunToClosing(const std::string& utf8) {
    Accel();
    TypeName(utf8);
    Accel();
    Shop();
    ASSERT_EQ(Entry.newPlayerStep, 7);
  }
};

TEST_F(EntryTest, AccelWhileTheWelcomeBoxOpensIsIgnored) {
  for (int frame = 1; frame <= 14; ++frame) Frame(frame % 2 == 1 ? Bit(ActionAccel) : 0);
  EXPECT_EQ(Entry.newPlayerStep, 0);
  EXPECT_EQ(Entry.boxCounter, 0);
  Frame(Bit(ActionAccel));  // frame 15: the box is open
  EXPECT_EQ(Entry.newPlayerStep, 2);  // the text input is made in the same frame
  EXPECT_NE(Entry.textInput, -1);
  EXPECT_EQ(Entry.boxCounter, 260);
}

// Accel held on the keyboard (X) across the opening of the name entry: what
// the keyboard's repeat types while X is still down is not taken; once X is
// up the name types as usual.
TEST_F(EntryTest, AKeyHeldFromBeforeTheNameEntryTypesNothingUntilReleased) {
  OpenBox();
  int f = KitHeadlessFrameIndex();
  KitHeadlessScriptKeys(f, {SDL_SCANCODE_X});
  Frame();
  ASSERT_EQ(Entry.newPlayerStep, 2);
  ASSERT_NE(Entry.textInput, -1);
  for (int i = 0; i < 20; ++i) {
    KitHeadlessScriptText(KitHeadlessFrameIndex(), KitTextEventKind::Commit, "x");
    Frame();
  }
  f = KitHeadlessFrameIndex();
  KitHeadlessScriptKeys(f, {});
  KitHeadlessScriptText(f, KitTextEventKind::Commit, "ab");
  KitHeadlessScriptText(f, KitTextEventKind::Enter);
  Frame();
  ASSERT_EQ(Entry.newPlayerStep, 4);
  EXPECT_STREQ(Entry.name, "ab");
}

TEST_F(EntryTest, TheNameIsTakenWholeCharactersAndZeroPadded) {
  struct Case {
    const char* what;
    std::string typed;  // UTF-8
    const char* name;   // CP932
  };
  const Case cases[] = {
      {"seven full-width keep six", Utf8(u8"アイウエオカキ"), "アイウエオカ"},
      {"eleven bytes refuse a full-width twelfth and thirteenth", "abcdefghijk" + Utf8(u8"ア"), "abcdefghijk"},
      {"twelve ASCII", "abcdefghijklm", "abcdefghijkl"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntryInit();
    Accel();
    TypeName(c.typed);
    ASSERT_EQ(Entry.newPlayerStep, 4);
    EXPECT_EQ(Entry.textInput, -1);
    char want[PlayerNameBytes] = {};
    std::memcpy(want, c.name, std::strlen(c.name));
    EXPECT_EQ(std::memcmp(Entry.name, want, PlayerNameBytes), 0) << Entry.name;
    DeleteHandle(Entry.font);
    ReleaseImageSlot(&Entry.takeOverPicture);
  }
}

TEST_F(EntryTest, TheClosingAccelStoresTheFirstCarAndRegisters) {
  // Words of the car's stored record that the first car does not keep.
  const int car = 30;  // the shop's choice
  Profile.garage[car].powerLevel = 3;
  Profile.garage[car].aura = 2;
  Profile.garage[car].rearSpoiler = 0;
  Profile.garage[car].handlingSetting = 11;
  Profile.garage[car].plateType = 3;
  RunToClosing(Utf8(u8"ハヤテ"));
  EXPECT_EQ(Profile.registered, 0);
  for (int frame = 0; Entry.boxCounter > 0; ++frame) Frame(frame % 2 == 0 ? Bit(ActionAccel) : 0);  // opening
  EXPECT_EQ(Entry.newPlayerStep, 7);
  Accel();
  EXPECT_EQ(Entry.newPlayerStep, 8);
  EXPECT_EQ(Profile.registered, 1);
  ASSERT_TRUE(std::filesystem::exists(SystemRecordFileName));
  DefaultProfile();
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_STREQ(Profile.playerName, "ハヤテ");
  EXPECT_EQ(Profile.registered, 1);
  EXPECT_EQ(Profile.selectedCar, car);
  const GarageCar& g = Profile.garage[car];
  EXPECT_EQ(g.owned, 1);
  EXPECT_EQ(g.handlingSetting, 7);
  EXPECT_EQ(g.powerLevel + g.steerLevel + g.bodyLevel, 0);
  EXPECT_EQ(g.paintType, 0);
  EXPECT_EQ(g.rearSpoiler, 1);
  EXPECT_EQ(g.aura, 0);
  EXPECT_EQ(g.plateType, 3);
  EXPECT_EQ(g.colorSlot, 3);
  EXPECT_EQ(g.transmission, 1);
}

// The closing saves through the pair: when the folder refuses the write,
// both old files stay whole, the failure is told and the run goes on with
// the player registered.
TEST_F(EntryTest, AClosingWhoseSaveFailsKeepsBothFilesAndTheRegistration) {
  RunToClosing(Utf8(u8"ハヤテ"));
  const std::string profile = ReadWholeFile(ProfileFileName);  // the shop's save of the registration
  ASSERT_EQ(profile.size(), sizeof(ProfileRecord));
  ASSERT_EQ(mkdir((std::string(ProfileFileName) + ".tmp").c_str(), 0755), 0);
  Accel();
  EXPECT_EQ(Profile.registered, 1);
  EXPECT_EQ(Entry.newPlayerStep, 8);
  EXPECT_EQ(ReadWholeFile(ProfileFileName), profile);
  EXPECT_FALSE(std::filesystem::exists(SystemRecordFileName));
  EXPECT_EQ(KitHeadlessMessageLog().size(), 1u);
}

TEST_F(EntryTest, TakeOverWithoutACarGoesThroughTheShop) {
  Entry.takeOverStep = 1;  // nothing in the game starts it
  Accel();
  EXPECT_EQ(Entry.takeOverStep, 3);
  EXPECT_EQ(Entry.newPlayerStep, 0);
  TypeName(Utf8(u8"ツバサ"));
  EXPECT_EQ(Entry.takeOverStep, 0);
  EXPECT_EQ(Entry.newPlayerStep, 4);  // the greeting, then the shop
  Accel();
  Shop();
  Accel();
  EXPECT_EQ(Profile.registered, 1);
  EXPECT_STREQ(Profile.playerName, "ツバサ");
  EXPECT_EQ(Profile.garage[Profile.selectedCar].owned, 1);
  EXPECT_EQ(Profile.couponCount, 10);  // the import ran
}

TEST_F(EntryTest, TakeOverWithACarRegistersWithoutTheShop) {
  OldSave.owned[8] = 1;
  OldSave.selectedCar = 8;
  OldSave.colorSlot[8] = 4;
  Entry.takeOverStep = 1;
  Accel();
  TypeName(Utf8(u8"ツバサ"));
  EXPECT_EQ(Entry.takeOverStep, 5);
  Accel();
  EXPECT_EQ(Entry.newPlayerStep, 8);
  EXPECT_EQ(Profile.registered, 1);
  EXPECT_EQ(Profile.selectedCar, 8);
  EXPECT_EQ(Profile.garage[8].colorSlot, 4);
}

}  // namespace
