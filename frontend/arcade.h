// The arcade mode: the route select and the arcade run it starts.
#pragma once

struct ArcadeMenuState {
  int arcadeFlag;  // 1 while the arcade screen is in use
  int phase;       // 0 route list, 1 setting, 2 start race, -1 back
  int route;       // 0..19, the route chosen
  int extraRoute;  // 1: the route is an extra route
  int rivalChoice; // the rival pick word, -1 none
  int pickWord;    // cleared by the end-of-race bookkeeping when rivalChoice is -1
};

extern ArcadeMenuState ArcadeMenu;

struct ArcadeRunState {
  int runFlag;  // 1: the race is an arcade run
  int route;    // 0..19
  int stage;    // 0..3 the next stage; 4 and 100 or more end the run
  int difficulty;       // computer difficulty 0..8
  int stagesBooked;     // stages booked in this run
  int runTotals[4];     // distance and three point counters, summed over the run
};

extern ArcadeRunState ArcadeRun;

void ArcadeInit();
void ArcadeFrame();
void ArcadeEnd();
// Copies stage 0..3 of the ArcadeRun into the race request; a stage outside
// 0..3 counts as 0.
void ApplyArcadeStage(int stage);
// Copies the arcade choice into the ArcadeRun; called before every race.
void BeginArcadeRun();
