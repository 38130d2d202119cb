// Sound decoding (Ogg Vorbis and RIFF WAV): the header, the whole sound as
// the file holds it and mixed down, and a decoder that seeks into the middle
// and reads on. A whole decode holds whole sample frames only.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/sound_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 22) return 0;
  const int length = static_cast<int>(size);
  SoundFormat format;
  if (!SoundReadFormat(data, length, &format)) return 0;
  std::vector<int16_t> pcm;
  SoundFormat whole;
  const bool mono = (size & 1) != 0;
  if (SoundDecodeWhole(data, length, mono, &pcm, &whole) && whole.channels > 0) {
    // Mixed down to one channel, or the file's channels up to two.
    const size_t channels = mono ? 1 : static_cast<size_t>(std::min(whole.channels, 2));
    if (pcm.size() % channels != 0) FuzzFail("a part of a sample frame");
  }
  std::unique_ptr<SoundDecoder> decoder = SoundOpenDecoder(data, length, false);
  if (!decoder) return 0;
  std::vector<int16_t> buffer(4096 * 2);
  decoder->Seek(decoder->Format().frames / 2);
  for (int reads = 0; reads < 64; ++reads) {
    const int frames = decoder->Read(buffer.data(), 4096);
    if (frames < 0 || frames > 4096) FuzzFail("a read out of its bounds");
    if (frames == 0) break;
  }
  return 0;
}
