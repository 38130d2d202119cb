#include "platform/sound_decode.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kMaxFileChannels = 8;

uint32_t ReadLE32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadLE16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

int16_t FloatToPcm(float v) {
  if (!(v == v)) return 0;  // NaN
  float s = v * 32767.0f;
  if (s >= 32767.0f) return 32767;
  if (s <= -32768.0f) return -32768;
  return int16_t(std::lrint(s));
}

// Writes one output frame from `channels` float samples read through `at`.
template <class At>
void EmitFrame(int16_t* out, int outChannels, int channels, At at) {
  if (outChannels == 1) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) sum += at(c);
    *out = FloatToPcm(sum / float(channels));
  } else if (channels == 1) {
    out[0] = out[1] = FloatToPcm(at(0));
  } else {
    out[0] = FloatToPcm(at(0));
    out[1] = FloatToPcm(at(1));
  }
}

int OutChannelsFor(int fileChannels, bool mono) { return mono ? 1 : std::min(fileChannels, 2); }

// ---- WAV ----------------------------------------------------------------

struct WavLayout {
  SoundFormat format;
  int encoding = 0;  // 1 integer PCM, 3 IEEE float
  int bits = 0;
  int blockAlign = 0;
  const unsigned char* samples = nullptr;
};

bool ParseWav(const unsigned char* p, size_t size, WavLayout* out) {
  if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return false;
  bool haveFmt = false;
  size_t pos = 12;
  while (pos + 8 <= size) {
    const unsigned char* chunk = p + pos;
    size_t chunkSize = ReadLE32(chunk + 4);
    size_t bodyPos = pos + 8;
    size_t available = size - bodyPos;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16 || chunkSize > available) return false;
      const unsigned char* f = p + bodyPos;
      int tag = ReadLE16(f);
      int channels = ReadLE16(f + 2);
      uint32_t rate = ReadLE32(f + 4);
      int bits = ReadLE16(f + 14);
      if (tag == 0xFFFE) {
        if (chunkSize < 40) return false;
        tag = ReadLE16(f + 24);  // the sub-format GUID starts with the plain tag
      }
      if (channels < 1 || channels > kMaxFileChannels || rate < 1 || rate > 768000) return false;
      if (!((tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
            (tag == 3 && bits == 32)))
        return false;
      out->encoding = tag;
      out->bits = bits;
      out->blockAlign = channels * bits / 8;
      out->format.channels = channels;
      out->format.rate = int(rate);
      haveFmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFmt) return false;
      size_t bytes = std::min(chunkSize, available);  // a cut file plays what it holds
      out->samples = p + bodyPos;
      out->format.frames = int64_t(bytes / size_t(out->blockAlign));
      out->format.ogg = false;
      return true;
    }
    if (chunkSize > available) return false;
    pos = bodyPos + chunkSize + (chunkSize & 1);
  }
  return false;
}

class WavDecoder final : public SoundDecoder {
 public:
  WavDecoder(const WavLayout& layout, bool mono)
      : layout_(layout), outChannels_(OutChannelsFor(layout.format.channels, mono)) {}
  const SoundFormat& Format() const override { return layout_.format; }
  int OutChannels() const override { return outChannels_; }
  bool Seek(int64_t frame) override {
    frame_ = std::clamp<int64_t>(frame, 0, layout_.format.frames);
    return true;
  }
  int Read(int16_t* out, int maxFrames) override {
    int64_t left = layout_.format.frames - frame_;
    int n = int(std::min<int64_t>(left, std::max(maxFrames, 0)));
    const int bytesPerSample = layout_.bits / 8;
    for (int i = 0; i < n; ++i) {
      const unsigned char* f = layout_.samples + (frame_ + i) * layout_.blockAlign;
      EmitFrame(out + i * outChannels_, outChannels_, layout_.format.channels,
                [&](int c) { return Sample(f + c * bytesPerSample); });
    }
    frame_ += n;
    return n;
  }

 private:
  float Sample(const unsigned char* s) const {
    switch (layout_.bits) {
      case 8: return (float(s[0]) - 128.0f) / 128.0f;
      case 16: return float(int16_t(ReadLE16(s))) / 32768.0f;
      case 24: {
        int32_t v = int32_t(uint32_t(s[0]) << 8 | uint32_t(s[1]) << 16 | uint32_t(s[2]) << 24) >> 8;
        return float(v) / 8388608.0f;
      }
      default: {
        uint32_t bits = ReadLE32(s);
        if (layout_.encoding == 3) {
          float f;
          std::memcpy(&f, &bits, 4);
          return f;
        }
        return float(double(int32_t(bits)) / 2147483648.0);
      }
    }
  }
  WavLayout layout_;
  int outChannels_;
  int64_t frame_ = 0;
};

// ---- Ogg Vorbis -----------------------------------------------------------

struct MemoryReader {
  const unsigned char* data;
  size_t size;
  size_t pos;
};

size_t MemRead(void* dst, size_t size, size_t count, void* src) {
  auto* r = static_cast<MemoryReader*>(src);
  if (size == 0) return 0;
  size_t items = std::min(count, (r->size - r->pos) / size);
  std::memcpy(dst, r->data + r->pos, items * size);
  r->pos += items * size;
  return items;
}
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

class OggDecoder final : public SoundDecoder {
 public:
  OggDecoder(const unsigned char* data, size_t size, bool mono) : reader_{data, size, 0}, mono_(mono) {}
  ~OggDecoder() override {
    if (open_) ov_clear(&file_);
  }
  bool Open() {
    ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
    if (ov_open_callbacks(&reader_, &file_, nullptr, 0, cb) != 0) return false;
    open_ = true;
    vorbis_info* info = ov_info(&file_, 0);
    ogg_int64_t total = ov_pcm_total(&file_, -1);
    if (!info || info->channels < 1 || info->channels > kMaxFileChannels || info->rate < 1 ||
        info->rate > 768000 || total < 0)
      return false;
    format_.ogg = true;
    format_.channels = info->channels;
    format_.rate = int(info->rate);
    format_.frames = total;
    outChannels_ = OutChannelsFor(format_.channels, mono_);
    return true;
  }
  const SoundFormat& Format() const override { return format_; }
  int OutChannels() const override { return outChannels_; }
  bool Seek(int64_t frame) override {
    frame = std::clamp<int64_t>(frame, 0, format_.frames);
    atEnd_ = frame >= format_.frames;
    if (atEnd_) return true;
    return ov_pcm_seek(&file_, frame) == 0;
  }
  int Read(int16_t* out, int maxFrames) override {
    int done = 0;
    int failures = 0;
    while (!atEnd_ && done < maxFrames) {
      float** pcm = nullptr;
      int link = 0;
      long n = ov_read_float(&file_, &pcm, maxFrames - done, &link);
      if (n == 0) {
        atEnd_ = true;
        break;
      }
      if (n < 0) {  // a damaged page: skip it, give up when nothing follows
        if (++failures > 64) atEnd_ = true;
        continue;
      }
      vorbis_info* info = ov_info(&file_, link);
      int channels = info ? std::clamp(info->channels, 1, kMaxFileChannels) : 1;
      for (long i = 0; i < n; ++i)
        EmitFrame(out + (done + i) * outChannels_, outChannels_, channels,
                  [&](int c) { return pcm[c][i]; });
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
  int outChannels_ = 1;
};

}  // namespace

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

bool SoundReadFormat(const void* data, int size, SoundFormat* out) {
  auto decoder = SoundOpenDecoder(data, size, false);
  if (!decoder) return false;
  *out = decoder->Format();
  return true;
}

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
    if (n <= 0) break;
    pcm->insert(pcm->end(), chunk.begin(), chunk.begin() + n * ch);
  }
  // The length the player works with is what actually decoded.
  format->frames = int64_t(pcm->size() / size_t(ch));
  return true;
}
