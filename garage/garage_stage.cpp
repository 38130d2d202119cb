// PLACEHOLDER until the showroom lands: the stage and the car load and draw
// nothing.
#include "garage/garage_stage.h"

void GarageStageLoad() {}
void GarageStageDraw() {}
void GarageStageRelease() {}
void GarageShowroomCarLoad() {}
void GarageShowroomCarDraw(int) {}
void GarageShowroomApproachStep() {}
void GarageShowroomRelease() {}
