// Filling the base of points in random order and looking every point up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "datatable.h"

namespace {

std::vector<std::string> ShuffledNames() {
  std::vector<std::string> names;
  for (int i = 0; i < TDataTable::MaxPoints; ++i) names.push_back(std::to_string(i));
  std::shuffle(names.begin(), names.end(), std::mt19937(20240611));
  return names;
}

void BM_FillRandomOrder(benchmark::State& state) {
  auto names = ShuffledNames();
  for (auto _ : state) {
    TDataTable t;
    for (const auto& n : names) t.AddPoint(n.c_str(), 1000.0, 2000.0, pkControl);
    benchmark::DoNotOptimize(t.Count);
  }
}
BENCHMARK(BM_FillRandomOrder)->Unit(benchmark::kMillisecond);

void BM_LookUpEach(benchmark::State& state) {
  auto names = ShuffledNames();
  TDataTable t;
  for (const auto& n : names) t.AddPoint(n.c_str(), 1000.0, 2000.0, pkControl);
  for (auto _ : state) {
    int found = 0;
    for (const auto& n : names) found += t.FindPoint(n.c_str()) >= 0;
    if (found != TDataTable::MaxPoints) state.SkipWithError("a point was missed");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_LookUpEach)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
