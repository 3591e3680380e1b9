// The slowest drawings printed whole into the program's PDF job, as the
// print command does, on the sample work with a land object added far from
// the rest: the boundary plan (with its callouts) of a parcel of 300 marks on
// a circle of 40 m, and the outline of a building of 96 corners whose south
// side jogs 0.6 m in and out every 0.5 m, with its callouts; and, in a land
// object of its own, the boundary plan at 1 : 500 of a long thin parcel with
// callouts along its long sides.
//   drawings_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "contourprint.h"
#include "contouritems.h"
#include "gdi.h"
#include "headless.h"
#include "landobject.h"
#include "ovclient.h"
#include "workkit.h"

namespace {
void OutlineOfTouchingCallouts(TOvMDIClient& client, TWork& work, const std::string& folder);
// The building's outline with its callouts, printed into the PDF job.
void PrintOutline(TOvMDIClient& client, const std::string& folder, THouse& house);
}  // namespace

namespace {

constexpr double kPi = 3.14159265358979323846;

// The land object and its points, each named by a letter and a number.
struct TMade {
  TWork& work;
  TObject* object;
  int next = 1;
  std::string Point(double x, double y) {
    const std::string name = "Б" + std::to_string(next++);
    work.Base.AddPoint(name.c_str(), x, y, pkUser);
    return name;
  }
  // A one-storey building of these corners.
  THouse* House(std::vector<std::string> ring) {
    auto* h = new THouse(object->Client, int(object->Houses.size()), object, 0);
    h->Points = std::move(ring);
    h->Floors = "1-этажный";
    h->Material = 1;
    h->Purpose = 1;
    object->Houses.push_back(h);
    object->HouseCount = int(object->Houses.size());
    return h;
  }
};

void Circle(TMade& m, double X, double Y) {
  std::vector<std::string> ring;
  for (int k = 0; k < 300; ++k) {
    const double t = 2 * kPi * k / 300;
    ring.push_back(m.Point(X + 40 * std::cos(t), Y + 40 * std::sin(t)));
  }
  auto* c = new TCatalog(m.object->Client, int(m.object->Catalogs.size()), m.object, 0);
  c->Points = std::move(ring);
  c->Regime = 1;
  m.object->Catalogs.push_back(c);
  m.object->CatalogCount = int(m.object->Catalogs.size());
}

// 46 jogs of 0.5 m along a south side of 23.5 m, then three plain sides.
void JoggedBuilding(TMade& m, double X, double Y) {
  std::vector<std::string> ring{m.Point(X, Y)};
  bool out = false;
  for (int k = 1; k <= 46; ++k) {
    ring.push_back(m.Point(X + (out ? -0.6 : 0), Y + 0.5 * k));
    ring.push_back(m.Point(X + (out ? 0 : -0.6), Y + 0.5 * k));
    out = !out;
  }
  ring.push_back(m.Point(X + 13, Y + 23.5));
  ring.push_back(m.Point(X + 13, Y));
  m.House(std::move(ring));
}

// One print into the PDF job, as a print does.
void Print(TOvMDIClient& client, const std::string& folder, const std::function<void(TDC&)>& body) {
  SetPrintTarget(folder, folder + "/drawing.pdf");
  if (TDC* job = client.BeginPrint("drawing")) {
    body(*job);
    client.EndPrint(*job);
  }
  SetPrintTarget("");
}

// The boundary plan of a parcel with every label and its callouts, alone.
void PrintPlanOf(TOvMDIClient& client, const std::string& folder, TCatalog& parcel) {
  Print(client, folder, [&](TDC& dc) {
    PrintParcel(parcel, client.Printing, dc, [](void* transfer) {
      auto& x = *static_cast<TCatalogPrintDialogXfer*>(transfer);
      x.Catalog = x.Special = x.Scheme = 0;
      x.Plan = 1;
      x.Numbers = x.Angles = x.Distances = x.Area = x.Grid = x.Callouts = 1;
      return IDOK;
    });
  });
}

// The boundary plan of a parcel of 75 m by 2 m, long side east, whose north
// side has notches 0.3 m wide and deep at 5, 20, ... 65 m and whose south
// side has them at 12.5, 27.5, ... 72.5 m: ten callouts along the long
// sides, too far apart to merge. Its land object is made here, far from the
// rest, its points numbered from 1000 apart from theirs.
void LongThinParcel(TOvMDIClient& client, TWork& work, const std::string& folder) {
  TMade m{work, work.Objects.NewObject(lkUridical, 0, 0), 1000};
  const double X = 24000, Y = 20000, d = 0.3;
  std::vector<std::string> ring{m.Point(X, Y), m.Point(X + 2, Y)};
  for (int k = 0; k < 5; ++k) {
    const double y = Y + 5 + 15 * k;
    for (auto [x, at] : {std::pair{2.0, y}, std::pair{2 - d, y}, std::pair{2 - d, y + d}, std::pair{2.0, y + d}})
      ring.push_back(m.Point(X + x, at));
  }
  ring.push_back(m.Point(X + 2, Y + 75));
  ring.push_back(m.Point(X, Y + 75));
  for (int k = 4; k >= 0; --k) {
    const double y = Y + 12.5 + 15 * k;
    for (auto [x, at] : {std::pair{0.0, y + d}, std::pair{d, y + d}, std::pair{d, y}, std::pair{0.0, y}})
      ring.push_back(m.Point(X + x, at));
  }
  auto* c = new TCatalog(m.object->Client, int(m.object->Catalogs.size()), m.object, 0);
  c->Points = std::move(ring);
  c->Regime = 1;
  m.object->Catalogs.push_back(c);
  m.object->CatalogCount = int(m.object->Catalogs.size());
  m.object->Compute();
  benchmark::RegisterBenchmark("BM_PlanOfLongThinParcel", [&client, c, folder](benchmark::State& state) {
    for (auto _ : state) PrintPlanOf(client, folder, *c);
  })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string folder = (std::filesystem::temp_directory_path() / ("drawings_bench-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(folder);
  const int result = RunOnWork("drawings_bench", ORVENA_EXAMPLES "/sample.jrn", true, [&](TOvMDIClient& client) {
    TWork* work = WorkOf(client);
    if (!work) return 1;
    LongThinParcel(client, *work, folder);
    TMade made{*work, work->Objects.NewObject(lkUridical, 0, 0)};
    Circle(made, 20000, 20000);
    JoggedBuilding(made, 22000, 20000);
    made.object->Compute();
    TCatalog& parcel = *made.object->Catalogs[0];
    THouse& house = *made.object->Houses[0];
    benchmark::RegisterBenchmark("BM_PlanOf300Marks", [&](benchmark::State& state) {
      for (auto _ : state) PrintPlanOf(client, folder, parcel);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OutlineOf96Corners", [&](benchmark::State& state) {
      for (auto _ : state) PrintOutline(client, folder, house);
    })->Unit(benchmark::kMillisecond);
    OutlineOfTouchingCallouts(client, *work, folder);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
  });
  benchmark::Shutdown();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return result;
}

namespace {

// The outline at 1 : 100 of a building of 10 m by 12 m whose south wall has
// fifteen teeth of 0.15 m, 0.21 m apart: fifteen callouts whose frames touch,
// each numbered from a free stretch of its own frame. Its land object is made
// here, far from the rest.
void OutlineOfTouchingCallouts(TOvMDIClient& client, TWork& work, const std::string& folder) {
  TMade m{work, work.Objects.NewObject(lkUridical, 0, 0)};
  const double X = 26000, Y = 20000;
  std::vector<std::string> ring{m.Point(X, Y), m.Point(X + 10, Y), m.Point(X + 10, Y + 12), m.Point(X, Y + 12)};
  double y = Y + 10;
  for (int k = 0; k < 15; ++k) {
    for (auto [x, at] : {std::pair{0.0, y}, std::pair{-0.15, y}, std::pair{-0.15, y - 0.15}, std::pair{0.0, y - 0.15}})
      ring.push_back(m.Point(X + x, at));
    y -= 0.36;
  }
  THouse* h = m.House(std::move(ring));
  m.object->Compute();
  benchmark::RegisterBenchmark("BM_OutlineOfTouchingCallouts", [&client, h, folder](benchmark::State& state) {
    for (auto _ : state) PrintOutline(client, folder, *h);
  })->Unit(benchmark::kMillisecond);
}

void PrintOutline(TOvMDIClient& client, const std::string& folder, THouse& house) {
  Print(client, folder, [&](TDC& dc) {
    PrintBuilding(house, client.Printing, dc, [](void* transfer) {
      auto& x = *static_cast<THousePrintDialogXfer*>(transfer);
      x.Explication = 0;
      x.Abris = 1;
      x.Numbers = x.Angles = x.Distances = x.Area = x.Grid = 1;
      return IDOK;
    });
  });
}

}  // namespace
