// PLACEHOLDER for the next-stage screen: goes when the real screen lands. It
// presents one empty frame per phase.
#include "frontend/next_stage.h"
#include "platform/kit.h"

NextStageScreen NextStage = {0};

void NextStageInit(int, int) { NextStage.phase = 0; }

void NextStageFrame(int) {
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  PresentFrame();
  if (NextStage.phase < 4) ++NextStage.phase;
}

void NextStageEnd() {}
