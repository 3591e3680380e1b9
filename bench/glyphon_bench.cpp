// Labels on a printed drawing: 2,000 point labels on a sheet crowded with
// lines, signs and earlier labels (goal: under a second for all of them),
// and one label on a sheet with no free cell left (goal: under 5 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "goodtextdc.h"
#include "window.h"

namespace {

struct Node {
  double X, Y;
};

constexpr int kSide = 20;

// A network of 20 x 20 points over a 1 km square, on a jittered grid, each
// joined to its neighbours east and south.
std::vector<Node> Network() {
  std::mt19937 rnd(7);
  std::uniform_real_distribution<double> jitter(-15, 15);
  std::vector<Node> n;
  for (int i = 0; i < kSide; ++i)
    for (int j = 0; j < kSide; ++j) n.push_back({25 + 50.0 * i + jitter(rnd), 25 + 50.0 * j + jitter(rnd)});
  return n;
}

void Crowd(TGoodTextDC& dc, const std::vector<Node>& net) {
  dc.Init(1600, 2400, 250, 100, 1000, 1000, 0, 0, 0);
  for (size_t i = 0; i < net.size(); ++i) {
    for (size_t j : {i + 1, i + kSide}) {
      if (j >= net.size() || (j == i + 1 && j % kSide == 0)) continue;
      dc.MoveTo(net[i].X, net[i].Y);
      dc.LineTo(net[j].X, net[j].Y, 0);
    }
    dc.PointSign(net[i].X, net[i].Y, 4);
  }
}

void BM_TwoThousandLabels(benchmark::State& state) {
  TRecordingDC page(nullptr, 600);
  page.SetMapMode(MM_LOMETRIC);
  TGoodTextDC dc(page);
  dc.SelectObject(TFont("Courier", 25, 12));
  auto net = Network();
  int placed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    page.Clear();
    Crowd(dc, net);
    state.ResumeTiming();
    placed = 0;
    for (int k = 0; k < 2000; ++k) {
      const Node& p = net[size_t(k) % net.size()];
      placed += dc.TextNearPoint(p.X, p.Y, ("П" + std::to_string(k)).c_str());
    }
  }
  state.counters["placed"] = placed;
}
BENCHMARK(BM_TwoThousandLabels)->Unit(benchmark::kMillisecond);

void BM_LabelWithNoRoom(benchmark::State& state) {
  TRecordingDC page(nullptr, 600);
  page.SetMapMode(MM_LOMETRIC);
  TGoodTextDC dc(page);
  dc.SelectObject(TFont("Courier", 30, 15));
  dc.Init(1600, 2400, 250, 100, 1000, 1000, 0, 0, 0);
  std::fill(dc.Grid, dc.Grid + dc.GridCols * dc.GridRows, 1);
  for (auto _ : state) benchmark::DoNotOptimize(dc.TextNearPoint(500.0, 500.0, "1234"));
}
BENCHMARK(BM_LabelWithNoRoom)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TQtApplication qt("glyphon_bench");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
