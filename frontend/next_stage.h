// The arcade's next-stage screen, shown before every stage.
#pragma once

struct NextStageScreen {
  int phase;  // 0..4; finished at 4
};

extern NextStageScreen NextStage;

// Loads the screen for the stage's course and time of day; phase 0.
void NextStageInit(int course, int timeOfDay);
// Clears, draws and presents one unpaced frame and advances the phase.
void NextStageFrame(int stage);
// Releases the screen's pictures and sounds.
void NextStageEnd();
