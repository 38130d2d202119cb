// Each screenshot test starts from the state a freshly started program has,
// as it does when CTest runs it alone, and leaves the kit closed: a test that
// stopped half way (a failed ASSERT) keeps its window open at its own size,
// and any test may leave the kit's shader, scene and draw state or a screen's
// record set, which the next test in the same process would draw with.
#include <gtest/gtest.h>

#include "platform/kit.h"
#include "platform/window_internal.h"
#include "tests/support/program_fixture.h"

namespace {

class FreshProgram : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetProgramState(); }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (KitIsStarted()) ShutdownKit();
    ResetProgramState();
  }
};

[[maybe_unused]] const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProgram);
  return true;
}();

}  // namespace
