// PLACEHOLDER for the race loading screen and link wait: goes when the real
// code lands. Draws nothing but the cleared screen.
#include "platform/kit.h"
#include "race/race_datagram.h"
#include "race/race_settings.h"
#include "race_view/loading_screen.h"

int RaceLoadState = 0;

void RaceLoadInit() {
  RaceLoadState = 0;
  NetLink.silenceFrames = 0;
  NetLink.linkTimeout = 0;
}

void RaceLoadFrame() {
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  PresentFrame();
  if (GetPendingAsyncLoadCount() == 0) {
    // The first pass with no load pending moves 0 to 1 and, in a network race, raises the
    // start-sync counter; the next such pass moves 1 to 2.
    if (RaceLoadState == 0) {
      RaceLoadState = 1;
      if (RaceSettings.network) ++NetSendRecord.startSync;
    } else if (RaceLoadState == 1) {
      RaceLoadState = 2;
    }
  }
  if (RaceSettings.network) CountLinkTimeout();
}

void RaceLoadEnd() {}

void LinkWaitFrame() {
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  PresentFrame();
  // A time-out goes straight to 3; a state still at 1 is finished here and raises the counter
  // again.
  if (NetLink.linkTimeout) {
    RaceLoadState = 3;
    ++NetSendRecord.startSync;
  } else if (RaceLoadState == 1) {
    RaceLoadState = 2;
    ++NetSendRecord.startSync;
  } else if (RaceLoadState == 2 && NetReceiveRecord.startSync >= 1) {
    RaceLoadState = 3;
  }
  NetSendRaceRecord();
  NetReceiveNewest();
  CountLinkTimeout();
}

void CountLinkTimeout() {
  // A positive last poll counts as hearing the peer and clears the silence rule.
  if (NetLink.lastPollResult > 0) {
    NetLink.silenceFrames = 0;
    NetLink.linkTimeout = 0;
    return;
  }
  if (NetLink.silenceFrames < LinkTimeoutFrames) ++NetLink.silenceFrames;
  // The counter stops at LinkTimeoutFrames, after which every check sets the flag; state 3 waits
  // until no load is pending.
  if (NetLink.silenceFrames >= LinkTimeoutFrames) {
    NetLink.linkTimeout = 1;
    if (GetPendingAsyncLoadCount() == 0) RaceLoadState = 3;
  }
}
