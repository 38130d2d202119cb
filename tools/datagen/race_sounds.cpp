/*
 * Synthesizes race sound effects by recipe name into a float sample buffer. SynthesizeRaceSound
 * reads `recipe` and `seed` from the manifest entry, Recipe sizes the buffer and fills it, and
 * Normalize then scales it to a peak of 0.85. Looping sounds are built by Periodic from partials
 * at whole multiples of 1 / period, so their body repeats without a seam. One-shots are sums of
 * Note and NoiseBurst calls placed at sample offsets. The seed drives Rng, so the same entry
 * always yields the same samples.
 */
#include "tools/datagen/race_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "tools/datagen/sounds.h"

namespace {

const double kTau = 6.283185307179586;

std::string Get(const ManifestEntry& e, const std::string& key, const std::string& def = "") {
  auto it = e.settings.find(key);
  return it == e.settings.end() ? def : it->second;
}

struct Rng {
  uint32_t s;
  // A xorshift state of zero would stay zero forever; the multiply and offset map seed 0 to 4242
  // rather than 0.
  explicit Rng(uint32_t seed) : s(seed * 2654435761u + 4242u) {}
  double next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Keeps the low 24 bits and divides by 2^24, giving a value in [0, 1).
    return double(s & 0xFFFFFF) / double(0x1000000);
  }
};

// Rounds to the nearest sample, so a head and a period are each rounded separately.
size_t At(double seconds) { return size_t(std::llround(seconds * kSampleRate)); }

// A sum of partials whose frequencies are whole multiples of 1 / period, so
// the result repeats exactly every `period` seconds: the body of a loop.
// `spectrum` gives each partial's amplitude by its frequency in Hz.
template <typename Spectrum>
void Periodic(std::vector<float>& out, size_t begin, size_t length, double period, double maxHz, uint32_t seed,
              Spectrum spectrum) {
  Rng rng(seed);
  // With period 0.5 the partials sit at 2, 4, 6 Hz and so on up to maxHz; the loop starts at k =
  // 1, so no constant offset is added.
  double base = 1.0 / period;
  std::vector<double> acc(length, 0.0);
  for (int k = 1; double(k) * base <= maxHz; ++k) {
    double f = double(k) * base;
    double amp = spectrum(f);
    if (amp <= 1e-3) continue;  // below the encoder's hearing
    // Each partial gets a seeded random phase, so the partials do not all peak together at sample
    // 0.
    double phase = rng.next() * kTau;
    // Rotate a phasor instead of calling sin per sample.
    double c = std::cos(kTau * f / kSampleRate), s = std::sin(kTau * f / kSampleRate);
    double re = std::cos(phase), im = std::sin(phase);
    for (size_t i = 0; i < length; ++i) {
      // The imaginary part equals sin(phase + 2π·f·i / rate).
      acc[i] += amp * im;
      // A temporary is needed because the update of `im` must use the old `re`.
      double nre = re * c - im * s;
      im = re * s + im * c;
      re = nre;
    }
  }
  // The result is added to `out`, not assigned, over [begin, begin + length).
  for (size_t i = 0; i < length; ++i) out[begin + i] += float(acc[i]);
}

void Normalize(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  // An all-zero buffer is left as it is rather than divided by zero.
  if (m > 0)
    for (float& v : s) v *= peak / m;
}

double Band(double f, double centre, double width) {
  double d = (f - centre) / width;
  // A Gaussian bump: 1 at the centre and e^-1 ≈ 0.37 at centre ± width.
  return std::exp(-d * d);
}

// One enveloped note (sine plus a little square), for beeps and jingles.
void Note(std::vector<float>& s, double at, double dur, double hz, double amp, double decay, double square = 0.2) {
  size_t start = At(at), n = At(dur);
  double phase = 0;
  // The loop stops at the buffer's end, so a note that runs past it is cut off.
  for (size_t i = 0; i < n && start + i < s.size(); ++i) {
    double t = double(i) / kSampleRate;
    phase += hz / kSampleRate;
    double p = phase - std::floor(phase);
    double v = std::sin(kTau * p) + square * (p < 0.5 ? 1 : -1);
    // A 4 ms linear attack, an exponential decay with time constant `decay`, and a 10 ms fade
    // before `dur`; at t = 2 ms the attack factor is 0.5.
    double env = std::min(1.0, t / 0.004) * std::exp(-t / decay) * std::min(1.0, (dur - t) / 0.01);
    s[start + i] += float(v * amp * env);
  }
}

void NoiseBurst(std::vector<float>& s, double at, double dur, double amp, double decay, double smooth, uint32_t seed) {
  Rng rng(seed);
  size_t start = At(at), n = At(dur);
  double lp = 0;
  for (size_t i = 0; i < n && start + i < s.size(); ++i) {
    double t = double(i) / kSampleRate;
    // A one-pole low-pass: with smooth 0.85 each step moves 15% toward the new white sample, so
    // values nearer 1 give a darker noise.
    lp += (rng.next() * 2 - 1 - lp) * (1 - smooth);
    s[start + i] += float(lp * amp * std::exp(-t / decay) * std::min(1.0, (dur - t) / 0.005));
  }
}

// Hz(12) = 880 and Hz(3) ≈ 523.25.
double Hz(double semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Loops: an attack of `head` seconds, then a body that repeats every
// `period` seconds from the loop point to the end of the file.
void LoopWithHead(std::vector<float>& s, double head, double period) {
  // This only sizes and zeroes the buffer; each caller fills the head and the body itself.
  s.assign(At(head) + At(period), 0.f);
}

bool Recipe(const std::string& r, std::vector<float>& s, uint32_t seed) {
  if (r == "engine1" || r == "engine2" || r == "engine4") {
    // About one second, recorded at a middle engine speed; the game sets the
    // pitch by the playback rate. Firing harmonics of f0, and a rough
    // broadband part, all whole multiples of 1 Hz so the second repeats.
    double f0 = r == "engine1" ? 62 : (r == "engine2" ? 48 : 74);
    double bright = r == "engine4" ? 1.6 : (r == "engine2" ? 0.8 : 1.0);
    s.assign(At(1.0), 0.f);
    Periodic(s, 0, s.size(), 1.0, 5000, seed, [&](double f) {
      double h = f / f0, near = std::fabs(h - std::round(h));
      // With a 1 Hz base, only whole multiples of f0 are harmonics; for engine1, f = 124 gives h =
      // 2 and amplitude 1 / 2^0.8 ≈ 0.574.
      double harmonic = (near < 1e-9 && h >= 0.5) ? 1.0 / std::pow(std::round(h), 0.8 / bright) : 0.0;
      // The rough part drops below Periodic's 1e-3 cutoff above 900·bright·ln 20, about 2.7 kHz
      // for engine1.
      double rough = 0.02 * std::exp(-f / (900 * bright));
      return harmonic + rough;
    });
  } else if (r == "alarm") {
    // 10 ms of attack, then a two-tone alarm that repeats every 0.5 s.
    LoopWithHead(s, 0.010, 0.5);
    size_t head = At(0.010);
    Periodic(s, head, s.size() - head, 0.5, 3000, seed, [](double f) {
      return Band(f, 880, 6) + Band(f, 1760, 6) * 0.3 + Band(f, 660, 6) * 0.8;
    });
    // The attack is a linearly rising copy of the body's first 10 ms.
    for (size_t i = 0; i < head; ++i) s[i] = s[head + i] * float(i) / float(head);
  } else if (r == "brake" || r == "squeal") {
    bool squeal = r == "squeal";
    LoopWithHead(s, 0.4, 1.0);
    size_t head = At(0.4);
    Periodic(s, head, s.size() - head, 1.0, 8000, seed, [&](double f) {
      // Squeal is a narrow 1150 Hz tone with an overtone at 2300 Hz; brake is broad hiss around
      // 2500 Hz plus a 180 Hz rumble.
      if (squeal) return Band(f, 1150, 25) + 0.4 * Band(f, 2300, 40) + 0.03 * Band(f, 3000, 2000);
      return 0.05 * Band(f, 2500, 1800) + 0.3 * Band(f, 180, 60);
    });
    // The attack grows into the body's own start.
    for (size_t i = 0; i < head; ++i) {
      double x = double(i) / double(head);
      // The quadratic ramp means that halfway through the head the level is a quarter.
      s[i] = float(s[head + (i % (s.size() - head))] * x * x);
    }
  } else if (r == "gutterrun") {
    s.assign(At(0.8), 0.f);
    Periodic(s, 0, s.size(), 0.8, 1200, seed, [](double f) {
      double rumble = 0.6 * Band(f, 70, 40) + 0.15 * Band(f, 400, 300);
      // Partials are multiples of 1.25 Hz, so every tenth one falls on a multiple of 12.5 Hz;
      // boosting those fourfold gives a pulse 12.5 times per second.
      return rumble * (std::fmod(f, 12.5) < 1e-9 ? 4.0 : 1.0);
    });
  } else if (r == "hit") {
    s.assign(At(0.5), 0.f);
    NoiseBurst(s, 0, 0.5, 0.9, 0.09, 0.85, seed);
    Note(s, 0, 0.3, 70, 0.8, 0.08, 0);
  } else if (r == "gear") {
    s.assign(At(0.18), 0.f);
    NoiseBurst(s, 0, 0.03, 0.6, 0.01, 0.2, seed);
    Note(s, 0.02, 0.15, 140, 0.5, 0.04, 0.5);
  } else if (r == "afterfire") {
    s.assign(At(0.45), 0.f);
    for (int k = 0; k < 4; ++k) {
      // Four bursts 90 ms apart, each 0.15 quieter, with seed + k so that no two are the same.
      NoiseBurst(s, 0.09 * k, 0.1, 1.0 - 0.15 * k, 0.025, 0.6, seed + uint32_t(k));
      Note(s, 0.09 * k, 0.08, 90, 0.5, 0.02, 0.3);
    }
  } else if (r == "gutteron") {
    s.assign(At(0.3), 0.f);
    NoiseBurst(s, 0, 0.3, 0.7, 0.06, 0.9, seed);
    Note(s, 0, 0.2, 55, 0.7, 0.06, 0.4);
  } else if (r == "count123") {
    // Silent for the first 20 ms; beeps at 0 (after the silence), 1 and 2 s.
    s.assign(At(2.45), 0.f);
    for (double at : {0.02, 1.0, 2.0}) Note(s, at, 0.35, Hz(3), 0.7, 0.25);
  } else if (r == "countgo") {
    s.assign(At(1.2), 0.f);
    Note(s, 0, 1.1, Hz(15), 0.7, 0.6);
    Note(s, 0, 1.1, Hz(10), 0.3, 0.5);
  } else if (r == "check") {
    s.assign(At(0.8), 0.f);
    Note(s, 0, 0.4, Hz(12), 0.6, 0.2);
    Note(s, 0.12, 0.6, Hz(19), 0.6, 0.3);
  } else if (r == "startaura") {
    s.assign(At(1.4), 0.f);
    NoiseBurst(s, 0, 1.4, 0.4, 0.6, 0.97, seed);
    // Five notes a major third apart (3, 7, 11, 15 and 19 semitones), entering 100 ms apart.
    for (int k = 0; k < 5; ++k) Note(s, 0.1 * k, 0.9, Hz(3 + 4 * k), 0.25, 0.35, 0);
  } else if (r == "timeupdate") {
    s.assign(At(0.35), 0.f);
    Note(s, 0, 0.15, Hz(24), 0.5, 0.06);
    Note(s, 0.08, 0.25, Hz(31), 0.5, 0.08);
  } else if (r == "syoumaline") {
    s.assign(At(1.6), 0.f);
    for (int k = 0; k < 3; ++k) Note(s, 0.05 * k, 1.5, Hz(-12 + 6 * k), 0.3, 0.8, 0.5);
    NoiseBurst(s, 0, 1.6, 0.15, 0.8, 0.99, seed);
  } else if (r == "youwin") {
    s.assign(At(3.3), 0.f);
    const int notes[] = {3, 7, 10, 15, 15, 19, 22};
    const double at[] = {0, 0.15, 0.3, 0.45, 0.9, 1.05, 1.2};
    // `notes` and `at` are parallel arrays of seven entries; only the last note is long.
    for (int k = 0; k < 7; ++k) Note(s, at[k], k < 6 ? 0.3 : 2.0, Hz(notes[k]), 0.35, k < 6 ? 0.2 : 0.8);
    for (int n : {3, 7, 10}) Note(s, 1.2, 2.0, Hz(n), 0.2, 0.8, 0);
  } else if (r == "youlose") {
    s.assign(At(5.5), 0.f);
    const int notes[] = {10, 8, 7, 5, 3, 2};
    // Notes start 0.45 s apart an octave down; the last starts at 2.25 s and ends at 4.85 s,
    // inside the 5.5 s buffer.
    for (int k = 0; k < 6; ++k) Note(s, 0.45 * k, k < 5 ? 0.5 : 2.6, Hz(notes[k] - 12), 0.35, k < 5 ? 0.4 : 1.2);
    Note(s, 2.25, 2.6, Hz(-19), 0.3, 1.2, 0);
  } else if (r == "retire") {
    s.assign(At(4.0), 0.f);
    for (int k = 0; k < 4; ++k) Note(s, 0.5 * k, 0.9, Hz(-2 - 3 * k), 0.35, 0.5, 0.4);
    Note(s, 2.0, 1.9, Hz(-14), 0.35, 0.9, 0.4);
  } else {
    // The caller turns a false result into the error message.
    return false;
  }
  return true;
}

}  // namespace

bool IsRaceSoundKind(const std::string& kind) { return kind == "racesfx"; }

bool SynthesizeRaceSound(const ManifestEntry& e, std::vector<float>& samples, std::string& error) {
  std::string recipe = Get(e, "recipe");
  // A non-numeric seed parses as 0.
  uint32_t seed = uint32_t(std::strtoul(Get(e, "seed", "7").c_str(), nullptr, 10));
  if (!Recipe(recipe, samples, seed)) {
    error = "unknown race sound recipe '" + recipe + "'";
    return false;
  }
  Normalize(samples, 0.85f);
  return true;
}
