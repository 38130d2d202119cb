/*
 * Holds the plates of the four soundtrack albums as constant tables and looks one up by album and
 * 1-based track number. kCounts and kAlbums are indexed by the same album number, so each count
 * must equal the size of the array at that position. FindTrackTitle relies on this pairing and
 * turns the 1-based track into an array index. An album or track outside the tables gives null
 * instead of a plate.
 */
#include "foundation/track_titles.h"

namespace {

// Album 0: plate theme 1; track 16 is one title on two lines.
constexpr TrackTitle kAlbum0[16] = {
    {"Time Trial", "", "MVK Sound Team", 1, 0},
    {"Theme of Ennis", "", "MVK Sound Team", 1, 0},
    {"Reflectable", "", "Kazamidori", 1, 0},
    {"Speed to the Endless Goal", "", "MVK Sound Team", 1, 0},
    {"Brazing Lancer", "", "Kazamidori", 1, 0},
    {"Deviding Slicer", "", "Kazamidori", 1, 0},
    {"Celluloid", "", "Hoshikuzu Drive", 1, 0},
    {"Missing Heart", "", "Hoshikuzu Drive", 1, 0},
    {"幻桜 -Gen-ou-", "", "MVK Sound Team", 1, 0},
    {"閃桜 -Sen-ou-", "", "MVK Sound Team", 1, 0},
    {"The Showdown", "", "Kazamidori", 1, 0},
    {"Solitary", "", "Hoshikuzu Drive", 1, 0},
    {"Recurrence", "", "MVK Sound Team", 1, 0},
    {"White Snow", "", "Hoshikuzu Drive", 1, 0},
    {"Vanquish Grudge", "", "Kazamidori", 1, 0},
    {"The Escapers", "Fly into the Sky", "MVK Sound Team", 1, 1},
};

// Album 1: plate theme 3; tracks 5 and 14 on two lines.
constexpr TrackTitle kAlbum1[17] = {
    {"Dive", "", "Team Evo", 3, 0},
    {"蟷螂 -tourou-", "", "Team Evo", 3, 0},
    {"D10-02", "", "Team Evo", 3, 0},
    {"Something Great", "", "Night Runners", 3, 0},
    {"EXTERMINATION", "-Target in Sight-", "Team Evo", 3, 1},
    {"The Gates of Hell", "", "Night Runners", 3, 0},
    {"Noir Memory", "", "Night Runners", 3, 0},
    {"Metropolis", "", "Team Evo", 3, 0},
    {"Blue Wind", "", "Night Runners", 3, 0},
    {"Theater of Wonderland", "", "Team Evo", 3, 0},
    {"Power For Tommorow", "", "Night Runners", 3, 0},
    {"TOKYO DRIVE", "", "Team Evo", 3, 0},
    {"Abstruct Pazule", "", "Night Runners", 3, 0},
    {"Powder Snow", "粉雪の峠", "Team Evo", 3, 1},
    {"Zinnia", "", "Night Runners", 3, 0},
    {"Winter Season", "", "Team Evo", 3, 0},
    {"G555", "", "Night Runners", 3, 0},
};

// Album 2: plate theme 4; track 9 on two lines.
constexpr TrackTitle kAlbum2[15] = {
    {"Blue Sky", "", "MVK Sound Team", 4, 0},
    {"風船少女", "", "Hoshikuzu Drive", 4, 0},
    {"Fantastic Drive", "", "MVK Sound Team", 4, 0},
    {"Scramble", "", "Kazamidori", 4, 0},
    {"Boss 06", "", "MVK Sound Team", 4, 0},
    {"Dancin' With My Android", "", "Hoshikuzu Drive", 4, 0},
    {"Melancholia", "", "Kazamidori", 4, 0},
    {"Neo Rock 10", "", "MVK Sound Team", 4, 0},
    {"桜雪", "-sakurayuki-", "Hoshikuzu Drive", 4, 1},
    {"幻桜 -Gen-ou-", "", "MVK Sound Team", 4, 0},
    {"Soar", "", "Kazamidori", 4, 0},
    {"Last Night", "", "Hoshikuzu Drive", 4, 0},
    {"Dance in the Sky", "", "MVK Sound Team", 4, 0},
    {"Snow Blossom", "", "Kazamidori", 4, 0},
    {"Lost Shrine", "", "MVK Sound Team", 4, 0},
};

// Album 3: plate theme 2; every title in two versions, shown alternately.
constexpr TrackTitle kAlbum3[12] = {
    {"ユヅキのテーマ", "Theme of Yuduki", "Chara Sound Team", 2, 0},
    {"コハルのテーマ", "Theme of Koharu", "Chara Sound Team", 2, 0},
    {"タカオミのテーマ", "Theme of Takaomi", "Chara Sound Team", 2, 0},
    {"ジェスタのテーマ", "Theme of Jesta", "Chara Sound Team", 2, 0},
    {"ゴウマのテーマ", "Theme of Gouma", "Chara Sound Team", 2, 0},
    {"アキナのテーマ", "Theme of Akina", "Chara Sound Team", 2, 0},
    {"ノゾミのテーマ", "Theme of Nozomi", "Chara Sound Team", 2, 0},
    {"ハルコのテーマ", "Theme of Haruko", "Chara Sound Team", 2, 0},
    {"闇ノゾミのテーマ", "Theme of Dark Nozomi", "Chara Sound Team", 2, 0},
    {"ショウマのテーマ", "Theme of Syouma", "Chara Sound Team", 2, 0},
    {"ゾヴのテーマ", "Theme of Zovu", "Chara Sound Team", 2, 0},
    {"ミカゲのテーマ", "Theme of Mikage", "Chara Sound Team", 2, 0},
};

// Each count must equal the bound of kAlbum0..kAlbum3 in the same order; a larger count would let
// FindTrackTitle index past the end of that album's array.
constexpr int kCounts[TrackAlbumCount] = {16, 17, 15, 12};
// Same order as kCounts, so one album number selects both the array and its length.
constexpr const TrackTitle* kAlbums[TrackAlbumCount] = {kAlbum0, kAlbum1, kAlbum2, kAlbum3};

}  // namespace

// An album outside 0..3 gets 0 tracks, so FindTrackTitle rejects every track of it before kAlbums
// is indexed.
int AlbumTrackCount(int album) { return album >= 0 && album < TrackAlbumCount ? kCounts[album] : 0; }

const TrackTitle* FindTrackTitle(int album, int track) {
  // The album is checked through AlbumTrackCount, so album 5 gives a count of 0 and even track 1
  // returns null. Album 1, track 17 gives kAlbum1[16]; track 18 gives null.
  if (track < 1 || track > AlbumTrackCount(album)) return nullptr;
  return &kAlbums[album][track - 1];
}
