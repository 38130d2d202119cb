// Mixing cost of a race's sounds: 24 looping voices (engines, squeals and
// effects as 3D mono voices, music as stereo) whose pitch, level and place
// change every frame, mixed one 60 Hz frame at a time on an OpenAL loopback
// device. "core_percent" is the share of one core the mixing takes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound.h"
#include "platform/sound_probe.h"

namespace {

void Put(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xff);
}

std::string ToneWav(int rate, int channels, int frames, float hz) {
  std::string pcm;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      Put(pcm, uint32_t(int16_t(12000 * std::sin(6.2831853f * hz * float(i) / float(rate)))), 2);
  std::string w = "RIFF";
  Put(w, uint32_t(36 + pcm.size()), 4);
  w += "WAVEfmt ";
  Put(w, 16, 4);
  Put(w, 1, 2);
  Put(w, uint32_t(channels), 2);
  Put(w, uint32_t(rate), 4);
  Put(w, uint32_t(rate * channels * 2), 4);
  Put(w, uint32_t(channels * 2), 2);
  Put(w, 16, 2);
  w += "data";
  Put(w, uint32_t(pcm.size()), 4);
  return w + pcm;
}

void BM_Mix24VoicesPerFrame(benchmark::State& state) {
  if (!KitSoundOpenLoopbackDevice(48000)) {
    state.SkipWithError("no OpenAL loopback device");
    return;
  }
  std::vector<std::string> files;
  files.reserve(24);
  std::vector<int> voices;
  for (int i = 0; i < 24; ++i) {
    bool music = i >= 22;
    files.push_back(ToneWav(music ? 44100 : 22050, music ? 2 : 1, music ? 44100 * 3 : 22050 * 2,
                            200.0f + 37.0f * float(i)));
    MarkNextSoundsAs3D(music ? 0 : 1);
    int h = LoadSoundFromMemory(files.back().data(), int(files.back().size()), -1);
    if (!music) SetSound3DRange(h, 10000);
    SetSoundLoopPointMs(h, 500);
    StartSound(h, SoundPlayLoop, 1);
    voices.push_back(h);
  }
  MarkNextSoundsAs3D(0);
  SetSound3DUnitsPerMetre(1000);
  std::vector<float> out(2 * 800);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    float t = float(frame) / 60.0f;
    SetSoundListener({0, 0, 500 * t}, {0, 0, 500 * t + 100}, {0, 1, 0});
    for (int i = 0; i < 22; ++i) {
      float rpm = 0.5f + 0.4f * std::sin(t + float(i));
      SetSoundPlaybackRate(voices[size_t(i)], int(rpm * 1.6f * 10000 + 20000) * (i % 4 + 1));
      SetSoundLevel(voices[size_t(i)], 128 + int(100 * std::sin(t * 3 + float(i))));
      SetSound3DPosition(voices[size_t(i)], {300.0f * float(i % 5) - 600, 0, 500 * t + 50.0f * float(i)});
    }
    KitSoundRenderLoopback(out.data(), 800);
    benchmark::DoNotOptimize(out.data());
  }
  // Seconds per frame over the 1/60 s a frame lasts, in percent.
  state.counters["core_percent"] =
      benchmark::Counter(1.0 / 6000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  KitSoundCloseDevice();
}
BENCHMARK(BM_Mix24VoicesPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
