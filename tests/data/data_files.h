// The built demo data set as the data tests read it: the packs' folders,
// the manifest, decoded sounds and pictures.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>
#include <vorbis/vorbisfile.h>

#include "tools/datagen/manifest.h"

namespace data_files {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline fs::path SourceDir() { return fs::path(__FILE__).parent_path().parent_path().parent_path(); }

inline fs::path DataDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path().parent_path() / "data";
}

inline bool Built() { return fs::is_directory(DataDir() / "0002") && fs::is_directory(DataDir() / "0003"); }

inline std::vector<ManifestEntry> Manifest() {
  std::vector<ManifestEntry> entries;
  std::string error;
  EXPECT_TRUE(ParseManifest(ReadAll(SourceDir() / "data" / "manifest.txt"), entries, error)) << error;
  return entries;
}

inline std::vector<ManifestEntry> OfKind(const char* kind) {
  std::vector<ManifestEntry> out;
  for (const ManifestEntry& e : Manifest())
    if (e.kind == kind) out.push_back(e);
  return out;
}

inline int Setting(const ManifestEntry& e, const char* key, int def) {
  auto it = e.settings.find(key);
  return it == e.settings.end() ? def : std::atoi(it->second.c_str());
}

// The bytes of a UTF-8 literal as a string.
inline std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Decoded mono samples of an Ogg Vorbis file.
struct Stream {
  const std::string* bytes;
  size_t pos;
};

inline std::vector<float> DecodeOgg(const std::string& bytes) {
  Stream ms{&bytes, 0};
  ov_callbacks cb{};
  cb.read_func = [](void* out, size_t size, size_t count, void* src) -> size_t {
    auto* m = static_cast<Stream*>(src);
    size_t n = std::min(size * count, m->bytes->size() - m->pos);
    std::memcpy(out, m->bytes->data() + m->pos, n);
    m->pos += n;
    return size ? n / size : 0;
  };
  cb.seek_func = [](void* src, ogg_int64_t offset, int whence) -> int {
    auto* m = static_cast<Stream*>(src);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->pos) : ogg_int64_t(m->bytes->size());
    if (base + offset < 0 || base + offset > ogg_int64_t(m->bytes->size())) return -1;
    m->pos = size_t(base + offset);
    return 0;
  };
  cb.tell_func = [](void* src) -> long { return long(static_cast<Stream*>(src)->pos); };
  OggVorbis_File vf;
  std::vector<float> out;
  if (ov_open_callbacks(&ms, &vf, nullptr, 0, cb) != 0) return out;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n <= 0) break;
    out.insert(out.end(), pcm[0], pcm[0] + n);
  }
  ov_clear(&vf);
  return out;
}

// How far the jump from the last sample back to `loopStart` lands from where
// the wave was heading, against the largest step inside the looped part: a
// seam in a loop of steady partials shows as a jump above any of its steps.
inline double SeamRatio(const std::vector<float>& s, size_t loopStart) {
  double inside = 1e-6;
  for (size_t i = loopStart + 1; i < s.size(); ++i) inside = std::max(inside, double(std::fabs(s[i] - s[i - 1])));
  double predicted = 2.0 * s[s.size() - 1] - s[s.size() - 2];
  return std::fabs(double(s[loopStart]) - predicted) / inside;
}

// Correlation of two stretches of n samples.
inline double Correlation(const std::vector<float>& s, size_t a, size_t b, size_t n) {
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    ab += double(s[a + i]) * s[b + i];
    aa += double(s[a + i]) * s[a + i];
    bb += double(s[b + i]) * s[b + i];
  }
  return ab / std::sqrt(aa * bb + 1e-12);
}

// RGBA pixels of a PNG file (empty when it does not decode).
struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* At(int x, int y) const { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

inline Picture LoadPng(const fs::path& p) {
  std::string bytes = ReadAll(p);
  Picture pic;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return pic;
  img.format = PNG_FORMAT_RGBA;
  pic.rgba.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, pic.rgba.data(), 0, nullptr)) return Picture{};
  pic.w = int(img.width);
  pic.h = int(img.height);
  return pic;
}


}  // namespace data_files
