// Importing a topo-register file of many land objects into a new work of the
// program, with its message window open: every object names an accepting land
// user and a representative that the file's land-user table lacks, so each
// adds two warnings to the log beside its parcel's area line. The counters give
// the time of the import and the lines and objects it left.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

// The file's frame as the export writes it, around the given tables and objects.
std::string TopoFile(const std::string& content) {
  std::string text = "_FILE = 1251\r\n[\r\n_ЗАГОЛОВОК_ФАЙЛА = [ _ФОРМАТ = ФОД _ВЕРСИЯ = 1 _РО = [ 1 ] _ТГО = [ 1 ]\r\n"
                     "_ТИП_ФАЙЛА = 3 _ФОРМАТ_УГЛОВ = 3 _ДАТА = 01.02.2003 _ШИФР = X1\r\n_ВЕРСИИ_КЛАССИФИКАТОРОВ = [\r\n";
  for (int i = 1; i <= 15; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "_КЛАССИФИКАТОР_%02d = \"1.00\"\r\n", i);
    text += line;
  }
  text += "] ]\r\n" + content + "\r\n]";
  return text + " = " + std::to_string(FodChecksum(text));
}

// `objects` land objects over four points, each with one parcel, written by
// the export's own object writer; their land users are not in the file.
std::string MissingPersonsFile(int objects) {
  TDataTable base;
  std::string content = "_ТАБЛИЦА_ЗЕМЛЕПОЛЬЗОВАТЕЛЕЙ = [\r\n]\r\n_ТАБЛИЦА_КООРДИНАТ = [\r\n";
  const char* names[] = {"1", "2", "3", "4"};
  for (int i = 0; i < 4; ++i) {
    base.AddPoint(names[i], 100.0 * (i & 1), 100.0 * (i >> 1), pkUser);
    content += "[ " + std::string(names[i]) + " " + std::to_string(100 * (i & 1)) + ".00 " +
               std::to_string(100 * (i >> 1)) + ".00 [ 7 ] [ 1 ] [ 1 ] ]\r\n";
  }
  content += "]\r\n";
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
  std::string block;
  std::vector<TFODMessage> notes;
  TFODMessage stop;
  if (!WriteObjectFOD(block, o, 1, base, 0, notes, stop)) std::abort();
  content.reserve(content.size() + block.size() * size_t(objects));
  for (int i = 0; i < objects; ++i) content += block;
  return TopoFile(content);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
    char exe[] = "orvena";
    char* argv[] = {exe, nullptr};
    TOvApp app(1, argv);
    app.InitMainWindow();
    app.InitInstance();
    const std::string work = dir + "/work.jrn";
    SetModalScript([&work](ModalRequest& r) {
      if (r.kind == ModalKind::FileOpen) static_cast<TOpenSaveData*>(r.object)->FileName = work;
      return int(IDOK);
    });
    app.Client->RouteCommand(24331);
    TWork& w = *WorkOf(*app.Client);
    auto start = std::chrono::steady_clock::now();
    { TFODAnalyser analyser(ExchangeWorkOf(*app.Client), topo.c_str(), 3); }
    TApplication::PumpWaitingMessages();
    seconds = SecondsSince(start);
    lines = w.Log.Count();
    taken = int(w.Objects.Items.size());
    SetModalScript([](ModalRequest&) { return int(IDNO); });
    app.Client->CanClose();
    SetModalScript(nullptr);
  }
  state.counters["import_s"] = seconds;
  state.counters["file_MB"] = double(bytes.size()) / (1 << 20);
  state.counters["lines"] = lines;
  state.counters["objects"] = taken;
  std::filesystem::remove_all(dir);
  SetProfileDirectory("");
}

BENCHMARK(BM_ImportMissingPersons)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(1000)->Arg(2000)->Arg(8000)->Arg(66000);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TQtApplication qt("orvena_bench");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
