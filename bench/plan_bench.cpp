// The plan of a large work painted into a 1000 x 1000 picture: 10,000
// labelled points, 100 traverses and 500 contours (goal: under 100 ms);
// and painted in its window, as the user sees it: the picture drawn on the
// window's surface and kept in the back buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "config.h"
#include "datatable.h"
#include "owl.h"
#include "paintwnd.h"

namespace {

// Traverses and contours as polylines through the plan's transform, the
// way their own drawing does it.
struct Layers : TPlanHost {
  std::vector<std::vector<std::pair<double, double>>> hods, contours;
  static void Draw(TDC& dc, const TPlanView& v, const std::vector<std::pair<double, double>>& line) {
    std::vector<TPoint> px;
    for (auto [x, y] : line) px.push_back({v.Column(y), v.Row(x)});
    dc.Polyline(px.data(), static_cast<int>(px.size()));
  }
  int ObjectCount() override { return static_cast<int>(contours.size()); }
  void DrawParcels(int i, TDC& dc, const TPlanView& v, const TRect&) override { Draw(dc, v, contours[i]); }
  void DrawHods(TDC& dc, const TPlanView& v, const TRect&) override {
    for (auto& h : hods) Draw(dc, v, h);
  }
};

void PaintLargePlan(benchmark::State& state, bool inWindow) {
  static TQtApplication* qt = new TQtApplication("plan_bench");
  (void)qt;
  InstallWindowLayer();
  TJurnalConfiguration config;
  JurnalConfig = &config;
  config.BaseFont = std::make_unique<TFont>("Arial", -13);
  config.HodFont = std::make_unique<TFont>("Arial", -13);
  TApplication app("Orvena");
  auto* client = new TMDIClient;
  auto* frame = new TDecoratedMDIFrame("Orvena", 0, *client);
  app.SetMainWindow(frame);
  frame->Create();
  TDataTable base;
  Layers layers;
  std::mt19937 rnd(3);
  std::uniform_real_distribution<double> at(0, 1000);
  char n[21];
  for (int i = 0; i < 10000; ++i) {
    std::snprintf(n, sizeof n, "%d", i + 1);
    base.AddPoint(n, 5000 + at(rnd), 3000 + at(rnd), i % 4);
  }
  for (int i = 0; i < 100; ++i) {
    layers.hods.emplace_back();
    for (int k = 0; k < 20; ++k) layers.hods.back().push_back({5000 + at(rnd), 3000 + at(rnd)});
  }
  for (int i = 0; i < 500; ++i) {
    layers.contours.emplace_back();
    double x = 5000 + at(rnd), y = 3000 + at(rnd);
    for (int k = 0; k < 10; ++k) layers.contours.back().push_back({x + k % 3 * 5, y + k / 3 * 5});
  }
  auto* plan = new TPaintWindow(*client, nullptr, base, layers);
  plan->Frame()->MoveWindow(0, 0, 1000, 1000);
  plan->Frame()->Create();
  plan->Scale = 0.1;  // labels at their full size
  plan->OffsetX = 400;
  plan->OffsetY = 400;
  TBitmap picture(1000, 1000);
  TMemoryDC dc;
  dc.SelectObject(picture);
  if (inWindow) {
    for (auto _ : state) {
      plan->Invalidate(true);
      plan->UpdateWindow();
    }
  } else {
    for (auto _ : state) plan->PaintPlan(dc, TRect(0, 0, 1000, 1000), 1000, 1000);
  }
  IfWindowsClosable = 1;
  delete plan;
  delete frame;
  JurnalConfig = nullptr;
}
void BM_PaintLargePlan(benchmark::State& state) { PaintLargePlan(state, false); }
void BM_PaintLargePlanWindow(benchmark::State& state) { PaintLargePlan(state, true); }
BENCHMARK(BM_PaintLargePlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintLargePlanWindow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
