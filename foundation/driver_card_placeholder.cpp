// PLACEHOLDER for the driver card and rank badges: goes when the real code lands.
#include "foundation/driver_card.h"

#include <cstring>

void LoadRankBadge(RankBadge*, int) {}

void SetDriverCard(DriverCard* card, const char* name, int, int rank, int, int, double scale, int, int side) {
  std::memset(card->playerName, 0, sizeof card->playerName);
  if (name != nullptr) std::strncpy(card->playerName, name, sizeof card->playerName - 1);
  card->rank = rank;
  card->scale = scale;
  card->side = side;
}

void LoadDriverCard(DriverCard*) {}

void DrawDriverCard(DriverCard* card, int, int, int, double) {
  card->slide = card->slide > 0 ? card->slide - 20 : 0;
}
