// The challenge mode.
#pragma once

struct ChallengeState {
  int phase;     // 0 menu, 1 leaving the menu, 2 course or setting, 3 start race, -1 back
  int raceFlag;  // 1: the race was started by the challenge mode
};

extern ChallengeState Challenge;

void ChallengeInit();
void ChallengeFrame();
void ChallengeEnd();
