// The benchmarks' entry: the process set up as the game's launcher sets it up (the heap on
// large pages where the system offers them), then Google Benchmark's own main.

#include "engine/core/LargePages.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  engine::UseLargePagesForHeap();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
