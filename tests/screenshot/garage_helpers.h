// What the garage's screenshot tests share: running the garage's loop.
#pragma once

#include "garage/garage.h"
#include "platform/window.h"

namespace mvkr_test {

// `n` frames of the garage's loop, the window's messages pumped before each.
inline void GarageFrames(int n) {
  for (int i = 0; i < n; ++i) {
    PumpMessages();
    GarageFrame();
  }
}

}  // namespace mvkr_test
