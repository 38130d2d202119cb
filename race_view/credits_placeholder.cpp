// PLACEHOLDER for the credits roll: goes when the real code lands. Draws nothing.
#include "race_view/credits.h"

void CreditsRoll() {}
