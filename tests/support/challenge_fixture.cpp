/*
 * Builds the challenge screen's image-pack file list. It starts from the arcade fixture's
 * pictures, then appends the challenge menu's own pictures at fixed sizes and one 128x128 badge
 * per driver rank. Each added picture is a solid PNG coloured by ArcadeFixtureColour of its own
 * name.
 */
#include "tests/support/challenge_fixture.h"

#include <string>

#include "foundation/driver_card.h"
#include "tests/support/arcade_fixture.h"
#include "tests/support/picture_fixtures.h"

PackFiles ChallengeFixturePictures() {
  PackFiles files = ArcadeFixturePictures();
  struct Sized {
    const char* name;
    int w, h;
  };
  const Sized own[] = {
      {"RivalBar.png", 320, 80},       {"BossBar.png", 320, 80},         {"BossBar2.png", 320, 80},
      {"RankBase.png", 160, 160},      {"RankUp.png", 150, 56},          {"RankUp2.png", 150, 56},
      {"Challenge_Congratulations2.png", 320, 80},                      {"Unlimited_Slash.png", 30, 40},
      {"GageCover.png", 512, 48},      {"ChallengeGage.png", 512, 64},   {"ChallengeGage2.png", 512, 64},
      {"Boss2.png", 120, 45},          {"Nozomi_dark.png", 200, 400},    {"mikage1.png", 200, 400},
      {"Num4.png", 480, 72},           {"Num3.png", 480, 72},
  };
  for (const Sized& s : own) files.push_back({s.name, SolidPng(s.w, s.h, ArcadeFixtureColour(s.name))});
  for (int rank = 0; rank < DriverRankCount; ++rank) {
    // The badge name joins "DriverRank_" with the rank's code from DriverRankCode, so the loop
    // adds DriverRankCount files, for ranks 0 upward.
    const std::string name = std::string("DriverRank_") + DriverRankCode(rank) + ".png";
    files.push_back({name, SolidPng(128, 128, ArcadeFixtureColour(name))});
  }
  return files;
}
