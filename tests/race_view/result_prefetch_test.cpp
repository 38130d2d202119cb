// The result pages' prefetch: every picture of the pages' own that ResultLoad
// loads was started decoding by ResultPrefetch, in time attack (with the
// record marks) and in a challenge race.
#include <algorithm>
#include <cstdint>

#include "platform/gl_share.h"
#include "tests/race_view/result_test_env.h"

namespace {

// The pictures the result pages load. SetUp stores each one in the image pack under its bare name,
// the text after the last backslash.
constexpr const char* kPictures[] = {
    "GameData\\Graph\\Race\\ModeLogo\\TimeAttacklogo.png",
    "GameData\\Graph\\Race\\ModeLogo\\TimeAttacklogo_Effect.png",
    "GameData\\Graph\\Race\\ModeLogo\\Challengelogo.png",
    "GameData\\Graph\\Race\\ModeLogo\\Challengelogo_Effect.png",
    "GameData\\Graph\\Race\\Lightning3.png",
    "GameData\\Graph\\Race\\Lightning2.png",
    "GameData\\Graph\\Race\\ModeLogo\\RESULT.png",
    "GameData\\Graph\\Race\\ModeLogo\\RESULT_Effect.png",
    "GameData\\Graph\\Race\\ResultLogo\\RunResultLogo.png",
    "GameData\\Graph\\Race\\ResultLogo\\HPointLogo.png",
    "GameData\\Graph\\Race\\ResultLogo\\MileageLogo.png",
    "GameData\\Graph\\Race\\ResultLogo\\MenuLogo.png",
    "GameData\\Graph\\Race\\ResultLogo\\TuningLogo.png",
    "GameData\\Graph\\Race\\totaltime.png",
    "GameData\\Graph\\Race\\ResultTA\\difference_Result1.png",
    "GameData\\Graph\\Race\\ResultTA\\difference_Result2.png",
    "GameData\\Graph\\Race\\ResultTA\\SectionTime1.png",
    "GameData\\Graph\\Race\\ResultTA\\SectionTime2.png",
    "GameData\\Graph\\Race\\ResultTA\\ArcadeTime.png",
    "GameData\\Graph\\Race\\ResultDP\\DriPoints.png",
    "GameData\\Graph\\Race\\ResultDP\\NormalPoint.png",
    "GameData\\Graph\\Race\\ResultDP\\NormalPoint2.png",
    "GameData\\Graph\\Race\\ResultDP\\SpecialPoint.png",
    "GameData\\Graph\\Race\\ResultDP\\TotalPoint.png",
    "GameData\\Graph\\Race\\ResultDP\\DriPointsLight.png",
    "GameData\\Graph\\Race\\ResultTA\\TimeUpdateLine.png",
    "GameData\\Graph\\Race\\ResultDP\\Pena.png",
    "GameData\\Graph\\Race\\TimeRank\\NewRecord.png",
    "GameData\\Graph\\Race\\TimeRank\\NewRecord2.png",
    "GameData\\Graph\\Race\\ResultTA\\TimeUpdateLight.png",
    "GameData\\Graph\\Race\\ResultTA\\TimeUpdateLight2.png",
};

// Gives every page picture distinct pixel data. It opens the packs and switches on picture
// keeping, so each test can check which registered pictures show a prefetch.
class ResultPrefetchTest : public ResultTest {
 protected:
  void SetUp() override {
    ResultTest::SetUp();
    // Each picture its own bytes: a kept picture is found by its bytes.
    int k = 0;
    for (const char* path : kPictures) {
      const std::string p = path;
      // Both width and colour change with k, so no two PNGs are byte-equal. For example, k = 2
      // gives a 10 x 4 picture filled with 0x122030FF.
      files.push_back({p.substr(p.rfind('\\') + 1), SolidPng(8 + k, 4, 0x102030FFu + uint32_t(k) * 0x01000000u)});
      ++k;
    }
    // Start writes the packs from `files`, so every picture has to be pushed before this call.
    Start();
    KitKeptPicturesForTests(true);
  }
  void TearDown() override {
    // Keeping is switched off and the kept pictures are cleared before the base TearDown calls
    // ResultEnd and resets the kit.
    KitKeptPicturesForTests(false);
    KitKeptPicturesClear();
    ResultTest::TearDown();
  }

  // The pictures of ResultPictures that ResultLoad registered (the first
  // load of each file) that show no prefetched picture.
  static std::vector<std::string> NotPrefetched() {
    // The byte range of ResultPictures. A registry slot whose address falls inside it is one of
    // that record's handles, which filters out pictures registered by other records.
    const char* first = reinterpret_cast<const char*>(&ResultPictures);
    const char* last = first + sizeof ResultPictures;
    std::vector<std::string> seen, missing;
    for (size_t k = 0; k < ImageRegistry.paths.size(); ++k) {
      const char* slot = reinterpret_cast<const char*>(ImageRegistry.slots[k]);
      const std::string& path = ImageRegistry.paths[k];
      // The registry holds every registration in order. Paths already seen are skipped, so only
      // the first load of each file is judged.
      if (slot < first || slot >= last || std::find(seen.begin(), seen.end(), path) != seen.end()) continue;
      seen.push_back(path);
      std::shared_ptr<PixelStore> store = KitImageStore(*ImageRegistry.slots[k]);
      // A picture counts as prefetched only when it has a store and that store's loadHandle is
      // below -1. A missing store, or a handle of -1 or more, lists the path.
      if (!store || store->loadHandle >= -1) missing.push_back(path);
    }
    return missing;
  }
};

TEST_F(ResultPrefetchTest, TimeAttackPicturesAreAllPrefetched) {
  RaceSettings.timeAttack = 1;
  ResultPrefetch();
  ResultLoad(1);
  // A loaded record mark shows that ResultLoad(1) actually registered pictures, so the empty list
  // below is not empty just because nothing was loaded.
  EXPECT_NE(ResultPictures.newRecord[0], -1);
  EXPECT_EQ(NotPrefetched(), std::vector<std::string>{});
}

TEST_F(ResultPrefetchTest, ChallengePicturesAreAllPrefetched) {
  // timeAttack keeps its value from ResetWorld here, and the pages are loaded with kind 2.
  ResultPrefetch();
  ResultLoad(2);
  EXPECT_NE(ResultPictures.modeLogo, -1);
  EXPECT_EQ(NotPrefetched(), std::vector<std::string>{});
}

}  // namespace
