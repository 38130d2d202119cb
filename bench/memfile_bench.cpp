#include <benchmark/benchmark.h>

#include <string>

#include "platform/handles.h"
#include "platform/memfile.h"

// A driving-line file: 14,400 points in 13 columns, read one value per line
// into a 35-byte buffer, 187,200 calls per file.
static void BM_ReadDrivingLineFile(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 14400 * 13; ++i) text += std::to_string(i * 0.125) + "\r\n";
  char buf[35];
  for (auto _ : state) {
    int h = OpenMemoryFileHandle(text.data(), static_cast<int>(text.size()));
    int lines = 0;
    while (ReadTextLine(buf, sizeof buf, h) >= 0) ++lines;
    DeleteHandle(h);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadDrivingLineFile)->Unit(benchmark::kMillisecond);
