// Driver card, rank badge and aura effect.
#pragma once

// A driver-rank badge: its picture, drawn by whoever shows the badge.
struct RankBadge {
  int image = -1;
};

// Rank 0..26 loads that rank's badge picture into the badge's slot; another
// rank loads nothing.
void LoadRankBadge(RankBadge* badge, int rank);
