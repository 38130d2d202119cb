// The result pages' test world: the headless kit, an image pack of the test's
// files (comment texts, a few pictures) in a temporary working folder, a
// default profile and record book, and a race that has just finished on
// course 0 with the selected car; frames run through UpdateInput and
// PresentFrame with scripted pad bits, as the race frame runs them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "frontend/arcade.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/after_race_menu.h"
#include "race_view/hud.h"
#include "race_view/race_sounds.h"
#include "race_view/result_pages.h"
#include "race_view/time_panel.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"

// Pad bits of the race keys (the default bindings).
inline int KeyBit(int action) { return 1 << ActiveKeyBindings[action]; }
inline int AccelBit() { return KeyBit(ActionAccel); }

// A text file as the pack stores it: CP932 lines ended by CR LF.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

class ResultTest : public ::testing::Test {
 protected:
  // Extra image-pack files a test adds before Start().
  PackFiles files;

  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    ClearImageRegistry();
    cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path);
    ResetWorld();
  }

  // The profile, record book and race words of a race that has just
  // finished; every result record back to its start.
  void ResetWorld() {
    DefaultProfile();
    DefaultSystemRecord();
    Input = KeyHoldCounters{};
    RaceSoundRequests = RaceSoundRequestRecord{};
    ResultPageState = ResultPageStateRecord{};
    ResultPictures = ResultPicturesRecord{};
    ResultMenu = ResultMenuStateRecord{};
    ResultMenuPictures = ResultMenuPicturesRecord{};
    TaRankState = TaRankStateRecord{};
    TaComments = TaCommentsRecord{};
    PartnerChangeComments = PartnerChangeCommentsRecord{};
    VsComment = VsCommentRecord{};
    ResultSkillCutIn = SkillCutInRecord{};
    PlayerCar = PlayerCarRecord{};
    OpponentDriver = OpponentDriverRecord{};
    ArcadeRun = ArcadeRunState{};
    ResultArcade = ResultArcadeFigures{};
    RaceTimers = RaceTimersRecord{};
    RaceHud = RaceHudStateRecord{};
    RaceResult = RaceUndecided;
    RacePhase = RacePhaseFinished;
    AfterRaceAction = 0;
    ExtraRace = 0;
    RaceSettings = RaceSettingsRecord{};
    RaceSettings.course = 0;
    RaceSettings.direction = 0;
    RaceSettings.carId = Profile.selectedCar;
    RaceSettings.deadZone = 0.2f;
    RaceSettings.driPointsAfter = Profile.driPoints;
    RaceSettings.rankGaugeAfter = Profile.garage[Profile.selectedCar].rankGauge;
    RaceSettings.handlingSetting = 7;
    CopyRaceKeys(Profile.keyBindings, RaceSettings.raceKeys);
  }
  void TearDown() override {
    ResultEnd();
    KitHeadlessFullReset();
    ClearImageRegistry();
    ImagePack.Close();
    cwd_.reset();
  }

  // Writes the packs (the test's files in the image pack) and opens them.
  void Start() {
    WriteTestPack(dir_.path, "0001.mvkr", files);
    WriteTestPack(dir_.path, "0002.mvkr", {});
    WriteTestPack(dir_.path, "0003.mvkr", {});
    OpenPacks();
  }

  // A picture in the image pack under its bare name.
  void AddPicture(const std::string& path, int w = 16, int h = 16) {
    const size_t k = path.rfind('\\');
    files.push_back({k == std::string::npos ? path : path.substr(k + 1), SolidPng(w, h, 0xFFFFFFFFu)});
  }
  void AddText(const std::string& bareName, const std::string& bytes) { files.push_back({bareName, bytes}); }

  TempDir dir_;
  std::unique_ptr<ScopedWorkingDir> cwd_;
};
