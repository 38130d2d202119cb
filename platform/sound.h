// Sound voices (OpenAL Soft), decoded from Ogg Vorbis and WAV in memory.
//
// Each sound handle is one voice: starting a playing sound restarts it.
// Without an audio device (headless, or none could be opened) every sound
// still plays, loops and ends on the kit clock, so IsSoundActive answers as it
// would with a device.
#pragma once

#include "platform/math3d.h"

// Play modes of StartSound.
enum : int {
  SoundPlayWait = 0,  // plays once; returns when the sound has ended
  SoundPlayOnce = 1,  // plays once in the background
  SoundPlayLoop = 3,  // plays to the end, then on from the loop point, for ever
};

// Decodes a sound from `size` bytes at `data` (kept alive by the caller).
// `shareCount` -1 means no sharing. Returns a sound handle, or -1.
// Reads the 3D flag (MarkNextSoundsAs3D) and the asynchronous-loading switch
// at the moment of the call; a 3D sound is mixed down to mono.
int LoadSoundFromMemory(const void* data, int size, int shareCount);

// `restart` 1 plays from the beginning (also while playing); 0 resumes a
// halted sound where it stopped and leaves a playing one where it is.
// 0, or -1.
int StartSound(int sound, int mode, int restart);
// Stops and keeps the position. 0, or -1.
int HaltSoundPlayback(int sound);
// 1 playing, 0 stopped, -1 not a sound.
int IsSoundActive(int sound);
// The sound's natural length in milliseconds (its file's frames at its file's
// rate, rounded down), or -1 when it is not a sound. Lets a simulation count
// a sound's playing time in frames without asking the mixer.
int GetSoundLengthMs(int sound);
// 0..255 (clamped), heard as 5000 x log10(v / 255) hundredths of a decibel,
// at least -10000; 0 is silent. Kept while stopped. 0, or -1.
int SetSoundLevel(int sound, int level);
// An absolute sample frequency in Hz (clamped to 100..200000); the sound's
// own rate plays it at its natural pitch. 0, or -1.
int SetSoundPlaybackRate(int sound, int hz);
// Milliseconds from the start of the file where a looping sound continues
// after reaching its end (0 by default; negative or beyond the end means 0).
// Takes effect at the next StartSound. 0, or -1.
int SetSoundLoopPointMs(int sound, int ms);

// Sounds loaded while the flag is on are 3D sounds. Returns 0.
int MarkNextSoundsAs3D(int flag);
// World position of a 3D sound; -1 for anything else.
int SetSound3DPosition(int sound, Vec3f position);
// Distance in world units where a 3D sound fades to silence (linearly from
// full level at the listener). A 3D sound without a range is not attenuated.
// A range of 0 or less removes the range. 0, or -1.
int SetSound3DRange(int sound, float range);
// The listener sits at `eye`, facing `target`; an `up` of (0, 0, 0) means
// (0, 1, 0); `eye` equal to `target` keeps the previous facing. Returns 0.
int SetSoundListener(Vec3f eye, Vec3f target, Vec3f up);
// World units per metre (only scales the speed of sound). Returns 0.
int SetSound3DUnitsPerMetre(float unitsPerMetre);
// Stops and frees every sound. Returns 0.
int DeleteAllSounds();
