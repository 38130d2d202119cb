// Shared helpers of the menu-service tests: small pictures and sounds, packs
// holding them, and reading the frame's draw list.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/pack_builder.h"
#include "tests/support/test_support.h"

// A silent 16-bit mono WAV of `frames` samples at 8000 Hz.
inline std::string SilentWav(int frames) {
  auto put = [](std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 255));
  };
  std::string w = "RIFF";
  put(w, 36 + frames * 2, 4);
  w += "WAVEfmt ";
  put(w, 16, 4);
  put(w, 1, 2);
  put(w, 1, 2);
  put(w, 8000, 4);
  put(w, 16000, 4);
  put(w, 2, 2);
  put(w, 16, 2);
  w += "data";
  put(w, frames * 2, 4);
  w.append(static_cast<size_t>(frames) * 2, '\0');
  return w;
}

// The name a menu pack holds a file under: the bare file name after the
// last backslash.
inline std::string MenuPackName(const std::string& path) {
  size_t k = path.rfind('\\');
  return k == std::string::npos ? path : path.substr(k + 1);
}

// A picture pack and a sound pack in a temporary folder, opened as the
// game's ImagePack and SoundPack for the test's life.
class MenuTestBase : public ::testing::Test {
 protected:
  TempDir dir;
  PackFiles pictures;
  PackFiles sounds;

  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
    DeleteAllImages();
    ClearImageRegistry();
    DeleteAllSounds();
    SetDrawBlend(BlendNone, 0);
    SetDrawBrightness(255, 255, 255);
    SetDrawFilter(0);
    KitDrawLogClear();
  }
  void TearDown() override {
    DeleteAllImages();
    ClearImageRegistry();
    DeleteAllSounds();
    ImagePack.Close();
    SoundPack.Close();
    KitDrawLogClear();
  }

  void AddPicture(const std::string& path, int w = 8, int h = 8) {
    pictures.push_back({MenuPackName(path), SolidPng(w, h, 0xFFFFFFFFu)});
  }
  void AddSound(const std::string& path, int frames = 800) {
    sounds.push_back({MenuPackName(path), SilentWav(frames)});
  }
  void OpenPacks() {
    ImagePack.Close();
    SoundPack.Close();
    ASSERT_EQ(OpenPack(&ImagePack, WriteTestPack(dir.path, "0001.mvkr", pictures).c_str()), 0);
    ASSERT_EQ(OpenPack(&SoundPack, WriteTestPack(dir.path, "0003.mvkr", sounds).c_str()), 0);
  }
};

// One drawn picture: its handle, centre and horizontal scale.
struct DrawnCell {
  int handle;
  int x;
  int y;
  double scale;
};

inline DrawnCell CellOf(const DrawRecord& r) {
  const double cx = (r.x[0] + r.x[1] + r.x[2] + r.x[3]) / 4.0;
  const double cy = (r.y[0] + r.y[1] + r.y[2] + r.y[3]) / 4.0;
  const double w = std::hypot(r.x[1] - r.x[0], r.y[1] - r.y[0]);
  return {r.handle, static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)),
          r.imageW ? w / r.imageW : 0.0};
}

// The pictures drawn since the last clear of the frame being built.
inline std::vector<DrawRecord> DrawnImages() {
  std::vector<DrawRecord> out;
  for (const DrawRecord& r : KitDrawLogCurrent()) {
    if (r.op == DrawOp::Image) out.push_back(r);
  }
  return out;
}
