// Driver card, rank badge and aura effect: three small presentation objects
// that the race and the menus share.
//
// - RankBadge holds the picture of one of the 27 driver ranks (E3 .. R1).
// - DriverCard is the plate that introduces a driver: plate picture, rank
//   badge, player name and the car's display name, sliding in from the left.
// - AuraEffect is ten glow particles that rise and fade behind a character
//   picture, tinted by an aura type.
//
// Every user owns its objects as static records (handles start at -1). A card
// is set, loaded, then drawn once per frame; its pictures go with the
// wholesale release at the end of a race or screen, its two fonts are deleted
// by the next LoadDriverCard of the same card (or by ResetAllFonts). Names
// and car texts are CP932, always zero-ended inside their fields and drawn
// through "%s".
#pragma once

#include <type_traits>

// A driver-rank badge: its picture, drawn by whoever shows the badge.
struct RankBadge {
  int image = -1;
};

constexpr int DriverRankCount = 27;  // ranks 0..26

// The rank code of 0..26 ("E3" .. "R1"), or null for another rank.
const char* DriverRankCode(int rank);

// Rank 0..26 loads "GameData\Graph\Race\Rank\DriverRank_<code>.png" into the
// badge's slot; another rank loads nothing and leaves the slot as it was.
void LoadRankBadge(RankBadge* badge, int rank);

// The plate that introduces a driver at the start of a race: plate picture,
// rank badge, name and the car's display name, sliding in from the left.
// side 1: "Start_Driver.png", badge right and texts left; 0 and 2:
// "Start_Driver2.png", badge left and texts right; another side: no plate.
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

// Copies the name's first whole characters up to 12 bytes (the name may lack
// a zero within its 13 bytes), builds the car text of `carId` (with " 改" for
// a special tune or a complete aero part and the level when it is 0 or more)
// cut to 30 bytes, stores rank, scale and side.
void SetDriverCard(DriverCard* card, const char* name, int carId, int rank, int specialTune, int completeAero,
                   double scale, int level, int side);
// The plate by side (another side leaves the plate slot at -1), the rank
// badge and the two fonts; the card's previous fonts are deleted first.
void LoadDriverCard(DriverCard* card);
// One frame of the card at (x, y) with the badge when `showBadge` is 1, at
// `alpha` 0..255 (times the card's opacity / 255); then the slide steps.
void DrawDriverCard(DriverCard* card, int x, int y, int showBadge, double alpha);

constexpr int AuraParticleCount = 10;

// Ten glow particles behind a character picture.
struct AuraEffect {
  int image = -1;                    // "GameData\Graph\Race\Graph_Effect_Aura.png"
  int state[AuraParticleCount] = {};  // 0 idle, 1 fading in, 2 fading out, 3 faded (still rising)
  int alpha[AuraParticleCount] = {};
  int rise[AuraParticleCount] = {};   // pixels
  double scale[AuraParticleCount] = {};
  int spawn = 0;                     // calls since the last spawn pick
  int type = 0;
  float colour[3] = {};              // red, green, blue 0..255
  bool hold = false;                 // no new particle starts while set
};

static_assert(std::is_trivially_copyable_v<AuraEffect>);

// Loads the aura picture into the effect's slot (releasing what it held),
// then InitAuraEffect.
void LoadAuraEffect(AuraEffect* effect, int type);
// Every particle idle (alpha 0, rise 0, scale 0.5), spawn counter 0, the type
// and its colour: 2 red (150, 0, 0), 4 blue (0, 0, 150), 6 magenta
// (150, 0, 150), any other black. The hold flag is kept.
void InitAuraEffect(AuraEffect* effect, int type);
// Draws and advances the ten particles about (x, y): additive or alpha
// blended, at `alpha` 0..255 times each particle's alpha, wide (20 pixels
// apart) or narrow (10), at `scale`, advancing by `speed`; every third call
// starts the particle of a random pick (GetRandomUpTo(9)) when it is idle and
// the hold flag is clear.
void DrawAuraEffect(AuraEffect* effect, int x, int y, int additive, int alpha, int wide, double scale,
                    double speed);
