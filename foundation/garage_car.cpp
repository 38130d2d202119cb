/*
 * Copies one garage car from the Profile into GarageWorkingCar and writes it back through
 * SetGarageCar. Loading sets the car parameters before formatting the car text, because
 * FormatCarText reads the gear and drive types from ActiveCarParams.
 */
#include "foundation/garage_car.h"

#include "foundation/car_params.h"
#include "foundation/car_texts.h"
#include "foundation/profile.h"

GarageWorkingCarRecord GarageWorkingCar = {};

void LoadGarageCar(int carId) {
  if (carId == -1) carId = Profile.selectedCar;
  if (carId < 0 || carId >= GarageCarCount) return;
  const GarageCar& car = Profile.garage[carId];
  GarageWorkingCarRecord& w = GarageWorkingCar;
  w.carId = carId;
  static_cast<CarDressUp&>(w) = ToDressUp(car);
  w.maintLevel = car.maintenanceLevel;
  w.totalLength = car.totalDistance;
  for (int i = 0; i < 4; ++i) w.reserved[i] = car.reserved84[i];
  w.transmission = car.transmission;
  w.powerLevel = car.powerLevel;
  w.steerLevel = car.steerLevel;
  w.bodyLevel = car.bodyLevel;
  w.specialTune = car.specialTune;

  // Must come before FormatCarText below, which takes ActiveCarParams' gear and drive types.
  SetCarParams(carId, w.completeAero, w.aeroSet, w.specialTune);
  w.showroomTimeOfDay = 0;
  w.tunedBodyFlag = w.bodyLevel >= 3 ? 1 : 0;
  FormatCarText(carId, ActiveCarParams.gearType, ActiveCarParams.driveType, w.specialTune,
                w.completeAero, w.maintLevel, 0);
}

void StoreGarageWorkingCar() {
  const GarageWorkingCarRecord& w = GarageWorkingCar;
  if (w.carId < 0 || w.carId >= GarageCarCount) return;
  // The handling setting is read from the stored car, so writing back keeps it unchanged.
  const int handling = Profile.garage[w.carId].handlingSetting;
  SetGarageCar(w.carId, w, w.transmission, w.powerLevel, w.steerLevel, w.bodyLevel, w.specialTune, handling);
}
