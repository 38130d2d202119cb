/*
 * Serves time, date and random numbers in two modes chosen by KitIsHeadless. With a window, time
 * comes from the steady clock, the date from the local system time, and random draws from a
 * generator seeded from the system clocks. Headless, time is a virtual millisecond counter that
 * only tests and waits move, the date is a base date set by the test advanced by virtual time, and
 * draws come first from queues the test scripted, then from a generator seeded with 1.
 * KitClockResetHeadless puts all headless state back to its start values.
 */
#include "platform/clock.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <thread>
#include <vector>

#include "platform/headless.h"
#include "platform/window_internal.h"

namespace {

using Steady = std::chrono::steady_clock;


// Shared by the real and the virtual clock, so both start counting from the same value.
constexpr double kClockBaseMs = 1000.0;
double g_virtualMs = kClockBaseMs;

// Headless date: the date set by the test at a virtual time.
int g_baseDate[6] = {2026, 1, 1, 0, 0, 0};
// Virtual time at which g_baseDate was set; GetLocalDateTime adds the virtual time elapsed since
// then.
double g_baseDateAtMs = kClockBaseMs;

// xoshiro256** seeded through splitmix64.
uint64_t g_rng[4];
// False until the first seed; GetRandomUpTo seeds lazily while it is still false.
bool g_seeded = false;

// Headless: draws a test queued, served before the generator.
std::deque<int> g_scriptedDraws;
// Headless: draws a test queued for one bound n only.
std::map<int, std::deque<int>> g_scriptedDrawsFor;

// Advances x by a fixed step and mixes the result; Seed calls it four times on the same running
// value to fill the four generator words from one seed.
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Seed(uint64_t seed) {
  for (uint64_t& s : g_rng) s = SplitMix(seed);
  g_seeded = true;
}

// k is only ever 7 or 45 here, so the shift by 64 - k stays within 0..63.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// The result is taken from word 1 before the state update, then all four state words are stepped.
uint64_t Next() {
  uint64_t result = Rotl(g_rng[1] * 5, 7) * 9;
  uint64_t t = g_rng[1] << 17;
  g_rng[2] ^= g_rng[0];
  g_rng[3] ^= g_rng[1];
  g_rng[1] ^= g_rng[2];
  g_rng[0] ^= g_rng[3];
  g_rng[2] ^= t;
  g_rng[3] = Rotl(g_rng[3], 45);
  return result;
}

}  // namespace

// Headless time never moves on its own. With a window, the start point is fixed by the first call
// made in that mode, not by program start.
double KitClockNowMs() {
  if (KitIsHeadless()) return g_virtualMs;
  static const Steady::time_point start = Steady::now();  // the first use starts the clock
  std::chrono::duration<double, std::milli> elapsed = Steady::now() - start;
  return kClockBaseMs + elapsed.count();
}

void KitClockSetVirtualMs(double ms) {
  // Only moves forward: an earlier time is ignored, so waits never rewind the virtual clock.
  if (ms > g_virtualMs) g_virtualMs = ms;
}

void KitClockWaitUntilMs(double ms) {
  if (KitIsHeadless()) {
    KitClockSetVirtualMs(ms);
    return;
  }
  // sleep_for may return before the target, so the remaining time is measured again on each round.
  for (;;) {
    double left = ms - KitClockNowMs();
    if (left <= 0) return;
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
  }
}

void KitClockResetHeadless() {
  g_virtualMs = kClockBaseMs;
  const int start[6] = {2026, 1, 1, 0, 0, 0};
  std::copy(start, start + 6, g_baseDate);
  g_baseDateAtMs = kClockBaseMs;
  // Reseeding with 1 and clearing both queues makes every headless run draw the same sequence
  // unless the test seeds or scripts otherwise.
  Seed(1);
  g_scriptedDraws.clear();
  g_scriptedDrawsFor.clear();
}

int GetMillisecondCount() {
  // Truncated to int on purpose: the count wraps after about 24.8 days.
  return static_cast<int>(static_cast<int64_t>(std::floor(KitClockNowMs())) & 0xFFFFFFFF);
}

int GetLocalDateTime(int* out) {
  if (!out) return -1;
  struct tm t = {};
  if (KitIsHeadless()) {
    struct tm base = {};
    base.tm_year = g_baseDate[0] - 1900;
    base.tm_mon = g_baseDate[1] - 1;
    base.tm_mday = g_baseDate[2];
    base.tm_hour = g_baseDate[3];
    base.tm_min = g_baseDate[4];
    base.tm_sec = g_baseDate[5];
    // The test's date is taken as a plain calendar value (no time zone, no
    // daylight saving), so UTC arithmetic advances it exactly.
    time_t seconds = timegm(&base) + static_cast<time_t>((g_virtualMs - g_baseDateAtMs) / 1000.0);
    // Elapsed virtual time is truncated to whole seconds: a date set at virtual 1000 ms and read
    // at 62500 ms is the base plus 61 s.
    gmtime_r(&seconds, &t);
  } else {
    time_t now = time(nullptr);
    // With a window the date is local time, while the headless path stays on UTC arithmetic of the
    // test's date.
    localtime_r(&now, &t);
  }
  out[0] = t.tm_year + 1900;
  out[1] = t.tm_mon + 1;
  out[2] = t.tm_mday;
  out[3] = t.tm_hour;
  out[4] = t.tm_min;
  out[5] = t.tm_sec;
  return 0;
}

int GetRandomUpTo(int n) {
  // Seeding happens on the first call in either mode, even when that call is then served from a
  // scripted queue.
  if (!g_seeded) {
    if (KitIsHeadless()) {
      Seed(1);
    } else {
      struct timespec a, b;
      clock_gettime(CLOCK_REALTIME, &a);
      clock_gettime(CLOCK_MONOTONIC, &b);
      Seed((static_cast<uint64_t>(a.tv_sec) * 1000000000ull + static_cast<uint64_t>(a.tv_nsec)) ^
           (static_cast<uint64_t>(b.tv_nsec) << 21));
    }
  }
  // Sources in order: a draw queued for this exact n, then one from the general queue, then the
  // generator; both queues are read only headless. A scripted value is clamped into 0..n and is
  // used up even when n <= 0 makes the result 0.
  if (KitIsHeadless()) {
    auto it = g_scriptedDrawsFor.find(n);
    if (it != g_scriptedDrawsFor.end() && !it->second.empty()) {
      const int v = it->second.front();
      it->second.pop_front();
      return n <= 0 ? 0 : std::clamp(v, 0, n);
    }
  }
  if (!g_scriptedDraws.empty() && KitIsHeadless()) {
    const int v = g_scriptedDraws.front();
    g_scriptedDraws.pop_front();
    return n <= 0 ? 0 : std::clamp(v, 0, n);
  }
  if (n <= 0) return 0;
  // Rejection sampling: no modulo bias.
  uint64_t range = static_cast<uint64_t>(n) + 1;
  // limit is a multiple of range, so values below it split evenly: for n = 5, range is 6,
  // UINT64_MAX % 6 is 3, limit is 2^64 - 4, and each residue 0..5 comes up equally often.
  uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  uint64_t v;
  do {
    v = Next();
  } while (v >= limit);
  return static_cast<int>(v % range);
}

// Unlike KitClockSetVirtualMs this may move the clock backwards, and it restarts the window's
// schedule from the new time.
void KitHeadlessSetClock(int ms) {
  g_virtualMs = ms;
  KitWindowRestartSchedule();
}
void KitHeadlessAdvanceClock(int ms) {
  // Zero and negative steps are ignored.
  if (ms > 0) g_virtualMs += ms;
}
void KitHeadlessSetDate(int year, int month, int day, int hour, int minute, int second) {
  const int date[6] = {year, month, day, hour, minute, second};
  std::copy(date, date + 6, g_baseDate);
  // Records the current virtual time so later advances move the date on from this point.
  g_baseDateAtMs = g_virtualMs;
}
void KitHeadlessSetRandomSeed(unsigned long long seed) { Seed(seed); }
void KitHeadlessScriptRandom(const std::vector<int>& draws) {
  g_scriptedDraws.insert(g_scriptedDraws.end(), draws.begin(), draws.end());
}
int KitHeadlessScriptedRandomLeft() { return static_cast<int>(g_scriptedDraws.size()); }
// Draws for n go to that bound's own queue; they are served before the general queue, but only to
// calls with the same n.
void KitHeadlessScriptRandomFor(int n, const std::vector<int>& draws) {
  auto& q = g_scriptedDrawsFor[n];
  q.insert(q.end(), draws.begin(), draws.end());
}
int KitHeadlessScriptedRandomLeftFor(int n) {
  auto it = g_scriptedDrawsFor.find(n);
  return it == g_scriptedDrawsFor.end() ? 0 : static_cast<int>(it->second.size());
}
