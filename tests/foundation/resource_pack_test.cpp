#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/picture_fixtures.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/gl_share.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "tests/support/pack_builder.h"
#include "tests/support/test_support.h"
#include "foundation/pack_format.h"
#include "tests/foundation/pack_entry_helpers.h"

namespace {

// A one-colour 24-bit BMP of w x h pixels.
// Red component of a picture's first pixel, -1 when the handle has no pixels.
int FirstRed(int handle) {
  std::shared_ptr<PixelStore> s = KitImageStore(handle);
  if (!s || s->rgba.size() < 4) return -1;
  return s->rgba[0];
}

using mvkr_test::Entry;

class PackFixture : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override {
    KitSetHeadless(true);
    DeleteAllImages();
    ClearImageRegistry();
  }
  void TearDown() override {
    DeleteAllImages();
    ClearImageRegistry();
    ImagePack.Close();
    ModelPack.Close();
  }
  std::string Put(const std::string& name, const std::string& bytes) {
    std::string path = dir.path + "/" + name;
    EXPECT_TRUE(WriteWholeFile(path, bytes));
    return path;
  }
};

TEST_F(PackFixture, OpensHandMadePacksWithinTheirBounds) {
  struct Case {
    const char* what;
    std::string bytes;
    int result;
    int dataStart;
    std::vector<std::pair<std::string, std::string>> found;  // lookup path, expected bytes
    std::vector<std::string> missing;
  };
  const Case cases[] = {
      {"end mark only", "(", 0, 1, {}, {"a"}},
      {"empty file", "", -1, 0, {}, {}},
      {"no end mark", Entry("2", "a") + "xy", -1, 0, {}, {"a"}},
      {"no quote", "\x02:abcdef", -1, 0, {}, {}},
      {"11-digit size", Entry("10000000000", "a") + "(", -1, 0, {}, {"a"}},
      {"name of 128 bytes", Entry("1", std::string(128, 'n')) + "(x", -1, 0, {}, {}},
      {"truncated pack serves the whole entries", Entry("2", "a") + Entry("5", "b") + "(" + "AAbb", 0,
       9, {{"a", "AA"}}, {"b"}},
      {"zero-digit size", Entry("", "z") + Entry("3", "y") + "(" + "YYY", 0, 8, {{"z", ""}, {"y", "YYY"}},
       {}},
      {"duplicate name: the first wins, later offsets stay",
       Entry("1", "d") + Entry("2", "d") + Entry("3", "e") + "(" + "1" + "22" + "333", 0, 13,
       {{"d", "1"}, {"e", "333"}}, {}},
      {"lookups by bare name, byte-wise",
       Entry("4", "Num.png") + "(" + "NNNN", 0, 11,
       {{"GameData\\Graph\\Race\\Num.png", "NNNN"}, {"Num.png", "NNNN"}, {"\\Num.png", "NNNN"}},
       {"num.png", "GameData\\Graph\\Race\\", "Num.pn", "Num.png\\x", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = Put("case.mvkr", c.bytes);
    ResourcePack pack;
    EXPECT_EQ(pack.Open(path.c_str()), c.result);
    if (c.result == 0) {
      EXPECT_EQ(pack.dataStart, c.dataStart);
    }
    for (const auto& [lookup, bytes] : c.found) {
      PackBytes read = pack.Read(lookup.c_str());
      ASSERT_TRUE(read) << lookup;
      EXPECT_EQ(std::string(read->begin(), read->end()), bytes);
      const PackEntry* e = pack.Find(lookup.c_str());
      ASSERT_NE(e, nullptr);
      EXPECT_LE(pack.dataStart + e->offset + e->size, pack.fileSize);
    }
    for (const std::string& lookup : c.missing) {
      EXPECT_EQ(pack.Find(lookup.c_str()), nullptr) << lookup;
      EXPECT_FALSE(pack.Read(lookup.c_str())) << lookup;
    }
  }
}

TEST_F(PackFixture, MissingPackIsEmptyAndASecondOpenerIsRefused) {
  ResourcePack pack;
  EXPECT_EQ(pack.Open((dir.path + "/none.mvkr").c_str()), -1);
  EXPECT_TRUE(pack.index.empty());
  std::string path = WriteTestPack(dir.path, "0001.mvkr", {{"a.txt", "abc"}});
  ASSERT_EQ(pack.Open(path.c_str()), 0);
  ResourcePack second;
  EXPECT_EQ(second.Open(path.c_str()), -1);
  pack.Close();
  EXPECT_EQ(second.Open(path.c_str()), 0);
}

TEST_F(PackFixture, LoadersHandTheKitTheirOwnCopyOfAnEntry) {
  const std::string red = SolidBmp(4, 2, 200, 0, 0);
  std::string path = WriteTestPack(dir.path, "0001.mvkr",
                                   {{"Num.png", red}, {"v.vso", "void main(){}"}, {"Font.txt", "x"}});
  ASSERT_EQ(OpenPack(&ImagePack, path.c_str()), 0);
  static int slot = -1;
  slot = LoadPackImage("GameData\\Graph\\Race\\Num.png", &slot);
  ASSERT_NE(slot, -1);
  std::shared_ptr<PixelStore> store = KitImageStore(slot);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->w, 4);
  // The picture keeps the entry's bytes, read for it, alive through their
  // owner, and only those.
  ASSERT_TRUE(store->sourceOwner);
  ASSERT_EQ(store->sourceSize, static_cast<int>(red.size()));
  EXPECT_EQ(std::memcmp(store->source, red.data(), red.size()), 0);
  EXPECT_EQ(store->sourceOwner.use_count(), 1);
  EXPECT_EQ(PackFileSize("GameData\\Text\\Font.txt"), 1);
  EXPECT_EQ(PackFileSize("GameData\\Text\\Missing.txt"), 0);

  // A failed load is registered all the same.
  static int missing = -1;
  missing = LoadPackImage("GameData\\Graph\\None.png", &missing);
  EXPECT_EQ(missing, -1);
  ASSERT_EQ(ImageRegistry.slots.size(), 2u);
  EXPECT_EQ(ImageRegistry.slots[1], &missing);
  EXPECT_EQ(ImageRegistry.paths[1], "GameData\\Graph\\None.png");
}

// Every load reads the entry anew, into bytes of its own: a picture loaded
// again after its last handle went is still found among the kept pictures by
// its contents, and its decoded pixels are taken instead of decoding again.
TEST_F(PackFixture, APictureLoadedAgainTakesTheKeptDecodeOfTheSameEntry) {
  KitKeptPicturesForTests(true);
  std::string path = WriteTestPack(dir.path, "0001.mvkr",
                                   {{"A.png", SolidBmp(4, 2, 200, 0, 0)}, {"B.png", SolidBmp(4, 2, 100, 0, 0)}});
  ASSERT_EQ(OpenPack(&ImagePack, path.c_str()), 0);
  static int slot = -1;
  slot = LoadPackImage("X\\A.png", &slot);
  const std::shared_ptr<PixelStore> first = KitImageStore(slot);
  ASSERT_TRUE(first);
  ASSERT_EQ(ReleaseImage(&slot), 0);
  slot = LoadPackImage("X\\A.png", &slot);
  EXPECT_EQ(KitImageStore(slot), first);
  static int other = -1;
  other = LoadPackImage("X\\B.png", &other);
  EXPECT_NE(KitImageStore(other), first);
  EXPECT_EQ(FirstRed(other), 100);
  KitKeptPicturesForTests(false);
}

TEST_F(PackFixture, ModelTexturesAreFoundByTheirFileName) {
  std::string path = WriteTestPack(dir.path, "0002.mvkr", {{"tex.png", "TEX"}, {"zero.png", ""}});
  ASSERT_EQ(OpenPack(&ModelPack, path.c_str()), 0);
  struct Case {
    const char* path;
    int result;
    const char* bytes;
  };
  const Case cases[] = {{"tex.png", 0, "TEX"},
                        {"a\\b\\tex.png", 0, "TEX"},
                        {"GameData\\Model\\Car\\tex.png", 0, "TEX"},
                        {"a\\missing.png", -1, nullptr},
                        {"zero.png", -1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const void* data = &c;
    int size = 99;
    EXPECT_EQ(PackModelFile(c.path, &data, &size, nullptr), c.result);
    if (c.bytes) {
      EXPECT_EQ(std::string(static_cast<const char*>(data), size), c.bytes);
      ReleasePackModelFile(data, nullptr);
    } else {
      EXPECT_EQ(data, nullptr);
      EXPECT_EQ(size, 0);
    }
  }
}

class ImageRegistryTest : public PackFixture {
 protected:
  void SetUp() override {
    PackFixture::SetUp();
    std::string path = WriteTestPack(dir.path, "0001.mvkr",
                                     {{"A.png", SolidBmp(2, 2, 10, 0, 0)},
                                      {"B.png", SolidBmp(2, 2, 20, 0, 0)},
                                      {"C.png", SolidBmp(2, 2, 30, 0, 0)}});
    ASSERT_EQ(OpenPack(&ImagePack, path.c_str()), 0);
  }
};

int slotS = -1, slotT = -1, slotU = -1;

TEST_F(ImageRegistryTest, ReleaseDeletesTheHandleInTheSlotAndItsLastEntry) {
  slotS = LoadPackImage("X\\A.png", &slotS);
  const int a = slotS;
  slotS = LoadPackImage("X\\B.png", &slotS);
  const int b = slotS;
  EXPECT_EQ(ReleaseImage(&slotS), 0);
  EXPECT_EQ(KitHandleType(b), HandleType::None);
  EXPECT_EQ(KitHandleType(a), HandleType::Image);  // stays until the next wholesale deletion
  ASSERT_EQ(ImageRegistry.paths.size(), 1u);
  EXPECT_EQ(ImageRegistry.paths[0], "X\\A.png");
  EXPECT_EQ(slotS, b);  // the slot itself is the caller's to overwrite

  // Released twice: the entry of A still names the slot, whose handle is dead.
  EXPECT_EQ(ReleaseImage(&slotS), -1);
  EXPECT_TRUE(ImageRegistry.slots.empty());
  EXPECT_EQ(KitHandleType(a), HandleType::Image);
  EXPECT_EQ(ReleaseImage(&slotS), -1);

  // A failed load: deleting -1 fails, but the entry goes.
  slotT = LoadPackImage("X\\None.png", &slotT);
  EXPECT_EQ(slotT, -1);
  EXPECT_EQ(ReleaseImage(&slotT), -1);
  EXPECT_TRUE(ImageRegistry.slots.empty());

  // After the wholesale deletion and emptying nothing is found.
  slotU = LoadPackImage("X\\C.png", &slotU);
  DeleteAllImages();
  ClearImageRegistry();
  EXPECT_EQ(ReleaseImage(&slotU), -1);
}

TEST_F(ImageRegistryTest, LoadPictureIntoStoresTheHandleInTheSlotItRegisters) {
  struct Case {
    const char* path;
    int* slot;
    int red;  // first pixel's red, -1 for a picture the pack lacks
  };
  const Case cases[] = {{"X\\B.png", &slotS, 20}, {"X\\None.png", &slotT, -1}, {"X\\C.png", &slotU, 30}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.path);
    *c.slot = 99;
    LoadPictureInto(c.slot, c.path);
    if (c.red < 0) EXPECT_EQ(*c.slot, -1);
    else EXPECT_EQ(FirstRed(*c.slot), c.red);
    ASSERT_EQ(ImageRegistry.slots.size(), i + 1);
    EXPECT_EQ(ImageRegistry.slots[i], c.slot);
    EXPECT_EQ(ImageRegistry.paths[i], c.path);
  }
}

TEST_F(ImageRegistryTest, RestoreReloadsEveryPictureIntoItsHandle) {
  slotS = LoadPackImage("X\\A.png", &slotS);
  slotS = LoadPackImage("X\\B.png", &slotS);  // A's entry stays, naming the same slot
  slotT = LoadPackImage("X\\C.png", &slotT);
  ASSERT_EQ(FirstRed(slotS), 20);
  // The device loses the pictures (their pixels are spoiled here), and the kit
  // calls the restore from PumpMessages.
  const std::string black = SolidBmp(2, 2, 0, 0, 0);
  ReloadImageFromMemory(black.data(), static_cast<int>(black.size()), slotS, nullptr, 0, 1, 0);
  ReloadImageFromMemory(black.data(), static_cast<int>(black.size()), slotT, nullptr, 0, 1, 0);
  ASSERT_EQ(FirstRed(slotT), 0);
  SetImageRestoreCallback(RestoreImages);
  KitHeadlessSimulateDeviceLoss();
  PumpMessages();
  SetImageRestoreCallback(static_cast<void (*)()>(nullptr));
  EXPECT_EQ(FirstRed(slotS), 20);  // the latest load of the slot wins
  EXPECT_EQ(FirstRed(slotT), 30);

  // The stale entry of A names a dead handle after the release: the restore
  // leaves every live picture as it was.
  ReleaseImage(&slotS);
  const int live = LoadPackImage("X\\B.png", &slotU);
  slotU = live;
  RestoreImages();
  EXPECT_EQ(FirstRed(slotU), 20);
  EXPECT_EQ(FirstRed(slotT), 30);
}

TEST_F(PackFixture, APipeOrAFolderIsNoPackAndNeverHoldsTheOpenUp) {
  const std::string pipe = dir.path + "/pipe.mvkr";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  const std::string folder = dir.path + "/folder.mvkr";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  for (const std::string& path : {pipe, folder}) {
    SCOPED_TRACE(path);
    ResourcePack pack;
    EXPECT_EQ(pack.Open(path.c_str()), -1);  // at once: no writer ever comes
    EXPECT_TRUE(pack.index.empty());
  }
}

TEST_F(PackFixture, APackCutShortOnDiskWhileOpenFailsTheEntriesItNoLongerHolds) {
  // What copying a new pack over the running game's pack does: the file is
  // truncated in place, then rewritten. Entries read before stay with their
  // holders; entries the file no longer holds whole fail to load, and say so.
  const std::string big(1 << 20, 'p');
  const std::string red = SolidBmp(4, 2, 200, 0, 0);
  const std::string path =
      WriteTestPack(dir.path, "0001.mvkr", {{"a.bin", "first"}, {"Num.png", red}, {"big.bin", big}});
  ASSERT_EQ(OpenPack(&ImagePack, path.c_str()), 0);
  const PackBytes early = ImagePack.Read("GameData\\big.bin");
  ASSERT_TRUE(early);
  const long long cut = ImagePack.dataStart + 5 + static_cast<long long>(red.size()) + 10;
  ASSERT_EQ(truncate(path.c_str(), cut), 0);
  KitHeadlessReset();
  EXPECT_EQ(std::string(early->begin(), early->end()), big);
  EXPECT_FALSE(ImagePack.Read("GameData\\big.bin"));
  ASSERT_EQ(KitHeadlessLogLines().size(), 1u);
  EXPECT_EQ(KitHeadlessLogLines()[0], "big.bin in " + path + " could not be read (the pack changed on disk)");
  // Entries still whole in the file load as before.
  static int slot = -1;
  slot = LoadPackImage("GameData\\Num.png", &slot);
  EXPECT_EQ(FirstRed(slot), 200);
  // Cut inside the picture: its load fails like a missing one.
  ASSERT_EQ(truncate(path.c_str(), ImagePack.dataStart + 5 + 10), 0);
  static int cutSlot = -1;
  cutSlot = LoadPackImage("GameData\\Num.png", &cutSlot);
  EXPECT_EQ(cutSlot, -1);
  EXPECT_EQ(PackFileSize("GameData\\big.bin"), static_cast<int>(big.size()));  // the directory read at open
  EXPECT_EQ(OpenPackFile("GameData\\big.bin"), 0);
  // Removed from the folder: the open file still reads.
  ASSERT_EQ(unlink(path.c_str()), 0);
  const PackBytes first = ImagePack.Read("a.bin");
  ASSERT_TRUE(first);
  EXPECT_EQ(std::string(first->begin(), first->end()), "first");
}

TEST_F(PackFixture, ADirectoryLongerThanTheFirstBlockIsReadWhole) {
  PackFiles files;
  for (int k = 0; k < 6000; ++k) files.push_back({"entry_with_a_long_name_" + std::to_string(k) + ".bin", "x"});
  files.push_back({"last.bin", "LAST"});
  const std::string path = WriteTestPack(dir.path, "0001.mvkr", files);
  ResourcePack pack;
  ASSERT_EQ(pack.Open(path.c_str()), 0);
  EXPECT_GT(pack.dataStart, 64 << 10);
  EXPECT_EQ(pack.entries.size(), files.size());
  const PackBytes last = pack.Read("last.bin");
  ASSERT_TRUE(last);
  EXPECT_EQ(std::string(last->begin(), last->end()), "LAST");
}

TEST_F(PackFixture, GameFontComesFromTheImagePack) {
  const std::string font = ReadWholeFile("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
  ASSERT_FALSE(font.empty());
  struct Case {
    const char* what;
    bool pack;  // false: no image pack at all
    PackFiles files;
    int result;
    const char* problem;  // what the message says after its first line
    bool heldElsewhere;  // another copy of the game has the pack open
  };
  const char* const notInPack = "GameData\\Font\\msgothic.ttc is missing from 0001.mvkr or empty.";
  const Case cases[] = {
      {"present", true, {{"msgothic.ttc", font}}, 0, "", false},
      {"missing", true, {{"other.ttc", font}}, -1, notInPack, false},
      {"empty", true, {{"msgothic.ttc", ""}}, -1, notInPack, false},
      {"not a font", true, {{"msgothic.ttc", "not a font at all"}}, -1, "in 0001.mvkr is not a usable font.", false},
      {"no pack", false, {}, -1, "0001.mvkr is missing from the game's folder or cannot be read.", false},
      {"in use", true, {{"msgothic.ttc", font}}, -1,
       "0001.mvkr is in use by another copy of the game; close it and start again.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KitHeadlessReset();
    ImagePack.Close();
    HANDLE other = INVALID_HANDLE_VALUE;
    if (c.pack) {
      std::string path = WriteTestPack(dir.path, "0001.mvkr", c.files);
      if (c.heldElsewhere) {
        other = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
      }
      ASSERT_EQ(OpenPack(&ImagePack, path.c_str()), c.heldElsewhere ? -1 : 0);
    }
    const int files = KitLiveHandleCount(HandleType::File);
    EXPECT_EQ(InstallGameFont(), c.result);
    EXPECT_EQ(KitLiveHandleCount(HandleType::File), files);
    const std::vector<std::string>& messages = KitHeadlessMessageLog();
    if (c.result == 0) {
      EXPECT_TRUE(messages.empty());
      EXPECT_TRUE(KitHeadlessLogLines().empty());
    } else {
      ASSERT_EQ(messages.size(), 1u);
      // The fixed first line, then the font's path and what went wrong.
      EXPECT_TRUE(messages[0].starts_with("ゲームデータ読込失敗\nGameData\\Font\\msgothic.ttc (0001.mvkr)\n"))
          << messages[0];
      EXPECT_TRUE(messages[0].ends_with(c.problem)) << messages[0];
      ASSERT_EQ(KitHeadlessLogLines().size(), 1u);
      EXPECT_TRUE(KitHeadlessLogLines()[0].ends_with(c.problem));
    }
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    KitFontForgetRegistered();
  }
}

}  // namespace
