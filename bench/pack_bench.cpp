// Opening a pack of 10,000 entries and 200 MB, looking a file up in it and
// reading one entry (20 KB) from the file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/resource_pack.h"
#include "foundation/pack_format.h"

namespace {

constexpr int EntryCount = 10000;
constexpr long long kPackFileBytes = 200LL * 1024 * 1024;

std::string EntryName(int k) { return "Bench_" + std::to_string(k) + "_Picture.png"; }

// Writes the directory and extends the file to 200 MB (the data is sparse).
const std::string& BenchPackPath() {
  // Built once per process and shared by all three benchmarks; a non-empty path means the file
  // already exists.
  static std::string path;
  if (!path.empty()) return path;
  char tmpl[] = "/tmp/mvkr-pack-bench-XXXXXX";
  // mkstemp replaces the XXXXXX in tmpl in place, so tmpl holds the real file name that path takes
  // later.
  int fd = mkstemp(tmpl);
  if (fd < 0) std::abort();
  std::vector<std::string> names;
  std::vector<int64_t> sizes;
  for (int k = 0; k < EntryCount; ++k) {
    names.push_back(EntryName(k));
    // Each entry is 209,715,200 / 10,000 = 20,971 bytes (integer division) less 64, so 20,907
    // bytes.
    sizes.push_back(kPackFileBytes / EntryCount - 64);
  }
  std::string dir = EncodePackDirectory(names, sizes);
  // Only the directory is written; ftruncate extends the file to the full 200 MB without writing
  // data. A short write or a failure aborts the process.
  if (write(fd, dir.data(), dir.size()) != static_cast<ssize_t>(dir.size()) ||
      ftruncate(fd, kPackFileBytes) != 0)
    std::abort();
  close(fd);
  path = tmpl;
  // Removes the file at process exit; the lambda needs no capture because path is static.
  std::atexit([] { unlink(path.c_str()); });
  return path;
}

void BM_OpenPack(benchmark::State& state) {
  const std::string& path = BenchPackPath();
  ResourcePack pack;
  for (auto _ : state) {
    if (pack.Open(path.c_str()) != 0) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(pack.index.size());
    // Close runs with the clock paused, so only Open is timed.
    state.PauseTiming();
    pack.Close();
    state.ResumeTiming();
  }
  state.counters["entries"] = EntryCount;
}
BENCHMARK(BM_OpenPack)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Lookup(benchmark::State& state) {
  ResourcePack pack;
  if (pack.Open(BenchPackPath().c_str()) != 0) state.SkipWithError("open failed");
  std::vector<std::string> paths;
  for (int k = 0; k < 1024; ++k)
    paths.push_back("GameData\\Graph\\Race\\" + EntryName((k * 7919) % EntryCount));
  size_t i = 0;
  for (auto _ : state) {
    // The & 1023 mask cycles through the 1024 paths.
    benchmark::DoNotOptimize(pack.Find(paths[i++ & 1023].c_str()));
  }
}
BENCHMARK(BM_Lookup)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadEntry(benchmark::State& state) {
  ResourcePack pack;
  if (pack.Open(BenchPackPath().c_str()) != 0) state.SkipWithError("open failed");
  std::vector<std::string> paths;
  for (int k = 0; k < 1024; ++k)
    paths.push_back("GameData\\Graph\\Race\\" + EntryName((k * 7919) % EntryCount));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(pack.Read(paths[i++ & 1023].c_str()));
}
BENCHMARK(BM_ReadEntry)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
