/*
 * Checks LoadGarageCar, which copies one garage slot of Profile into GarageWorkingCar. A car with
 * a distinct value in each word shows every field landing in its working field. Other tests check
 * that -1 selects the selected car and sets the car params and car text as SetCarParams and
 * FormatCarText would. They also check the tuned-body flag from body level three up, and that ids
 * outside the garage change nothing.
 */
#include "foundation/garage_car.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/car_params.h"
#include "foundation/car_texts.h"
#include "foundation/profile.h"

namespace {

// Every word of the car gets its own value, so a field read from the wrong
// place shows.
GarageCar NumberedCar() {
  GarageCar car = {};
  // Numbers the first 32 int words of the car 100, 101 and so on, so each field holds its own
  // value.
  int* words = reinterpret_cast<int*>(&car);
  for (int i = 0; i < 32; ++i) words[i] = 100 + i;
  return car;
}

TEST(GarageCar, LoadCopiesTheCarWordByWord) {
  Profile = {};
  Profile.garage[5] = NumberedCar();
  Profile.garage[5].completeAero = 0;
  Profile.garage[5].aeroSet = 0;
  Profile.garage[5].specialTune = 0;
  GarageWorkingCar = {};
  // This field is set before the load and checked afterwards to be unchanged.
  GarageWorkingCar.auraMode = 7;
  LoadGarageCar(5);

  const GarageCar& c = Profile.garage[5];
  const GarageWorkingCarRecord& w = GarageWorkingCar;
  EXPECT_EQ(w.carId, 5);
  const int pairs[][2] = {
      {w.colorSlot, c.colorSlot},     {w.paintType, c.paintType},
      {w.completeAero, c.completeAero}, {w.aeroSet, c.aeroSet},
      {w.bonnet, c.bonnet},           {w.rearSpoiler, c.rearSpoiler},
      {w.wheelBrand, c.wheelBrand},   {w.wheelNumber, c.wheelNumber},
      {w.special1, c.special1},       {w.special2, c.special2},
      {w.lights, c.lights},           {w.plateType, c.plateType},
      {w.aura, c.aura},               {w.maintLevel, c.maintenanceLevel},
      {w.totalLength, c.totalDistance}, {w.meterDesign, c.meterDesign},
      {w.meterVariant, c.meterVariant}, {w.transmission, c.transmission},
      {w.powerLevel, c.powerLevel},   {w.steerLevel, c.steerLevel},
      {w.bodyLevel, c.bodyLevel},     {w.specialTune, c.specialTune},
  };
  for (const auto& p : pairs) EXPECT_EQ(p[0], p[1]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.reserved[i], c.reserved84[i]);
  EXPECT_EQ(w.auraMode, 7);  // never filled
  EXPECT_EQ(w.showroomTimeOfDay, 0);
  EXPECT_EQ(w.tunedBodyFlag, 1);  // bodyLevel 106
}

TEST(GarageCar, MinusOneIsTheSelectedCarAndSetsItsParamsAndTexts) {
  Profile = {};
  Profile.selectedCar = 31;
  Profile.garage[31].transmission = 1;
  Profile.garage[31].specialTune = 1;
  Profile.garage[31].maintenanceLevel = 12;
  GarageWorkingCar = {};
  GarageWorkingCar.showroomTimeOfDay = 2;
  LoadGarageCar(-1);
  EXPECT_EQ(GarageWorkingCar.carId, 31);
  EXPECT_EQ(GarageWorkingCar.transmission, 1);
  EXPECT_EQ(GarageWorkingCar.showroomTimeOfDay, 0);

  // The params loaded for car 31 must match, byte for byte, a direct SetCarParams call with the
  // arguments 31, 0, 0, 1.
  const CarParams loaded = ActiveCarParams;
  SetCarParams(31, 0, 0, 1);
  EXPECT_EQ(std::memcmp(&loaded, &ActiveCarParams, sizeof loaded), 0);
  const std::string name = carNameText;
  FormatCarText(31, ActiveCarParams.gearType, ActiveCarParams.driveType, 1, 0, 12, 0);
  EXPECT_EQ(name, carNameText);  // modified mark, no level
  EXPECT_NE(name.find(" 改"), std::string::npos);
  EXPECT_EQ(name.find("Lv."), std::string::npos);
}

TEST(GarageCar, TunedBodyFromBodyLevelThree) {
  Profile = {};
  // Levels 0 and 2 leave the flag at 0; levels 3 and 5 set it to 1.
  for (int level : {0, 2, 3, 5}) {
    Profile.garage[0].bodyLevel = level;
    LoadGarageCar(0);
    EXPECT_EQ(GarageWorkingCar.tunedBodyFlag, level >= 3 ? 1 : 0) << level;
  }
}

TEST(GarageCar, OutOfRangeIdChangesNothing) {
  Profile = {};
  // With the selected car at 200, outside the garage, -1 is rejected too, as are -2 and 100, so
  // carId stays 4.
  Profile.selectedCar = 200;
  GarageWorkingCar = {};
  GarageWorkingCar.carId = 4;
  for (int id : {-1, -2, 100}) {
    LoadGarageCar(id);
    EXPECT_EQ(GarageWorkingCar.carId, 4) << id;
  }
}

}  // namespace
