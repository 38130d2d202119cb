// PLACEHOLDER for the challenge mode: goes when the real screen lands. It
// reports "back" at once.
#include "frontend/challenge.h"
#include "frontend/placeholder_frame.h"

ChallengeState Challenge = {};

void ChallengeInit() { Challenge.phase = 0; }

void ChallengeFrame() {
  PlaceholderMenuFrame();
  Challenge.phase = -1;
}

void ChallengeEnd() {}
