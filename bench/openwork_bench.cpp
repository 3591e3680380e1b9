// Opening works whose window records ask for much: the base window at
// 32767 x 32767, six station pages open at that size, and hundreds of
// overlapping station pages marked open, and hundreds of land objects with
// their four documents open. Each is opened through the program's own open path
// (the command line of the program object); the counters give the time of
// the whole opening, the memory of the windows' retained pictures and the
// process's resident memory once the work is open and painted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "config.h"
#include "fixedfield.h"
#include "landobject.h"
#include "landobjects.h"
#include "modal.h"
#include "ovapp.h"
#include "ovclient.h"
#include "page.h"
#include "windowsshell.h"
#include "profile.h"
#include "workkit.h"

namespace {

double ResidentMB() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

size_t RetainedOfAll(TWindow* w) {
  size_t sum = w->RetainedBytes();
  for (TWindow* c : w->Children()) sum += RetainedOfAll(c);
  return sum;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The example classifiers in a directory of the benchmark's own, taken as the
// program's directory, where the documents of land objects look them up.
std::string ClassifierDirectory(const std::string& dir) {
  const std::string to = dir + "/program/";
  std::filesystem::create_directories(to);
  for (const auto& f : std::filesystem::directory_iterator(ORVENA_EXAMPLES "/classifiers"))
    std::filesystem::copy_file(f.path(), to + f.path().filename().string(),
                               std::filesystem::copy_options::overwrite_existing);
  return to;
}

void UseProgramDirectory(const std::string& dir) {
  if (!dir.empty()) CopyField(StartPath, dir.c_str());
}

void Settle() {
  auto start = std::chrono::steady_clock::now();
  while (SecondsSince(start) < 0.1) TApplication::PumpWaitingMessages();
}

// A work with the base window, `pages` open station pages at the sizes given
// and `objects` land objects whose windows and documents are open.
std::string MakeWork(const std::string& dir, const char* name, int baseSize, int pages, int pageW, int pageH,
                     int objects = 0, const std::string& programDir = "") {
  std::string path = dir + "/" + name;
  std::filesystem::remove(path);
  char exe[] = "orvena";
  char* argv[] = {exe, nullptr};
  TOvApp app(1, argv);
  UseProgramDirectory(programDir);
  app.InitMainWindow();
  app.InitInstance();
  SetModalScript([&path](ModalRequest& r) {
    if (r.kind == ModalKind::FileOpen) static_cast<TOpenSaveData*>(r.object)->FileName = path;
    return int(IDOK);
  });
  app.Client->RouteCommand(24331);
  auto* kit = dynamic_cast<TOvWorkKit*>(app.Client->Kit());
  TWork& w = *kit->Work();
  if (baseSize) w.BaseWindow->Frame()->MoveWindow(0, 0, baseSize, baseSize);
  // The pages are only marked open: no window is made for them here.
  TItemWindowMaker* maker = TWindowsShell::Maker;
  TWindowsShell::Maker = nullptr;
  for (int i = 0; i < pages; ++i) {
    TPage* page = w.Book.NewStation(("С" + std::to_string(i + 1)).c_str());
    page->IsOpen = 1;
    page->X = (i * 17) % 400;
    page->Y = (i * 13) % 300;
    page->W = pageW;
    page->H = pageH;
  }
  for (int i = 0; i < objects; ++i) {
    TObject* o = w.Objects.NewObject(0, -1, 0);
    for (TWindowsShell* item : std::initializer_list<TWindowsShell*>{o, o->MZDescription, o->AreaDescription,
                                                                     o->DocumentList, o->AreaByType}) {
      item->IsOpen = 1;
      item->X = (i * 7) % 400;
      item->Y = (i * 11) % 300;
      item->W = 360;
      item->H = 240;
    }
  }
  TWindowsShell::Maker = maker;
  app.Client->RouteCommand(24333);
  SetModalScript([](ModalRequest&) { return int(IDNO); });
  app.Client->CanClose();
  SetModalScript(nullptr);
  return path;
}

void OpenWork(benchmark::State& state, int baseSize, int pages, int pageW, int pageH, int objects = 0) {
  std::string dir = std::filesystem::temp_directory_path().string() + "/orvena_openwork_bench";
  std::filesystem::create_directories(dir + "/config");
  SetProfileDirectory(dir + "/config/");
  TOvMDIClient::Clock = [] {
    static long tick = 0;
    return tick++;
  };
  TOvMDIClient::Nap = [] {};
  const std::string programDir = objects ? ClassifierDirectory(dir) : std::string();
  const std::string path = MakeWork(dir, "big.jrn", baseSize, pages, pageW, pageH, objects, programDir);
  double seconds = 0, retained = 0, resident = 0, before = ResidentMB();
  int shown = 0;
  for (auto _ : state) {
    std::string arg = path;
    char exe[] = "orvena";
    char* argv[] = {exe, arg.data(), nullptr};
    TOvApp app(2, argv);
    UseProgramDirectory(programDir);
    auto start = std::chrono::steady_clock::now();
    app.InitMainWindow();
    app.InitInstance();
    Settle();
    seconds = SecondsSince(start);
    retained = double(RetainedOfAll(app.Client)) / (1 << 20);
    resident = ResidentMB();
    shown = int(app.Client->GetChildren().size());
    SetModalScript([](ModalRequest&) { return int(IDNO); });
    app.Client->CanClose();
    SetModalScript(nullptr);
  }
  state.counters["open_s"] = seconds;
  state.counters["windows"] = shown;
  state.counters["retained_MB"] = retained;
  state.counters["resident_MB"] = resident;
  state.counters["resident_before_MB"] = before;
  std::filesystem::remove_all(dir);
  SetProfileDirectory("");
}

void BM_OpenBaseWindow32767(benchmark::State& state) { OpenWork(state, 32767, 0, 0, 0); }
void BM_OpenSixPages32767(benchmark::State& state) { OpenWork(state, 0, 6, 32767, 32767); }
void BM_OpenPages(benchmark::State& state) { OpenWork(state, 0, int(state.range(0)), 520, 400); }
void BM_OpenObjects(benchmark::State& state) { OpenWork(state, 0, 0, 0, 0, int(state.range(0))); }

BENCHMARK(BM_OpenBaseWindow32767)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenSixPages32767)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenPages)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000);
BENCHMARK(BM_OpenObjects)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(50)->Arg(100)->Arg(300)->Arg(600);

}  // namespace
