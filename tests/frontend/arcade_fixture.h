// A headless arcade screen test: the arcade fixture packs in a temporary
// folder, a fresh profile, and the names of the pictures a frame drew.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "frontend/arcade.h"
#include "frontend/rival_encounter.h"
#include "platform/draw_log.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/arcade_fixture.h"
#include "tests/support/test_support.h"

inline int PadBit(int action) { return 1 << ActiveKeyBindings[action]; }

// The bare name of the registered picture a handle holds ("" when none).
inline std::string PictureName(int handle) {
  const ImageRegistryRecord& r = ImageRegistry;
  for (size_t i = r.paths.size(); i-- > 0;) {
    if (*r.slots[i] == handle) {
      const size_t k = r.paths[i].rfind('\\');
      return k == std::string::npos ? r.paths[i] : r.paths[i].substr(k + 1);
    }
  }
  return "";
}

// The pictures of the last presented frame, by name, in draw order.
inline std::vector<std::string> DrawnPictureNames() {
  std::vector<std::string> out;
  const DrawFrame* f = KitDrawLogLastFrame();
  if (!f) return out;
  for (const DrawRecord& r : f->records)
    if (r.op == DrawOp::Image) out.push_back(PictureName(r.handle));
  return out;
}

inline bool Drew(const std::string& name) {
  for (const std::string& n : DrawnPictureNames())
    if (n == name) return true;
  return false;
}

// Live handles of the kinds a screen makes: pictures, fonts, sounds, files.
inline std::vector<int> LiveHandles() {
  return {KitLiveHandleCount(HandleType::Image), KitLiveHandleCount(HandleType::Font),
          KitLiveHandleCount(HandleType::Sound), KitLiveHandleCount(HandleType::File)};
}

class ArcadeScreenTest : public ::testing::Test {
 protected:
  TempDir dir;

  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    ClearImageRegistry();
    ImagePack.Close();
    SoundPack.Close();
    PackFiles pictures = ArcadeFixturePictures();
    ASSERT_EQ(OpenPack(&ImagePack, WriteTestPack(dir.path, "0001.mvkr", pictures).c_str()), 0);
    ASSERT_EQ(OpenPack(&SoundPack, WriteTestPack(dir.path, "0003.mvkr", ArcadeFixtureSounds()).c_str()), 0);
    DefaultProfile();
    Input = KeyHoldCounters{};
    for (int& f : SoundRequestFlags) f = 0;
    ArcadeRun = ArcadeRunState{};
    ChallengeEncounter = ChallengeEncounterRecord{};
  }
  void TearDown() override {
    KitHeadlessFullReset();
    ClearImageRegistry();
    ImagePack.Close();
    SoundPack.Close();
  }
};
