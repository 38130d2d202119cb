/*
 * Extends the race fixture's image pack with banner and loading-screen pictures: each one is a
 * 16x8 solid picture, in one colour per group. WriteStartFinishPacks first writes all three race
 * fixture packs and then overwrites 0001.mvkr with the enlarged image pack. That order matters,
 * because the fixture write would otherwise replace the larger pack. The combined image bytes are
 * built once per test program.
 */
#include "tests/support/start_finish_fixture.h"

#include "tests/support/picture_fixtures.h"
#include "tests/support/race_fixture.h"
#include "tests/support/test_support.h"

namespace {

PackFiles Solid(std::initializer_list<const char*> names, uint32_t rgba) {
  PackFiles files;
  for (const char* name : names) files.emplace_back(name, SolidPng(16, 8, rgba));
  return files;
}

// Appends the files in order. A name already in `to` is not checked, so it can appear twice.
void Append(PackFiles* to, const PackFiles& from) { to->insert(to->end(), from.begin(), from.end()); }

}  // namespace

PackFiles BannerPictureFiles() {
  return Solid({"FINISH!.png", "FINISH!2.png", "FINISH!3.png", "YOU WIN!.png", "YOU WIN!2.png", "YOU WIN!3.png",
                "YOU LOSE.png", "YOU LOSE2.png", "YOU LOSE3.png", "RETIRE.png", "RETIRE2.png", "RETIRE3.png",
                "CheckPoint.png", "CheckPoint2.png", "CheckPoint3.png", "SECTION2.png", "FINALLAP.png",
                "SECTION3.png", "FINALSECTION.png", "Count1.png", "Count2.png", "Count3.png", "GO!.png",
                "TimeUpdate.png", "TimeUpdate2.png"},
               0xFFE040FFu);
}

PackFiles LoadingScreenPictureFiles() {
  return Solid({"DAY_Tensenkyo01.png", "NIGHT_Tensenkyo01.png", "REDNIGHT_Tensenkyo01.png",
                "NIGHT_Hakone_Mikage.png", "Replaylogo.png", "Storylogo.png", "TimeAttacklogo.png", "Arcadelogo.png",
                "Connectlogo.png", "Challengelogo.png", "Lightning3.png", "NowLoadFont1.png", "NowLoadFont2.png",
                "Load_Tire.png", "Load_TireRed.png"},
               0x4080FFFFu);
}

void WriteStartFinishPacks(const std::string& dir) {
  // The lambda runs once, on the first call, and its result is reused for every later folder.
  static const std::string image = [] {
    PackFiles files = RaceFixtureImageFiles();
    Append(&files, BannerPictureFiles());
    Append(&files, LoadingScreenPictureFiles());
    return MakePackBytes(files);
  }();
  // This writes the fixture's own 0001.mvkr, which the next line then replaces.
  WriteRaceFixturePacks(dir);
  WriteWholeFile(dir + "/0001.mvkr", image);
}
