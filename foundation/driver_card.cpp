/*
 * Fills, loads and draws a driver card (plate picture, rank badge, name and car text), and runs an
 * aura of rising particles. SetDriverCard stores the texts, rank, scale and side, and
 * LoadDriverCard builds the pictures and fonts from them, so SetDriverCard must come first.
 * DrawDriverCard draws each frame and shrinks the card's slide toward 0. LoadAuraEffect loads the
 * aura picture and resets the particles; each DrawAuraEffect call draws every particle, advances
 * it one step and may start a new one.
 */
#include "foundation/driver_card.h"

#include <cstdio>

#include "foundation/car_texts.h"
#include "foundation/cp932_text.h"
#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

namespace {

// Indexed by rank 0..26; the code forms the badge file name.
const char* const kRankCodes[DriverRankCount] = {
    "E3", "E2", "E1", "D3", "D2", "D1", "C3", "C2", "C1", "B3", "B2", "B1", "A3", "A2",
    "A1", "S3", "S2", "S1", "SS3", "SS2", "SS1", "SSS3", "SSS2", "SSS1", "R3", "R2", "R1",
};

void DeleteFontSlot(int* slot) {
  if (*slot != -1) DeleteHandle(*slot);
  *slot = -1;
}

// A text field drawn through "%s", bounded by its field whatever it holds.
void DrawField(int x, int y, int colour, int font, const char* field, int fieldBytes) {
  // The precision is the byte length of whole CP932 characters within fieldBytes - 1. The text
  // therefore stops inside its field even without a zero byte and never ends in half a character.
  // The field is a format argument, so a % in it is printed as it stands.
  DrawTextFormattedWithFont(x, y, colour, font, "%.*s", Cp932FitLength(field, fieldBytes - 1), field);
}

}  // namespace

const char* DriverRankCode(int rank) { return rank >= 0 && rank < DriverRankCount ? kRankCodes[rank] : nullptr; }

void LoadRankBadge(RankBadge* badge, int rank) {
  const char* code = DriverRankCode(rank);
  if (badge == nullptr || code == nullptr) return;
  char path[64];
  // Rank 18 gives "SS3" and the file DriverRank_SS3.png.
  std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\Rank\\DriverRank_%s.png", code);
  badge->image = LoadPackImage(path, &badge->image);
}

void SetDriverCard(DriverCard* card, const char* name, int carId, int rank, int specialTune, int completeAero,
                   double scale, int level, int side) {
  // The name is read for at most playerName - 1 bytes and cut at whole characters.
  CopyCp932Text(card->playerName, sizeof card->playerName, name, sizeof card->playerName - 1);
  // FormatCarText writes carNameText, which is copied into the card at once, so later
  // FormatCarText calls do not change the card's text.
  FormatCarText(carId, 0, 0, specialTune, completeAero, level, 1);
  CopyCp932Text(card->carText, sizeof card->carText, carNameText, sizeof carNameText);
  card->rank = rank;
  card->scale = scale;
  card->side = side;
}

// Side 1 takes Start_Driver.png and sides 0 and 2 take Start_Driver2.png. Any other side leaves
// the plate slot at -1 after the release. Font sizes follow scale: 0.5 gives 20 and 8.
void LoadDriverCard(DriverCard* card) {
  ReleaseImageSlot(&card->plateImage);
  if (card->side == 1) {
    card->plateImage = LoadPackImage("GameData\\Graph\\Race\\Start_Driver.png", &card->plateImage);
  } else if (card->side == 0 || card->side == 2) {
    card->plateImage = LoadPackImage("GameData\\Graph\\Race\\Start_Driver2.png", &card->plateImage);
  }
  LoadRankBadge(&card->badge, card->rank);
  DeleteFontSlot(&card->nameFont);
  DeleteFontSlot(&card->carTextFont);
  card->nameFont = CreateFontToHandle("MS ゴシック", static_cast<int>(card->scale * 40), 7,
                                      FontTypeEdge | FontTypeAntialias);
  card->carTextFont = CreateFontToHandle("MS ゴシック", static_cast<int>(card->scale * 16), -1, FontTypeAntialias);
}

void DrawDriverCard(DriverCard* card, int x, int y, int showBadge, double alpha) {
  const double s = card->scale;
  const double X = x - card->slide;
  // The blend level is alpha / 255 * opacity, so alpha 255 with opacity 128 gives 128.
  SetDrawBlend(BlendAlpha, static_cast<int>(alpha / 255 * card->opacity));
  DrawImageRotated(static_cast<int>(X), y, card->zoom * s, 0, card->plateImage, 1);
  const bool right = card->side == 1;
  // Side 1 puts the badge right of the plate centre and the texts to its left; other sides mirror
  // the badge and move the texts right.
  const double badgeX = right ? X + 140 * s : X - 140 * s;
  const double nameX = right ? X - 200 * s : X - 70 * s;
  const double carX = right ? X - 210 * s : X - 60 * s;
  if (showBadge) {
    DrawImageRotated(static_cast<int>(badgeX), static_cast<int>(y - 10 * s), card->zoom * 0.5 * s, 0,
                     card->badge.image, 1);
  }
  DrawField(static_cast<int>(nameX), static_cast<int>(y - 30 * s), MakeScreenColor(255, 255, 255), card->nameFont,
            card->playerName, sizeof card->playerName);
  DrawField(static_cast<int>(carX), static_cast<int>(y + 25 * s), MakeScreenColor(150, 150, 150),
            card->carTextFont, card->carText, sizeof card->carText);
  SetDrawBlend(BlendNone, 255);
  // A slide of 100 reaches 0 after five draws, sliding the card right into place by 20 pixels per
  // frame.
  if (card->slide > 0) {
    card->slide -= 20;
  } else {
    card->slide = 0;
  }
}

void LoadAuraEffect(AuraEffect* effect, int type) {
  ReleaseImageSlot(&effect->image);
  effect->image = LoadPackImage("GameData\\Graph\\Race\\Graph_Effect_Aura.png", &effect->image);
  InitAuraEffect(effect, type);
}

// Every particle starts idle (state 0) at alpha 0, rise 0 and scale 0.5.
void InitAuraEffect(AuraEffect* effect, int type) {
  for (int i = 0; i < AuraParticleCount; ++i) {
    effect->state[i] = 0;
    effect->alpha[i] = 0;
    effect->rise[i] = 0;
    effect->scale[i] = 0.5;
  }
  effect->spawn = 0;
  effect->type = type;
  float r = 0, g = 0, b = 0;
  // Type 2 gives colour 150, 0, 0, type 4 gives 0, 0, 150 and type 6 gives 150, 0, 150; every
  // other type stays 0, 0, 0.
  if (type == 2) r = 150;
  if (type == 4) b = 150;
  if (type == 6) r = 150, b = 150;
  effect->colour[0] = r;
  effect->colour[1] = g;
  effect->colour[2] = b;
}

void DrawAuraEffect(AuraEffect* e, int x, int y, int additive, int alpha, int wide, double scale, double speed) {
  for (int i = 0; i < AuraParticleCount; ++i) {
    SetDrawBrightness(static_cast<int>(e->colour[0]), static_cast<int>(e->colour[1]),
                      static_cast<int>(e->colour[2]));
    SetDrawBlend(additive ? BlendAdd : BlendAlpha, e->alpha[i] * alpha / 255);
    const int px = wide ? x - 100 + 20 * i : x - 50 + 10 * i;
    const int py = static_cast<int>(y + 30 - e->rise[i] * scale);
    DrawImageRotated(px, py, e->scale[i] * scale, 0, e->image, 1);
    SetDrawBlend(BlendNone, 255);
    SetDrawBrightness(255, 255, 255);

    // Each particle is drawn first and advanced after, so a state changed here shows on the next
    // call.
    if (e->state[i] <= 0) {
      e->alpha[i] = 0;
      e->rise[i] = 0;
      e->scale[i] = 0.5;
      continue;
    }
    // On reaching 255 a particle moves to state 2 and, in the same call, starts fading by 20 *
    // speed.
    if (e->state[i] == 1) {
      if (e->alpha[i] < 255) {
        e->alpha[i] = static_cast<int>(e->alpha[i] + 50 * speed);
      } else {
        e->alpha[i] = 255;
        e->state[i] = 2;
      }
    }
    if (e->state[i] == 2) {
      if (e->alpha[i] > 0) {
        e->alpha[i] = static_cast<int>(e->alpha[i] - 20 * speed);
      } else {
        e->alpha[i] = 0;
        e->state[i] = 3;
      }
    }
    // A particle goes idle once it has risen 300, whatever its fade state.
    if (e->rise[i] < 300) {
      e->rise[i] = static_cast<int>(e->rise[i] + 15 * speed);
    } else {
      e->state[i] = 0;
    }
    if (e->scale[i] < 1.0) {
      e->scale[i] += speed * 0.05;
    } else {
      e->scale[i] = 1.0;
    }
  }
  // spawn counts 0, 1, 2, so only every third call tries to start a particle. The try is skipped
  // when the pick is out of range, the picked particle is busy, or hold is set.
  if (e->spawn >= 2) {
    const int pick = GetRandomUpTo(9);
    if (pick >= 0 && pick < AuraParticleCount && e->state[pick] == 0 && !e->hold) e->state[pick] = 1;
    e->spawn = 0;
  } else {
    ++e->spawn;
  }
}
