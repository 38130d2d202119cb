// The showroom as the garage screens use it, each step behind one call:
// the stage alone under the top menu and the gallery menu, and the working
// car on the stage under the mode select and the garage modes. The car calls
// read the GarageWorkingCar; the view is the mode select's showroomView, or
// the dress-up shop's while it runs.
#pragma once

// The stage (floor, lights, camera range) and its floor model, no car.
void GarageStageLoad();
void GarageStageDraw();
void GarageStageRelease();

// Starts loading the working car with its colours and wheels, then the
// stage, in the background (asynchronous loading on around them); the caller
// holds its "Now Loading..." frame until they are in (HoldNowLoading), then
// calls GarageShowroomCarSetUp.
void GarageShowroomCarLoad();
// The loaded car's materials, then one dressing so that parts and glows are
// set up.
void GarageShowroomCarSetUp();
// The working car, the camera for `view` and the effects.
void GarageShowroomCarDraw(int view);
// The camera's approach after the frame's own work: it closes in on the car.
void GarageShowroomApproachStep();
// The stage models and the car shown.
void GarageShowroomRelease();
