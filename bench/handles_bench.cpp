#include <benchmark/benchmark.h>

#include "platform/handles.h"

// Lookups happen for every draw call and every sound update.
static void BM_HandleLookup(benchmark::State& state) {
  static int object = 1;
  int h = KitNewHandle(HandleType::Image, &object, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(KitLookupHandle(h, HandleType::Image));
  DeleteHandle(h);
}
BENCHMARK(BM_HandleLookup);
