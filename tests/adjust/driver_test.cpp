// The network computation of the field book, without windows: equations
// from the station pages, the adjustment and its checks, the ways out of a run.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>

#include "codepage.h"
#include "hod.h"
#include "memblock.h"
#include "modal.h"
#include "trigon.h"
#include "network.h"

namespace {

// Every step of a run is a turn of the pump here, so that a stop or a close
// can come at any of them.
const bool kEveryStepATurn = (TAdjustProgress::SetTurnInterval(0), true);

std::string Utf8(const std::string& s) { return Cp1251ToUtf8(s); }

// The base of points as it stands, for comparison.
std::vector<TDataPoint> Snapshot(const TDataTable& base) {
  return std::vector<TDataPoint>(base.Points, base.Points + base.Count);
}

bool SameBase(const std::vector<TDataPoint>& a, const TDataTable& b) {
  if (int(a.size()) != b.Count) return false;
  for (int i = 0; i < b.Count; ++i)
    if (std::strcmp(a[i].Name, b.Points[i].Name) || a[i].X != b.Points[i].X || a[i].Y != b.Points[i].Y ||
        a[i].Kind != b.Points[i].Kind)
      return false;
  return true;
}

struct ExactCase {
  const char* what;
  NetworkShape shape;
};

TEST(AdjustNetwork, ExactObservationsLandOnTheTruth) {
  NetworkShape both, distances, directions, sparse;
  distances.directions = false;
  distances.neighbours = 5;
  directions.distances = false;
  directions.sources = 4;
  directions.neighbours = 5;
  sparse.points = 40;
  sparse.neighbours = 3;
  sparse.seed = 7;
  for (const ExactCase& c : {ExactCase{"directions and distances", both}, ExactCase{"distances only", distances},
                             ExactCase{"directions only", directions}, ExactCase{"40 points, 3 each", sparse}}) {
    SCOPED_TRACE(c.what);
    Network net(c.shape);
    TestRun run(net.book);
    TAdjustStats stats;
    EXPECT_EQ(AdjustNetwork(net.book, run, &stats), TNetworkOutcome::NoDistortions);
    EXPECT_LT(net.WorstError(), 1e-4);
    EXPECT_NEAR(stats.RedundancySum, double(stats.Equations) - stats.Unknowns, 1e-6);
    const unsigned n = unsigned(c.shape.points);
    // Distances alone have no orientation unknowns.
    if (!c.shape.directions) {
      EXPECT_EQ(stats.Unknowns, 2 * n);
    }
    if (!c.shape.distances) {
      EXPECT_EQ(stats.Unknowns, 2 * n + unsigned(c.shape.sources + c.shape.points));
    }
    // Closing recomputation: the land objects once.
    EXPECT_EQ(net.host.objects, 1);
    EXPECT_EQ(run.unknown, 0);
  }
}

TEST(AdjustNetwork, ReportsItsStepsInOrder) {
  Network net(NetworkShape{});
  TestRun run(net.book);
  ASSERT_EQ(AdjustNetwork(net.book, run), TNetworkOutcome::NoDistortions);
  std::vector<std::string> lines = net.Messages();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "Поиск точек, подлежащих уравниванию...");
  EXPECT_EQ(lines[1], "Точек, подлежащих уравниванию : 12");
  EXPECT_EQ(lines[2], "Операция завершена.");
  EXPECT_EQ(lines[3], "Уравнивание сети...");
  EXPECT_EQ(lines[4], "Операция завершена.");
  EXPECT_EQ(lines[5], "Общий контроль искажений сети...");
  EXPECT_EQ((lines[6].substr(0, lines[6].find('='))), "Сеть не содержит искажений K ");
  EXPECT_EQ(lines[8], "Сеть уравнена.");
  EXPECT_EQ(run.texts.front(), "Вычисление предварительных координат...");
  EXPECT_EQ(run.texts.back(), "Пересчет объектов");
}

TEST(AdjustNetwork, RealisticNoisePassesTheChiSquareTest) {
  for (unsigned seed : {3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    NetworkShape shape;
    shape.points = 30;
    shape.seed = seed;
    // The errors the settings give by default: 7.07" and 0.01 m + 5 ppm.
    shape.dirNoise = Seconds(7.07);
    shape.distNoise = 0.0108;
    Network net(shape);
    TestRun run(net.book);
    TAdjustStats stats;
    EXPECT_EQ(AdjustNetwork(net.book, run, &stats), TNetworkOutcome::NoDistortions);
    EXPECT_EQ(stats.ChiSquare, 1);
    EXPECT_LT(net.WorstError(), 0.03);
  }
}

// One gross error among exact observations of a precise instrument: the
// chi-square test finds distortions and the blunder search names the
// measurement, with its line leading to the page's cell.
TEST(AdjustNetwork, BlunderSearchListsTheChangedMeasurement) {
  struct Case {
    const char* what;
    bool direction;
    double change;
    const char* expected;  // the line's text after the coefficient
  } cases[] = {
      {"direction +20\"", true, Seconds(20), "направление с 5 на 6 ошибка "},
      {"direction -20\"", true, -Seconds(20), "направление с 5 на 6 ошибка -"},
      {"distance +0.10 m", false, 0.10, "расстояние с 5 на 6 ошибка 0.100"},
      {"distance -0.10 m", false, -0.10, "расстояние с 5 на 6 ошибка -0.100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetworkShape shape;
    shape.points = 16;
    Network net(shape);
    net.Errors(1.0, 0.002, 0.000001);
    TJournalPagePoint* obs = net.Observation("5", "6");
    ASSERT_NE(obs, nullptr);
    if (c.direction)
      obs->Direction = double(obs->Direction) + c.change;
    else
      obs->Distance = double(obs->Distance) + c.change;
    TestRun run(net.book);
    EXPECT_EQ(AdjustNetwork(net.book, run), TNetworkOutcome::Distortions);
    EXPECT_EQ(net.CountLines("Поиск наиболее вероятных ошибок в измерениях..."), 1);
    int found = -1;
    for (int i = 0; i < net.log.Count(); ++i) {
      const std::string& line = net.log.Text(i);
      const size_t at = line.find(c.expected);
      if (line.rfind("К/к: ", 0) == 0 && at != std::string::npos) found = i;
    }
    ASSERT_GE(found, 0) << "not listed";
    // One error alone explains the residuals whole: the coefficient is 1 in
    // magnitude and the estimated error is the change itself.
    const std::string line = net.log.Text(found);
    EXPECT_NEAR(std::fabs(std::atof(line.c_str() + 5)), 1.0, 1e-3);
    if (!c.direction) {
      EXPECT_NEAR(std::atof(line.c_str() + line.rfind(' ')), c.change, 0.002);
    }
    auto* response = dynamic_cast<TPageMessageResponse*>(net.log.Response(found));
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->Page.Get(), net.Page("5"));
    EXPECT_EQ(&net.Page("5")->Points[size_t(response->Row)], obs);
    EXPECT_EQ(response->Column, c.direction ? 1 : 2);
  }
}

// A hanging station Х, tied to the network through station 5 only: 5 sees
// it after its other targets, Х sees 5 back. Its place in the base is off by
// some decimetres. Where Х truly stands.
std::pair<double, double> AddHangingStation(Network& net) {
  const TruePoint& five = net.True("5");
  const double hx = five.x + 80, hy = five.y + 60;
  net.base.AddPoint("Х", hx + 0.3, hy - 0.2, pkControl);
  const TJournalPagePoint first = net.Page("5")->Points[0];
  const TruePoint& target = net.True(first.Name);
  const double circle = NormUgolRad(DirUgol(five.x, five.y, target.x, target.y) - double(first.Direction));
  TJournalPagePoint h;
  h.SetName("Х");
  h.Direction = NormUgolRad(DirUgol(five.x, five.y, hx, hy) - circle);
  h.Distance = Rasst(five.x, five.y, hx, hy);
  net.Page("5")->Points.push_back(h);
  TJournalPagePoint back;
  back.SetName("5");
  back.Distance = Rasst(five.x, five.y, hx, hy);
  net.Page("Х")->Points.push_back(back);
  return {hx, hy};
}

// A blunder far from Х that the chi-square test finds.
void AddBlunder(Network& net) {
  TJournalPagePoint* obs = net.Observation("12", net.Page("12")->Points[1].Name);
  obs->Distance = double(obs->Distance) + 0.2;
}

// The hanging station stays out of the adjustment; after a test that finds
// distortions it is computed again from 5's adjusted place.
TEST(AdjustNetwork, PointsLeftOutAreRecomputed) {
  NetworkShape shape;
  shape.points = 16;
  Network net(shape);
  net.Errors(1.0, 0.002, 0.000001);
  const auto [hx, hy] = AddHangingStation(net);
  AddBlunder(net);

  TestRun run(net.book);
  run.realSelection = true;
  EXPECT_EQ(AdjustNetwork(net.book, run), TNetworkOutcome::Distortions);
  EXPECT_EQ(net.CountLines("Точек, подлежащих уравниванию : 16"), 1);
  EXPECT_EQ(net.CountLines("Перевычисление координат точек..."), 1);
  const int i = net.base.FindPoint("Х");
  ASSERT_GE(i, 0);
  EXPECT_EQ(net.base.Points[i].Kind, pkControl);
  EXPECT_NEAR(net.base.Points[i].X, hx, 0.01);
  EXPECT_NEAR(net.base.Points[i].Y, hy, 0.01);
}

// "Стоп" during the transformation of the first solution's equations, and
// of a later one's, after the first has moved the points: the base as it was,
// put back without a line of its own, and the run's one closing line.
TEST(AdjustNetwork, StopDuringTheTransformation) {
  // Stops in the `solution`-th transformation: at its third turn of the pump
  // (among the orientations), or at its last (the last column).
  struct TransformStop : TestRun {
    using TestRun::TestRun;
    void SetText(const char* text) override {
      TestRun::SetText(text);
      if (std::string(text) == "Преобразование системы уравнений") ++shown, turns = 0, whole = false;
    }
    void SetRect(uint64_t done, uint64_t total) override { whole = done == total; }
    void Pump() override {
      if (shown == solution && texts.back() == "Преобразование системы уравнений" && (last ? whole : ++turns == 3))
        book.Stop = 1;
    }
    int solution = 1, shown = 0, turns = 0;
    bool last = false, whole = false;
  };
  for (auto [solution, last] : {std::pair{1, false}, std::pair{2, false}, std::pair{2, true}}) {
    SCOPED_TRACE(std::to_string(solution) + (last ? ", last column" : ""));
    NetworkShape shape;
    shape.points = 30;
    Network net(shape);
    const std::vector<TDataPoint> before = Snapshot(net.base);
    TransformStop run(net.book);
    run.Method = TAdjustMethod::Dense;
    run.solution = solution;
    run.last = last;
    EXPECT_EQ(AdjustNetwork(net.book, run), TNetworkOutcome::Stopped);
    EXPECT_EQ(run.shown, solution);
    EXPECT_EQ(net.CountLinesWith("Операция прервана пользователем."), 1);
    EXPECT_EQ(net.Messages().back(), "Сеть не уравнена. Операция прервана пользователем.");
    EXPECT_EQ(net.CountLines("Координаты точек возвращены к предварительным."), 0);
    EXPECT_TRUE(SameBase(before, net.base));
    EXPECT_EQ(net.host.objects, 0);
    EXPECT_EQ(run.unknown, 0);
  }
}

// "Стоп" in the middle of the preliminary stage ends the stage there: the
// run turns the pump no more in it, and the base is as before the run.
TEST(AdjustNetwork, StopInsideThePreliminaryStage) {
  struct StageStop : TestRun {
    using TestRun::TestRun;
    int stagePumps = 0, afterStop = 0;
    void Pump() override {
      if (texts.empty() || texts.back() != "Вычисление предварительных координат...") return;
      if (book.Stop) ++afterStop;
      // The first turn is the progress box shown; then the stage's own.
      if (++stagePumps == 5) book.Stop = 1;
    }
  };
  NetworkShape shape;
  shape.points = 30;
  shape.sources = 5;
  shape.neighbours = 8;
  Network net(shape);
  // The stage takes no distance between two source points.
  for (TPage* page : net.book.Pages)
    for (TJournalPagePoint& p : page->Points)
      if (net.True(page->StationName).source && net.True(p.Name).source) p.Distance = NoValue;
  const std::vector<TDataPoint> before = Snapshot(net.base);
  StageStop run(net.book);
  run.realPredv = true;
  EXPECT_EQ(AdjustNetwork(net.book, run), TNetworkOutcome::Stopped);
  EXPECT_EQ(run.stagePumps, 5);
  EXPECT_EQ(run.afterStop, 0);
  EXPECT_TRUE(SameBase(before, net.base));
  EXPECT_EQ(net.CountLinesWith("Операция прервана пользователем."), 1);
  EXPECT_EQ(net.Messages().back(), "Сеть не уравнена. Операция прервана пользователем.");
  EXPECT_EQ(net.CountLines("Поиск точек, подлежащих уравниванию..."), 0);
  EXPECT_EQ(net.host.objects, 0);

  // Not stopped, the same stage gives the run its coordinates.
  net.book.Stop = 0;
  TestRun again(net.book);
  again.realPredv = true;
  EXPECT_EQ(AdjustNetwork(net.book, again), TNetworkOutcome::NoDistortions);
  EXPECT_LT(net.WorstError(), 1e-6);
}

// A fresh work (its source points alone in the base, some stations on them
// oriented on each other) whose preliminary stage is stopped at one of its
// turns, or fails: the base stays as it was, no network point comes in as a
// picket of a source point's page, and no page is told it cannot compute.
TEST(AdjustNetwork, AFreshWorkStoppedOrFailingInThePreliminaryStageKeepsItsSourcePointsAlone) {
  struct StageStop : TestRun {
    using TestRun::TestRun;
    int at = 0, pumps = 0;
    void Pump() override {
      if (at && !texts.empty() && texts.back() == "Вычисление предварительных координат..." && ++pumps == at)
        book.Stop = 1;
    }
  };
  NetworkShape shape;
  shape.points = 30;
  shape.sources = 5;
  shape.neighbours = 8;
  // 0: not stopped, the stage fails on a row with a number and nothing measured.
  for (int at : {2, 3, 5, 9, 0}) {
    SCOPED_TRACE(at);
    Network net(shape);
    for (TPage* page : net.book.Pages)
      for (TJournalPagePoint& p : page->Points)
        if (net.True(page->StationName).source && net.True(p.Name).source) p.Distance = NoValue;
    net.base.DeleteCalculated();
    if (!at) {
      TJournalPagePoint row;
      row.SetName("НОВАЯ");
      net.Page("1")->Points.push_back(row);
    }
    const std::vector<TDataPoint> before = Snapshot(net.base);
    // The source points' own pages can be oriented: their pickets would be
    // the network's points.
    int oriented = 0;
    for (TPage* page : net.book.Pages)
      if (net.True(page->StationName).source)
        for (const TJournalPagePoint& p : page->Points) oriented += net.True(p.Name).source;
    ASSERT_GT(oriented, 0);
    StageStop run(net.book);
    run.realPredv = true;
    run.at = at;
    const TNetworkOutcome outcome = AdjustNetwork(net.book, run);
    if (at) {
      EXPECT_EQ(outcome, TNetworkOutcome::Stopped);
      EXPECT_EQ(run.pumps, at) << "the stage ended before the stop";
      EXPECT_EQ(net.Messages().back(), "Сеть не уравнена. Операция прервана пользователем.");
    } else {
      EXPECT_EQ(outcome, TNetworkOutcome::Failed);
    }
    EXPECT_TRUE(SameBase(before, net.base));
    for (const std::string& line : net.Messages()) EXPECT_EQ(line.find("Подсчет пикетов"), std::string::npos) << Utf8(line);
    EXPECT_EQ(net.host.objects, 0);
  }
}

// The threads of this process as their stat lines give them: the processor
// time each has taken (clock ticks), and whether it yields most of a shared
// processor while staying in the normal class (ten steps of nice below the
// program's own): at the idle class or the lowest priority a busy processor
// would all but stop it.
struct Task {
  std::string id;
  long ticks = 0;
  bool yielding = false;
};
std::vector<Task> Tasks() {
  std::vector<Task> tasks;
  const int left = std::min(19, getpriority(PRIO_PROCESS, 0) + 10);
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream in(entry.path() / "stat");
    std::string line;
    std::getline(in, line);
    const size_t end = line.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream fields(line.substr(end + 2));
    std::vector<std::string> f{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    // From the state on, the third field of the line: user and system time
    // are the 14th and 15th, the nice value the 19th, the policy the 41st.
    if (f.size() < 39) continue;
    tasks.push_back({entry.path().filename().string(), std::stol(f[11]) + std::stol(f[12]),
                     f[38] == "0" /* SCHED_OTHER */ && f[16] == std::to_string(left)});
  }
  return tasks;
}

// "Стоп" while the factorisation library works on its own thread: the run
// returns without waiting for it, the base as before the run. The next run
// waits for the work left and computes what a run never stopped computes.
TEST(AdjustNetwork, StopDuringTheFactorisationLeavesItsWorkBehind) {
  struct FactorStop : TestRun {
    using TestRun::TestRun;
    bool factorising = false, stopped = false;
    int pumps = 0;
    void SetRect(uint64_t done, uint64_t total) override {
      factorising = !texts.empty() && texts.back() == "Преобразование системы уравнений" && done == 1 && total == 4;
    }
    // The first turn after the equations of N are formed is made before the
    // library starts; the next ones wait for it. The stop comes once a thread
    // not among `known` has been at work.
    void Pump() override {
      if (!factorising || ++pumps < 2 || stopped) return;
      for (const Task& t : Tasks())
        if (t.ticks > 0 && !known.count(t.id)) {
          book.Stop = 1;
          stopped = true;
        }
    }
    std::set<std::string> known;
  };
  // Large enough that the library's first work takes several turns (some
  // 75 ms here) wherever the test runs.
  NetworkShape shape;
  shape.points = 3000;
  shape.neighbours = 6;
  shape.dirNoise = Seconds(5);
  shape.distNoise = 0.005;
  Network net(shape);
  const std::vector<TDataPoint> before = net.base.Copy();
  TestRun once(net.book);
  const TNetworkOutcome undisturbed = AdjustNetwork(net.book, once);
  const std::vector<TDataPoint> adjusted = Snapshot(net.base);
  const std::vector<std::string> log = net.Messages();
  net.base.PutBack(before);
  net.log.ClearList();

  // The program may end while the work left runs: its end waits for it.
  EXPECT_EXIT(
      {
        FactorStop run(net.book);
        AdjustNetwork(net.book, run);
        std::exit(run.stopped && SparseWorkLeft() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");

  // From here on the program, and every thread it makes, is held to one
  // processor: the work left then goes on only while the program waits, and
  // is still at work when the next run comes to its factorisation.
  cpu_set_t all, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  struct Unpin {
    cpu_set_t* all;
    ~Unpin() { sched_setaffinity(0, sizeof *all, all); }
  } unpin{&all};

  const size_t held = TMemBlock::TotalReserved();
  FactorStop run(net.book);
  for (const Task& t : Tasks()) run.known.insert(t.id);
  const TNetworkOutcome outcome = AdjustNetwork(net.book, run);
  const bool left = SparseWorkLeft();
  // The work left yields to the program: its thread, there while the work
  // runs, is ten steps of nice below the program's own, in the normal class.
  bool yielding = false;
  for (const Task& t : Tasks()) yielding = yielding || (t.yielding && !run.known.count(t.id));
  if (SparseWorkLeft()) {
    EXPECT_TRUE(yielding);
  }
  // The library must still be at work when the stop comes.
  ASSERT_TRUE(run.stopped) << "the factorisation ended within one turn";
  EXPECT_EQ(outcome, TNetworkOutcome::Stopped);
  EXPECT_TRUE(left);
  EXPECT_TRUE(SameBase(before, net.base));
  EXPECT_EQ(TMemBlock::TotalReserved(), held);
  EXPECT_EQ(net.CountLinesWith("Операция прервана пользователем."), 1);

  // The next run waits for the work left before its own begins: while that
  // work runs, no other thread is at the library's work beside it.
  struct Again : TestRun {
    using TestRun::TestRun;
    void Pump() override {
      if (texts.empty() || texts.back() != "Преобразование системы уравнений" || !SparseWorkLeft()) return;
      int working = 0;
      for (const Task& t : Tasks()) working += !known.count(t.id);
      ++(working > 1 ? together : waited);
    }
    std::set<std::string> known;
    int waited = 0, together = 0;  // turns of the pump with the work left running
  };
  net.book.Stop = 0;
  net.log.ClearList();
  Again again(net.book);
  again.known = run.known;
  EXPECT_EQ(AdjustNetwork(net.book, again), undisturbed);
  EXPECT_GT(again.waited, 0) << "the work left had ended before the next run's factorisation";
  EXPECT_EQ(again.together, 0);
  EXPECT_FALSE(SparseWorkLeft());
  EXPECT_TRUE(SameBase(adjusted, net.base));
  EXPECT_EQ(net.Messages(), log);
}

// The other ways a run ends, each releasing what it holds.
TEST(AdjustNetwork, WaysOut) {
  struct Case {
    const char* what;
    std::function<void(Network&, TestRun&)> prepare;
    TNetworkOutcome outcome;
    const char* lastLine;  // "" for none expected in particular
    bool baseKept;
    int objects;
  } cases[] = {
      {"stop after the preliminary coordinates",
       [](Network&, TestRun& run) {
         run.stopIn = "Вычисление предварительных координат...";
       },
       TNetworkOutcome::Stopped, "Сеть не уравнена. Операция прервана пользователем.", true, 0},
      // The operator is built for the last solution: the earlier ones have
      // moved the points, and the stop puts them back.
      {"stop while the residual operator is built",
       [](Network&, TestRun& run) {
         run.stopIn = "Построение векторов ошибок";
       },
       TNetworkOutcome::Stopped, "Сеть не уравнена. Операция прервана пользователем.", true, 0},
      {"stop while the first solution's corrections are added",
       [](Network&, TestRun& run) {
         run.stopIn = "Вычисление поправок в координаты";
       },
       TNetworkOutcome::Stopped, "Сеть не уравнена. Операция прервана пользователем.", true, 0},
      {"theodolite error 0",
       [](Network& net, TestRun&) { net.book.TeodolitError = 0; },
       TNetworkOutcome::Failed, "Сеть не уравнена. Ошибка : Сеть искажена.Невозможно уравнять её.", true, 0},
      {"no memory for the blocks",
       [](Network&, TestRun&) { TMemBlock::SetCapForTests(4096); },
       TNetworkOutcome::Failed, "Сеть не уравнена. Ошибка : Не хватает памяти", true, 0},
      // The closing recomputation still runs.
      {"no point to adjust",
       [](Network& net, TestRun&) {
         for (int i = net.base.Count - 1; i >= 0; --i)
           if (net.base.Points[i].Kind == pkControl) net.base.DeletePoint(net.base.Points[i].Name);
       },
       TNetworkOutcome::NotNeeded, "Сеть не нуждается в уравнивании.", true, 1},
      // Point 1 seen by distances only from two source points on one line
      // with it: nothing fixes it across that line.
      {"point free in one direction",
       [](Network& net, TestRun&) {
         for (TPage* page : net.book.Pages) page->Points.clear();
         for (int i = net.base.Count - 1; i >= 0; --i)
           if (net.base.Points[i].Kind == pkControl) net.base.DeletePoint(net.base.Points[i].Name);
         net.base.AddPoint("П8", 1000, 1000, pkSource);
         net.base.AddPoint("П9", 1300, 1400, pkSource);
         net.base.AddPoint("1", 1150, 1200, pkControl);
         TJournalPagePoint p;
         p.SetName("1");
         p.Distance = 250.01;
         net.Page("П8")->Points.push_back(p);
         net.Page("П9")->Points.push_back(p);
       },
       TNetworkOutcome::Failed, "Сеть не уравнена. Ошибка : Сеть искажена.Невозможно уравнять её.", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Network net(NetworkShape{});
    TestRun run(net.book);
    c.prepare(net, run);
    const std::vector<TDataPoint> before = Snapshot(net.base);
    const size_t held = TMemBlock::TotalReserved();
    EXPECT_EQ(AdjustNetwork(net.book, run), c.outcome);
    TMemBlock::SetCapForTests(0);
    EXPECT_EQ(TMemBlock::TotalReserved(), held);
    if (*c.lastLine) {
      ASSERT_FALSE(net.Messages().empty());
      EXPECT_EQ(Utf8(net.Messages().back()), Utf8(c.lastLine));
    }
    if (c.outcome == TNetworkOutcome::NotNeeded) {
      EXPECT_EQ(net.CountLines("Сеть не нуждается в уравнивании."), 1);
    }
    if (c.outcome == TNetworkOutcome::Stopped) {
      EXPECT_EQ(net.CountLinesWith("Операция прервана пользователем."), 1);
    }
    EXPECT_EQ(SameBase(before, net.base), c.baseKept);
    EXPECT_EQ(net.host.objects, c.objects);
  }
}

// "Стоп" once the last solution's corrections are in place: the base ends as
// an undisturbed run leaves it, the hanging station computed again after
// distortions and the objects following the base; a stop that leaves a check
// undone says so, naming only the checks not made.
TEST(AdjustNetwork, AStopOnceAdjustedEndsOnlyTheChecksThatReport) {
  // Stops in the step of `stopIn` that follows the residual operator of the
  // last solution.
  struct LateStop : TestRun {
    using TestRun::TestRun;
    void SetText(const char* text) override {
      TestRun::SetText(text);
      last = last || std::string(text) == "Построение векторов ошибок";
    }
    void Pump() override {
      if (last && !texts.empty() && texts.back() == stopIn) book.Stop = stopWith;
    }
    bool last = false;
    int stopWith = 1;
  };
  const std::string stopped =
      "Сеть уравнена, но не прошла контроль искажений. Операция прервана пользователем. Не выполнен";
  const std::string both = stopped + "ы поиск измерений с недопустимыми поправками и поиск наиболее вероятных ошибок "
                                     "в измерениях.";
  const std::string blunders = stopped + " поиск наиболее вероятных ошибок в измерениях.";
  const std::string distorted = "Сеть уравнена, но не прошла контроль искажений.";
  struct Case {
    const char* stopIn;
    bool blunder;
    TNetworkOutcome outcome;
    std::string lastLine;
  } cases[] = {
      // Heard only once the test has answered.
      {"Вычисление поправок в координаты", true, TNetworkOutcome::StoppedAdjusted, both},
      {"Хи-квадрат контроль", true, TNetworkOutcome::StoppedAdjusted, both},
      {"Контроль значений поправок", true, TNetworkOutcome::StoppedAdjusted, blunders},
      // Nothing that reports is left: the run ends as if not stopped.
      {"Поиск измерений", true, TNetworkOutcome::Distortions, distorted},
      {"Перевычисление координат точек", true, TNetworkOutcome::Distortions, distorted},
      {"Вычисление поправок в координаты", false, TNetworkOutcome::NoDistortions, "Сеть уравнена."},
  };
  for (const Case& c : cases)
    for (int stopWith : {1, int(TFieldBook::StopToClose)}) {
      SCOPED_TRACE(std::string(c.stopIn) + (c.blunder ? ", blunder" : "") + ", stop " + std::to_string(stopWith));
      auto make = [&](Network& net) {
        net.Errors(1.0, 0.002, 0.000001);
        AddHangingStation(net);
        if (c.blunder) AddBlunder(net);
      };
      NetworkShape shape;
      shape.points = 16;
      Network undisturbed(shape);
      make(undisturbed);
      TestRun plain(undisturbed.book);
      plain.realSelection = true;
      AdjustNetwork(undisturbed.book, plain);

      Network net(shape);
      make(net);
      LateStop run(net.book);
      run.realSelection = true;
      run.stopIn = c.stopIn;
      run.stopWith = stopWith;
      EXPECT_EQ(AdjustNetwork(net.book, run), c.outcome);
      EXPECT_NE(net.book.Stop, 0) << "the stop came";
      EXPECT_TRUE(SameBase(Snapshot(undisturbed.base), net.base));
      EXPECT_EQ(Utf8(net.Messages().back()), Utf8(c.lastLine));
      EXPECT_EQ(net.CountLinesWith("Операция прервана пользователем."),
                c.outcome == TNetworkOutcome::StoppedAdjusted ? 1 : 0);
      EXPECT_EQ(net.CountLines("Координаты точек возвращены к предварительным."), 0);
      EXPECT_EQ(net.CountLines("Перевычисление координат точек..."), c.blunder ? 1 : 0);
      EXPECT_EQ(net.host.objects, 1);
    }
}

// Every way a run ends leaves the pickets computed from the base as it then
// stands, and the last line says how the run ended.
TEST(AdjustNetwork, EveryEndingKeepsThePicketsAndSaysHowItEnded) {
  // The preliminary stage as the program's: the pickets leave the base first.
  struct PicketRun : TestRun {
    using TestRun::TestRun;
    int CalcPredvXY(TFieldBook& b) override {
      for (int i = b.Base->Count - 1; i >= 0; --i)
        if (b.Base->Points[i].Kind == pkCoordinated) b.Base->DeletePoint(b.Base->Points[i].Name);
      return 1;
    }
  };
  struct Case {
    const char* what;
    std::function<void(Network&, TestRun&)> prepare;
    TNetworkOutcome outcome;
    const char* lastLine;
  } cases[] = {
      {"adjusted", [](Network&, TestRun&) {}, TNetworkOutcome::NoDistortions, "Сеть уравнена."},
      {"failed", [](Network& net, TestRun&) { net.book.TeodolitError = 0; }, TNetworkOutcome::Failed,
       "Сеть не уравнена. Ошибка : Сеть искажена.Невозможно уравнять её."},
      {"stopped after the preliminary stage", [](Network&, TestRun& run) { run.stopIn = "Вычисление предварительных координат..."; },
       TNetworkOutcome::Stopped, "Сеть не уравнена. Операция прервана пользователем."},
      // The first solution has moved the points; the stop puts them back.
      {"stopped in the second solution",
       [](Network&, TestRun& run) {
         run.stopIn = "Построение системы уравнений";
         run.stopAfter = 2;
       },
       TNetworkOutcome::Stopped, "Сеть не уравнена. Операция прервана пользователем."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Network net(NetworkShape{});
    // Two pickets seen from the first source point, in the base as a work
    // holds them.
    TPage* page = net.Page("П1");
    for (auto [name, direction, length] : {std::tuple{"Пк1", 0.3, 40.0}, std::tuple{"Пк2", 2.1, 55.5}}) {
      TJournalPagePoint p;
      p.SetName(name);
      p.Direction = direction;
      p.Distance = length;
      page->Points.push_back(p);
    }
    ASSERT_EQ(page->ComputePickets(), 1);
    PicketRun run(net.book);
    c.prepare(net, run);
    EXPECT_EQ(AdjustNetwork(net.book, run), c.outcome);
    // They are there, and as the station's own computation finds them now.
    std::vector<TDataPoint> after;
    for (const char* name : {"Пк1", "Пк2"}) {
      const int at = net.base.FindPoint(name);
      ASSERT_GE(at, 0) << name;
      EXPECT_EQ(net.base.Points[at].Kind, pkCoordinated);
      after.push_back(net.base.Points[at]);
    }
    page->ComputePickets();
    for (const TDataPoint& p : after) {
      EXPECT_EQ(net.base.Points[net.base.FindPoint(p.Name)].X, p.X) << p.Name;
      EXPECT_EQ(net.base.Points[net.base.FindPoint(p.Name)].Y, p.Y) << p.Name;
    }
    ASSERT_FALSE(net.Messages().empty());
    EXPECT_EQ(Utf8(net.Messages().back()), Utf8(c.lastLine));
  }
}

// A fresh work, its stations without coordinates until the preliminary
// stage gives them theirs: a run stopped, or stopped to close the work, says
// so in its ending line only. The put-back base holds none of the stations,
// and their pages are not each told that they cannot compute.
TEST(AdjustNetwork, AStopSaysSoOnceWhateverTheStationsLack) {
  // The preliminary stage as on a fresh work: the new points come into the
  // base only with it.
  struct FreshRun : TestRun {
    FreshRun(TFieldBook& b, int how) : TestRun(b), stop(how) {}
    int CalcPredvXY(TFieldBook& b) override {
      for (const TDataPoint& p : fresh) b.Base->AddPoint(p.Name, p.X, p.Y, p.Kind);
      return 1;
    }
    void Pump() override {
      TestRun::Pump();
      if (book.Stop) book.Stop = stop;
    }
    int stop;
    std::vector<TDataPoint> fresh;
  };
  for (int stop : {1, int(TFieldBook::StopToClose)})
    for (const char* step : {"Вычисление предварительных координат...", "Построение системы уравнений"}) {
      SCOPED_TRACE(std::to_string(stop) + ", " + Utf8(step));
      Network net(NetworkShape{});
      FreshRun run(net.book, stop);
      for (int i = net.base.Count - 1; i >= 0; --i)
        if (net.base.Points[i].Kind == pkControl) {
          run.fresh.push_back(net.base.Points[i]);
          net.base.DeletePoint(net.base.Points[i].Name);
        }
      ASSERT_FALSE(run.fresh.empty());
      const std::vector<TDataPoint> before = Snapshot(net.base);
      run.stopIn = step;
      EXPECT_EQ(AdjustNetwork(net.book, run), TNetworkOutcome::Stopped);
      int told = 0;
      for (const std::string& line : net.Messages()) told += line.find("Подсчет пикетов") != std::string::npos;
      EXPECT_EQ(told, 0);
      EXPECT_EQ(net.CountLines("Сеть не уравнена. Операция прервана пользователем."), 1);
      EXPECT_EQ(net.Messages().back(), "Сеть не уравнена. Операция прервана пользователем.");
      if (stop == TFieldBook::StopToClose) {
        EXPECT_TRUE(SameBase(before, net.base));
      }
    }
}

// A work of source points and pickets only: nothing to adjust, said so, and
// the pickets computed by the preliminary stage of the program itself.
TEST(AdjustNetwork, PicketsOnlyNeedNoAdjustmentAndStayInTheBase) {
  Network net;
  net.Errors(7.07, 0.01, 0.000005);
  net.base.AddPoint("А", 1000, 1000, pkSource);
  net.base.AddPoint("Б", 1000, 1100, pkSource);
  TPage* page = net.Page("А");
  TJournalPagePoint back;
  back.SetName("Б");
  back.Direction = 0.0;
  page->Points.push_back(back);
  for (auto [name, angle] : {std::pair{"Пк1", 1.0}, std::pair{"Пк2", 2.0}, std::pair{"Пк3", 3.0}}) {
    TJournalPagePoint p;
    p.SetName(name);
    p.Direction = angle;
    p.Distance = 30.0;
    page->Points.push_back(p);
  }
  struct ProgramRun : TestRun {
    using TestRun::TestRun;
    int CalcPredvXY(TFieldBook& b) override { return TAdjustRun::CalcPredvXY(b); }
  } run(net.book);
  run.realSelection = true;
  EXPECT_EQ(AdjustNetwork(net.book, run), TNetworkOutcome::NotNeeded);
  for (const char* name : {"Пк1", "Пк2", "Пк3"}) {
    const int at = net.base.FindPoint(name);
    ASSERT_GE(at, 0) << name;
    EXPECT_EQ(net.base.Points[at].Kind, pkCoordinated);
  }
  // Pk1 lies 1 radian from the line A-B (due east), 30 m away.
  const TDataPoint& first = net.base.Points[net.base.FindPoint("Пк1")];
  EXPECT_NEAR(first.X, 1000 + 30 * std::cos(M_PI / 2 + 1.0), 0.01);
  EXPECT_NEAR(first.Y, 1000 + 30 * std::sin(M_PI / 2 + 1.0), 0.01);
  EXPECT_EQ(net.CountLines("Сеть не нуждается в уравнивании."), 1);
  EXPECT_EQ(net.Messages().back(), "Сеть не нуждается в уравнивании.");
  EXPECT_EQ(net.host.objects, 1);
}

// A failure outside the guarded steps: the box names the program, belongs to
// the field book's window, and the run holds nothing afterwards.
TEST(AdjustNetwork, UnknownErrorBoxHasTheProgramsName) {
  struct FailingRun : TestRun {
    using TestRun::TestRun;
    int CalcPredvXY(TFieldBook&) override { throw 0; }
    void UnknownError(TFieldBook& b) override { TAdjustRun::UnknownError(b); }
  };
  Network net(NetworkShape{});
  int owner = 0;
  net.book.Owner = &owner;
  FailingRun run(net.book);
  std::vector<ModalRequest> asked;
  ModalAnswer before = SetModalScript([&asked](ModalRequest& r) {
    asked.push_back(r);
    return int(IDOK);
  });
  const size_t held = TMemBlock::TotalReserved();
  EXPECT_EQ(AdjustNetwork(net.book, run), TNetworkOutcome::Failed);
  SetModalScript(std::move(before));
  EXPECT_EQ(TMemBlock::TotalReserved(), held);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, ModalKind::MessageBox);
  EXPECT_EQ(asked[0].text, "Неизвестная ошибка");
  EXPECT_EQ(asked[0].caption, "Orvena");
  EXPECT_EQ(asked[0].flags, unsigned(MB_OK));
  EXPECT_EQ(asked[0].owner, &owner);
  EXPECT_EQ(net.host.objects, 0);
}

TEST(AdjustNetwork, InstrumentErrorTexts) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"0.00003427632667", 0.00003427632667}, {" 0.01 ", 0.01}, {"0,01", 0.01}, {"+2.5", 2.5},
               {"-1", -1}, {"0", 0}, {"5e-6", 5e-6}, {"3.428e-5", 3.428e-5}, {"1E3", 1000}};
  for (const Case& c : cases) {
    double v = -7;
    EXPECT_TRUE(ErrorValue(c.text, v)) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
  // What is not one number alone is not read at all (never as 0).
  for (const char* text : {"2 000", " 0.5 м", "5e", "", "abc", "inf", "0.01.5", static_cast<const char*>(nullptr)}) {
    double v = -7;
    EXPECT_FALSE(ErrorValue(text, v)) << (text ? text : "null");
    EXPECT_EQ(v, -7);
  }
}

}  // namespace
