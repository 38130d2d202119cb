// Kit-internal and test-only: what the sound kit is doing.
//
// Headless, every sound operation is appended to a log, and a test can read
// each sound's state. A test can also open an OpenAL loopback device and mix
// the voices itself (no sound card needed). Game code never includes this.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/math3d.h"

struct SoundState {
  const void* source = nullptr;  // the bytes the sound was loaded from
  int sourceSize = 0;            // (the pack layer maps them to a file name)
  bool is3D = false;
  bool streamed = false;   // decoded while playing rather than at load
  bool onDevice = false;   // has an OpenAL voice (else tracked on the clock only)
  int channels = 0;        // channels as played (1 for 3D sounds)
  int nativeRate = 0;      // the file's sample rate
  int64_t lengthFrames = 0;
  int level = 255;         // clamped 0..255
  int levelCentibels = 0;  // hundredths of a decibel, -10000..0
  float gain = 1;          // linear gain from the level
  int rateHz = 0;          // playback frequency
  int loopMs = 0;          // loop point as set
  int64_t loopFrame = 0;   // loop point in effect (sample frames)
  int mode = 1;            // last play mode
  bool playing = false;
  double positionFrames = 0;  // position in file sample frames
  Vec3f position{0, 0, 0};
  float range = 0;          // 0: not set
  float distanceGain = 1;   // 1 - distance / range from the listener, 0 beyond
};

// False when `sound` is not a live sound handle.
bool KitSoundState(int sound, SoundState* out);

struct SoundLogEntry {
  int handle = -1;
  std::string op;      // the kit operation, e.g. "StartSound"
  double args[4] = {0, 0, 0, 0};
  int argCount = 0;
  int frame = 0;       // the frame index at the call
};

// The most recent calls (headless only), oldest first.
const std::deque<SoundLogEntry>& KitSoundLog();
void KitSoundLogClear();

// The listener as last set (eye, facing target, up).
void KitSoundListener(Vec3f* eye, Vec3f* target, Vec3f* up);

// Opens an OpenAL loopback device mixing stereo float at `rate` Hz instead of
// a real device. Sounds loaded afterwards get voices on it. False when the
// library lacks loopback devices.
bool KitSoundOpenLoopbackDevice(int rate);
// Refills the streamed voices and mixes `frames` stereo frames into `out`.
void KitSoundRenderLoopback(float* out, int frames);
// Frees every sound and closes whatever device is open.
void KitSoundCloseDevice();
