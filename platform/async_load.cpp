#include "platform/async_load.h"

// Synchronous stand-in until the worker threads land: every load completes
// inside the queue call.
bool KitAsyncLoadingOn() { return false; }

void KitAsyncQueue(int, std::function<void()> decode, std::function<void()> publish) {
  if (decode) decode();
  if (publish) publish();
}

bool KitAsyncPending(int) { return false; }
void KitAsyncFinish(int) {}
void KitAsyncCancel(int) {}
