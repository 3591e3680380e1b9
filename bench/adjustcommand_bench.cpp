// F9 as a user runs it: the grid networks of adjust_bench (the same seeds,
// --seed=N) in a new work of the program, offscreen, with the windows a work
// opens with (the base window among them), run by the main window's command
// "Посчитать все" with its progress box, its pumps and the windows that
// follow the base. The counters:
//   command_s  the processor time of the whole process over the command,
//   stretch_ms the longest time the command went without a turn of the
//              message pump (a timer of 1 ms measures it, wall time), and
//   stretch_cpu_ms the processor time the process spent in it: on a busy
//              machine the wall time of a stretch is mostly other
//              programs' turns on the core,
//   points     the points of the base after it.
// --stretches names each stretch over 100 ms by the log's last line then.
// With --out=FILE the base and the log after the run are written as
// adjust_bench writes them, to be compared with its file; --save=FILE keeps
// the work before the run.
//
// Measured on seed 5, each network by adjust_bench (BM_AdjustGrid/N/1, the
// sum of its stages' processor time, the factorisation's thread included)
// and then by this command, in turns on one core by taskset, two rounds; the
// machine shared with other builds (load average 50 on 8 cores), so that
// the wall times of the stretches are mostly other programs' turns:
//
//   new points  adjust_bench      command           ratio       longest stretch
//                                                               (processor / wall)
//   100         0.027, 0.034 s    0.047, 0.054 s    1.73, 1.59  10-11 ms / 10-11 ms
//   1,000       0.184, 0.243 s    0.335, 0.301 s    1.82, 1.24  28-30 ms / 57-58 ms
//   3,000       0.626, 0.578 s    0.719, 0.814 s    1.15, 1.41  59-65 ms / 110-184 ms
//   9,996       2.20, 1.99 s      2.62, 2.00 s      1.19, 1.00  94-177 ms / 258-460 ms
//
// The base of points and the log after the command are those of
// adjust_bench to the last bit at every size. At 100 points the command's
// own fixed part (the progress box shown and painted, the message window
// brought forward, the windows of the work refilled) is some 20 ms.
//
// BM_StopAnswer/points:N/close:C: the longest time from a "Стоп" (close:0)
// or a close of the work (close:1: the base is put back) to F9's return,
// over --stops=N presses (20 unless told) spread evenly over a run of the
// same work; the press comes from another thread, as a click reaches the
// program, and is taken at the run's next turn of the pump. Seed 5, 40
// presses, the normal build; longest / median answer in ms, before and after
// the stop was acted on inside the preliminary stage and the factorisation
// was no longer waited for. On a quieter machine (load average 3-6 on 8
// cores), one round each:
//
//   new points  before: stop    close       now: stop   close
//   100         8 / 3           11 / 5      7 / 4       8 / 4
//   1,000       65 / 40         64 / 28     65 / 28     64 / 24
//   3,000       128 / 62        127 / 59    94 / 53     99 / 49
//   9,996       547 / 171       395 / 134   193 / 127   164 / 107
//
// Shared with seven other builds (load average 10-22), three rounds now and
// one or two before:
//
//   new points  before: stop         close              now: stop          close
//   100         24 / 12              25 / 8             15-19 / 5-7        38-39 / 4-9
//   1,000       77 / 38              86 / 31            76-84 / 34-44      79 / 39-40
//   3,000       203 / 66             466 / 98           92-134 / 64-69     100-134 / 57-65
//   9,996       494-1,085 / 185-379  487-509 / 173-177  237-322 / 133-156  221-315 / 160-170
//
// With the sanitizer build of this tree compiling alongside as well (three
// compilers more), one round now gave 550 / 292 and 824 / 249 at 9,996.
// Held to two cores by taskset (load average 4-6), 20 presses at 9,996:
// 205 / 124 and 184 / 121 now, 372 / 179 and 438 / 185 before; held to one
// core, "Стоп" 237 / 117 now.
//
// With the factorisation left behind at the idle priority (before: at the
// program's own), seed 5, 9,996 points, 30 presses each, before and after
// in turns, two rounds, on a machine shared with seven other builds (load
// average 35-45 on 8 cores, so that a core held by taskset is shared with
// other programs too); longest / median answer of "Стоп" in ms, and the
// longest of the presses that left the factorisation still at work:
//
//   cores  before: all          left         after: all           left
//   1      1,390 / 606          1,063 (4)    858 / 445            858 (18)
//          2,690 / 907          1,829 (4)    1,535 / 567          1,535 (13)
//   2      1,157 / 724          1,157 (2)    2,033 / 872          1,516 (18)
//          1,627 / 751          1,627 (4)    1,124 / 394          1,124 (9)
//
// The load of the other programs rules these answers: the difference the
// priority makes is within their spread. Before, the work left mostly
// ended within the answer, sharing the core with it; now it is mostly
// still there when the answer has come.
//
// The idle class had a cost these rounds did not show: the next F9 and the
// program's end wait for the work left, and on a processor another program
// keeps busy a thread of the idle class all but stops. Now the work left
// goes to nice 10. Seed 5, 9,996 points, "Стоп", the program held to one
// core that nothing else used, or with --busy (a thread spinning on the
// same core as another program would); longest / median answer in ms, and
// the time the benchmark took for its presses:
//
//   presses  core    no lowering        idle class              nice 10
//   8        quiet   292 / 111, 12 s    166 / 145, 14 s         135 / 119, 12 s
//   8        busy    407 / 334, 30 s    308 / 206, 202 s        235 / 223, 24 s
//   10       quiet                      263 / 157; 301 / 211    279 / 182; 240 / 198
//   10       busy                       546 / 399, 413 s        686 / 335, 31 s
//
// On the busy core each press after a stop waited some 20 s for the idle
// work; at nice 10 the longest press (press_s) took 3.6 s.
//
// Of a 10,000-point answer some 150 ms of processor time is the run's way
// out whatever the moment: the windows that follow the base refilled once
// (some 60 ms), the last turn of the pump with the repaint after the box
// (some 45 ms), the pickets computed again.
//
// A stop once the network is adjusted ends only the checks that report: the
// chi-square test, the points left out and the objects are still computed.
// What that costs the answer, seed 5, 40 presses, two rounds of "Стоп"
// (close:0) and one of a close, before and after in turns, on a machine
// shared with seven other builds (load average 10-18 on 8 cores); longest /
// median answer in ms over all presses, and the answers of the presses that
// came once the points were adjusted (the rest were put back, the longest
// of them with the factorisation left at work):
//
//   work                   before: all        adjusted      after: all        adjusted
//   3,000 --distort        436 / 76           75            332 / 113         30-164 (6)
//                          161 / 72           86, 148       339 / 105         30, 43
//              close:1     147 / 68           -             254 / 86          -
//   9,996                  1,393 / 261        98-256 (3)    1,592 / 288       -
//                          327 / 190          48-151 (5)    965 / 258         20, 93
//              close:1     533 / 234          -             384 / 221         -
//
// The presses after the adjustment are answered within the spread of the
// others. (At 9,996 points --distort stops in the preliminary stage: the
// stations hung on the network are not all computed there.)
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "codepage.h"
#include "adjustmath.h"
#include "config.h"
#include "datatable.h"
#include "fixedfield.h"
#include "gridnetwork.h"
#include "messages.h"
#include "modal.h"
#include "ovapp.h"
#include "ovclient.h"
#include "page.h"
#include "profile.h"
#include "windowsshell.h"
#include "workkit.h"

namespace {

double ProcessSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The windows the set-up closed are deleted now, as the program's own loop
// deletes them when it gets the turn back, not during the command.
void Settle() {
  auto start = std::chrono::steady_clock::now();
  while (SecondsSince(start) < 0.1) TApplication::PumpWaitingMessages();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// From within the message loop, as a user's key reaches a command.
void RunInLoop(const std::function<void()>& command) {
  QEventLoop loop;
  QTimer::singleShot(0, [&] {
    command();
    loop.quit();
  });
  loop.exec();
}

std::string outPath;
std::string savePath;
unsigned gridSeed = 5;
// --stretches: every stretch without a pump over 100 ms on stderr, with the
// last line of the log when it ended.
bool showStretches = false;
bool again = false;
bool distort = false;

// --distort: the grid network with one distance read 0.5 m too long, so that
// the chi-square test finds distortions and the residual control and the
// blunder search run, and with a station hung on every 50th new point (that
// point sees it, it sees the point back), left out of the adjustment and
// computed again after it.
TGridNetwork Grid(int points) {
  TGridNetwork net = GridNetwork(points, gridSeed);
  if (!distort) return net;
  for (TGridNetwork::TStation& s : net.stations)
    if (!s.observations.empty() && IsSet(s.observations.back().Distance)) {
      s.observations.back().Distance = double(s.observations.back().Distance) + 0.5;
      break;
    }
  const size_t count = net.stations.size();
  for (size_t i = 0; i < count; i += 50) {
    TGridNetwork::TStation& s = net.stations[i];
    const auto at = net.truth.find(s.name);
    if (at == net.truth.end() || s.observations.empty()) continue;
    const auto [x, y] = at->second;
    const auto target = net.truth.find(s.observations.front().Name);
    if (target == net.truth.end()) continue;
    const double circle = NormUgolRad(DirUgol(x, y, target->second.first, target->second.second) -
                                      double(s.observations.front().Direction));
    const std::string name = "В" + s.name;
    const double hx = x + 120, hy = y + 90;
    TJournalPagePoint hung;
    hung.SetName(name.c_str());
    hung.Direction = NormUgolRad(DirUgol(x, y, hx, hy) - circle);
    hung.Distance = Rasst(x, y, hx, hy);
    net.stations[i].observations.push_back(hung);
    TJournalPagePoint back;
    back.SetName(s.name.c_str());
    back.Distance = hung.Distance;
    net.stations.push_back(TGridNetwork::TStation{name, {back}});
  }
  return net;
}

void WriteOut(const TWork& work, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return;
  for (int i = 0; i < work.Base.Count; ++i) {
    const TDataPoint& p = work.Base.Points[i];
    std::fprintf(out, "%s %.9f %.9f %d\n", Cp1251ToUtf8(p.Name).c_str(), p.X, p.Y, p.Kind);
  }
  for (int i = 0; i < work.Log.Count(); ++i) std::fprintf(out, "# %s\n", Cp1251ToUtf8(work.Log.Text(i)).c_str());
  std::fclose(out);
}

const std::string& BenchDirectory() {
  static const std::string dir = std::filesystem::temp_directory_path().string() + "/orvena_adjustcommand_bench";
  return dir;
}

// A new work of the program holding the grid network, its pages closed, the
// instrument errors of the network in the settings and every question of
// the run cancelled; the windows the set-up closed are gone.
TWork& OpenGridWork(TOvApp& app, const TGridNetwork& net) {
  app.InitMainWindow();
  app.InitInstance();
  const std::string path = BenchDirectory() + "/grid.jrn";
  std::filesystem::remove(path);
  SetModalScript([&path](ModalRequest& r) {
    if (r.kind == ModalKind::FileOpen) static_cast<TOpenSaveData*>(r.object)->FileName = path;
    return int(IDOK);
  });
  app.Client->RouteCommand(24331);
  auto* kit = dynamic_cast<TOvWorkKit*>(app.Client->Kit());
  TWork& work = *kit->Work();
  for (const TGridNetwork::TSource& p : net.sources) work.Base.AddPoint(p.name.c_str(), p.x, p.y, pkSource);
  // The pages come without windows of their own, as a work keeps them closed.
  TItemWindowMaker* maker = TWindowsShell::Maker;
  TWindowsShell::Maker = nullptr;
  for (const TGridNetwork::TStation& s : net.stations) {
    TPage* page = work.Book.NewStation(s.name.c_str());
    page->Points = s.observations;
    page->IsOpen = 0;
  }
  TWindowsShell::Maker = maker;
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", net.directionError);
  CopyField(JurnalConfig->Tolerances->TeodolitError, text);
  std::snprintf(text, sizeof text, "%.17g", net.distanceA);
  CopyField(JurnalConfig->Tolerances->DalnomerErrorA, text);
  std::snprintf(text, sizeof text, "%.17g", net.distanceB);
  CopyField(JurnalConfig->Tolerances->DalnomerErrorB, text);
  // A question of the run (two solutions of a point) is cancelled, as
  // adjust_bench's run without windows cancels it.
  SetModalScript([](ModalRequest&) { return int(IDCANCEL); });
  Settle();
  return work;
}

// The work closed unsaved.
void CloseWork(TOvApp& app) {
  SetModalScript([](ModalRequest&) { return int(IDNO); });
  app.Client->CanClose();
  SetModalScript(nullptr);
}

void BM_AdjustCommand(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const std::string dir = BenchDirectory();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/config");
  SetProfileDirectory(dir + "/config/");
  const TGridNetwork net = Grid(points);
  double command = 0, stretch = 0, stretchCpu = 0;
  int count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    char exe[] = "orvena";
    char* argv[] = {exe, nullptr};
    TOvApp app(1, argv);
    TWork& work = OpenGridWork(app, net);
    const std::string path = BenchDirectory() + "/grid.jrn";
    // --save=FILE: the work as it stands before the run, to be opened in the
    // program and run by hand.
    if (!savePath.empty()) {
      app.Client->RouteCommand(24333);
      std::filesystem::copy_file(path, savePath, std::filesystem::copy_options::overwrite_existing);
    }
    // --again: the F9 measured is the session's second, on the work the
    // first left; the program's first paints and first calls are behind it.
    if (again) {
      RunInLoop([&] { app.Client->RouteCommand(128); });
      Settle();
    }

    auto last = std::chrono::steady_clock::now();
    double longest = 0, lastCpu = ProcessSeconds(), longestCpu = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      const auto now = std::chrono::steady_clock::now();
      const double gap = std::chrono::duration<double>(now - last).count();
      longest = std::max(longest, gap);
      last = now;
      const double cpu = ProcessSeconds();
      longestCpu = std::max(longestCpu, cpu - lastCpu);
      lastCpu = cpu;
      if (showStretches && gap > 0.1)
        std::fprintf(stderr, "%.0f ms, up to: %s\n", gap * 1000,
                     work.Log.Count() ? Cp1251ToUtf8(work.Log.Text(work.Log.Count() - 1)).c_str() : "");
    });
    timer.start();
    last = std::chrono::steady_clock::now();
    const double start = ProcessSeconds();
    lastCpu = start;
    state.ResumeTiming();
    RunInLoop([&] { app.Client->RouteCommand(128); });
    state.PauseTiming();
    command = ProcessSeconds() - start;
    longest = std::max(longest, SecondsSince(last));
    longestCpu = std::max(longestCpu, ProcessSeconds() - lastCpu);
    timer.stop();
    stretch = longest;
    stretchCpu = longestCpu;
    count = work.Base.Count;
    if (!outPath.empty()) WriteOut(work, outPath);
    CloseWork(app);
    state.ResumeTiming();
  }
  state.counters["command_s"] = command;
  state.counters["stretch_ms"] = stretch * 1000;
  state.counters["stretch_cpu_ms"] = stretchCpu * 1000;
  state.counters["points"] = count;
  std::filesystem::remove_all(dir);
  SetProfileDirectory("");
}
BENCHMARK(BM_AdjustCommand)->Arg(100)->Arg(1000)->Arg(3000)->Arg(9996)->Unit(benchmark::kMillisecond)->Iterations(1);

int stopCount = 20;
bool showAnswers = false;
bool busy = false;

// One F9 of the work with "Стоп" pressed (or, with `flag` StopToClose, a
// close asked) `at` seconds after its start, from another thread as the
// window system delivers a click: it reaches the run at its next turn of the
// pump. The seconds from the press to the command's return; negative when
// the run ended before the press. `left`: the run left its factorisation
// behind, still at work when the command returned.
double StopAnswer(TOvApp& app, TWork& work, double at, int flag, bool& left, double& whole) {
  using Clock = std::chrono::steady_clock;
  std::atomic<int64_t> pressed{0};
  QObject receiver;
  const Clock::time_point start = Clock::now();
  std::thread user([&] {
    std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at)));
    pressed = Clock::now().time_since_epoch().count();
    QMetaObject::invokeMethod(&receiver, [&work, flag] { work.Book.Stop = flag; }, Qt::QueuedConnection);
  });
  RunInLoop([&] { app.Client->RouteCommand(128); });
  const int64_t end = Clock::now().time_since_epoch().count();
  whole = std::chrono::duration<double>(Clock::now() - start).count();
  left = SparseWorkLeft();
  user.join();
  // A press that came after the run is taken now, and forgotten.
  QCoreApplication::sendPostedEvents();
  work.Book.Stop = 0;
  const double answer = std::chrono::duration<double>(Clock::duration(end - pressed.load())).count();
  if (showAnswers)
    std::fprintf(stderr, "%s at %.3f s: %.0f ms%s, %s\n", flag == TFieldBook::StopToClose ? "close" : "stop", at,
                 answer * 1000, left ? " (factorisation left)" : "",
                 work.Log.Count() ? Cp1251ToUtf8(work.Log.Text(work.Log.Count() - 1)).c_str() : "");
  return answer;
}

// The longest time from a "Стоп" (range(1) 0) or a close (1) to the return
// of F9, over --stops=N presses spread evenly over an undisturbed run of the
// same work (the first run, measured for that); answer_ms is the longest,
// median_ms the median, answered the presses that came before the run's
// end; left_ms and left_answered the same of the presses that left the
// factorisation behind, still at work at the answer; press_s the longest
// F9 of a press from its start to its return, which takes in the wait for
// the work an earlier press left. --answers writes each press with its
// answer and the log's last line; --busy spins a thread beside the program.
void BM_StopAnswer(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const int flag = state.range(1) ? TFieldBook::StopToClose : 1;
  const std::string dir = BenchDirectory();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/config");
  SetProfileDirectory(dir + "/config/");
  const TGridNetwork net = Grid(points);
  std::vector<double> answers, leaving;
  double run = 0, longest = 0;
  // With --busy a thread of the benchmark spins beside the program on the
  // processors it is held to, as another program would.
  std::atomic<bool> spinning{busy};
  std::thread spinner;
  if (busy)
    spinner = std::thread([&spinning] {
      while (spinning.load(std::memory_order_relaxed)) {
      }
    });
  for (auto _ : state) {
    char exe[] = "orvena";
    char* argv[] = {exe, nullptr};
    TOvApp app(1, argv);
    TWork& work = OpenGridWork(app, net);
    const auto start = std::chrono::steady_clock::now();
    RunInLoop([&] { app.Client->RouteCommand(128); });
    run = SecondsSince(start);
    Settle();
    for (int i = 0; i < stopCount; ++i) {
      bool left = false;
      double whole = 0;
      const double answer = StopAnswer(app, work, run * (i + 0.5) / stopCount, flag, left, whole);
      longest = std::max(longest, whole);
      if (answer >= 0) answers.push_back(answer);
      if (answer >= 0 && left) leaving.push_back(answer);
    }
    CloseWork(app);
  }
  std::sort(answers.begin(), answers.end());
  state.counters["run_s"] = run;
  state.counters["answered"] = double(answers.size());
  state.counters["answer_ms"] = answers.empty() ? 0 : answers.back() * 1000;
  state.counters["median_ms"] = answers.empty() ? 0 : answers[answers.size() / 2] * 1000;
  std::sort(leaving.begin(), leaving.end());
  state.counters["left_answered"] = double(leaving.size());
  state.counters["left_ms"] = leaving.empty() ? 0 : leaving.back() * 1000;
  state.counters["press_s"] = longest;
  spinning = false;
  if (spinner.joinable()) spinner.join();
  std::filesystem::remove_all(dir);
  SetProfileDirectory("");
}
BENCHMARK(BM_StopAnswer)
    ->ArgsProduct({{100, 1000, 3000, 9996}, {0, 1}})
    ->ArgNames({"points", "close"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--out=", 6) == 0)
      outPath = argv[i] + 6;
    else if (std::strncmp(argv[i], "--save=", 7) == 0)
      savePath = argv[i] + 7;
    else if (std::strcmp(argv[i], "--stretches") == 0)
      showStretches = true;
    else if (std::strcmp(argv[i], "--answers") == 0)
      showAnswers = true;
    else if (std::strncmp(argv[i], "--stops=", 8) == 0)
      stopCount = std::max(1, std::atoi(argv[i] + 8));
    else if (std::strcmp(argv[i], "--busy") == 0)
      busy = true;
    else if (std::strcmp(argv[i], "--again") == 0)
      again = true;
    else if (std::strcmp(argv[i], "--distort") == 0)
      distort = true;
    else if (std::strncmp(argv[i], "--seed=", 7) == 0)
      gridSeed = static_cast<unsigned>(std::strtoul(argv[i] + 7, nullptr, 10));
    else
      rest.push_back(argv[i]);
  }
  TQtApplication qt("orvena_bench");
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
