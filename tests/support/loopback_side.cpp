/*
 * Prepares one side's game folder. It writes the race fixture's three packs, with the font file's
 * bytes added to the image pack as "msgothic.ttc", and saves a fresh registered profile named
 * `name`.
 */
#include "tests/support/loopback_side.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/profile.h"
#include "tests/support/pack_builder.h"
#include "tests/support/race_fixture.h"
#include "tests/support/test_support.h"

void PrepareLoopbackSide(const std::string& dir, const char* name, const std::function<void()>& adjust) {
  std::filesystem::create_directories(dir);
  PackFiles image = RaceFixtureImageFiles();
  image.push_back({"msgothic.ttc", ReadWholeFile(kLoopbackFontFile)});
  WriteTestPack(dir, "0001.mvkr", image);
  WriteTestPack(dir, "0002.mvkr", RaceFixtureModelFiles());
  WriteTestPack(dir, "0003.mvkr", RaceFixtureSoundFiles());
  ScopedWorkingDir cwd(dir);
  DefaultProfile();
  Profile.registered = 1;
  SetPlayerName(name);
  // `adjust` runs after the registration and the name are set, so it can change either before
  // saving.
  if (adjust) adjust();
  ASSERT_EQ(SaveProfile(), 0);
}
