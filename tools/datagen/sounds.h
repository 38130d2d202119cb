// Sound kinds of the demo data set: synthesized effects, looping music with
// its loop point, and short music previews, encoded as Ogg Vorbis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/manifest.h"

constexpr int kSampleRate = 44100;

bool IsSoundKind(const std::string& kind);
// Synthesizes the entry's sound (mono float samples, -1..1).
bool SynthesizeSound(const ManifestEntry& e, std::vector<float>& samples, std::string& error);
// Encodes mono samples as Ogg Vorbis; comment tags go into the stream.
bool EncodeVorbis(const std::vector<float>& samples, const std::vector<std::string>& tags,
                  std::vector<uint8_t>& out);
