// A paste of many points' lines from another program into the parcel of the
// sample work, each line a row of the parcel (number, three empty computed
// fields, X and Y), over its rows and on rows it appends; then the paste's
// undo, which takes every new point out of the base again (as far as the
// grid's thousand undo records reach). The counters give the time of the
// paste and of the undo as the user waits for each, the processor's time
// of each (the machine may be busy with other work), and the questions
// asked.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>

#include "contouritems.h"
#include "griditemwnd.h"
#include "landobject.h"
#include "modal.h"
#include "ovapp.h"
#include "ovclient.h"
#include "profile.h"
#include "tabula.h"
#include "workkit.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor's time of the whole process, all its threads.
double CpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// `rows` lines "N<i>\t\t\t\t<X>\t<Y>", points the base lacks.
std::string Lines(int rows) {
  std::string text;
  char line[80];
  for (int i = 0; i < rows; ++i) {
    std::snprintf(line, sizeof line, "N%d\t\t\t\t%.2f\t%.2f\r\n", i + 1, 7000.0 + i % 50, 3000.0 + i / 50);
    text += line;
  }
  return text;
}

// The grid's body, where the keys and the commands of the cells go.
TWindow* Body(TTabula& grid) {
  for (TWindow* child : grid.Children()) return child;
  return &grid;
}

void BM_PasteRowsIntoParcel(benchmark::State& state) {
  const int rows = int(state.range(0));
  const std::string dir = std::filesystem::temp_directory_path().string() + "/orvena_gridpaste_bench";
  std::filesystem::create_directories(dir + "/config");
  SetProfileDirectory(dir + "/config/");
  const std::string work = dir + "/work.jrn";
  const std::string text = Lines(rows);
  double paste = 0, undo = 0, pasteCpu = 0, undoCpu = 0;
  int questions = 0, pointsAfterPaste = 0, rowsAfterUndo = 0;
  for (auto _ : state) {
    std::filesystem::copy_file(ORVENA_SAMPLE, work, std::filesystem::copy_options::overwrite_existing);
    char exe[] = "orvena";
    char* argv[] = {exe, nullptr};
    TOvApp app(1, argv);
    app.InitMainWindow();
    app.InitInstance();
    questions = 0;
    SetModalScript([&](ModalRequest& r) {
      if (r.kind == ModalKind::FileOpen) static_cast<TOpenSaveData*>(r.object)->FileName = work;
      if (r.kind == ModalKind::MessageBox) ++questions;
      return int(r.kind == ModalKind::MessageBox ? IDYES : IDOK);
    });
    app.Client->RouteCommand(24332);
    TWork& w = *WorkOf(*app.Client);
    TCatalog& parcel = *w.Objects.Items.at(0)->Catalogs.at(0);
    parcel.Show();
    TApplication::PumpWaitingMessages();
    TTabula& grid = *dynamic_cast<TGridItemWindow&>(*parcel.Window).Grid;
    grid.SetCurPos(0, 0);
    TWindow* body = Body(grid);
    ClipboardSetText(text.c_str());
    questions = 0;

    auto start = std::chrono::steady_clock::now();
    double cpu = CpuSeconds();
    body->RouteCommand(24324);
    TApplication::PumpWaitingMessages();
    paste += SecondsSince(start);
    pasteCpu += CpuSeconds() - cpu;
    pointsAfterPaste = w.Base.Count;

    start = std::chrono::steady_clock::now();
    cpu = CpuSeconds();
    body->RouteCommand(24321);
    TApplication::PumpWaitingMessages();
    undo += SecondsSince(start);
    undoCpu += CpuSeconds() - cpu;
    rowsAfterUndo = int(parcel.Points.size());

    SetModalScript([](ModalRequest&) { return int(IDNO); });
    app.Client->CanClose();
    SetModalScript(nullptr);
  }
  // Each a mean over the runs.
  for (auto [name, sum] :
       {std::pair{"paste_s", paste}, {"undo_s", undo}, {"paste_cpu_s", pasteCpu}, {"undo_cpu_s", undoCpu}})
    state.counters[name] = benchmark::Counter(sum, benchmark::Counter::kAvgIterations);
  state.counters["questions"] = questions;
  state.counters["base_after_paste"] = pointsAfterPaste;
  state.counters["rows_after_undo"] = rowsAfterUndo;
  std::filesystem::remove_all(dir);
  SetProfileDirectory("");
}

// 200 rows are undone whole; of 2000 the undo takes back the rows its
// thousand records hold.
BENCHMARK(BM_PasteRowsIntoParcel)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(200);
BENCHMARK(BM_PasteRowsIntoParcel)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(2000);

}  // namespace
