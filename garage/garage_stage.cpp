/*
 * Wraps the showroom for the garage screens. The bare stage serves the top menu. The working car,
 * read from GarageWorkingCar on every call, serves the select and its modes.
 */
#include "garage/garage_stage.h"

#include "foundation/garage_car.h"
#include "foundation/showroom.h"
#include "platform/kit.h"

void GarageStageLoad() { LoadShowroomStage(); }

void GarageStageDraw() {
  PlaceShowroomStage();
  DrawWholeModel(ShowroomState.floorModel);
}

void GarageStageRelease() { ReleaseShowroom(); }

namespace {

void DressWorkingCar() {
  const GarageWorkingCarRecord& c = GarageWorkingCar;
  DressShowroomCar(c, c.carId, c.showroomTimeOfDay, c.tunedBodyFlag, c.specialTune, c.auraMode);
}

}  // namespace

void GarageShowroomCarLoad() {
  const GarageWorkingCarRecord& c = GarageWorkingCar;
  SetAsyncLoading(1);
  LoadShowroomCar(c.carId, c.paintType, c.aeroSet, c.specialTune);
  LoadShowroomColors(c.carId);
  LoadShowroomWheels(c.wheelBrand);
  LoadShowroomStage();
  SetAsyncLoading(0);
}

void GarageShowroomCarSetUp() {
  const GarageWorkingCarRecord& c = GarageWorkingCar;
  SetShowroomMaterials(c.carId, c.completeAero);
  DressWorkingCar();
}

void GarageShowroomCarDraw(int view) {
  // Dressed again every frame before the camera and the render, so the dressing follows the
  // working car as it stands in that frame.
  DressWorkingCar();
  UpdateShowroomCamera(view, GarageWorkingCar.completeAero);
  RenderShowroomCar(GarageWorkingCar.completeAero);
}

void GarageShowroomApproachStep() { StepShowroomApproach(); }

void GarageShowroomRelease() { ReleaseShowroom(); }
