/*
 * These tests check that the dress-up words of three car records sit where the save file puts
 * them. Each list pairs a record type with its fields through DRESS_UP_PLACE and hands it to one
 * or both shared helpers. GarageCar is checked with both helpers over fifteen words. The rival and
 * opponent records are checked with one helper each over thirteen words, the garage list without
 * the two meter words.
 */
#include <gtest/gtest.h>

#include "foundation/profile.h"
#include "foundation/rival_catalogue.h"
#include "tests/support/dress_up_places.h"

// The save's GarageCar keeps its dress-up words where the file has them.
TEST(CarDressUp, GarageCarWordsStayInTheSavesPlaces) {
  // There are fifteen words here, the last two being the meter words the other two records lack.
  const std::vector<DressUpPlace> places = {
      DRESS_UP_PLACE(GarageCar, colorSlot),    DRESS_UP_PLACE(GarageCar, paintType),
      DRESS_UP_PLACE(GarageCar, completeAero), DRESS_UP_PLACE(GarageCar, aeroSet),
      DRESS_UP_PLACE(GarageCar, bonnet),       DRESS_UP_PLACE(GarageCar, rearSpoiler),
      DRESS_UP_PLACE(GarageCar, wheelBrand),   DRESS_UP_PLACE(GarageCar, wheelNumber),
      DRESS_UP_PLACE(GarageCar, special1),     DRESS_UP_PLACE(GarageCar, special2),
      DRESS_UP_PLACE(GarageCar, lights),       DRESS_UP_PLACE(GarageCar, plateType),
      DRESS_UP_PLACE(GarageCar, aura),         DRESS_UP_PLACE(GarageCar, meterDesign),
      DRESS_UP_PLACE(GarageCar, meterVariant)};
  // The same list goes to both helpers, so the garage record is checked in both directions they
  // cover.
  ExpectFromDressUpPlaces<GarageCar>(places);
  ExpectToDressUpPlaces<GarageCar>(places);
}

// The rival record is checked only through the To helper and the opponent record only through the
// From helper. Both lists stop at aura.
TEST(CarDressUp, RivalAndOpponentCarWords) {
  // Neither has a meter; the rival's second aura is not a dress-up word.
  ExpectToDressUpPlaces<RivalRecordData>({
      DRESS_UP_PLACE(RivalRecordData, colorSlot),    DRESS_UP_PLACE(RivalRecordData, paintType),
      DRESS_UP_PLACE(RivalRecordData, completeAero), DRESS_UP_PLACE(RivalRecordData, aeroSet),
      DRESS_UP_PLACE(RivalRecordData, bonnet),       DRESS_UP_PLACE(RivalRecordData, rearSpoiler),
      DRESS_UP_PLACE(RivalRecordData, wheelBrand),   DRESS_UP_PLACE(RivalRecordData, wheelNumber),
      DRESS_UP_PLACE(RivalRecordData, special1),     DRESS_UP_PLACE(RivalRecordData, special2),
      DRESS_UP_PLACE(RivalRecordData, lights),       DRESS_UP_PLACE(RivalRecordData, plateType),
      DRESS_UP_PLACE(RivalRecordData, aura)});
  // The opponent list names the same thirteen words as the rival list, each on its own record
  // type.
  ExpectFromDressUpPlaces<OpponentCarRecord>({
      DRESS_UP_PLACE(OpponentCarRecord, colorSlot),    DRESS_UP_PLACE(OpponentCarRecord, paintType),
      DRESS_UP_PLACE(OpponentCarRecord, completeAero), DRESS_UP_PLACE(OpponentCarRecord, aeroSet),
      DRESS_UP_PLACE(OpponentCarRecord, bonnet),       DRESS_UP_PLACE(OpponentCarRecord, rearSpoiler),
      DRESS_UP_PLACE(OpponentCarRecord, wheelBrand),   DRESS_UP_PLACE(OpponentCarRecord, wheelNumber),
      DRESS_UP_PLACE(OpponentCarRecord, special1),     DRESS_UP_PLACE(OpponentCarRecord, special2),
      DRESS_UP_PLACE(OpponentCarRecord, lights),       DRESS_UP_PLACE(OpponentCarRecord, plateType),
      DRESS_UP_PLACE(OpponentCarRecord, aura)});
}
