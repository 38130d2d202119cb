// Kit-internal: decoding of Ogg Vorbis and RIFF WAV sounds held in memory.
//
// WAV holds integer PCM (8 to 32 bits), float (32 or 64 bits), A-law, mu-law,
// IMA ADPCM or Microsoft ADPCM. The bytes belong to the caller and must stay
// alive while a decoder reads them. Output is signed 16-bit PCM, channels
// interleaved: as the file holds them when it has one or two, mixed down to
// stereo when it has more, or mixed down to mono.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct SoundFormat {
  bool ogg = false;
  int channels = 0;     // channels of the file (1 to 8)
  int rate = 0;         // sample frames per second
  int64_t frames = 0;   // length in sample frames
};

// Reads the header only (for Ogg: the stream headers and the length, no audio
// packet is decoded). False for anything that is not a sound we can play.
bool SoundReadFormat(const void* data, int size, SoundFormat* out);

// A sequential decoder with seeking, used both for whole decodes and for
// streaming.
class SoundDecoder {
 public:
  virtual ~SoundDecoder() = default;
  virtual const SoundFormat& Format() const = 0;
  // Channels of the produced PCM (1 when mixed down to mono, else 1 or 2).
  virtual int OutChannels() const = 0;
  // Moves to sample frame `frame` (clamped into the file). False on failure.
  virtual bool Seek(int64_t frame) = 0;
  // Decodes up to `maxFrames` frames into `out` (OutChannels() samples per
  // frame). Returns the frames written, 0 at the end of the file.
  virtual int Read(int16_t* out, int maxFrames) = 0;
};

// Null when the bytes are not a playable sound.
std::unique_ptr<SoundDecoder> SoundOpenDecoder(const void* data, int size, bool mono);

// Decodes the whole sound. False on failure.
bool SoundDecodeWhole(const void* data, int size, bool mono, std::vector<int16_t>* pcm,
                      SoundFormat* format);
