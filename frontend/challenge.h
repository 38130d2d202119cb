// The challenge mode.
#pragma once

struct ChallengeState {
  int phase;     // 0 menu, 1 leaving the menu, 2 course or setting, 3 start race, -1 back
  int raceFlag;  // 1: the race was started by the challenge mode
  unsigned char bossFlag;  // 1: the rival is a boss
  int rankUpNotice;        // 1, 2 or 3: set by the end-of-race bookkeeping for the challenge screen
};

extern ChallengeState Challenge;

void ChallengeInit();
void ChallengeFrame();
void ChallengeEnd();
