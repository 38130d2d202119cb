#include <gtest/gtest.h>

#include "race/opponent.h"
#include "race/replay.h"
#include "tests/support/dress_up_places.h"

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
