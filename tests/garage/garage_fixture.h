// A headless run of the garage screens: a fresh profile and record book, a
// small image pack holding the game font (so texts are drawn and recorded),
// frames driven one at a time, and readers of the last frame's texts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/image_registry.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "platform/draw_log.h"
#include "tests/frontend/screen_fixture.h"
#include "tests/support/pack_builder.h"
#include "tests/support/test_support.h"

inline const char* const kGarageFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

class GarageScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (!std::filesystem::exists(kGarageFontFile)) GTEST_SKIP() << "no game font source";
    WriteTestPack(dir.path, "0001.mvkr", {{"msgothic.ttc", ReadWholeFile(kGarageFontFile)}});
    OpenPacks();
    ASSERT_EQ(InstallGameFont(), 0);
    DefaultSystemRecord();
  }
  void TearDown() override {
    ScreenTest::TearDown();
    DeleteAllImages();
    ClearImageRegistry();
  }
  // One frame: the screen's own frame between the target, input and present
  // (what the frame reports, if anything, is the test's to read).
  template <class FrameFunction>
  void Frame(FrameFunction frame, int bits = 0) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    SetDrawTarget(DrawTargetBackBuffer);
    ClearDrawTarget();
    UpdateInput();
    frame();
    PresentFrame();
  }
  // A press: one frame held, one released.
  template <class FrameFunction>
  void Press(FrameFunction frame, int action) {
    Frame(frame, Bit(action));
    Frame(frame, 0);
  }
  // The texts of the last presented frame, as drawn (CP932).
  static std::vector<const DrawRecord*> Texts() {
    std::vector<const DrawRecord*> out;
    const DrawFrame* f = KitDrawLogLastFrame();
    if (!f) return out;
    for (const DrawRecord& r : f->records)
      if (r.op == DrawOp::Text) out.push_back(&r);
    return out;
  }
  // The text record that equals `text`, or null.
  static const DrawRecord* FindText(const std::string& text) {
    for (const DrawRecord* r : Texts())
      if (r->text == text) return r;
    return nullptr;
  }
  // The text record that starts with `prefix`, or null.
  static const DrawRecord* FindTextStarting(const std::string& prefix) {
    for (const DrawRecord* r : Texts())
      if (r->text.substr(0, prefix.size()) == prefix) return r;
    return nullptr;
  }
  // The path last loaded into `slot`, or "" when none.
  static std::string PathOfSlot(const int* slot) {
    for (size_t i = ImageRegistry.slots.size(); i-- > 0;)
      if (ImageRegistry.slots[i] == slot) return ImageRegistry.paths[i];
    return "";
  }
  TempDir dir;
  ScopedWorkingDir cwd{dir.path};
};
