// Kit-internal: asynchronous loading of pictures, sounds, models, shaders and
// memory-file opens.
//
// A load operation creates its handle at once and queues its work here. The
// decode part runs on a worker thread while asynchronous loading is on
// (SetAsyncLoading(1)); the publish part (GL upload, marking the object ready)
// always runs on the program's thread, from PumpMessages, PresentFrame,
// GetPendingAsyncLoadCount or KitAsyncFinish. With asynchronous loading off,
// both parts run inside the queue call.
#pragma once

#include <functional>

bool KitAsyncLoadingOn();

// Queues the load of `handle`. `decode` must touch nothing but its own data
// and read-only pack bytes.
void KitAsyncQueue(int handle, std::function<void()> decode, std::function<void()> publish);

// Queues work that no handle waits for (a prefetch) to a loader thread,
// whatever SetAsyncLoading says; with a window only. It is not counted by
// GetPendingAsyncLoadCount. Returns the token KitAsyncFinish takes to wait
// for it (a negative number, never a handle).
int KitAsyncQueueBackground(std::function<void()> decode, std::function<void()> publish);

// True while the load of `handle` has not been published.
bool KitAsyncPending(int handle);

// Waits for the load of `handle` (if any) and publishes it. Every operation on
// a handle calls this first, so a handle still loading is waited for.
void KitAsyncFinish(int handle);

// Drops a queued load whose handle is being deleted.
void KitAsyncCancel(int handle);
