#include "tools/datagen/sounds.h"

#include "tools/datagen/menu_sounds.h"
#include "tools/datagen/race_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <vorbis/vorbisenc.h>

namespace {

const double kTau = 6.283185307179586;

std::string Get(const ManifestEntry& e, const std::string& key, const std::string& def = "") {
  auto it = e.settings.find(key);
  return it == e.settings.end() ? def : it->second;
}

double Number(const ManifestEntry& e, const std::string& key, double def) {
  std::string v = Get(e, key);
  if (v.empty()) return def;
  char* end = nullptr;
  double d = std::strtod(v.c_str(), &end);
  return (end && *end == 0) ? d : def;
}

struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed * 2654435761u + 777u) {}
  double next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return double(s & 0xFFFFFF) / double(0x1000000);
  }
};

double NoteHz(double semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

enum Wave { kSine, kSquare, kSaw, kTri };

double Osc(Wave w, double phase) {
  double p = phase - std::floor(phase);
  switch (w) {
    case kSine: return std::sin(kTau * p);
    case kSquare: return p < 0.5 ? 0.6 : -0.6;
    case kSaw: return (2 * p - 1) * 0.6;
    case kTri: return 4 * std::fabs(p - 0.5) - 1;
  }
  return 0;
}

// Where a voice goes: a buffer, the sample the voice starts at, and the loop
// length (0 = no wrap; otherwise positions at or past start+loop wrap back
// into [base, base+loop)).
struct Target {
  std::vector<float>* buf;
  size_t base = 0;
  size_t loop = 0;
  void add(size_t pos, float v) {
    if (loop > 0) pos = base + (pos - base) % loop;
    if (pos < buf->size()) (*buf)[pos] += v;
  }
};

// One note: frequency glides from f0 to f1, attack and exponential decay.
void Tone(Target t, size_t start, double dur, double f0, double f1, double amp, Wave w,
          double attack = 0.005, double decay = 0.0) {
  size_t n = size_t(dur * kSampleRate);
  double phase = 0;
  // The decay advances by one factor per sample (exp(-t / decay) without an
  // exp call per sample).
  double fall = decay > 0 ? std::exp(-1.0 / (decay * kSampleRate)) : 1.0, decayed = 1.0;
  for (size_t i = 0; i < n; ++i) {
    double x = double(i) / double(n);
    double f = f0 + (f1 - f0) * x;
    phase += f / kSampleRate;
    double tt = double(i) / kSampleRate;
    double env = std::min(1.0, tt / attack) * decayed;
    decayed *= fall;
    env *= std::min(1.0, (dur - tt) / 0.01);  // no click at the end
    t.add(start + i, float(Osc(w, phase) * amp * env));
  }
}

void Noise(Target t, size_t start, double dur, double amp, double decay, uint32_t seed,
           double smooth = 0.0) {
  Rng rng(seed);
  size_t n = size_t(dur * kSampleRate);
  double lp = 0;
  for (size_t i = 0; i < n; ++i) {
    double tt = double(i) / kSampleRate;
    double v = rng.next() * 2 - 1;
    lp = smooth > 0 ? lp + (v - lp) * (1 - smooth) : v;
    double env = std::exp(-tt / decay) * std::min(1.0, (dur - tt) / 0.005);
    t.add(start + i, float(lp * amp * env));
  }
}

size_t At(double seconds) { return size_t(seconds * kSampleRate); }

// ---- effects ------------------------------------------------------------------

bool Effect(const std::string& recipe, std::vector<float>& s) {
  Target t{&s};
  auto len = [&](double sec) { s.assign(At(sec), 0.f); };
  if (recipe == "select") {
    len(0.12);
    Tone(t, 0, 0.05, 1318, 1318, 0.35, kSquare, 0.002, 0.03);
    Tone(t, At(0.05), 0.06, 1760, 1760, 0.25, kSquare, 0.002, 0.03);
  } else if (recipe == "ok") {
    len(0.45);
    Tone(t, 0, 0.1, 880, 880, 0.4, kSine, 0.002, 0.08);
    Tone(t, 0, 0.1, 1760, 1760, 0.12, kSquare, 0.002, 0.05);
    Tone(t, At(0.08), 0.35, 1318, 1318, 0.45, kSine, 0.002, 0.12);
    Tone(t, At(0.08), 0.35, 2637, 2637, 0.1, kSquare, 0.002, 0.06);
  } else if (recipe == "cancel") {
    len(0.3);
    Tone(t, 0, 0.1, 660, 660, 0.35, kTri, 0.002, 0.08);
    Tone(t, At(0.09), 0.2, 440, 330, 0.35, kTri, 0.002, 0.1);
  } else if (recipe == "engine") {
    len(1.8);
    Noise(t, 0, 0.45, 0.25, 0.2, 5, 0.6);  // starter
    for (int k = 0; k < 5; ++k) Tone(t, At(0.05 * k), 0.06, 90, 70, 0.3, kSaw, 0.005, 0.03);
    // The engine catches, revs and settles to idle.
    size_t n = At(1.5);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
      double x = double(i) / double(n);
      double f = x < 0.25 ? 35 + 90 * (x / 0.25) : 125 - 70 * std::min(1.0, (x - 0.25) / 0.5);
      phase += f / kSampleRate;
      double env = std::min(1.0, x / 0.05) * (x > 0.85 ? (1 - x) / 0.15 : 1.0);
      double v = Osc(kSaw, phase) * 0.5 + Osc(kSquare, phase * 0.5) * 0.3 + Osc(kSine, phase * 2) * 0.2;
      t.add(At(0.3) + i, float(v * 0.55 * env));
    }
  } else if (recipe == "bgmdown" || recipe == "bgmup") {
    len(0.22);
    bool up = recipe == "bgmup";
    Tone(t, 0, 0.2, up ? 400 : 900, up ? 900 : 400, 0.35, kTri, 0.003, 0.15);
  } else if (recipe == "couponon" || recipe == "couponoff") {
    len(0.5);
    const double up[4] = {0, 4, 7, 12};
    for (int k = 0; k < 4; ++k) {
      double semi = recipe == "couponon" ? up[k] : up[3 - k];
      Tone(t, At(0.07 * k), 0.25, NoteHz(15 + semi), NoteHz(15 + semi), 0.25, kSine, 0.002, 0.1);
      Tone(t, At(0.07 * k), 0.25, NoteHz(27 + semi), NoteHz(27 + semi), 0.08, kSquare, 0.002, 0.05);
    }
  } else if (recipe == "pointcharge") {
    len(0.1);
    Tone(t, 0, 0.08, 2093, 2093, 0.3, kSquare, 0.001, 0.025);
    Tone(t, 0, 0.08, 3136, 3136, 0.15, kSine, 0.001, 0.03);
  } else if (recipe == "kiokucharge") {
    len(0.5);
    Tone(t, 0, 0.45, 300, 1200, 0.3, kTri, 0.01, 0.4);
    Tone(t, 0, 0.45, 600, 2400, 0.08, kSquare, 0.01, 0.3);
  } else if (recipe == "kiokufull") {
    len(1.4);
    const double chord[4] = {3, 7, 10, 15};
    for (int k = 0; k < 4; ++k) {
      Tone(t, At(0.04 * k), 1.3, NoteHz(chord[k]), NoteHz(chord[k]), 0.18, kSine, 0.003, 0.5);
      Tone(t, At(0.04 * k), 1.3, NoteHz(chord[k] + 12), NoteHz(chord[k] + 12), 0.06, kSine, 0.003, 0.3);
    }
  } else {
    return false;
  }
  return true;
}

// ---- music --------------------------------------------------------------------

struct Song {
  double bpm = 120;
  int key = 0;             // semitones from A
  std::vector<int> roots;  // chord roots in semitones, one per bar
  std::vector<bool> minor;
  uint32_t seed = 1;
  bool drums = true;
};

Song MakeSong(const ManifestEntry& e) {
  Song s;
  s.bpm = Number(e, "bpm", 120);
  s.key = int(Number(e, "key", 0));
  s.seed = uint32_t(Number(e, "seed", 1));
  std::string style = Get(e, "style", "menu");
  if (style == "garage") {  // ii - V - I - vi
    s.roots = {2, 7, 0, 9};
    s.minor = {true, false, false, true};
  } else if (style == "calm") {  // I - vi - IV - V
    s.roots = {0, 9, 5, 7};
    s.minor = {false, true, false, false};
  } else {  // I - V - vi - IV
    s.roots = {0, 7, 9, 5};
    s.minor = {false, false, true, false};
  }
  s.drums = Get(e, "drums", "1") == "1";
  return s;
}

// Renders bars [0, bars) of the song starting at sample `start`; with a loop
// target, tails that pass the end wrap to the start of the loop.
void RenderBars(const Song& s, Target t, size_t start, int bars, bool full, double level) {
  double beat = 60.0 / s.bpm;
  size_t beatN = At(beat);
  Rng rng(s.seed);
  const int scale[5] = {0, 2, 4, 7, 9};
  for (int bar = 0; bar < bars; ++bar) {
    size_t b0 = start + size_t(bar) * 4 * beatN;
    int root = s.key + s.roots[size_t(bar) % s.roots.size()];
    bool minor = s.minor[size_t(bar) % s.minor.size()];
    int third = minor ? 3 : 4;
    // Pad: the chord, held for the bar.
    for (int k : {0, third, 7})
      Tone(t, b0, 4 * beat, NoteHz(root + k - 12), NoteHz(root + k - 12), 0.07 * level, kSaw, 0.08, 0.0);
    // Bass on beats 1 and 3.
    for (int q : {0, 2})
      Tone(t, b0 + size_t(q) * beatN, beat * 1.5, NoteHz(root - 36), NoteHz(root - 36), 0.25 * level, kTri, 0.005, 0.5);
    if (!full) continue;
    // Arpeggio in eighths, and a melody note now and then.
    for (int q = 0; q < 8; ++q) {
      int k = (q % 4 == 3) ? 12 : (q % 4 == 1 ? third : (q % 4 == 2 ? 7 : 0));
      Tone(t, b0 + size_t(q) * beatN / 2, beat * 0.45, NoteHz(root + k), NoteHz(root + k), 0.06 * level, kSquare, 0.003, 0.12);
    }
    for (int q = 0; q < 4; ++q)
      if (rng.next() < 0.7) {
        int deg = scale[int(rng.next() * 5) % 5];
        Tone(t, b0 + size_t(q) * beatN, beat * 0.9, NoteHz(s.key + deg + 12), NoteHz(s.key + deg + 12), 0.08 * level, kTri, 0.01, 0.4);
      }
    if (s.drums) {
      for (int q : {0, 2}) {  // kick
        Tone(t, b0 + size_t(q) * beatN, 0.18, 120, 45, 0.5 * level, kSine, 0.001, 0.08);
      }
      for (int q : {1, 3})  // snare
        Noise(t, b0 + size_t(q) * beatN, 0.15, 0.22 * level, 0.05, s.seed + uint32_t(bar * 8 + q), 0.3);
      for (int q = 0; q < 8; ++q)  // hats
        Noise(t, b0 + size_t(q) * beatN / 2, 0.04, 0.06 * level, 0.012, s.seed + 99u + uint32_t(bar * 8 + q));
    }
  }
}

void Normalize(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (float& v : s) v *= peak / m;
}

// Music that loops: an intro as long as the loop point, then a body of whole
// bars whose end joins its start without a seam.
bool Music(const ManifestEntry& e, std::vector<float>& s, std::string& error) {
  double loopMs = Number(e, "loop", -1);
  if (loopMs < 0) {
    error = "bgm needs loop=<milliseconds>";
    return false;
  }
  Song song = MakeSong(e);
  size_t intro = size_t(std::llround(loopMs * kSampleRate / 1000.0));
  int bars = int(Number(e, "bars", 8));
  size_t barN = 4 * At(60.0 / song.bpm);
  size_t body = size_t(bars) * barN;
  // repeat=N plays the body N times, so any loop point a whole number of
  // bodies after the first finds the same music.
  size_t repeat = size_t(std::max(1.0, Number(e, "repeat", 1)));
  s.assign(intro + body * repeat, 0.f);
  // Intro: pads and bass from the start, the full band only in the last two
  // bars before the loop point; it fades in over its first second.
  if (intro > 0) {
    std::vector<float> in(intro + barN * 2, 0.f);
    int introBars = int(intro / barN) + 1;
    RenderBars(song, Target{&in}, 0, introBars, false, 0.8);
    for (size_t i = 0; i < in.size(); ++i) {
      double fade = std::min(1.0, double(i) / kSampleRate);
      // The intro has faded out at the loop point: a jump back from the end
      // finds the body alone there, as the end left it.
      double tail = i < intro ? std::min(1.0, double(intro - i) / (0.05 * kSampleRate)) : 0.0;
      if (i < s.size()) s[i] += float(in[i] * fade * tail);
    }
  }
  RenderBars(song, Target{&s, intro, body}, intro, bars, true, 1.0);
  for (size_t k = 1; k < repeat; ++k)
    std::copy(s.begin() + long(intro), s.begin() + long(intro + body), s.begin() + long(intro + k * body));
  Normalize(s, 0.8f);
  return true;
}

// A short preview of a race track: two bars of the full band, fading out.
bool Jingle(const ManifestEntry& e, std::vector<float>& s) {
  Song song = MakeSong(e);
  Rng rng(song.seed);
  song.bpm = 110 + std::floor(rng.next() * 60);
  song.key = int(rng.next() * 12) - 6;
  int bars = int(Number(e, "bars", 2));
  size_t barN = 4 * At(60.0 / song.bpm);
  s.assign(size_t(bars) * barN + At(0.5), 0.f);
  RenderBars(song, Target{&s}, 0, bars, true, 1.0);
  size_t fade = At(0.8);
  for (size_t i = 0; i < s.size(); ++i) {
    size_t left = s.size() - i;
    if (left < fade) s[i] *= float(left) / float(fade);
  }
  Normalize(s, 0.8f);
  return true;
}

}  // namespace

bool IsSoundKind(const std::string& kind) {
  return kind == "sfx" || kind == "bgm" || kind == "jingle" || IsRaceSoundKind(kind) || IsMenuSoundKind(kind);
}

bool SynthesizeSound(const ManifestEntry& e, std::vector<float>& samples, std::string& error) {
  if (e.kind == "sfx") {
    std::string recipe = Get(e, "recipe");
    if (!Effect(recipe, samples)) {
      error = "unknown sound recipe '" + recipe + "'";
      return false;
    }
    Normalize(samples, 0.85f);
    return true;
  }
  if (e.kind == "bgm") return Music(e, samples, error);
  if (e.kind == "jingle") return Jingle(e, samples);
  if (IsRaceSoundKind(e.kind)) return SynthesizeRaceSound(e, samples, error);
  if (IsMenuSoundKind(e.kind)) return SynthesizeMenuSound(e, samples, error);
  error = "unknown sound kind " + e.kind;
  return false;
}

bool EncodeVorbis(const std::vector<float>& samples, const std::vector<std::string>& tags,
                  std::vector<uint8_t>& out) {
  out.clear();
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, kSampleRate, 0.3f) != 0) {
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "mvkr-datagen");
  for (const std::string& tag : tags) vorbis_comment_add(&vc, tag.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x4D564B52);  // a fixed serial, so builds repeat byte for byte
  ogg_packet hdr, hdrComm, hdrCode;
  vorbis_analysis_headerout(&vd, &vc, &hdr, &hdrComm, &hdrCode);
  ogg_stream_packetin(&os, &hdr);
  ogg_stream_packetin(&os, &hdrComm);
  ogg_stream_packetin(&os, &hdrCode);
  ogg_page og;
  auto put = [&](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&os, &og) != 0) put(og);
  const size_t chunk = 4096;
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    size_t n = std::min(chunk, samples.size() - pos);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, int(n));
      std::memcpy(buf[0], samples.data() + pos, n * sizeof(float));
      vorbis_analysis_wrote(&vd, int(n));
      pos += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) {
          put(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    if (n == 0 && !eos) {
      // Everything is flushed; the last page carries the end-of-stream mark.
      while (ogg_stream_flush(&os, &og) != 0) put(og);
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return true;
}
