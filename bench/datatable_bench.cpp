// Filling the base of points in random order and looking every point up;
// filling it while its window shows it, as F9 and an import do, and putting
// the 20-character lines of added points among the 15-character lines of a
// read work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "datatable.h"
#include "datatablewnd.h"
#include "owl.h"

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

// The base window in its frame on an offscreen desktop, made once and never
// destroyed, as the Qt application is not.
struct Desk {
  TApplication app{"Orvena"};
  TMDIClient* client = new TMDIClient;
  TDecoratedMDIFrame* frame = new TDecoratedMDIFrame("Orvena", 0, *client);
  Desk() {
    app.SetMainWindow(frame);
    frame->Create();
    frame->MoveWindow(0, 0, 800, 600);
  }
};

Desk& TheDesk() {
  static TQtApplication* qt = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new TQtApplication("orvena_bench");
  }();
  static Desk* desk = (static_cast<void>(qt), new Desk);
  return *desk;
}

void BM_FillShownWindow(benchmark::State& state) {
  auto names = ShuffledNames();
  Desk& desk = TheDesk();
  for (auto _ : state) {
    TDataTable t;
    auto* w = new TDataTableWindow(*desk.client, nullptr, t);
    w->Frame()->Create();
    w->Frame()->MoveWindow(0, 0, 400, 500);
    for (const auto& n : names) t.AddPoint(n.c_str(), 1000.0, 2000.0, pkControl);
    benchmark::DoNotOptimize(w->List->GetCount());
    state.PauseTiming();
    IfWindowsClosable = 1;
    delete w->Frame();
    IfWindowsClosable = 0;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FillShownWindow)->Unit(benchmark::kMillisecond);

// A read work's lines (15 characters for the number), each point then
// replaced, as F9 rewrites the computed points one by one.
void BM_ReplaceEachShown(benchmark::State& state) {
  auto names = ShuffledNames();
  std::sort(names.begin(), names.end());
  Desk& desk = TheDesk();
  TDataTable t;
  auto* w = new TDataTableWindow(*desk.client, nullptr, t);
  w->Frame()->Create();
  w->Frame()->MoveWindow(0, 0, 400, 500);
  for (auto _ : state) {
    state.PauseTiming();
    t.DeleteCalculated();
    for (const auto& n : names) t.AddPoint(n.c_str(), 1000.0, 2000.0, pkControl);
    w->List->ClearList();
    for (int i = 0; i < t.Count; ++i) w->List->AddString(t.LineText(i, true).c_str());
    state.ResumeTiming();
    for (const auto& n : names) t.AddPoint(n.c_str(), 1000.5, 2000.5, pkControl);
    benchmark::DoNotOptimize(w->List->GetCount());
  }
  IfWindowsClosable = 1;
  delete w->Frame();
  IfWindowsClosable = 0;
}
BENCHMARK(BM_ReplaceEachShown)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
