/*
 * Synthesizes the story's sound effects. SynthesizeMenuSound reads the entry's "recipe" setting.
 * For "earthtremor" it fills the sample buffer with a six-second rumble. Any other recipe leaves
 * the buffer untouched, writes an error and returns false.
 */
#include "tools/datagen/menu_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/datagen/sounds.h"

namespace {

const double kTau = 6.283185307179586;

// Rumble: brown noise through a slow low-pass, a beating pair of deep tones
// and a few knocks of falling rock, under a swell that rises for a second,
// holds and fades out.
void EarthTremor(std::vector<float>& s) {
  const double seconds = 6.0;
  s.assign(size_t(seconds * kSampleRate), 0.f);
  // A fixed xorshift seed gives the same rumble on every run.
  uint32_t r = 12345u;
  auto noise = [&r] {
    r ^= r << 13;
    r ^= r >> 17;
    r ^= r << 5;
    // Maps the low 24 bits to -1 up to just under 1: 0 gives -1, and 0xFFFFFF gives about
    // 0.99999988.
    return double(r & 0xFFFFFF) / double(0x800000) - 1.0;
  };
  double brown = 0, lp = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = double(i) / kSampleRate;
    // Rises over the first second and falls over the last two. At t = 0.5 the swell is 0.5; at t =
    // 5 it is (6 - 5) / 2 = 0.5.
    double swell = std::min(1.0, t / 1.0) * std::min(1.0, (seconds - t) / 2.0);
    // A clamped random walk (brown noise), smoothed by a one-pole low-pass in lp.
    brown = std::clamp(brown + noise() * 0.02, -1.0, 1.0);
    lp += (brown - lp) * 0.02;
    double tone = 0.5 * std::sin(kTau * 38 * t) + 0.4 * std::sin(kTau * 41.5 * t);
    double shake = 0.6 + 0.4 * std::sin(kTau * 3.1 * t);
    s[i] = float(swell * shake * (lp * 3.0 + tone * 0.35));
  }
  for (double knock : {0.8, 1.9, 2.6, 3.7, 4.4}) {
    size_t at = size_t(knock * kSampleRate);
    // Each knock lasts at most 0.25 s and is cut short at the buffer's end. Its pitch falls from
    // 70 Hz as t grows.
    for (size_t k = 0; k < size_t(0.25 * kSampleRate) && at + k < s.size(); ++k) {
      double t = double(k) / kSampleRate;
      s[at + k] += float(0.35 * std::exp(-t / 0.06) * std::sin(kTau * (70 - 120 * t) * t) + 0.1 * noise() * std::exp(-t / 0.03));
    }
  }
  // Scales the loudest sample to 0.85. An all-silent buffer is left as it is.
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  if (peak > 0)
    for (float& v : s) v *= 0.85f / peak;
}

}  // namespace

bool IsMenuSoundKind(const std::string& kind) { return kind == "storysfx"; }

bool SynthesizeMenuSound(const ManifestEntry& e, std::vector<float>& samples, std::string& error) {
  std::string recipe = ManifestSetting(e, "recipe");
  if (recipe == "earthtremor") {
    EarthTremor(samples);
    return true;
  }
  error = "unknown story sound recipe '" + recipe + "'";
  return false;
}
