#include <gtest/gtest.h>

#include <string>

#include "foundation/car_models.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "game/race_session.h"
#include "race/opponent.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race_view/loading_screen.h"
#include "race_view/meters.h"
#include "race_view/result_pages.h"
#include "tests/race/race_test_env.h"
#include "tests/support/dress_up_places.h"
#include "tests/support/pack_builder.h"
#include "tests/support/race_fixture.h"

// The replay file's header keeps its dress-up words where the file has them
// (it records no meter words).
TEST(ReplayDressUp, HeaderWordsStayInTheFilesPlaces) {
  const std::vector<DressUpPlace> places = {
      DRESS_UP_PLACE(ReplayHeader, colorSlot),    DRESS_UP_PLACE(ReplayHeader, paintType),
      DRESS_UP_PLACE(ReplayHeader, completeAero), DRESS_UP_PLACE(ReplayHeader, aeroSet),
      DRESS_UP_PLACE(ReplayHeader, bonnet),       DRESS_UP_PLACE(ReplayHeader, rearSpoiler),
      DRESS_UP_PLACE(ReplayHeader, wheelBrand),   DRESS_UP_PLACE(ReplayHeader, wheelNumber),
      DRESS_UP_PLACE(ReplayHeader, special1),     DRESS_UP_PLACE(ReplayHeader, special2),
      DRESS_UP_PLACE(ReplayHeader, lights),       DRESS_UP_PLACE(ReplayHeader, plateType),
      DRESS_UP_PLACE(ReplayHeader, aura)};
  ExpectFromDressUpPlaces<ReplayHeader>(places);
  ExpectToDressUpPlaces<ReplayHeader>(places);
}

// The opponent's words are 16 bits; its aura is the aura type.
TEST(ReplayDressUp, OpponentDriverWords) {
  OpponentDriverRecord o;
  o.colorSlot = 1, o.paintType = 2, o.completeAero = 3, o.aeroSet = 4, o.bonnet = 5, o.rearSpoiler = 6;
  o.wheelBrand = 7, o.wheelNumber = 8, o.special1 = 9, o.special2 = 10, o.lights = 11, o.plateType = 12;
  o.auraType = 13, o.auraSecond = 14;
  const CarDressUp d = ToDressUp(o);
  const int got[] = {d.colorSlot, d.paintType, d.completeAero, d.aeroSet,   d.bonnet,
                     d.rearSpoiler, d.wheelBrand, d.wheelNumber, d.special1, d.special2,
                     d.lights,    d.plateType, d.aura,         d.meterDesign, d.meterVariant};
  const int want[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 0};
  for (size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(got[i], want[i]) << "word " << i;
}

namespace {

// Two cars dressed apart from the stock car and from each other, every word
// inside the range a race takes it in (the special parts one each way round).
CarDressUp PlayerLooks() {
  CarDressUp d{};
  d.colorSlot = 7, d.paintType = 2, d.completeAero = 1, d.aeroSet = 3, d.bonnet = 4, d.rearSpoiler = 5;
  d.wheelBrand = 2, d.wheelNumber = 1, d.special1 = 1, d.special2 = 0, d.lights = 2, d.plateType = 3;
  d.aura = 6, d.meterDesign = 2, d.meterVariant = 1;
  return d;
}
CarDressUp OpponentLooks() {
  CarDressUp d{};
  d.colorSlot = 4, d.paintType = 1, d.completeAero = 0, d.aeroSet = 5, d.bonnet = 2, d.rearSpoiler = 3;
  d.wheelBrand = 3, d.wheelNumber = 4, d.special1 = 0, d.special2 = 1, d.lights = 1, d.plateType = 2;
  d.aura = 8;
  return d;
}
// What a replay keeps of a car's looks: all but the meter's words.
CarDressUp Recorded(CarDressUp d) {
  d.meterDesign = d.meterVariant = 0;
  return d;
}

using ReplayLooksTest = RaceTest;

// A short race between two dressed cars, recorded to a file: the file's two
// headers hold each car's own looks, and its playback sets the race up with
// the player's looks and the opponent with its own.
TEST_F(ReplayLooksTest, ARecordedRaceKeepsBothCarsLooksForItsPlayback) {
  // Car 0's complete-aero body too, so the dressed player car loads.
  PackFiles models = RaceFixtureModelFiles();
  for (const auto& f : PackFiles(models))
    if (f.first == "FD3S.mqo") models.push_back({std::string(CarModelCode(0, 1)) + ".mqo", f.second});
  ModelPack.Close();
  ASSERT_EQ(OpenPack(&ModelPack, WriteTestPack(dir_.path, "0002.mvkr", models).c_str()), 0);

  FreshRaceSession(0);
  Profile.selectedCar = 0;
  Profile.garage[0].owned = 1;
  FromDressUp(&Profile.garage[0], PlayerLooks());
  RivalRecord = RivalRecordData{};
  RivalToOpponent(4, 1);
  OpponentCar.carId = 0;
  FromDressUp(&OpponentCar, OpponentLooks());
  PrepareRace();
  ASSERT_EQ(RaceLoadState.loadFailed, 0);
  StartRound();
  for (int f = 0; f < 30 && AfterRaceAction == AfterRaceRacing; ++f) RaceFrame();
  ASSERT_EQ(SaveReplayFile("looks.dat"), 0);
  ResultEnd();
  MeterRelease();
  ReleaseRoundModels();
  ReleaseRaceSession();

  // The file's headers, read back.
  ClearReplayData();
  ASSERT_EQ(LoadReplayFrom("looks.dat"), 0);
  ExpectSameLooks(ToDressUp(ReplayData.records[0].header), Recorded(PlayerLooks()), "player's header");
  ExpectSameLooks(ToDressUp(ReplayData.records[1].header), Recorded(OpponentLooks()), "opponent's header");

  // Its playback, with the garage car and the opponent's record stock again:
  // the looks come from the file alone.
  ClearReplayData();
  DefaultProfile();
  Profile.garage[0].owned = 1;
  OpponentCar = OpponentCarRecord{};
  FreshRaceSession(0);
  RaceRequest.demo = 1;
  ReplayFilePath = "looks.dat";
  PrepareRace();
  ReplayFilePath = ReplayFileName;
  ASSERT_EQ(RaceSettings.playback, 1);
  ASSERT_EQ(RaceRequest.replaySource, 0);
  ExpectSameLooks(RaceSettings, Recorded(PlayerLooks()), "played-back race settings");
  ExpectSameLooks(ToDressUp(OpponentDriver), Recorded(OpponentLooks()), "played-back opponent");
  ReleaseRaceSession();
}

}  // namespace
