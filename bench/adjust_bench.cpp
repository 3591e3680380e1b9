// The network computation of F9 on synthetic networks of 100, 300 and 1,000
// new points, and on a network read from a text file:
//   adjust_bench [--network=FILE] [benchmark options]
//
// The synthetic networks: the points on a jittered grid 150 m apart, three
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
// bench/adjust_network.txt is a small example.
// The counters: m equations, u unknowns, the peak of the run's blocks and
// the peak resident size of the process, in MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "adjustdriver.h"
#include "codepage.h"
#include "datatable.h"
#include "fieldbook.h"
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
  TPage* AddPage(const std::string& station) {
    TPage* page = new TPage(nullptr, static_cast<int>(book.Pages.size()), &book, 0, station.c_str());
    book.Pages.push_back(page);
    return page;
  }
};

// A run without windows: no pump, no stop; preliminary coordinates that came
// with the network are kept.
struct QuietRun : TAdjustRun {
  bool keep = false;
  int CalcPredvXY(TFieldBook& book) override { return keep ? 1 : TAdjustRun::CalcPredvXY(book); }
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
    case TNetworkOutcome::NotNeeded: return "not needed";
    case TNetworkOutcome::NoDistortions: return "no distortions";
    case TNetworkOutcome::Distortions: return "distortions";
  }
  return "";
}

void Run(benchmark::State& state, const std::function<std::unique_ptr<Work>()>& make) {
  TAdjustStats stats;
  TNetworkOutcome outcome = TNetworkOutcome::Failed;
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
    outcome = AdjustNetwork(work->book, run, &stats);
    state.PauseTiming();
    // A run that failed says why on stderr, in the program's words.
    if (outcome == TNetworkOutcome::Failed)
      for (int i = std::max(0, work->log.Count() - 5); i < work->log.Count(); ++i)
        std::fprintf(stderr, "%s\n", Cp1251ToUtf8(work->log.Text(i)).c_str());
    work.reset();
    state.ResumeTiming();
  }
  state.counters["m"] = stats.Equations;
  state.counters["u"] = stats.Unknowns;
  state.counters["blocks_MB"] = double(stats.PeakBytes) / (1 << 20);
  state.counters["rss_MB"] = PeakResidentMb();
  state.SetLabel(OutcomeName(outcome));
}

void BM_AdjustSynthetic(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  Run(state, [points] { return Synthetic(points, 11); });
}
BENCHMARK(BM_AdjustSynthetic)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  std::string network;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--network=", 10) == 0)
      network = argv[i] + 10;
    else
      rest.push_back(argv[i]);
  }
  if (!network.empty())
    benchmark::RegisterBenchmark("BM_AdjustFile", [network](benchmark::State& state) {
      Run(state, [network] { return ReadNetwork(network); });
    })->Unit(benchmark::kMillisecond)->Iterations(1);
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
