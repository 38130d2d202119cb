// mvkr-race: runs one race headless and prints its result as one line of
// key=value words. Exit 0, or 2 for bad arguments and 1 when the race cannot
// run (missing packs or course data, a refused replay).
#include <cstdio>
#include <string>

#include "platform/window.h"
#include "tools/race/race_runner.h"

int main(int argc, char** argv) {
  RaceRunOptions options;
  std::string error;
  if (!ParseRaceArguments(argc, argv, &options, &error)) {
    std::fprintf(stderr, "mvkr-race: %s\n", error.c_str());
    return 2;
  }
  RaceRunResult result;
  const int status = RunHeadlessRace(options, &result);
  ShutdownKit();  // every resource of the race released before the program ends
  if (status != 0) {
    std::fprintf(stderr, "mvkr-race: %s\n", result.error.c_str());
    return 1;
  }
  std::printf("%s\n", FormatRaceResult(result).c_str());
  return 0;
}
