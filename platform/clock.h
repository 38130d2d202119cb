// Clock, date, random numbers and the asynchronous-loading switch.
#pragma once

#include <cstring>
#include <type_traits>

// Milliseconds since the kit's clock started (at the first use), counted from
// 1000 so the value is never 0; monotonic. The int wraps after about 24.8 days.
int GetMillisecondCount();

// Writes the local date and time as six ints: year (4 digits), month 1..12,
// day 1..31, hour, minute, second. 0, or -1 for a null pointer.
int GetLocalDateTime(int* out);
// The same into a record of exactly those six ints (the game's DateRecord).
template <class Record>
int GetLocalDateTime(Record* record) {
  static_assert(sizeof(Record) == 6 * sizeof(int) && std::is_trivially_copyable_v<Record>,
                "a date record is six ints");
  if (!record) return -1;
  int fields[6];
  GetLocalDateTime(fields);
  std::memcpy(static_cast<void*>(record), fields, sizeof fields);
  return 0;
}

// A uniform random integer in 0..n inclusive (0 for n <= 0). Seeds itself
// from the clock at the first use, which may come before StartupKit.
int GetRandomUpTo(int n);

// While on (1), loads of pictures, sounds, models, shaders and memory files
// decode on the kit's worker threads and their handles come back at once.
int SetAsyncLoading(int on);
// 1 while asynchronous loading is on, else 0: a function that switches it on
// around its own loads puts back what it found.
int GetAsyncLoading();
// Number of loads requested that cannot be used yet (failed loads count as done).
int GetPendingAsyncLoadCount();
// 1 while the load of `handle` is pending, 0 when done, -1 for a bad handle.
int IsHandleLoading(int handle);
