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

// Sound requests of the screens that run inside the race frames (the result
// pages, the after-race menu, the setting screen and the tuning flows shown
// after a race): a flag set to 1 is played once by UpdateRaceSounds, which
// clears it. A screen sets a flag only while it is 0.
struct RaceSoundRequestsRecord {
  int select;        // "GameData\Sound\Menu\SELECT.ogg"
  int decide;        // "GameData\Sound\Menu\OK.ogg"
  int cancel;        // "GameData\Sound\Menu\CANCEL.ogg"
  int recordCharge;  // "GameData\Sound\KiokuCharge.ogg"
  int recordFull;    // "GameData\Sound\KiokuFull.ogg"
  int pointCharge;   // "GameData\Sound\PointCharge.ogg"
  int couponOn;      // "GameData\Sound\CouponOn.ogg"
  int couponOff;     // "GameData\Sound\CouponOff.ogg"
};

extern RaceSoundRequestsRecord RaceSoundRequests;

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
