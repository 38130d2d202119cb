// For the tests that run the whole program (WinMain) in one test process,
// one run after another and in any order: the state a freshly started
// process has, put back where a run leaves it behind.
#pragma once

#include <gtest/gtest.h>

// The headless kit fully reset (every handle, the draw log, the frame hook);
// the three global packs closed and never opened (the next lookup opens each
// from the working folder, as a new process does); the picture registry
// empty; the save files' state of a new run; the outer loop's real calls; the
// frame pacer and the hold counters at zero; and the records the outer loop
// and a scripted player read before their screens set them up (the caution
// pages, the title, its logo, the main menu, the first start, the course
// select's cursors, the arcade run, the result pages, the after-race menu,
// the tuning shop, the after-race action, and the rival and opponent car
// records, which a pack without the rival files leaves as they were).
void ResetProgramState();

// A fixture of whole-program tests: each test starts from the state above
// and leaves it behind for the next, whatever it ran and wherever it failed.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }
};

// The same for a test without a fixture, as a local of its body (declared
// first, it goes last, after the test's folders).
struct ProgramStateScope {
  ProgramStateScope() { ResetProgramState(); }
  ~ProgramStateScope() { ResetProgramState(); }
  ProgramStateScope(const ProgramStateScope&) = delete;
  ProgramStateScope& operator=(const ProgramStateScope&) = delete;
};
