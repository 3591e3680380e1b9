// The message window of a new work taking many lines, as a long import
// writes them; the ФОД export of a full base with many land objects; and
// importing a topo-register file of many land objects into a
// new work of the program, with its message window open: every object names an accepting land
// user and a representative that the file's land-user table lacks, so each
// adds two warnings to the log beside its parcel's area line. The counters give
// the time of the import and the lines and objects it left.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datatable.h"
#include "exchangecmds.h"
#include "fod.h"
#include "landobjects.h"
#include "messages.h"
#include "modal.h"
#include "ovapp.h"
#include "ovclient.h"
#include "profile.h"
#include "workkit.h"

namespace {

// `objects` land objects over four points, each with one parcel, written by
// the export; their land users are not in the file.
std::string MissingPersonsFile(int objects) {
  TDataTable base;
  const char* names[] = {"1", "2", "3", "4"};
  for (int i = 0; i < 4; ++i) base.AddPoint(names[i], 100.0 * (i & 1), 100.0 * (i >> 1), pkUser);
  TFODObject o;
  o.LandUserKind = 2, o.LandUserIndex = 0;
  o.ActLandUserKind = 2, o.ActLandUserIndex = 0;
  o.ActRepKind = 2, o.ActRepIndex = 0;
  o.Lands = {{1, 10000}};
  TFODParcel parcel;
  parcel.Points = {"1", "2", "4", "3"};
  parcel.Regime = 1;
  parcel.Area = 10000;
  o.Parcels = {parcel};
  TExchangeWork work;
  work.Base = &base;
  TFODFiles files = BuildFODFiles(work, TFODExportValues{}, std::vector<TFODObject>(size_t(objects), o));
  if (!files.Problem.empty()) std::abort();
  return files.Topo;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The program started with a new work in `dir`, left without saving.
class TNewWorkRun {
 public:
  explicit TNewWorkRun(const std::string& dir) : work_(dir + "/work.jrn"), app_(1, argv_) {
    app_.InitMainWindow();
    app_.InitInstance();
    SetModalScript([this](ModalRequest& r) {
      if (r.kind == ModalKind::FileOpen) static_cast<TOpenSaveData*>(r.object)->FileName = work_;
      return int(IDOK);
    });
    app_.Client->RouteCommand(24331);
  }
  ~TNewWorkRun() {
    SetModalScript([](ModalRequest&) { return int(IDNO); });
    app_.Client->CanClose();
    SetModalScript(nullptr);
  }
  TOvMDIClient& Client() { return *app_.Client; }
  TWork& Work() { return *WorkOf(*app_.Client); }

 private:
  char exe_[7] = "orvena";
  char* argv_[2] = {exe_, nullptr};
  std::string work_;
  TOvApp app_;
};

void BM_ImportMissingPersons(benchmark::State& state) {
  const int objects = int(state.range(0));
  std::string dir = std::filesystem::temp_directory_path().string() + "/orvena_fodimport_bench";
  std::filesystem::create_directories(dir + "/config");
  SetProfileDirectory(dir + "/config/");
  const std::string topo = dir + "/big.fo3";
  const std::string bytes = MissingPersonsFile(objects);
  WriteWholeFile(topo, bytes);
  double seconds = 0;
  int lines = 0, taken = 0;
  for (auto _ : state) {
    TNewWorkRun run(dir);
    TWork& w = run.Work();
    auto start = std::chrono::steady_clock::now();
    { TFODAnalyser analyser(ExchangeWorkOf(run.Client()), topo.c_str(), 3); }
    TApplication::PumpWaitingMessages();
    seconds = SecondsSince(start);
    lines = w.Log.Count();
    taken = int(w.Objects.Items.size());
  }
  state.counters["import_s"] = seconds;
  state.counters["file_MB"] = double(bytes.size()) / (1 << 20);
  state.counters["lines"] = lines;
  state.counters["objects"] = taken;
  std::filesystem::remove_all(dir);
  SetProfileDirectory("");
}

// The pair of a full base (10,000 points) and `objects` land objects, each
// with its boundary marks, an agreement boundary, a building and a parcel of
// points spread over the base, built as the export builds it.
void BM_ExportFOD(benchmark::State& state) {
  const int objects = int(state.range(0));
  TDataTable base;
  for (int i = 0; i < TDataTable::MaxPoints; ++i)
    base.AddPoint(std::to_string(i + 1).c_str(), 1000.0 + i % 100, 2000.0 + i / 100, pkUser);
  std::vector<TFODObject> list(static_cast<size_t>(objects));
  for (int k = 0; k < objects; ++k) {
    TFODObject& o = list[size_t(k)];
    o.LandUserKind = 2, o.LandUserIndex = 0;
    o.ActLandUserKind = 2, o.ActLandUserIndex = 0;
    o.ActRepKind = 2, o.ActRepIndex = 0;
    auto name = [k](int i) { return std::to_string((k * 7 + i * 13) % TDataTable::MaxPoints + 1); };
    for (int i = 0; i < 4; ++i) {
      o.Marks.push_back(name(i));
      o.MarkCodes.push_back(1);
    }
    o.Agreement.push_back({name(0) + " " + name(1) + " " + name(2), 2, 0, 2, 0, 1});
    TFODHouse h;
    TFODParcel p;
    for (int i = 0; i < 8; ++i) {
      h.Points.push_back(name(i));
      p.Points.push_back(i == 3 ? "@" + name(i) : name(i));
    }
    p.Regime = 1;
    o.Houses = {h};
    o.Parcels = {p};
  }
  TExchangeWork work;
  work.Base = &base;
  size_t bytes = 0;
  for (auto _ : state) {
    TFODFiles files = BuildFODFiles(work, TFODExportValues{}, list);
    if (!files.Problem.empty()) std::abort();
    bytes = files.Topo.size();
    benchmark::DoNotOptimize(files);
  }
  state.counters["topo_MB"] = double(bytes) / (1 << 20);
}

// `lines` lines added to the open message window of a new work, one by one,
// each bringing the window to its last line as the log does.
void BM_MessageLines(benchmark::State& state) {
  const int lines = int(state.range(0));
  std::string dir = std::filesystem::temp_directory_path().string() + "/orvena_messages_bench";
  std::filesystem::create_directories(dir + "/config");
  SetProfileDirectory(dir + "/config/");
  double seconds = 0;
  int shown = 0;
  for (auto _ : state) {
    TNewWorkRun run(dir);
    TWork& w = run.Work();
    run.Client().CmShowWindow(TWorkWindowKind::Messages);
    TApplication::PumpWaitingMessages();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < lines; ++i) {
      const std::string text = "Внимание! Землепользователь объекта " + std::to_string(i) + " не найден в файле.";
      w.Log.AddMessage(text.c_str());
    }
    TApplication::PumpWaitingMessages();
    seconds = SecondsSince(start);
    shown = w.Log.Count();
  }
  state.counters["add_s"] = seconds;
  state.counters["lines"] = shown;
  std::filesystem::remove_all(dir);
  SetProfileDirectory("");
}

BENCHMARK(BM_ExportFOD)->Unit(benchmark::kMillisecond)->Arg(1000);
BENCHMARK(BM_MessageLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ImportMissingPersons)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(1000)->Arg(2000)->Arg(8000)->Arg(66000);

}  // namespace
