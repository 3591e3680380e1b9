// The main function of the benchmarks that make the program's windows: the
// Qt application (offscreen unless the caller chose a platform), then the runs.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "window.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TQtApplication qt("orvena_bench");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
