// Driver card, rank badge and aura effect.
#pragma once

// A driver-rank badge: its picture, drawn by whoever shows the badge.
struct RankBadge {
  int image = -1;
};

// Rank 0..26 loads that rank's badge picture into the badge's slot; another
// rank loads nothing.
void LoadRankBadge(RankBadge* badge, int rank);

// The plate that introduces a driver at the start of a race: plate picture,
// rank badge, name and the car's display name, sliding in from the left.
// side 1: "Start_Driver.png", badge right and texts left; 0 and 2:
// "Start_Driver2.png", badge left and texts right.
struct DriverCard {
  int side = 0;
  int plateImage = -1;
  int nameFont = -1, carTextFont = -1;
  RankBadge badge;
  char playerName[13] = {};  // CP932, zero-ended
  char carText[31] = {};     // CP932, zero-ended
  int rank = 0;              // 0..26
  double scale = 1.0;
  int slide = 0;             // pixels left of its place; -20 per draw down to 0
  double opacity = 255.0;    // 0..255, multiplies the alpha of each draw
  int zoom = 1;
};

// Copies 13 bytes of the name (always zero-ended), builds the car text of
// `carId` (with " 改" for a special tune or a complete aero part and the
// level when it is 0 or more), stores rank, scale and side.
void SetDriverCard(DriverCard* card, const char* name, int carId, int rank, int specialTune, int completeAero,
                   double scale, int level, int side);
// The plate by side, the rank badge and the two fonts.
void LoadDriverCard(DriverCard* card);
// One frame of the card at (x, y) with the badge when `showBadge` is 1, at
// `alpha` 0..255 (times the card's opacity); then the slide steps.
void DrawDriverCard(DriverCard* card, int x, int y, int showBadge, double alpha);
