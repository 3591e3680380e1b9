// The network computation of F9 on synthetic networks and on a network read
// from a text file:
//   adjust_bench [--network=FILE] [--out=FILE] [--seed=N] [benchmark options]
//
// Each network is run by the dense way and by the sparse one (/0 and /1 in
// the names), the dense one only where its residual operator fits.
//
// The grid networks (BM_AdjustGrid, 10 to 9,996 new points, the last with
// its four source points the base's limit of 10,000): the points on a 400 m
// grid jittered by up to 100 m, every station observing directions to all
// points within 600 m and the distance once per pair, with 1.6" and 3 mm
// + 2 ppm noise and errors; three source points at far corners and one 400 m
// from the first, seen from it, so that the first station can be oriented.
// No preliminary coordinates are given: the run is the whole F9 from the
// program's preliminary stage to the closing recomputation.
//
// The neighbour networks (BM_AdjustSynthetic): the points on a jittered grid 150 m apart, three
// source points at the first, middle and last place, every point a station
// that observes its three nearest neighbours with a direction (circle turned
// at random, noise 7") and a distance (noise 1 cm), the instrument errors of
// the default settings. The preliminary coordinates are the truth moved by up
// to 5 cm (what the preliminary stage would give); the run is the whole
// driver from the points to adjust to the closing recomputation.
//
// The network file is text, one record a line, fields separated by blanks,
// "#" beginning a comment; names are Windows-1251 bytes without blanks:
//   S <name> <x> <y>          a source point (metres, X north, Y east)
//   T <station>               a station; the O lines after it are its page
//   O <target> <dir> <dist>   an observation: the direction read on the
//                             circle in degrees and the distance in metres,
//                             "-" for one not measured
//   P <name> <x> <y>          preliminary coordinates of a new point; with
//                             any P record the file's are used, without one
//                             the program's preliminary stage finds them
//   E <seconds> <a> <b>       instrument errors (optional; the defaults
//                             7.07" and 0.01 m + 0.000005 per metre)
// bench/adjust_network.txt is a small example. With --out=FILE every run
// writes the coordinates of the base of points after it into FILE ("<name>
// <x> <y> <kind>", kind 0 a source, 1 a computed point, to 1e-9 m) and then
// the message log, each line "# <text>", in UTF-8: run one network with
// --benchmark_filter to keep its result.
//
// Where the dense way stops and the sparse one begins (kSparseFromUnknowns,
// adjustmath.h) is read off BM_AdjustGrid: the sparse way is the faster from
// the smallest networks on (CPU time of the whole F9, 1.6 ms against 15 ms at
// 34 unknowns, 6.7 ms against 24 ms at 94, 18 ms against 220 ms at 304, 65 ms
// against 3.9 s at 904), and the dense way's time and memory grow with the
// cube and the square of the size. Below 50 unknowns both take a few
// milliseconds; the dense way, which holds the whole residual operator, is
// kept there.
//
// The large grid networks (BM_AdjustGrid/N/1, seeds 5, 1, 2 and 3 by
// --seed, each twice; one core by taskset, the machine shared with other
// builds and tests: all eight cores busy, load average 12, so the CPU times
// spread by a third; adjusted_m and predv_m the largest distance from the
// truth, the _rms_ counters the root mean square):
//
//   new points  preliminary (RMS / largest)  adjusted (RMS / largest)  CPU           peak RSS
//   1,000       0.09–0.21 m / 0.23–0.46 m    4–10 mm / 11–19 mm        0.125–0.19 s  31 MB
//   3,000       0.14–0.84 m / 0.54–1.9 m     5–8 mm / 15–17 mm         0.40–0.57 s   55 MB
//   9,996       0.48–1.4 m / 1.4–2.8 m       5–9 mm / 14–23 mm         1.73–2.28 s   124 MB
//
// On a quiet machine (load average under 2, seeds 5, 1, 2 and 3 on one
// core) the same runs take 0.107–0.121 s at 1,000 points, 0.36 s at 3,000
// and 1.48–1.54 s at 9,996.
//
// Every run converges in two or three solutions with "no distortions". The
// preliminary stage takes 0.02 s of it at 1,000 points and 0.24–0.31 s at
// 9,996. Before the preliminary stage took each point from its first two
// circles and every station's orientation from one target, its error grew
// about geometrically with the distance from the sources: 4–28 m RMS (68–244
// m largest) at 3,000 points, and 4.4–5.2 km RMS (30–37 km largest) at
// 9,996, from which the adjustment did not converge. The factorisation
// under nested dissection and the indexed preliminary stage took the whole
// run at 9,996 points from some 18 s to 3.1–5.3 s (the same load).
//
// What took it from there to the figures above, in instructions counted by
// callgrind on seed 5 (the whole program, the network's making included):
// 1,000 points 733 M before, 490 M after; 9,996 points 18.5 G before,
// 7.2 G after. At 9,996 points: the three factorisations 6.7 G before, 1.2 G
// after (by blocks of columns that share their rows, the blocks' products
// by the serial OpenBLAS, on the calling thread); the redundancy numbers
// 7.6 G before, 1.6 G after (the selected inverse by the same blocks, the
// large ones' products by the same library); the normal matrix of the
// second and third solutions filled in place; the preliminary stage 2.0 G,
// as before.
//
// Each run also gives the processor time of its stages ("predv_s",
// "points_s", "solution1_s"..., "checks_s", "closing_s"; TStageClock
// below), and bench/adjust_stages.py makes their table for builds side by
// side, with each build's coordinates and log compared with the first's:
//   bench/adjust_stages.py --against=COMMIT --runs=5 --core=N
// On this machine a fresh page costs some 20 us (a fault taken through the
// virtual machine) and its clearing about as much again, so that at 9,996
// points the memory first touched was a third of the run. Laying the large
// arrays on large pages, laying the normal matrix out by counting, reading
// the factor out into the library's own array and looking the pages' points
// up once per run took the median of five runs on one core (the machine
// loaded: load average 30) from 3.29 s to 1.94 s and the peak from 126 MB
// to 119 MB, with the same coordinates to the last bit and the same log;
// 1,000 points 0.26 s to 0.21 s, 3,000 points 0.89 s to 0.53 s.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "adjustdriver.h"
#include "codepage.h"
#include "datatable.h"
#include "fieldbook.h"
#include "gridnetwork.h"
#include "messages.h"
#include "page.h"
#include "trigon.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
double Seconds(double s) { return s * kPi / (180 * 3600); }

struct Work {
  TDataTable base;
  TMessageLog log;
  TFieldBook book{nullptr, &base, &log};
  bool preliminaryGiven = false;
  // The true places of the new points of a synthetic network.
  std::map<std::string, std::pair<double, double>> truth;
  // The root mean square and the largest distance of the points from their
  // true places (metres).
  std::pair<double, double> FromTruth() const {
    double worst = 0, squares = 0;
    for (const auto& [name, place] : truth) {
      const int i = base.FindPoint(name.c_str());
      if (i < 0) return {NAN, NAN};
      const double d = Rasst(place.first, place.second, base.Points[i].X, base.Points[i].Y);
      worst = std::max(worst, d);
      squares += d * d;
    }
    return {std::sqrt(squares / double(truth.empty() ? 1 : truth.size())), worst};
  }
  std::pair<double, double> preliminary{NAN, NAN};
  TPage* AddPage(const std::string& station) {
    TPage* page = new TPage(nullptr, static_cast<int>(book.Pages.size()), &book, 0, station.c_str());
    book.Pages.push_back(page);
    return page;
  }
};

// The processor time of the whole process (seconds): on one core what the
// run itself took, without the time other programs had of the core.
double ProcessSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// The stages of a run, told apart by the step texts it shows: the
// preliminary stage ("predv"), the search for the points to adjust
// ("points"), each solution from the reservation of memory or the building
// of its equations to the next one ("solution1", "solution2", ...), the
// checks from the residual operator on ("checks", the recomputation of the
// points left out included) and the closing recomputation of pickets,
// traverses and objects ("closing"). Processor time of each.
struct TStageClock {
  std::vector<std::pair<std::string, double>> stages;
  int solutions = 0;
  bool building = false;  // the current solution has begun its equations
  double since = 0;
  void Begin(const std::string& stage) {
    End();
    stages.emplace_back(stage, 0.0);
    since = ProcessSeconds();
  }
  void End() {
    if (!stages.empty()) stages.back().second += ProcessSeconds() - since;
    since = ProcessSeconds();
  }
  void Text(const std::string& text) {
    if (text == "Вычисление предварительных координат...") {
      Begin("predv");
    } else if (text == "Поиск точек, подлежащих уравниванию...") {
      Begin("points");
    } else if (text == "Выделение памяти") {
      Begin("solution" + std::to_string(++solutions));
      building = false;
    } else if (text == "Построение системы уравнений") {
      if (building || solutions == 0) Begin("solution" + std::to_string(++solutions));
      building = true;
    } else if (text == "Построение векторов ошибок") {
      Begin("checks");
    } else if (text == "Пересчет объектов") {
      Begin("closing");
    }
  }
};

// A run without windows: no pump, no stop; preliminary coordinates that came
// with the network are kept. A question of two solutions is cancelled by the
// window layer's absence, which takes the first.
struct QuietRun : TAdjustRun {
  bool keep = false;
  Work* work = nullptr;
  TStageClock clock;
  int CalcPredvXY(TFieldBook& book) override {
    const int done = keep ? 1 : TAdjustRun::CalcPredvXY(book);
    clock.End();
    if (work) work->preliminary = work->FromTruth();
    clock.since = ProcessSeconds();
    return done;
  }
  void SetText(const char* text) override { clock.Text(text); }
};

std::unique_ptr<Work> Synthetic(int points, unsigned seed) {
  auto work = std::make_unique<Work>();
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> jitter(-40, 40), turn(0, 2 * kPi), offset(-0.05, 0.05);
  std::normal_distribution<double> normal(0, 1);
  const int total = points + 3;
  const int side = static_cast<int>(std::ceil(std::sqrt(double(total))));
  struct Place {
    std::string name;
    double x, y;
  };
  std::vector<Place> places;
  int next = 1, source = 1;
  for (int i = 0; i < total; ++i) {
    const bool isSource = i == 0 || i == total / 2 || i == total - 1;
    Place p{isSource ? "П" + std::to_string(source++) : std::to_string(next++), 5000 + 150 * (i / side) + jitter(rng),
            3000 + 150 * (i % side) + jitter(rng)};
    if (isSource)
      work->base.AddPoint(p.name.c_str(), p.x, p.y, pkSource);
    else
      work->base.AddPoint(p.name.c_str(), p.x + offset(rng), p.y + offset(rng), pkControl);
    places.push_back(p);
  }
  for (const Place& s : places) {
    std::vector<const Place*> near;
    for (const Place& t : places)
      if (&t != &s) near.push_back(&t);
    std::partial_sort(near.begin(), near.begin() + 3, near.end(), [&](const Place* a, const Place* b) {
      return Rasst(s.x, s.y, a->x, a->y) < Rasst(s.x, s.y, b->x, b->y);
    });
    TPage* page = work->AddPage(s.name);
    const double circle = turn(rng);
    for (int j = 0; j < 3; ++j) {
      const Place& t = *near[j];
      TJournalPagePoint p;
      p.SetName(t.name.c_str());
      p.Direction = NormUgolRad(DirUgol(s.x, s.y, t.x, t.y) - circle + Seconds(7) * normal(rng));
      p.Distance = Rasst(s.x, s.y, t.x, t.y) + 0.01 * normal(rng);
      page->Points.push_back(p);
    }
  }
  work->book.TeodolitError = Seconds(7.07);
  work->book.DalnomerErrorA = 0.01;
  work->book.DalnomerErrorB = 0.000005;
  work->preliminaryGiven = true;
  return work;
}

// The grid network described at the head.
std::unique_ptr<Work> Grid(int points, unsigned seed) {
  auto work = std::make_unique<Work>();
  const TGridNetwork net = GridNetwork(points, seed);
  for (const TGridNetwork::TSource& p : net.sources) work->base.AddPoint(p.name.c_str(), p.x, p.y, pkSource);
  work->truth = net.truth;
  for (const TGridNetwork::TStation& s : net.stations) work->AddPage(s.name)->Points = s.observations;
  work->book.TeodolitError = net.directionError;
  work->book.DalnomerErrorA = net.distanceA;
  work->book.DalnomerErrorB = net.distanceB;
  return work;
}

// Reads the network file described above; null with a line on stderr when
// a record cannot be read.
std::unique_ptr<Work> ReadNetwork(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open\n", path.c_str());
    return nullptr;
  }
  auto work = std::make_unique<Work>();
  work->book.TeodolitError = Seconds(7.07);
  work->book.DalnomerErrorA = 0.01;
  work->book.DalnomerErrorB = 0.000005;
  TPage* page = nullptr;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream fields(line);
    std::string kind;
    if (!(fields >> kind)) continue;
    auto bad = [&] {
      std::fprintf(stderr, "%s:%d: cannot read this record\n", path.c_str(), number);
      return nullptr;
    };
    auto value = [](const std::string& text, double scale) {
      return text == "-" ? NoValue : std::strtod(text.c_str(), nullptr) * scale;
    };
    if (kind == "S") {
      std::string name;
      double x, y;
      if (!(fields >> name >> x >> y) || !work->base.AddPoint(name.c_str(), x, y, pkSource)) return bad();
    } else if (kind == "P") {
      std::string name;
      double x, y;
      if (!(fields >> name >> x >> y) || !work->base.AddPoint(name.c_str(), x, y, pkControl)) return bad();
      work->preliminaryGiven = true;
    } else if (kind == "T") {
      std::string name;
      if (!(fields >> name) || name.size() > 20) return bad();
      page = work->AddPage(name);
    } else if (kind == "O") {
      std::string name, dir, dist;
      if (!page || !(fields >> name >> dir >> dist) || name.size() > 20) return bad();
      TJournalPagePoint p;
      p.SetName(name.c_str());
      p.Direction = value(dir, kPi / 180);
      p.Distance = value(dist, 1);
      page->Points.push_back(p);
    } else if (kind == "E") {
      double s, a, b;
      if (!(fields >> s >> a >> b)) return bad();
      work->book.TeodolitError = Seconds(s);
      work->book.DalnomerErrorA = a;
      work->book.DalnomerErrorB = b;
    } else {
      return bad();
    }
  }
  return work;
}

double PeakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

const char* OutcomeName(TNetworkOutcome outcome) {
  switch (outcome) {
    case TNetworkOutcome::Failed: return "failed";
    case TNetworkOutcome::Stopped: return "stopped";
    case TNetworkOutcome::StoppedAdjusted: return "stopped, adjusted";
    case TNetworkOutcome::NotNeeded: return "not needed";
    case TNetworkOutcome::NoDistortions: return "no distortions";
    case TNetworkOutcome::Distortions: return "distortions";
  }
  return "";
}

// The base of points and the message log after a run, into `path`.
void WriteOut(const Work& work, const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (!out) {
    std::fprintf(stderr, "%s: cannot write\n", path.c_str());
    return;
  }
  for (int i = 0; i < work.base.Count; ++i) {
    const TDataPoint& p = work.base.Points[i];
    std::fprintf(out, "%s %.9f %.9f %d\n", Cp1251ToUtf8(p.Name).c_str(), p.X, p.Y, p.Kind);
  }
  for (int i = 0; i < work.log.Count(); ++i) std::fprintf(out, "# %s\n", Cp1251ToUtf8(work.log.Text(i)).c_str());
  std::fclose(out);
}

// --out=FILE: where a run writes the base of points and the log after it.
std::string outPath;

void Run(benchmark::State& state, const std::function<std::unique_ptr<Work>()>& make,
         TAdjustMethod method = TAdjustMethod::Auto) {
  TAdjustStats stats;
  TNetworkOutcome outcome = TNetworkOutcome::Failed;
  std::pair<double, double> preliminary{NAN, NAN}, adjusted{NAN, NAN};
  std::vector<std::pair<std::string, double>> stages;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Work> work = make();
    state.ResumeTiming();
    if (!work) {
      state.SkipWithError("no network");
      return;
    }
    QuietRun run;
    run.keep = work->preliminaryGiven;
    run.Method = method;
    run.work = work.get();
    outcome = AdjustNetwork(work->book, run, &stats);
    run.clock.End();
    state.PauseTiming();
    stages = run.clock.stages;
    if (!outPath.empty()) WriteOut(*work, outPath);
    if (!work->truth.empty()) {
      preliminary = work->preliminary;
      adjusted = work->FromTruth();
    }
    // A run that failed says why on stderr, in the program's words.
    if (outcome == TNetworkOutcome::Failed)
      for (int i = std::max(0, work->log.Count() - 5); i < work->log.Count(); ++i)
        std::fprintf(stderr, "%s\n", Cp1251ToUtf8(work->log.Text(i)).c_str());
    work.reset();
    state.ResumeTiming();
  }
  state.counters["m"] = stats.Equations;
  state.counters["solutions"] = stats.Solutions;
  // How far the preliminary and the adjusted points lie from the truth (m):
  // the largest distance and the root mean square.
  if (!std::isnan(preliminary.second)) {
    state.counters["predv_m"] = preliminary.second;
    state.counters["predv_rms_m"] = preliminary.first;
  }
  if (!std::isnan(adjusted.second)) {
    state.counters["adjusted_m"] = adjusted.second;
    state.counters["adjusted_rms_m"] = adjusted.first;
  }
  state.counters["u"] = stats.Unknowns;
  state.counters["blocks_MB"] = double(stats.PeakBytes) / (1 << 20);
  state.counters["rss_MB"] = PeakResidentMb();
  // The stages' processor times (seconds), "<stage>_s".
  for (const auto& [stage, seconds] : stages) state.counters[stage + "_s"] = seconds;
  state.SetLabel(OutcomeName(outcome));
}

// The seed of the grid networks' jitter, noise and circles (--seed=N).
unsigned gridSeed = 5;

TAdjustMethod Method(int64_t sparse) { return sparse ? TAdjustMethod::Sparse : TAdjustMethod::Dense; }

void BM_AdjustSynthetic(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  Run(state, [points] { return Synthetic(points, 11); }, Method(state.range(1)));
}
BENCHMARK(BM_AdjustSynthetic)
    ->Args({100, 0})->Args({100, 1})->Args({300, 0})->Args({300, 1})->Args({1000, 0})->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AdjustGrid(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  Run(state, [points] { return Grid(points, gridSeed); }, Method(state.range(1)));
}
// The dense way at 3,000 points would hold some 6.5 GB and run for many
// minutes: only the sparse one is timed there.
BENCHMARK(BM_AdjustGrid)
    ->Args({10, 0})->Args({10, 1})->Args({30, 0})->Args({30, 1})->Args({100, 0})->Args({100, 1})->Args({300, 0})->Args({300, 1})->Args({1000, 0})->Args({1000, 1})
    ->Args({3000, 1})->Args({9996, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  std::string network;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--network=", 10) == 0)
      network = argv[i] + 10;
    else if (std::strncmp(argv[i], "--out=", 6) == 0)
      outPath = argv[i] + 6;
    else if (std::strncmp(argv[i], "--seed=", 7) == 0)
      gridSeed = static_cast<unsigned>(std::strtoul(argv[i] + 7, nullptr, 10));
    else
      rest.push_back(argv[i]);
  }
  if (!network.empty())
    benchmark::RegisterBenchmark("BM_AdjustFile", [network](benchmark::State& state) {
      Run(state, [network] { return ReadNetwork(network); }, TAdjustMethod::Auto);
    })->Unit(benchmark::kMillisecond)->Iterations(1);
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
