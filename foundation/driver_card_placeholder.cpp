// PLACEHOLDER for the driver card and rank badges: goes when the real code lands.
#include "foundation/driver_card.h"

void LoadRankBadge(RankBadge*, int) {}
