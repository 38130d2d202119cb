// Special rival actions: rivals 14, 17, 20 and 21 perform triggered actions
// at their course points.
#pragma once

// One frame of the special rival action (from the third start state on, in
// races with an opponent): UpdateCharaAction with the opponent's characterId
// and lineIndex, the player's lineIndex and position, the burstCounter of the
// opponent's current TuningPhase read before the call, and the opponent's
// phase. Runs in the frame order whether or not anything is drawn.
void StepCharaAction();
