// The race sounds: engines, effects, jingles and the race BGM.
#pragma once

struct RaceSoundsRecord {
  int bgmAlbum = 0, bgmTrack = 0;
  int bgmVolume = 0, seVolume = 0;  // 0..255, from the Profile
  int auraSoundFlag = 0;            // 1 when either car has an aura
  int auraSoundWords[5] = {};
  int auraTimer = 0;
  int hitSound = -1;                // the wall and rival hit sound
};

extern RaceSoundsRecord RaceSounds;

// Every race effect, the race BGM and the hit sound.
void LoadRaceSounds();
// Volumes of every race sound and the 3D ranges.
void SetRaceSoundVolumes();
// Deletes and reloads the engine sounds of the player's car (and, unless time
// attack, of the opponent's).
void LoadEngineSounds();
// Once per race frame after DrawRaceFrame: engine pitch, 3D placement,
// effects, jingles, BGM.
void UpdateRaceSounds();
