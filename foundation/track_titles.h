// Titles and artists of the race music: the plate texts of the four
// soundtrack albums ("01 R_Track", "02 Evo_Track", "03 MVK_Track",
// "04 Chara_Track"), by album 0..3 and track 1..count.
#pragma once

constexpr int TrackAlbumCount = 4;

struct TrackTitle {
  const char* line1;   // CP932, at most 39 bytes
  const char* line2;   // second line or second version; "" when none
  const char* artist;  // CP932, at most 29 bytes
  int theme;           // plate theme 1..4
  int twoLine;         // 1: line 1 and line 2 are one title on two lines
};

// Tracks of the album: 16, 17, 15, 12; 0 for an album outside 0..3.
int AlbumTrackCount(int album);

// The title of `track` (1..count) of `album`, or null outside the table.
const TrackTitle* FindTrackTitle(int album, int track);
