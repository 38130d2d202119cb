/*
 * Plays one story scene between races. StorySceneInit clears the shared StoryPlayer,
 * StoryCharacters and CurrentStoryScene state, reads the script chosen by chapter, episode and
 * part, and loads the scene's pictures, music, auras and button guide. Each frame then runs
 * UpdateStoryText, which types and advances lines, UpdateStorySound, which keeps the music and the
 * tremor cue, and DrawStoryScene, which draws the background fades, the characters by layer and
 * the text box. StorySceneDone turns to 1 when the reader finishes or skips, and StorySceneEnd
 * releases every handle.
 */
#include "game/story_scene.h"

#include <cstdio>
#include <cstring>

#include "foundation/button_guide.h"
#include "foundation/cp932_text.h"
#include "foundation/image_registry.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/race_sounds.h"

// Set to 0 by StorySceneInit and to 1 by UpdateStoryText, either on the accept key at the last
// line or on the brake key; once it is 1 the speaker and text are no longer drawn.
int StorySceneDone = 0;
StoryPlayerState StoryPlayer;
StoryCharacterSlot StoryCharacters[StorySlotCount];
AuraEffect StoryAuras[StoryAuraCount];
StoryScene CurrentStoryScene;

namespace {

// Used only to turn the rotation, kept in degrees, into radians for DrawImageRotated.
constexpr double kPi = 3.14159265358979323846;

const char* const kTextBoxPicture = "GameData\\Graph\\Race\\RESULTback.png";
const char* const kEffectSound = "GameData\\Sound\\Story\\earthtremor.ogg";
const char* const kFullWidthSpace = "　";
// ResetDisplay writes this many full-width spaces, so the display buffer must hold all of them
// plus the terminator.
constexpr int kDisplaySpaces = 29;

// Expression pictures by character id 1..28 (printf patterns of 00..06).
const char* const kCharacterNames[28] = {
    "Zovu%02d.png",     "Yui%02d.png",     "Kouji%02d.png",       "Naoto%02d.png",    "Rie%02d.png",
    "Takuya%02d.png",   "Miyu%02d.png",    "Nozomi%02d.png",      "Yuduki%02d.png",   "Sougo%02d.png",
    "Kei%02d.png",      "Takaomi1_%02d.png", "Koharu%02d.png",    "Akina%02d.png",    "Syouma%02d.png",
    "Ryo%02d.png",      "Mio%02d.png",     "Kagekuni%02d.png",    "Jesta1_%02d.png",  "Gouma%02d.png",
    "Haruko%02d.png",   "Nozomi_Dark%02d.png", "Mikage%02d.png",  "Ryo_Dark%02d.png", "Nozomi%02d.png",
    "Nozomi%02d.png",   "Jesta2_%02d.png", "Takaomi2_%02d.png",
};
// Used for any id above 28.
const char* const kFallbackCharacter = "Nozomi%02d.png";

struct StoryTrack {
  int number;
  const char* file;
  int loopMs;  // -1: loops from its start
};
// PlayStoryBgm looks the scene's bgm number up here. There is no entry for 9 (kRaceMusic), because
// that number plays the race's own music.
const StoryTrack kTracks[] = {
    {1, "Huuka.ogg", 580},          {2, "Through the Bizarre alley.ogg", 11720},
    {3, "Tsuki.ogg", 22128},        {4, "Fantastic Drive.ogg", 4163},
    {5, "talk01.ogg", 44444},       {6, "Melancholia.ogg", 13614},
    {7, "Snow Blossom.ogg", 999},   {8, "Miyu.ogg", 9805},
    {10, "talk02.ogg", -1},
};
constexpr int kRaceMusic = 9;

// The earth-tremor cue: it starts when the line index reaches `start` and is
// halted when it reaches `stop`.
struct SoundCue {
  int chapter, episode, part, start, stop;
};
const SoundCue kCues[] = {{5, 0, 1, 3, 5}, {5, 4, 0, 0, 2}, {5, 5, 1, 4, 6}};

// The scene whose story music halts from a line on.
constexpr SoundCue kMusicHalt = {2, 10, 1, 14, 0};

struct Position {
  int targetX, layer;
};
// Indexed by a line's position, clamped to 0..9. Position 0 hides the character, 8 fades it out, 9
// fades it in, and the others show it fully. targetX is an offset from the screen centre, and
// layers are drawn from 0 upwards.
const Position kPositions[10] = {{0, 1},   {-750, 0}, {0, 1}, {-200, 2}, {0, 3},
                                 {200, 2}, {360, 1},  {750, 0}, {0, 3},  {0, 3}};
constexpr int kLayerCount = 4;
// Aura k is loaded with type kAuraTypes[k]. A line's effect n draws StoryAuras[n - 1], and effect
// 3 also draws the last aura.
constexpr int kAuraTypes[StoryAuraCount] = {4, 2, 2, 6, 7};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool Pressed(int raceKey) { return RaceKeyHold(raceKey) == 1; }

// Clamping keeps a stray line index on the first or last line instead of reading outside the
// script.
const StoryLine& CurrentLine() {
  return CurrentStoryScene.lines[Clamp(StoryPlayer.line, 0, StoryLineCount - 1)];
}

// The terminator must be written first because strcat appends to it. The spaces keep the box's
// text width blank until typing starts.
void ResetDisplay() {
  StoryPlayerState& p = StoryPlayer;
  p.display[0] = 0;
  for (int i = 0; i < kDisplaySpaces; ++i) std::strcat(p.display, kFullWidthSpace);
}

// Safe to call twice: each picture slot is released through ReleaseImageSlot, and the font and
// sounds return to -1. The button guide is released only when guideHeld records that
// StorySceneInit loaded it.
void ReleaseAll() {
  StoryPlayerState& p = StoryPlayer;
  DeleteHandle(p.font);
  p.font = -1;
  for (StoryCharacterSlot& c : StoryCharacters)
    for (int& picture : c.pictures) ReleaseImageSlot(&picture);
  for (int& b : p.backgrounds) ReleaseImageSlot(&b);
  for (int& s : p.special) ReleaseImageSlot(&s);
  ReleaseImageSlot(&p.textBox);
  if (p.guideHeld) ButtonGuideRelease();
  p.guideHeld = 0;
  for (AuraEffect& a : StoryAuras) ReleaseImageSlot(&a.image);
  DeleteHandle(p.bgmSound);
  DeleteHandle(p.effectSound);
  p.bgmSound = p.effectSound = -1;
}

// Slots whose background number reaches StorySpecialBackground have no picture of their own; they
// are drawn composed from the special pictures.
bool IsSpecial(int slot) {
  return slot >= 0 && slot < StorySlotCount && StoryPlayer.backgroundNumbers[slot] >= StorySpecialBackground;
}

// Returns -1 for a slot outside the table, so a bad script slot draws no picture.
int BackgroundPicture(int slot) {
  return slot >= 0 && slot < StorySlotCount ? StoryPlayer.backgrounds[slot] : -1;
}

// A picture over the whole screen, its own alpha ignored.
void DrawWhole(int picture) { DrawImageStretched(0, 0, StoryPlayer.width, StoryPlayer.height, picture, 0); }

// The turning pieces of the composed background (pictures 991 and 992).
void DrawTurningPieces() {
  // Three copies of special[1] are drawn at scales 0.5, 0.7 and 1.0, turning in alternating
  // directions, and special[2] is drawn at 1.15 against the third, all centred on the screen.
  const StoryPlayerState& p = StoryPlayer;
  const double angle = p.rotation * kPi / 180.0;
  const int cx = p.width / 2, cy = p.height / 2;
  DrawImageRotated(cx, cy, 0.5, angle, p.special[1], 1);
  DrawImageRotated(cx, cy, 0.7, -angle, p.special[1], 1);
  DrawImageRotated(cx, cy, 1.0, angle, p.special[1], 1);
  DrawImageRotated(cx, cy, 1.15, -angle, p.special[2], 1);
}

// The composed background of slot `slot` at `alpha`: the previous slot's
// picture, then (991 only) picture 993, picture 990 and the turning pieces.
void DrawComposed(int slot, int alpha) {
  const StoryPlayerState& p = StoryPlayer;
  SetDrawBlend(BlendNone, 255);
  // The previous background is drawn opaque underneath, unless it too was composed.
  if (!IsSpecial(p.previousBackground)) DrawWhole(BackgroundPicture(p.previousBackground));
  SetDrawBlend(BlendAlpha, alpha);
  // Only the number just above StorySpecialBackground adds the extra picture.
  if (p.backgroundNumbers[slot] == StorySpecialBackground + 1) DrawWhole(p.special[3]);
  DrawWhole(p.special[0]);
  DrawTurningPieces();
}

}  // namespace

// Leaves an empty string for a non-positive id or an out-of-range expression; snprintf truncates
// to `bytes`. For example, id 2 with expression 3 gives "Yui03.png".
void StoryCharacterFileName(char* out, int bytes, int id, int expression) {
  if (out == nullptr || bytes < 1) return;
  out[0] = 0;
  if (id <= 0 || expression < 0 || expression >= StoryExpressionCount) return;
  const char* pattern = id <= 28 ? kCharacterNames[id - 1] : kFallbackCharacter;
  std::snprintf(out, static_cast<size_t>(bytes), pattern, expression);
}

// Loads all StoryExpressionCount expressions into the slot. index keeps the id as zero-based.
void LoadStoryCharacter(int id, int slot) {
  if (id <= 0 || slot < 0 || slot >= StorySlotCount) return;
  StoryCharacterSlot& c = StoryCharacters[slot];
  c.index = id - 1;
  for (int e = 0; e < StoryExpressionCount; ++e) {
    char name[40];
    StoryCharacterFileName(name, sizeof name, id, e);
    char path[96];
    std::snprintf(path, sizeof path, "GameData\\Graph\\Story\\Chara\\%s", name);
    c.pictures[e] = LoadPackImage(path, &c.pictures[e]);
  }
}

// Only a track whose number matches p.bgm is loaded, with its loop point when loopMs is not
// negative. The tremor sound is loaded in every scene, and both sounds take the profile's volumes.
void PlayStoryBgm() {
  StoryPlayerState& p = StoryPlayer;
  for (const StoryTrack& t : kTracks) {
    if (t.number != p.bgm) continue;
    char path[96];
    std::snprintf(path, sizeof path, "GameData\\Sound\\BGM\\Story\\%s", t.file);
    p.bgmSound = LoadPackSound(path);
    if (t.loopMs >= 0) SetSoundLoopPointMs(p.bgmSound, t.loopMs);
  }
  p.effectSound = LoadPackSound(kEffectSound);
  SetSoundLevel(p.bgmSound, Profile.bgmVolume);
  SetSoundLevel(p.effectSound, Profile.seVolume);
}

void StorySceneInit() {
  // A scene left without its End lets go of what it held first.
  ReleaseAll();
  StoryPlayerState& p = StoryPlayer;
  // The part is read before the reset wipes it. A decided result then overrides it: undecided
  // picks part 0 (before the race), a win picks part 1, and a loss keeps the previous part.
  const int part = p.part;
  p = StoryPlayerState{};
  for (StoryCharacterSlot& c : StoryCharacters) c = StoryCharacterSlot{};
  CurrentStoryScene = StoryScene{};
  // 1.
  p.width = Profile.screenWidth;
  p.height = Profile.screenHeight;
  // The race settings count chapters and episodes from 1; here they become zero-based, and both 0
  // and 1 map to 0.
  p.chapter = RaceSettings.storyChapter > 1 ? RaceSettings.storyChapter - 1 : 0;
  p.episode = RaceSettings.storyEpisode > 1 ? RaceSettings.storyEpisode - 1 : 0;
  StorySceneDone = 0;
  // 2.
  p.part = part;
  if (RaceResult == RaceUndecided) p.part = 0;
  if (RaceResult == RaceWin) p.part = 1;
  ExtraRace = 0;
  // 3.
  p.textBox = LoadPackImage(kTextBoxPicture, &p.textBox);
  p.font = CreateFontToHandle("MS ゴシック", 20, -1, 3);
  // 4.
  p.pause = StoryLinePause;
  // 5.
  ReadStoryScript(&CurrentStoryScene, p.chapter, p.episode, p.part);
  const StoryScene& s = CurrentStoryScene;
  // lastLine is clamped so the end test in UpdateStoryText stays inside the lines.
  p.lastLine = Clamp(s.lastLine, 0, StoryLineCount - 1);
  // 6.
  for (int slot = 0; slot < StorySlotCount; ++slot) {
    LoadStoryCharacter(s.character[slot], slot);
    StoryCharacters[slot].alpha = 255;
  }
  // 7.
  bool special = false;
  for (int slot = 0; slot < StorySlotCount; ++slot) {
    const int number = s.background[slot];
    p.backgroundNumbers[slot] = number;
    if (number >= StorySpecialBackground) special = true;
    // Numbers below 1 leave the slot without a picture. If any slot is special, the four special
    // pictures, numbered StorySpecialBackground to +3, are loaded once for all slots.
    if (number < 1 || number >= StorySpecialBackground) continue;
    char path[96];
    std::snprintf(path, sizeof path, "GameData\\Graph\\Story\\Back\\StoryBack_%02d.png", number);
    p.backgrounds[slot] = LoadPackImage(path, &p.backgrounds[slot]);
  }
  if (special) {
    for (int k = 0; k < 4; ++k) {
      char path[96];
      std::snprintf(path, sizeof path, "GameData\\Graph\\Story\\Back\\StoryBack_%02d.png", StorySpecialBackground + k);
      p.special[k] = LoadPackImage(path, &p.special[k]);
    }
  }
  // 8.
  p.bgm = s.bgm;
  PlayStoryBgm();
  // 9.
  p.currentBackground = s.lines[0].backgroundSlot;
  // 10.
  ResetDisplay();
  CopyCp932Text(p.speaker, sizeof p.speaker, s.lines[0].speaker, sizeof s.lines[0].speaker);
  // 11.
  for (int k = 0; k < StoryAuraCount; ++k) LoadAuraEffect(&StoryAuras[k], kAuraTypes[k]);
  // 12.
  ButtonGuideLoad();
  ButtonGuideReset();
  // guideHeld tells ReleaseAll to release the guide.
  p.guideHeld = 1;
}

void UpdateStoryText() {
  StoryPlayerState& p = StoryPlayer;
  // 1.
  if (p.pause > 0) --p.pause;
  // 2.
  if (p.typed >= StoryTextBytes && p.pause == 0) {
    if (Pressed(RaceKeyAccel)) {
      p.pause = StoryLinePause;
      p.typed = 0;
      ResetDisplay();
      if (p.line >= p.lastLine) {
        StorySceneDone = 1;
      } else {
        ++p.line;
        p.lineShown = 0;
        CopyCp932Text(p.speaker, sizeof p.speaker, CurrentLine().speaker, StorySpeakerBytes);
      }
    } else if (Pressed(RaceKeyBrake)) {
      StorySceneDone = 1;
    }
  }
  // 3.
  if (p.typed < StoryTextBytes && ++p.typeCounter >= StoryTypeFrames) {
    p.typeCounter = 0;
    p.typed = p.typed + 2 > StoryTextBytes ? StoryTextBytes : p.typed + 2;
  }
  // 4.
  if (p.typed >= 5 && p.typed < StoryTextBytes && Pressed(RaceKeyAccel)) {
    p.lineShown = 1;
    p.fading = 0;
    p.fadeAlpha = 0;
    p.typed = StoryTextBytes;
  }
  // 5. Whole characters only: a line may put a double-byte character at an
  // odd offset.
  if (p.typed > 0) CopyCp932Text(p.display, p.typed + 1, CurrentLine().text, StoryTextBytes);
}

void UpdateStorySound() {
  StoryPlayerState& p = StoryPlayer;
  // 1.
  if (p.bgm == kRaceMusic) {
    if (IsSoundActive(RaceSounds.raceBgm) != 1) StartSound(RaceSounds.raceBgm, SoundPlayLoop, 1);
  } else if (p.chapter == kMusicHalt.chapter && p.episode == kMusicHalt.episode && p.part == kMusicHalt.part &&
             p.line >= kMusicHalt.start) {
    HaltSoundPlayback(p.bgmSound);
  } else if (p.bgmSound != -1 && IsSoundActive(p.bgmSound) != 1) {
    StartSound(p.bgmSound, SoundPlayLoop, 1);
  }
  // 2.
  for (const SoundCue& cue : kCues) {
    if (cue.chapter != p.chapter || cue.episode != p.episode || cue.part != p.part) continue;
    if (p.cueState == 0 && p.line >= cue.start) {
      StartSound(p.effectSound, SoundPlayOnce, 1);
      p.cueState = 1;
    } else if (p.cueState == 1 && p.line >= cue.stop) {
      HaltSoundPlayback(p.effectSound);
      p.cueState = 2;
    }
  }
}

void DrawStoryBackground() {
  StoryPlayerState& p = StoryPlayer;
  const int next = CurrentLine().backgroundSlot;
  // 1.
  if (next != p.currentBackground && !p.fading) {
    if (p.lineShown) {
      p.currentBackground = next;
    } else {
      p.fading = 1;
    }
  }
  // 2.
  if (p.fading) {
    if (IsSpecial(next)) p.previousBackground = p.currentBackground;
    // The fade rises by StoryFadeStep each frame; reaching 255 makes the new slot current and ends
    // the fade.
    p.fadeAlpha += StoryFadeStep;
    if (p.fadeAlpha >= 255) {
      p.currentBackground = next;
      p.fadeAlpha = 0;
      p.fading = 0;
    }
  }
  if (next >= 0 && next < StorySlotCount) {
    if (!IsSpecial(next)) {
      // 3.
      if (p.fading) {
        // Fading away from a composed background draws its base picture opaque, with the turning
        // pieces fading out over it.
        if (IsSpecial(p.currentBackground)) {
          SetDrawBlend(BlendNone, 255);
          DrawWhole(p.special[0]);
          SetDrawBlend(BlendAlpha, 255 - p.fadeAlpha);
          DrawTurningPieces();
        } else {
          SetDrawBlend(BlendAlpha, 255 - p.fadeAlpha);
          DrawWhole(BackgroundPicture(p.currentBackground));
        }
        SetDrawBlend(BlendAlpha, p.fadeAlpha);
        DrawWhole(BackgroundPicture(next));
      } else {
        SetDrawBlend(BlendNone, 255);
        DrawWhole(BackgroundPicture(next));
      }
    } else {
      // 4.
      DrawComposed(next, p.fading ? p.fadeAlpha : 255);
    }
  }
  // 5.
  p.rotation += 1.0f;
  if (p.rotation >= 360.0f) p.rotation = 1.0f;
  SetDrawBlend(BlendNone, 255);
}

void DrawStoryCharacters() {
  StoryPlayerState& p = StoryPlayer;
  const StoryLine& line = CurrentLine();
  // 1.
  for (int slot = 0; slot < StorySlotCount; ++slot) {
    if (CurrentStoryScene.character[slot] == 0) continue;
    StoryCharacterSlot& c = StoryCharacters[slot];
    // The script's expressions and speakingSlot count from 1; an expression of 0 becomes -1, and
    // such a character is not drawn.
    c.expression = line.expression[slot] - 1;
    c.position = Clamp(line.position[slot], 0, 9);
    c.effect = line.effect[slot];
    c.speaker = slot == line.speakingSlot - 1 ? 1 : 0;
    const Position& at = kPositions[c.position];
    c.layer = at.layer;
    if (c.position == 0) {
      c.alpha = 0;
    } else if (c.position == 8) {
      c.alpha = c.alpha - 5 < 0 ? 0 : c.alpha - 5;
    } else if (c.position == 9) {
      c.alpha = c.alpha + 5 > 255 ? 255 : c.alpha + 5;
    } else {
      c.alpha = 255;
    }
    // Characters slide 10 pixels per frame towards their target. They jump there when hidden, on
    // the first line, or once the line is shown.
    if (c.position == 0 || p.line == 0 || p.lineShown) {
      c.x = at.targetX;
    } else if (c.x < at.targetX) {
      c.x = c.x + 10 > at.targetX ? at.targetX : c.x + 10;
    } else if (c.x > at.targetX) {
      c.x = c.x - 10 < at.targetX ? at.targetX : c.x - 10;
    }
  }
  // 2.
  const int cx = p.width / 2;
  const int cy = p.height / 2 + 35;
  int speakerPicture = -1, speakerX = 0;
  for (int layer = 0; layer < kLayerCount; ++layer) {
    for (int slot = 0; slot < StorySlotCount; ++slot) {
      const StoryCharacterSlot& c = StoryCharacters[slot];
      if (CurrentStoryScene.character[slot] == 0 || c.position == 0 || c.layer != layer) continue;
      // 2.1 The glow.
      if (c.effect >= 1 && c.effect <= StoryAuraCount) {
        AuraEffect& aura = StoryAuras[c.effect - 1];
        aura.hold = false;
        DrawAuraEffect(&aura, cx + c.x, p.height, 1, 255, 1, 2.0, 0.6);
        if (c.effect == 3) {
          AuraEffect& dark = StoryAuras[StoryAuraCount - 1];
          dark.hold = false;
          DrawAuraEffect(&dark, cx + c.x, p.height, 0, 255, 1, 2.0, 0.6);
        }
      } else if (c.effect == 0) {
        for (AuraEffect& aura : StoryAuras) aura.hold = true;
        if (p.line > 0) {
          const int before = CurrentStoryScene.lines[p.line - 1].effect[slot];
          if (before >= 1 && before <= StoryAuraCount)
            DrawAuraEffect(&StoryAuras[before - 1], cx + c.x, p.height, 1, 255, 1, 2.0, 0.6);
        }
      }
      // 2.2, 2.3 The character: the speaker bright, the others grey.
      if (c.expression < 0 || c.expression >= StoryExpressionCount) continue;
      const int shade = c.speaker ? 255 : 150;
      SetDrawBrightness(shade, shade, shade);
      SetDrawBlend(BlendAlpha, c.alpha);
      DrawImageRotated(cx + c.x, cy, 1.0, 0.0, c.pictures[c.expression], 1);
      SetDrawBrightness(255, 255, 255);
      if (c.speaker) {
        speakerPicture = c.pictures[c.expression];
        speakerX = cx + c.x;
      }
    }
  }
  // 3. The speaker once more on top, with the last character's blend.
  if (speakerPicture != -1) DrawImageRotated(speakerX, cy, 1.0, 0.0, speakerPicture, 1);
  SetDrawBlend(BlendNone, 255);
}

void DrawStoryScene() {
  const StoryPlayerState& p = StoryPlayer;
  // 1.
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  SetDrawBrightness(255, 255, 255);
  // 2.
  DrawStoryBackground();
  DrawStoryCharacters();
  // 3.
  DrawImageStretched(0, p.height - 170, p.width, p.height, p.textBox, 1);
  // 4.
  ButtonGuideNext(30);
  ButtonGuideTick();
  // 5.
  if (StorySceneDone == 0) {
    const int white = MakeScreenColor(255, 255, 255);
    DrawTextFormattedWithFont(p.width / 2 - 360, p.height / 2 + 110, white, p.font, "%s", p.speaker);
    DrawTextFormattedWithFont(p.width / 2 - 360, p.height / 2 + 160, white, p.font, "%s", p.display);
  }
}

// Releases the same handles ReleaseAll frees.
void StorySceneEnd() { ReleaseAll(); }
