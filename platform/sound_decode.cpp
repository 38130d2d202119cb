/*
 * Turns a WAV or Ogg Vorbis file held in memory into interleaved signed 16-bit frames with one or
 * two output channels. SoundOpenDecoder first tries the RIFF/WAVE chunk walk, which fills a
 * WavLayout with the encoding, block geometry, speakers and a pointer to the data chunk. Failing
 * that, it hands a buffer starting with "OggS" to libvorbisfile through memory callbacks. Both
 * decoders read straight from the caller's bytes, so the buffer must outlive them, and both pass
 * every frame through a ChannelMix that folds the file's channels to the output count.
 * SoundDecodeWhole drains a decoder in fixed chunks; SoundReadFormat only opens one to copy its
 * format.
 */
#include "platform/sound_decode.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Upper bound for the per-channel arrays below; ParseFmt and OggDecoder::Open reject files with
// more channels, so channel indices stay within them.
constexpr int kMaxFileChannels = 8;

// Builds the value byte by byte, so it works for any host byte order and any alignment of the
// buffer.
uint32_t ReadLE32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadLE16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// Scales a nominal -1..1 sample to 16 bits and saturates: 1.0 gives 32767, -1.0 gives -32767, and
// 1.5 clips to 32767. NaN fails v == v and becomes silence. lrint rounds in the current rounding
// mode, which is to nearest by default.
int16_t FloatToPcm(float v) {
  if (!(v == v)) return 0;  // NaN
  float s = v * 32767.0f;
  if (s >= 32767.0f) return 32767;
  if (s <= -32768.0f) return -32768;
  return int16_t(std::lrint(s));
}

// ---- channel mixing ---------------------------------------------------------------

// Speaker positions in the order of the WAVE channel-mask bits.
enum Speaker {
  // Each value equals its bit index in a WAVE channel mask, so ParseFmt stores a mask bit number
  // directly; kUnknownSpeaker stands for any later bit or a channel the mask does not cover.
  kFrontLeft, kFrontRight, kFrontCenter, kLowFrequency, kBackLeft, kBackRight, kFrontLeftOfCenter,
  kFrontRightOfCenter, kBackCenter, kSideLeft, kSideRight, kTopCenter, kTopFrontLeft, kTopFrontCenter,
  kTopFrontRight, kTopBackLeft, kTopBackCenter, kTopBackRight, kUnknownSpeaker
};

// Files of one or two channels play as they are (or averaged to mono); more
// channels are mixed down to stereo by where their speakers stand: left and
// right ones to their side, centre ones to both at -3 dB, the low-frequency
// channel left out, each side scaled back by the weights it received.
class ChannelMix {
 public:
  // For three or more channels, gives each channel a weight on the left and right outputs, then
  // divides each side by its total. Each side's weights then sum to 1, so full scale on every
  // channel stays within full scale. Example, Vorbis 5.1 (FL C FR BL BR LFE): left totals 1 +
  // 0.707 + 0.707 = 2.414, giving FL 0.414, C 0.293, BL 0.293 and LFE 0. With one or two channels
  // the weights stay zero and are never read.
  ChannelMix(int channels, const int* speakers, bool mono) : channels_(channels), mono_(mono) {
    if (channels_ <= 2) return;
    constexpr float kHalfPower = 0.70710678f;
    float sumLeft = 0, sumRight = 0;
    for (int c = 0; c < channels_; ++c) {
      float l = 0, r = 0;
      switch (speakers[c]) {
        case kFrontLeft: case kFrontLeftOfCenter: case kTopFrontLeft: l = 1; break;
        case kFrontRight: case kFrontRightOfCenter: case kTopFrontRight: r = 1; break;
        case kBackLeft: case kSideLeft: case kTopBackLeft: l = kHalfPower; break;
        case kBackRight: case kSideRight: case kTopBackRight: r = kHalfPower; break;
        case kLowFrequency: break;
        default: l = r = kHalfPower; break;  // centre speakers and unknown ones
      }
      left_[c] = l, right_[c] = r;
      sumLeft += l, sumRight += r;
    }
    // A side that received no weight at all, as when every channel is the low-frequency one, keeps
    // zero weights instead of dividing by zero.
    for (int c = 0; c < channels_; ++c) {
      if (sumLeft > 0) left_[c] /= sumLeft;
      if (sumRight > 0) right_[c] /= sumRight;
    }
  }
  // Returns one channel when mono output is asked for, otherwise the file's own count capped at
  // two; callers size their output buffers by this.
  int OutChannels() const { return mono_ ? 1 : std::min(channels_, 2); }

  // Writes one output frame from the file's samples read through `at`.
  template <class At>
  void Emit(int16_t* out, At at) const {
    if (channels_ <= 2) {
      if (mono_ || channels_ == 1) {
        float sum = 0;
        for (int c = 0; c < channels_; ++c) sum += at(c);
        *out = FloatToPcm(sum / float(channels_));
      } else {
        out[0] = FloatToPcm(at(0));
        out[1] = FloatToPcm(at(1));
      }
      return;
    }
    float l = 0, r = 0;
    for (int c = 0; c < channels_; ++c) {
      float v = at(c);
      l += v * left_[c];
      r += v * right_[c];
    }
    // Mono from a surround file averages the two mixed sides, so a centre channel, weighted
    // equally on both, keeps its share.
    if (mono_) {
      *out = FloatToPcm((l + r) * 0.5f);
    } else {
      out[0] = FloatToPcm(l);
      out[1] = FloatToPcm(r);
    }
  }

 private:
  int channels_;
  bool mono_;
  float left_[kMaxFileChannels] = {};
  float right_[kMaxFileChannels] = {};
};

// ---- WAV ----------------------------------------------------------------

enum WavEncoding {
  kPcm = 1, kMsAdpcm = 2, kFloat = 3, kALaw = 6, kMuLaw = 7, kImaAdpcm = 0x11, kExtensible = 0xFFFE
};

// Holds everything ParseFmt and ParseWav learn about a WAV file. It points into the caller's
// buffer and is copied whole into WavDecoder.
struct WavLayout {
  SoundFormat format;
  int encoding = 0;
  int bits = 0;
  int blockAlign = 0;      // bytes of one frame, or of one ADPCM block
  int blockFrames = 1;     // frames in one block (ADPCM), else 1
  int speakers[kMaxFileChannels] = {};
  int16_t coefs[256][2] = {};  // MS ADPCM predictor pairs
  int coefCount = 0;
  const unsigned char* samples = nullptr;
  size_t bytes = 0;
};

bool IsAdpcm(int encoding) { return encoding == kMsAdpcm || encoding == kImaAdpcm; }

// Predictor pairs used when the fmt extension carries no usable table of its own.
constexpr int16_t kMsStandardCoefs[7][2] = {{256, 0},  {512, -256}, {0, 0},      {192, 64},
                                            {240, 0}, {460, -208}, {392, -232}};

// Reads the fmt fields at their fixed offsets and accepts only the combinations the decoders
// handle. extra is the declared extension size clipped to what the chunk holds, so the MS ADPCM
// table read below stays inside the chunk. For plain PCM, float and G.711, the frame stride is
// recomputed from channels and bits. The header's block align is used only for ADPCM, where it
// sets the block size.
bool ParseFmt(const unsigned char* f, size_t chunkSize, WavLayout* out) {
  if (chunkSize < 16) return false;
  int tag = ReadLE16(f);
  const int channels = ReadLE16(f + 2);
  const uint32_t rate = ReadLE32(f + 4);
  const int blockAlign = ReadLE16(f + 12);
  const int bits = ReadLE16(f + 14);
  const size_t extra = chunkSize >= 18 ? std::min<size_t>(ReadLE16(f + 16), chunkSize - 18) : 0;
  uint32_t mask = 0;
  // The extensible form needs its full 40 bytes: the speaker mask sits at offset 20 and the
  // sub-format GUID at 24.
  if (tag == kExtensible) {
    if (chunkSize < 40) return false;
    mask = ReadLE32(f + 20);
    tag = ReadLE16(f + 24);  // the sub-format GUID starts with the plain tag
  }
  if (channels < 1 || channels > kMaxFileChannels || rate < 1 || rate > 768000) return false;
  out->encoding = tag;
  out->bits = bits;
  out->format.channels = channels;
  out->format.rate = int(rate);
  switch (tag) {
    case kPcm:
      if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
      out->blockAlign = channels * bits / 8;
      break;
    case kFloat:
      if (bits != 32 && bits != 64) return false;
      out->blockAlign = channels * bits / 8;
      break;
    case kALaw:
    case kMuLaw:
      if (bits != 8) return false;
      out->blockAlign = channels;
      break;
    case kImaAdpcm:
      // A header of 4 bytes per channel, then 4-byte groups of 8 samples per channel.
      if (bits != 4 || blockAlign < 4 * channels + 4 * channels || (blockAlign - 4 * channels) % (4 * channels))
        return false;
      out->blockAlign = blockAlign;
      // Each further 4 * channels bytes after the header add 8 frames, and the header holds one.
      // Mono with a block align of 256 gives 252 * 2 / 1 + 1 = 505 frames, and so does stereo with
      // 512.
      out->blockFrames = (blockAlign - 4 * channels) * 2 / channels + 1;
      break;
    case kMsAdpcm: {
      // A header of 7 bytes per channel (two whole samples), then a nibble per sample.
      if (bits != 4 || channels > 2 || blockAlign <= 7 * channels) return false;
      out->blockAlign = blockAlign;
      // Each channel's header carries two whole samples, and every remaining byte holds two
      // nibbles. Mono with 256 bytes gives 249 * 2 + 2 = 500 frames; stereo with 512 gives 498 * 2
      // / 2 + 2 = 500. Only one or two channels pass because DecodeAdpcmBlock keeps two-entry
      // state arrays.
      out->blockFrames = (blockAlign - 7 * channels) * 2 / channels + 2;
      const unsigned char* e = f + 18;
      // The extension starts with a 16-bit field that is skipped, then the coefficient count, then
      // the pairs. A table that is empty, larger than 256 or longer than the extension falls back
      // to the seven pairs above.
      int count = extra >= 4 ? ReadLE16(e + 2) : 0;
      if (count > 0 && count <= 256 && extra >= 4 + size_t(count) * 4) {
        for (int i = 0; i < count; ++i) {
          out->coefs[i][0] = int16_t(ReadLE16(e + 4 + i * 4));
          out->coefs[i][1] = int16_t(ReadLE16(e + 6 + i * 4));
        }
        out->coefCount = count;
      } else {
        std::memcpy(out->coefs, kMsStandardCoefs, sizeof kMsStandardCoefs);
        out->coefCount = 7;
      }
      break;
    }
    default:
      return false;
  }
  // Speakers: the mask's bits in order, or the first positions when it has none.
  int c = 0;
  // Channels take the set mask bits from the lowest up: a mask of 0x3F on six channels gives FL FR
  // FC LFE BL BR. Without a mask, channel c takes position c. Channels left over when the mask has
  // too few bits are unknown, which ChannelMix mixes like centre speakers.
  for (int bit = 0; bit < 32 && c < channels && mask != 0; ++bit)
    if (mask & (1u << bit)) out->speakers[c++] = bit < kUnknownSpeaker ? bit : kUnknownSpeaker;
  if (mask == 0)
    for (; c < channels; ++c) out->speakers[c] = c;
  for (; c < channels; ++c) out->speakers[c] = kUnknownSpeaker;
  return true;
}

// Frames held by `bytes` of sample data, a cut last block counting what it holds.
int64_t WavFrames(const WavLayout& l, size_t bytes) {
  if (!IsAdpcm(l.encoding)) return int64_t(bytes / size_t(l.blockAlign));
  const int ch = l.format.channels;
  int64_t frames = int64_t(bytes / size_t(l.blockAlign)) * l.blockFrames;
  size_t rest = bytes % size_t(l.blockAlign);
  if (l.encoding == kImaAdpcm && rest >= size_t(4 * ch))
    frames += 1 + int64_t((rest - size_t(4 * ch)) / size_t(4 * ch)) * 8;
  if (l.encoding == kMsAdpcm && rest >= size_t(7 * ch)) frames += 2 + int64_t((rest - size_t(7 * ch)) * 2 / size_t(ch));
  return frames;
}

// Walks the RIFF chunks from offset 12, bounded by the buffer rather than the RIFF size field, and
// skips unknown chunks together with the pad byte after an odd size. The fmt chunk must come
// before data, and a fact chunk counts only when it precedes data. The walk stops at the first
// data chunk. A chunk whose declared size runs past the buffer fails the parse, unless it is the
// data chunk, which is clipped.
bool ParseWav(const unsigned char* p, size_t size, WavLayout* out) {
  if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return false;
  bool haveFmt = false;
  int64_t factFrames = -1;
  size_t pos = 12;
  while (pos + 8 <= size) {
    const unsigned char* chunk = p + pos;
    size_t chunkSize = ReadLE32(chunk + 4);
    size_t bodyPos = pos + 8;
    // The loop needs 8 header bytes, so bodyPos never exceeds size and this subtraction cannot
    // wrap.
    size_t available = size - bodyPos;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize > available || !ParseFmt(p + bodyPos, chunkSize, out)) return false;
      haveFmt = true;
    } else if (std::memcmp(chunk, "fact", 4) == 0 && chunkSize >= 4 && chunkSize <= available) {
      factFrames = ReadLE32(p + bodyPos);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFmt) return false;
      out->bytes = std::min(chunkSize, available);  // a cut file plays what it holds
      out->samples = p + bodyPos;
      out->format.frames = WavFrames(*out, out->bytes);
      // Compressed files name their length (the last block is padded).
      if (IsAdpcm(out->encoding) && factFrames >= 0) out->format.frames = std::min(out->format.frames, factFrames);
      out->format.ogg = false;
      return true;
    }
    if (chunkSize > available) return false;
    pos = bodyPos + chunkSize + (chunkSize & 1);
  }
  return false;
}

// G.711 µ-law expansion to the 16-bit range (at most ±32124), then scaled by 1/32768.
float MuLaw(uint8_t u) {
  u = uint8_t(~u);
  int t = ((u & 0x0F) << 3) + 0x84;
  t <<= (u & 0x70) >> 4;
  return float((u & 0x80) ? 0x84 - t : t - 0x84) / 32768.0f;
}

// G.711 A-law expansion: even bits are inverted, the segment sets the shift, and a set top bit
// means positive; the result is scaled by 1/32768.
float ALaw(uint8_t a) {
  a ^= 0x55;
  int t = (a & 0x0F) << 4;
  int segment = (a & 0x70) >> 4;
  t = segment == 0 ? t + 8 : segment == 1 ? t + 0x108 : (t + 0x108) << (segment - 1);
  return float((a & 0x80) ? t : -t) / 32768.0f;
}

constexpr int16_t kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Index change for the three magnitude bits of an IMA nibble: small codes step down, large ones
// up.
constexpr int kImaIndexShift[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
// MS ADPCM scale factors in 1/256 units, indexed by the whole nibble; the next delta is delta *
// factor / 256.
constexpr int kMsAdapt[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
// A run of large codes triples the step at every sample; past this it would no longer fit in an int
// once adapted (and it is far beyond any step a real encoder writes).
constexpr int kMsMaxDelta = INT_MAX / 768;

int16_t Clamp16(int v) { return int16_t(std::clamp(v, -32768, 32767)); }

// Decodes ADPCM block `block` (`bytes` of it present) into interleaved samples.
void DecodeAdpcmBlock(const WavLayout& l, const unsigned char* b, size_t bytes, int frames, int16_t* out) {
  const int ch = l.format.channels;
  if (l.encoding == kImaAdpcm) {
    int predictor[kMaxFileChannels], index[kMaxFileChannels];
    for (int c = 0; c < ch; ++c) {
      // Per channel, the IMA header holds a 16-bit starting sample, the step index and a byte that
      // is not read; the starting sample is the block's first frame. The index is capped at 88 so
      // a damaged header stays inside kImaSteps.
      predictor[c] = int16_t(ReadLE16(b + 4 * c));
      index[c] = std::min<int>(b[4 * c + 2], 88);
      out[c] = int16_t(predictor[c]);
    }
    for (int f = 1; f < frames; ++f) {
      // Data comes in groups: each channel in turn gets 4 bytes holding 8 samples, low nibble
      // first. Stereo frame 10 is group 1, position 1, so its nibbles are the high halves of bytes
      // 16 (left) and 20 (right).
      const int group = (f - 1) / 8, within = (f - 1) % 8;
      for (int c = 0; c < ch; ++c) {
        size_t at = size_t(4 * ch) + size_t(group) * 4 * size_t(ch) + size_t(c) * 4 + size_t(within / 2);
        int nibble = at < bytes ? (within & 1 ? b[at] >> 4 : b[at] & 15) : 0;
        // The difference is step/8, plus step/4, step/2 and step for magnitude bits 1, 2 and 4,
        // with bit 8 as the sign. Step 16 and nibble 5 give 2 + 4 + 16 = 22.
        int step = kImaSteps[index[c]];
        int diff = step >> 3;
        if (nibble & 1) diff += step >> 2;
        if (nibble & 2) diff += step >> 1;
        if (nibble & 4) diff += step;
        predictor[c] = Clamp16(predictor[c] + ((nibble & 8) ? -diff : diff));
        index[c] = std::clamp(index[c] + kImaIndexShift[nibble & 7], 0, 88);
        out[size_t(f) * size_t(ch) + size_t(c)] = int16_t(predictor[c]);
      }
    }
    return;
  }
  // The MS header stores each field for all channels in turn: predictor bytes, 16-bit deltas, the
  // newer sample, then the older one. The older sample is output as the first frame.
  int coef1[2], coef2[2], delta[2], s1[2], s2[2];
  for (int c = 0; c < ch; ++c) {
    int predictor = b[c];
    // An out-of-range predictor index falls back to the first pair instead of reading past the
    // table.
    if (predictor >= l.coefCount) predictor = 0;
    coef1[c] = l.coefs[predictor][0];
    coef2[c] = l.coefs[predictor][1];
    delta[c] = int16_t(ReadLE16(b + ch + 2 * c));
    s1[c] = int16_t(ReadLE16(b + 3 * ch + 2 * c));
    s2[c] = int16_t(ReadLE16(b + 5 * ch + 2 * c));
    out[c] = int16_t(s2[c]);
    // A one-frame block stops after the older sample; the loop below then runs zero times.
    if (frames > 1) out[ch + c] = int16_t(s1[c]);
  }
  // Nibbles run through the channels in turn, high half of each byte first, so a stereo byte holds
  // a left sample, then a right one. Each sample is the two previous ones weighted by the pair (in
  // 1/256 units) plus the signed nibble times delta. Delta then adapts from that nibble: delta 100
  // and nibble 7 give 614 * 100 / 256 = 239, and it never falls below 16.
  for (int i = 0; i < (frames - 2) * ch; ++i) {
    const int c = i % ch;
    const size_t at = size_t(7 * ch) + size_t(i / 2);
    int nibble = at < bytes ? (i & 1 ? b[at] & 15 : b[at] >> 4) : 0;
    int predicted = (s1[c] * coef1[c] + s2[c] * coef2[c]) >> 8;
    int sample = Clamp16(predicted + (nibble >= 8 ? nibble - 16 : nibble) * delta[c]);
    delta[c] = std::clamp(kMsAdapt[nibble] * delta[c] / 256, 16, kMsMaxDelta);
    s2[c] = s1[c];
    s1[c] = sample;
    out[size_t(2 * ch) + size_t(i)] = int16_t(sample);
  }
}

// Serves frames from the parsed layout by position. Seeking only moves the frame cursor, which
// stays within 0..frames, so Seek never fails.
class WavDecoder final : public SoundDecoder {
 public:
  WavDecoder(const WavLayout& layout, bool mono)
      : layout_(layout), mix_(layout.format.channels, layout.speakers, mono) {}
  const SoundFormat& Format() const override { return layout_.format; }
  int OutChannels() const override { return mix_.OutChannels(); }
  bool Seek(int64_t frame) override {
    frame_ = std::clamp<int64_t>(frame, 0, layout_.format.frames);
    return true;
  }
  int Read(int16_t* out, int maxFrames) override {
    int64_t left = layout_.format.frames - frame_;
    // A negative request reads nothing. At the end Read returns 0, which SoundDecodeWhole takes as
    // the end of the sound.
    int n = int(std::min<int64_t>(left, std::max(maxFrames, 0)));
    const int outChannels = mix_.OutChannels();
    const int bytesPerSample = layout_.bits / 8;
    for (int i = 0; i < n; ++i) {
      int16_t* o = out + i * outChannels;
      if (IsAdpcm(layout_.encoding)) {
        const int16_t* f = AdpcmFrame(frame_ + i);
        mix_.Emit(o, [&](int c) { return float(f[c]) / 32768.0f; });
      } else {
        const unsigned char* f = layout_.samples + (frame_ + i) * layout_.blockAlign;
        mix_.Emit(o, [&](int c) { return Sample(f + c * bytesPerSample); });
      }
    }
    frame_ += n;
    return n;
  }

 private:
  // Converts one stored sample to a float near -1..1. Unsigned 8-bit is centred on 128. 24-bit is
  // built in the top three bytes of a 32-bit word and shifted back down to extend its sign, so
  // bytes 00 00 80 give -8388608, which is -1.0. A 64-bit float is first assembled as an integer,
  // then reinterpreted through memcpy.
  float Sample(const unsigned char* s) const {
    switch (layout_.encoding) {
      case kMuLaw: return MuLaw(s[0]);
      case kALaw: return ALaw(s[0]);
      case kFloat:
        if (layout_.bits == 64) {
          uint64_t bits = uint64_t(ReadLE32(s)) | uint64_t(ReadLE32(s + 4)) << 32;
          double d;
          std::memcpy(&d, &bits, 8);
          return float(d);
        } else {
          uint32_t bits = ReadLE32(s);
          float f;
          std::memcpy(&f, &bits, 4);
          return f;
        }
      default: break;
    }
    switch (layout_.bits) {
      case 8: return (float(s[0]) - 128.0f) / 128.0f;
      case 16: return float(int16_t(ReadLE16(s))) / 32768.0f;
      case 24: {
        int32_t v = int32_t(uint32_t(s[0]) << 8 | uint32_t(s[1]) << 16 | uint32_t(s[2]) << 24) >> 8;
        return float(v) / 8388608.0f;
      }
      default: return float(double(int32_t(ReadLE32(s))) / 2147483648.0);
    }
  }

  // The samples of one frame of a compressed file, decoding its block once.
  const int16_t* AdpcmFrame(int64_t frame) {
    // Decodes the block holding frame into block_ only when it is not the cached one, so
    // sequential reads decode each block once. The returned pointer lives in block_ and is valid
    // only until a frame from another block is requested.
    const int64_t block = frame / layout_.blockFrames;
    if (block != cachedBlock_) {
      const size_t start = size_t(block) * size_t(layout_.blockAlign);
      // The last block may be cut short: its bytes end at the data chunk, and its frames at what
      // WavFrames counts for them. block_ is zero-filled first, so any frames beyond that read as
      // silence.
      const size_t bytes = std::min(size_t(layout_.blockAlign), layout_.bytes - start);
      const int frames = int(std::min<int64_t>(layout_.blockFrames, WavFrames(layout_, layout_.bytes) -
                                                                        block * layout_.blockFrames));
      block_.assign(size_t(layout_.blockFrames) * size_t(layout_.format.channels), 0);
      DecodeAdpcmBlock(layout_, layout_.samples + start, bytes, frames, block_.data());
      cachedBlock_ = block;
    }
    return &block_[size_t(frame % layout_.blockFrames) * size_t(layout_.format.channels)];
  }

  WavLayout layout_;
  ChannelMix mix_;
  int64_t frame_ = 0;
  std::vector<int16_t> block_;
  // -1 means no block has been decoded yet.
  int64_t cachedBlock_ = -1;
};

// ---- Ogg Vorbis -----------------------------------------------------------

struct MemoryReader {
  // Cursor over the caller's buffer for libvorbisfile; MemSeek and MemRead keep pos within
  // 0..size.
  const unsigned char* data;
  size_t size;
  size_t pos;
};

// Works like fread: copies only the whole items that fit in what remains and returns their count,
// which is 0 at the end.
size_t MemRead(void* dst, size_t size, size_t count, void* src) {
  auto* r = static_cast<MemoryReader*>(src);
  if (size == 0) return 0;
  size_t items = std::min(count, (r->size - r->pos) / size);
  std::memcpy(dst, r->data + r->pos, items * size);
  r->pos += items * size;
  return items;
}
// Works like fseek: returns 0 on success, or -1 for an unknown origin or a target outside 0..size,
// leaving the position unchanged.
int MemSeek(void* src, ogg_int64_t offset, int whence) {
  auto* r = static_cast<MemoryReader*>(src);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(r->pos) : ogg_int64_t(r->size);
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  ogg_int64_t to = base + offset;
  if (to < 0 || to > ogg_int64_t(r->size)) return -1;
  r->pos = size_t(to);
  return 0;
}
long MemTell(void* src) { return long(static_cast<MemoryReader*>(src)->pos); }

// Vorbis orders its channels by count: L C R for three, then the surround layouts.
const int* VorbisSpeakers(int channels) {
  // Row n is the Vorbis channel order for n channels; row 0 is empty, and counts are clamped into
  // the table.
  static const int kOrders[kMaxFileChannels + 1][kMaxFileChannels] = {
      {},
      {kFrontCenter},
      {kFrontLeft, kFrontRight},
      {kFrontLeft, kFrontCenter, kFrontRight},
      {kFrontLeft, kFrontRight, kBackLeft, kBackRight},
      {kFrontLeft, kFrontCenter, kFrontRight, kBackLeft, kBackRight},
      {kFrontLeft, kFrontCenter, kFrontRight, kBackLeft, kBackRight, kLowFrequency},
      {kFrontLeft, kFrontCenter, kFrontRight, kSideLeft, kSideRight, kBackCenter, kLowFrequency},
      {kFrontLeft, kFrontCenter, kFrontRight, kSideLeft, kSideRight, kBackLeft, kBackRight, kLowFrequency},
  };
  return kOrders[std::clamp(channels, 0, kMaxFileChannels)];
}

// Open must succeed before any other call, because it checks the stream and builds the mix. file_
// keeps a pointer to reader_, so the decoder must stay at one address; the unique_ptr returned by
// SoundOpenDecoder keeps it there.
class OggDecoder final : public SoundDecoder {
 public:
  OggDecoder(const unsigned char* data, size_t size, bool mono) : reader_{data, size, 0}, mono_(mono) {}
  ~OggDecoder() override {
    if (open_) ov_clear(&file_);
  }
  bool Open() {
    // There is no close callback, so ov_clear leaves the caller's buffer alone.
    ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
    if (ov_open_callbacks(&reader_, &file_, nullptr, 0, cb) != 0) return false;
    // Set as soon as libvorbisfile holds the stream, so the destructor clears it even when the
    // checks below reject the file.
    open_ = true;
    vorbis_info* info = ov_info(&file_, 0);
    // Counts the total frames over all chained links; a negative result means libvorbisfile could
    // not count them, and the file is refused.
    ogg_int64_t total = ov_pcm_total(&file_, -1);
    if (!info || info->channels < 1 || info->channels > kMaxFileChannels || info->rate < 1 ||
        info->rate > 768000 || total < 0)
      return false;
    format_.ogg = true;
    format_.channels = info->channels;
    format_.rate = int(info->rate);
    format_.frames = total;
    mix_ = std::make_unique<ChannelMix>(format_.channels, VorbisSpeakers(format_.channels), mono_);
    return true;
  }
  const SoundFormat& Format() const override { return format_; }
  // Falls back to one channel when Open did not build the mix.
  int OutChannels() const override { return mix_ ? mix_->OutChannels() : 1; }
  bool Seek(int64_t frame) override {
    frame = std::clamp<int64_t>(frame, 0, format_.frames);
    // Seeking to or past the end needs no stream seek. Seeking anywhere earlier clears atEnd_, so
    // reading resumes after the end was reached.
    atEnd_ = frame >= format_.frames;
    if (atEnd_) return true;
    return ov_pcm_seek(&file_, frame) == 0;
  }
  int Read(int16_t* out, int maxFrames) override {
    int done = 0;
    int failures = 0;
    // Reads until the request is filled or the stream ends. ov_read_float returns at most the
    // frames asked for, as one float array per channel.
    while (!atEnd_ && done < maxFrames) {
      float** pcm = nullptr;
      int link = 0;
      long n = ov_read_float(&file_, &pcm, maxFrames - done, &link);
      if (n == 0) {
        atEnd_ = true;
        break;
      }
      if (n < 0) {  // a damaged page: skip it, give up when nothing follows
        // The count is per call and is not reset by a good read, so more than 64 errors in one
        // call end the stream.
        if (++failures > 64) atEnd_ = true;
        continue;
      }
      // A chained stream may change its channel count: its channels beyond
      // the first stream's are left out, missing ones play silent.
      vorbis_info* info = ov_info(&file_, link);
      int channels = info ? std::clamp(info->channels, 1, kMaxFileChannels) : 1;
      const int outChannels = mix_->OutChannels();
      for (long i = 0; i < n; ++i)
        mix_->Emit(out + (done + i) * outChannels, [&](int c) { return c < channels ? pcm[c][i] : 0.0f; });
      done += int(n);
    }
    return done;
  }

 private:
  MemoryReader reader_;
  bool mono_;
  OggVorbis_File file_{};
  bool open_ = false;
  bool atEnd_ = false;
  SoundFormat format_;
  std::unique_ptr<ChannelMix> mix_;
};

}  // namespace

// WAV is tried first on any buffer; only a buffer starting with "OggS" reaches libvorbisfile.
// Returns null for a null or empty buffer, or when neither decoder accepts the data.
std::unique_ptr<SoundDecoder> SoundOpenDecoder(const void* data, int size, bool mono) {
  if (!data || size <= 0) return nullptr;
  auto* p = static_cast<const unsigned char*>(data);
  WavLayout layout;
  if (ParseWav(p, size_t(size), &layout)) return std::make_unique<WavDecoder>(layout, mono);
  if (size >= 4 && std::memcmp(p, "OggS", 4) == 0) {
    auto ogg = std::make_unique<OggDecoder>(p, size_t(size), mono);
    if (ogg->Open()) return ogg;
  }
  return nullptr;
}

// Opens a full decoder only to copy its format, so frames is the count the file claims, not the
// count that decodes; the mono choice does not alter the format.
bool SoundReadFormat(const void* data, int size, SoundFormat* out) {
  auto decoder = SoundOpenDecoder(data, size, false);
  if (!decoder) return false;
  *out = decoder->Format();
  return true;
}

// Replaces pcm with the whole sound as interleaved output frames, and format with the file's
// format, its frame count replaced by what actually decoded. A file that decodes to nothing still
// succeeds, with zero frames.
bool SoundDecodeWhole(const void* data, int size, bool mono, std::vector<int16_t>* pcm,
                      SoundFormat* format) {
  auto decoder = SoundOpenDecoder(data, size, mono);
  if (!decoder) return false;
  *format = decoder->Format();
  const int ch = decoder->OutChannels();
  pcm->clear();
  // The length in the header is a hint only (a damaged file can claim any).
  pcm->reserve(size_t(std::clamp<int64_t>(format->frames, 0, int64_t(1) << 22)) * size_t(ch));
  constexpr int kChunk = 4096;
  std::vector<int16_t> chunk(size_t(kChunk) * size_t(ch));
  for (;;) {
    int n = decoder->Read(chunk.data(), kChunk);
    // Read returns 0 only at the end, so the loop stops there; a stream that ends early just
    // yields a shorter sound.
    if (n <= 0) break;
    pcm->insert(pcm->end(), chunk.begin(), chunk.begin() + n * ch);
  }
  // The length the player works with is what actually decoded.
  format->frames = int64_t(pcm->size() / size_t(ch));
  return true;
}
