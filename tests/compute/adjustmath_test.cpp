// The adjustment's numerics on small synthetic networks whose equations are
// built here from the points and observations, the way the field book does.
#include "adjustmath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "memblock.h"

namespace {

// Every step of a run is a turn of the pump here, so that a stop or a close
// can come at any of them.
const bool kEveryStepATurn = (TAdjustProgress::SetTurnInterval(0), true);

constexpr double kPi = 3.14159265358979323846;
constexpr double kSecond = kPi / (180.0 * 3600.0);
constexpr double kDirectionError = 0.00003427632667;  // radians
constexpr double kRangeErrorA = 0.01;                 // metres
constexpr double kRangeErrorB = 0.000005;             // per metre

double Norm2Pi(double a) {
  a = std::fmod(a, 2 * kPi);
  return a < 0 ? a + 2 * kPi : a;
}
double MinusPiPi(double a) {
  while (a < -kPi) a += 2 * kPi;
  while (a > kPi) a -= 2 * kPi;
  return a;
}

struct Point {
  const char* Name;
  double X, Y;
  bool Fixed;
};

struct Observation {
  int Target;
  bool HasDirection;
  bool HasDistance;
  double Direction = 0;  // measured, filled from the truth
  double Distance = 0;
};

struct Page {
  int Station;
  std::vector<Observation> Rows;
};

// A field book over a base of points: true coordinates, the current
// (approximate) coordinates and the measurements made from the truth.
class Network : public TAdjustSource {
 public:
  Network(std::vector<Point> points, std::vector<Page> pages)
      : truth_(std::move(points)), pages_(std::move(pages)) {
    for (const Point& p : truth_) {
      X.push_back(p.X);
      Y.push_back(p.Y);
    }
    // The points to adjust: the new points that the field book mentions.
    for (int i = 0; i < int(truth_.size()); ++i) {
      bool used = false;
      for (const Page& page : pages_)
        for (const Observation& o : page.Rows) used |= page.Station == i || o.Target == i;
      if (!truth_[i].Fixed && used) list_.push_back(i);
    }
    for (size_t s = 0; s < pages_.size(); ++s) {
      Page& page = pages_[s];
      const double orientation = 0.37 * double(s + 1);
      for (Observation& o : page.Rows) {
        const Point& a = truth_[page.Station];
        const Point& b = truth_[o.Target];
        o.Direction = Norm2Pi(std::atan2(b.Y - a.Y, b.X - a.X) - orientation);
        o.Distance = std::hypot(b.X - a.X, b.Y - a.Y);
      }
      int directions = 0;
      for (const Observation& o : page.Rows) {
        directions += o.HasDirection;
        S += o.HasDistance;
      }
      if (directions >= 2) {
        stations_.push_back(int(s));
        D += unsigned(directions);
      }
    }
    k = unsigned(stations_.size());
    n = unsigned(list_.size());
  }

  // Moves every point to adjust away from the truth by up to half a metre.
  void Perturb() {
    for (size_t p = 0; p < list_.size(); ++p) {
      X[list_[p]] += 0.5 * std::sin(1.0 + 2.0 * p);
      Y[list_[p]] += 0.5 * std::cos(3.0 + p);
    }
  }
  Observation& Row(int page, int row) { return pages_[page].Rows[row]; }
  // Gaussian noise of the a-priori size on every measurement.
  void AddNoise(unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> unit(0.0, 1.0);
    for (Page& page : pages_)
      for (Observation& o : page.Rows) {
        o.Direction += kDirectionError * unit(random);
        o.Distance += (kRangeErrorA + kRangeErrorB * o.Distance) * unit(random);
      }
  }
  double WorstError() const {
    double worst = 0;
    for (int i : list_)
      worst = std::max({worst, std::fabs(X[i] - truth_[i].X), std::fabs(Y[i] - truth_[i].Y)});
    return worst;
  }
  const char* Name(int i) const { return truth_.at(i).Name; }

  int BuildEquations(const TEquationSystem& s) override {
    const unsigned m = s.m;
    unsigned q = 0, t = 0, station = 0;
    for (size_t pg = 0; pg < pages_.size(); ++pg) {
      const Page& page = pages_[pg];
      const bool directions = station < stations_.size() && stations_[station] == int(pg);
      // The orientation estimate: the first direction of the page.
      double first = 0;
      bool haveFirst = false;
      unsigned c = 0;
      for (const Observation& o : page.Rows) {
        TEquationEnds ends{X[page.Station], Y[page.Station], X[o.Target], Y[o.Target],
                           Position(page.Station), Position(o.Target)};
        if (o.HasDistance) {
          const unsigned i = m - 1 - t++;
          const double w = 1.0 / (kRangeErrorA + kRangeErrorB * o.Distance);
          s.RootWeights[i] = w;
          s.FreeTerms[i] = SetDistanceRow(s, i, ends, w) - o.Distance;
          (*s.Rows)[i] = {page.Station, o.Target};
        }
        if (directions && o.HasDirection) {
          const unsigned i = q++;
          const double w = 1.0 / kDirectionError;
          s.RootWeights[i] = w;
          const double alpha = SetDirectionRow(s, i, ends, w);
          const double diff = Norm2Pi(alpha - o.Direction);
          if (!haveFirst) {
            first = diff;
            haveFirst = true;
          }
          s.FreeTerms[i] = MinusPiPi(diff - first);
          (*s.Rows)[i] = {page.Station, o.Target};
          ++c;
        }
      }
      if (directions) s.Blocks[station++] = c;
    }
    ++builds;
    return 1;
  }
  void AddCorrection(unsigned p, double dX, double dY) override {
    X[list_.at(p)] += dX;
    Y[list_.at(p)] += dY;
    ++corrections;
  }

  std::vector<double> X, Y;
  unsigned D = 0, S = 0, k = 0, n = 0;
  int builds = 0;
  int corrections = 0;

 private:
  int Position(int index) const {
    auto at = std::find(list_.begin(), list_.end(), index);
    return at == list_.end() ? -1 : int(at - list_.begin());
  }
  std::vector<Point> truth_;
  std::vector<Page> pages_;
  std::vector<int> list_;
  std::vector<int> stations_;
};

const std::vector<Point> kPoints = {
    {"A", 5000, 5000, true},   {"B", 5000, 6200, true},   {"C", 6100, 5600, true},
    {"P1", 5400, 5300, false}, {"P2", 5450, 5900, false}, {"P3", 5800, 5500, false},
};
enum { A, B, C, P1, P2, P3 };

Network Mixed() {
  return Network(kPoints, {
                              {A, {{B, true, false}, {P1, true, true}, {P2, true, true}}},
                              {B, {{C, true, false}, {P2, true, true}, {P3, true, false}}},
                              {C, {{A, true, false}, {P3, true, true}, {P1, true, false}}},
                              {P1, {{A, true, false}, {P2, true, true}, {P3, true, true}}},
                              {P2, {{P1, true, false}, {P3, true, true}, {B, true, false}}},
                          });
}
Network DistancesOnly() {
  return Network(kPoints, {
                              {A, {{P1, false, true}, {P2, false, true}}},
                              {B, {{P1, false, true}, {P2, false, true}, {P3, false, true}}},
                              {C, {{P1, false, true}, {P3, false, true}}},
                              {P1, {{P2, false, true}, {P3, false, true}}},
                              {P2, {{P3, false, true}}},
                          });
}
Network DirectionsOnly() {
  return Network(kPoints, {
                              {A, {{B, true, false}, {P1, true, false}, {P2, true, false}, {P3, true, false}}},
                              {B, {{A, true, false}, {P1, true, false}, {P2, true, false}, {P3, true, false}}},
                              {C, {{A, true, false}, {P1, true, false}, {P2, true, false}, {P3, true, false}}},
                          });
}
// One new point on two distances: exactly as many equations as unknowns.
Network NoRedundancy() {
  return Network(kPoints, {{A, {{P1, false, true}}}, {B, {{P1, false, true}}}});
}
// A point on the line through the two points it is measured from: the
// distances fix it along the line only.
Network Collinear() {
  const double a = 37.0 * kPi / 180.0;
  return Network({{"A", 5000, 5000, true},
                  {"B", 5000 + 1000 * std::cos(a), 5000 + 1000 * std::sin(a), true},
                  {"P", 5000 + 400 * std::cos(a), 5000 + 400 * std::sin(a), false}},
                 {{0, {{2, false, true}}}, {1, {{2, false, true}}}});
}

class Log : public TAdjustMessages {
 public:
  explicit Log(const Network* net = nullptr) : net_(net) {}
  void AddMessage(const char* text) override { Lines.emplace_back(text); }
  void AddMeasurementMessage(const char* text, const TMeasurementRow& row, int column) override {
    Lines.emplace_back(text);
    Listed.push_back({text, row, column});
  }
  std::string PointName(int i) override { return net_ ? net_->Name(i) : std::to_string(i); }
  std::string AngleText(double r) override {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f\"", r / kSecond);
    return text;
  }
  int Count(const std::string& line) const { return int(std::count(Lines.begin(), Lines.end(), line)); }

  struct Entry {
    std::string Text;
    TMeasurementRow Row;
    int Column;
  };
  std::vector<std::string> Lines;
  std::vector<Entry> Listed;

 private:
  const Network* net_;
};

// Stops when the named step pumps for the first time in its `nth` showing.
class StopIn : public TAdjustProgress {
 public:
  explicit StopIn(std::string step = {}, int nth = 1) : step_(std::move(step)), nth_(nth) {}
  void SetText(const char* text) override {
    current_ = text;
    shown_ += current_ == step_;
  }
  void Pump() override {
    if (!step_.empty() && current_ == step_ && shown_ == nth_) stop_ = true;
  }
  bool Stopped() override { return stop_; }

 private:
  std::string step_, current_;
  int nth_, shown_ = 0;
  bool stop_ = false;
};

// Every array of one solution, built by the steps in the order of a run.
struct Solution {
  unsigned m = 0, u = 0;
  std::vector<double> design, packed, w, l, R, v, corrections;
  std::vector<unsigned> blocks;
  std::unique_ptr<TMeasurements> rows;
  int transformed = 0;
};

Solution Solve(Network& net, TAdjustMessages& log) {
  TAdjustProgress progress;
  Solution s;
  s.m = net.D + net.S;
  s.u = net.k + 2 * net.n;
  s.design.assign(size_t(s.m) * 2 * net.n, 0.0);
  s.packed.assign(size_t(s.u) * (s.u + 1) / 2, 0.0);
  s.w.assign(s.m, 0.0);
  s.l.assign(s.m, 0.0);
  s.blocks.assign(net.k + 1, 0);
  s.rows = std::make_unique<TMeasurements>(net.D, net.S);
  TEquationSystem system{s.m, net.k, net.n, s.design.data(), s.w.data(), s.l.data(), s.blocks.data(), s.rows.get()};
  net.BuildEquations(system);
  s.transformed = TransformEquations(s.m, s.u, net.k, s.design.data(), s.packed.data(), s.blocks.data(), progress, log);
  if (!s.transformed) return s;
  s.R.assign(size_t(s.m) * s.m, 0.0);
  BuildResidualOperator(s.m, net.k, net.n, s.design.data(), s.packed.data(), s.blocks.data(), s.w.data(), s.R.data(), progress);
  s.corrections = ComputeCorrections(s.m, net.k, net.n, s.design.data(), s.packed.data(), s.w.data(), s.l.data(), progress);
  s.v.assign(s.m, 0.0);
  ComputeResiduals(s.m, s.R.data(), s.l.data(), s.v.data(), progress);
  return s;
}

// The redundancy numbers: the diagonal of the residual operator.
std::vector<double> Diagonal(const Solution& s) {
  std::vector<double> d(s.m);
  for (unsigned i = 0; i < s.m; ++i) d[i] = s.R[size_t(i) * s.m + i];
  return d;
}

struct Case {
  const char* name;
  Network (*make)();
};
const Case kNetworks[] = {{"mixed", Mixed}, {"distances only", DistancesOnly}, {"directions only", DirectionsOnly}};

TEST(Adjustment, ExactObservationsConvergeToTheTruth) {
  for (const Case& c : kNetworks) {
    SCOPED_TRACE(c.name);
    Network net = c.make();
    net.Perturb();
    ASSERT_GT(net.WorstError(), 0.1);
    for (int iteration = 0; iteration < 2; ++iteration) {
      Log log;
      Solution s = Solve(net, log);
      ASSERT_EQ(s.transformed, 1) << (log.Lines.empty() ? "" : log.Lines[0]);
      for (unsigned p = 0; p < net.n; ++p) net.AddCorrection(p, s.corrections[2 * p], s.corrections[2 * p + 1]);
    }
    EXPECT_LT(net.WorstError(), 1e-4);
  }
  EXPECT_EQ(DistancesOnly().k, 0u);
}

TEST(Adjustment, RedundancyNumbers) {
  for (const Case& c : kNetworks) {
    SCOPED_TRACE(c.name);
    Network net = c.make();
    Log log;
    Solution s = Solve(net, log);
    ASSERT_EQ(s.transformed, 1);
    double sum = 0;
    for (unsigned i = 0; i < s.m; ++i) {
      const double r = s.R[size_t(i) * s.m + i];
      EXPECT_GE(r, -1e-12);
      EXPECT_LE(r, 1 + 1e-12);
      sum += r;
    }
    EXPECT_NEAR(sum, double(s.m) - double(s.u), 1e-9);
    // A station's directions share its orientation: at most 1 - 1/n_K each.
    for (unsigned K = 0; K < net.k; ++K) {
      const unsigned size = s.blocks[K + 1] - s.blocks[K];
      for (unsigned i = s.blocks[K]; i < s.blocks[K + 1]; ++i)
        EXPECT_LE(s.R[size_t(i) * s.m + i], 1.0 - 1.0 / size + 1e-12);
    }
    // Exact observations at the true coordinates leave no residuals.
    for (unsigned i = 0; i < s.m; ++i) EXPECT_NEAR(s.v[i] * s.w[i], 0.0, 1e-6);
  }
}

TEST(Adjustment, NoRedundancyLeavesNothingToCheck) {
  Network net = NoRedundancy();
  net.Perturb();
  Log log(&net);
  Solution s = Solve(net, log);
  ASSERT_EQ(s.transformed, 1);
  ASSERT_EQ(s.m, s.u);
  for (unsigned i = 0; i < s.m; ++i) {
    EXPECT_NEAR(s.R[size_t(i) * s.m + i], 0.0, 1e-12);
    EXPECT_NEAR(s.v[i], 0.0, 1e-9);
  }
  TAdjustProgress progress;
  EXPECT_EQ(ChiSquareTest(s.m, s.u, s.w.data(), s.v.data(), progress, log), 0);
  EXPECT_EQ(CheckResiduals(s.m, s.u, Diagonal(s).data(), s.v.data(), s.w.data(), *s.rows, progress, log), 1);
  EXPECT_EQ(FindBlunders(s.R.data(), s.w.data(), s.v.data(), *s.rows, progress, log), 1);
  // One empty line per equation from the blunder search, nothing listed.
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"Невозможно осуществить Хи-квадрат контроль.", "", ""}));
}

TEST(Adjustment, PointFixedInOneDirectionOnlyIsRefused) {
  Network net = Collinear();
  Log log(&net);
  Solution s = Solve(net, log);
  EXPECT_EQ(s.transformed, 0);
  EXPECT_EQ(log.Lines, std::vector<std::string>{kMsgDistorted});

  Network again = Collinear();
  Log runLog(&again);
  StopIn progress;
  EXPECT_EQ(RunAdjustment(again.D, again.S, again.k, again.n, again, progress, runLog), TAdjustOutcome::Failed);
  EXPECT_EQ(again.corrections, 0);
  EXPECT_EQ(runLog.Lines, std::vector<std::string>{kMsgDistorted});
}

TEST(ChiSquare, BoundAndMessages) {
  const struct {
    long long r;
    double bound;
  } bounds[] = {{1, 6.584}, {10, 23.236}, {100, 135.812}};
  for (const auto& b : bounds) EXPECT_NEAR(ChiSquareBound(b.r), b.bound, 0.0005) << b.r;

  TAdjustProgress progress;
  const double g = ChiSquareBound(1);
  const double w[] = {1.0, 2.0};
  const struct {
    double v0;
    int answer;
    const char* line;
  } cases[] = {
      {std::sqrt(0.85 * g), 1, "Сеть не содержит искажений K =       0.85"},
      {std::sqrt(3.5 * g), -1, "Сеть содержит искажения K =       3.50"},
  };
  for (const auto& c : cases) {
    Log log;
    const double v[] = {c.v0, 0.0};
    EXPECT_EQ(ChiSquareTest(2, 1, w, v, progress, log), c.answer);
    EXPECT_EQ(log.Lines, std::vector<std::string>{c.line});
  }
  // No redundancy, or fewer equations than unknowns (the count is signed).
  for (unsigned u : {2u, 3u}) {
    Log log;
    const double v[] = {0.0, 0.0};
    EXPECT_EQ(ChiSquareTest(2, u, w, v, progress, log), 0);
    EXPECT_EQ(log.Lines, std::vector<std::string>{"Невозможно осуществить Хи-квадрат контроль."});
  }
}

TEST(ResidualControl, Multipliers) {
  const struct {
    long long r;
    double k;
  } table[] = {{0, 1.06}, {1, 1.9957}, {10, 3.1661}, {100, 3.8677}, {1000, 4.4133}};
  for (const auto& t : table) EXPECT_NEAR(ResidualMultiplier(t.r), t.k, 0.00005) << t.r;
}

TEST(ResidualControl, ListsResidualsBeyondToleranceOfEitherSign) {
  // Three equations, one unknown: r = 2. Directions 0 and 1 and distance 2,
  // each with redundancy 0.25, so the tolerance is k(2) * sigma / 2.
  const double k2 = ResidualMultiplier(2);
  const double sigma[] = {10 * kSecond, 10 * kSecond, 0.02};
  const double w[] = {1 / sigma[0], 1 / sigma[1], 1 / sigma[2]};
  double R[3] = {0.25, 0.25, 0.25};
  const double v[] = {-0.6 * k2 * sigma[0], 0.4 * k2 * sigma[1], -0.6 * k2 * sigma[2]};
  TMeasurements rows(2, 1);
  for (unsigned i = 0; i < 3; ++i) rows[i] = {int(i), int(i) + 1};
  Log log;
  TAdjustProgress progress;
  ASSERT_EQ(CheckResiduals(3, 1, R, v, w, rows, progress, log), 1);
  ASSERT_EQ(log.Listed.size(), 2u);
  EXPECT_EQ(log.Listed[0].Column, 1);
  EXPECT_EQ(log.Listed[0].Text.rfind("Направление с 0 на 1 поправка : -", 0), 0u) << log.Listed[0].Text;
  EXPECT_EQ(log.Listed[1].Column, 2);
  char line[128];
  std::snprintf(line, sizeof line, "Расстояние с 2 на 3 поправка : %.3f, допуск : %.3f", v[2], k2 * sigma[2] / 2);
  EXPECT_EQ(log.Listed[1].Text, line);

  // A redundancy of zero (up to rounding) leaves nothing to compare.
  R[0] = 1e-17;
  Log quiet;
  ASSERT_EQ(CheckResiduals(3, 1, R, v, w, rows, progress, quiet), 1);
  EXPECT_EQ(quiet.Listed.size(), 1u);
}

// The estimated error printed after "ошибка" (seconds for a direction).
double ListedError(const std::string& text) {
  const std::string word = "ошибка ";
  const size_t at = text.rfind(word);
  if (at == std::string::npos) return NAN;
  return std::atof(text.c_str() + at + word.size());
}

TEST(BlunderSearch, ListsTheChangedMeasurementWithItsError) {
  const struct {
    const char* name;
    int page, row;
    bool direction;
    double change;         // seconds or metres
    bool residualListed;   // also beyond its tolerance
  } cases[] = {
      {"direction +20\"", 1, 1, true, 20, false},
      {"direction -20\"", 1, 1, true, -20, false},
      {"distance +0.10", 0, 1, false, 0.10, true},
      {"distance -0.10", 0, 1, false, -0.10, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Network net = Mixed();
    Observation& o = net.Row(c.page, c.row);
    if (c.direction)
      o.Direction += c.change * kSecond;
    else
      o.Distance += c.change;
    Log log(&net);
    Solution s = Solve(net, log);
    ASSERT_EQ(s.transformed, 1);
    TAdjustProgress progress;
    ASSERT_EQ(CheckResiduals(s.m, s.u, Diagonal(s).data(), s.v.data(), s.w.data(), *s.rows, progress, log), 1);
    const size_t fromControl = log.Listed.size();
    ASSERT_EQ(FindBlunders(s.R.data(), s.w.data(), s.v.data(), *s.rows, progress, log), 1);

    const int station = c.page == 0 ? A : B;
    const int target = c.page == 0 ? P1 : P2;
    const int column = c.direction ? 1 : 2;
    auto listed = [&](size_t from, size_t to) -> const Log::Entry* {
      for (size_t i = from; i < to; ++i) {
        const Log::Entry& e = log.Listed[i];
        if (e.Row.Station == station && e.Row.Target == target && e.Column == column) return &e;
      }
      return nullptr;
    };
    const Log::Entry* blunder = listed(fromControl, log.Listed.size());
    ASSERT_NE(blunder, nullptr);
    const std::string prefix = "К/к: ";
    EXPECT_EQ(blunder->Text.compare(0, prefix.size(), prefix), 0) << blunder->Text;
    EXPECT_NEAR(ListedError(blunder->Text), c.change, c.direction ? 0.05 : 0.0005) << blunder->Text;
    if (c.residualListed) {
      const Log::Entry* residual = listed(0, fromControl);
      ASSERT_NE(residual, nullptr);
      EXPECT_EQ(residual->Text.rfind("Расстояние с A на P1 поправка : ", 0), 0u) << residual->Text;
    }
  }
}

TEST(BlunderSearch, LargeOffsetsDoNotCancel) {
  // Column 0 of R lies far from zero with a small spread; its correlation with
  // the residuals is exactly 1 once the sums are taken about the means.
  const double R[] = {1e9 + 1, 1e9 + 2, 1e9 + 3,  //
                      0.1,     0.2,     -0.3,     //
                      0.2,     -0.4,    0.2};
  const double v[] = {1.0, 2.0, 3.0};
  const double w[] = {1.0, 1.0, 1.0};
  TMeasurements rows(0, 3);
  for (unsigned i = 0; i < 3; ++i) rows[i] = {int(i), int(i) + 1};
  Log log;
  TAdjustProgress progress;
  ASSERT_EQ(FindBlunders(R, w, v, rows, progress, log), 1);
  ASSERT_FALSE(log.Listed.empty());
  EXPECT_EQ(log.Listed[0].Text, "К/к: 1.0000  расстояние с 0 на 1 ошибка 0.000");  // a zero has no sign

  // The same for a direction: an error that shows as zero seconds.
  TMeasurements directions(3, 0);
  for (unsigned i = 0; i < 3; ++i) directions[i] = {int(i), int(i) + 1};
  Log angles;
  ASSERT_EQ(FindBlunders(R, w, v, directions, progress, angles), 1);
  ASSERT_FALSE(angles.Listed.empty());
  EXPECT_EQ(angles.Listed[0].Text, "К/к: 1.0000  направление с 0 на 1 ошибка 0.0\"");
}

TEST(AdjustRun, PassesWithExactOrNoisyObservations) {
  for (bool noisy : {false, true}) {
    SCOPED_TRACE(noisy ? "noisy" : "exact");
    Network net = Mixed();
    if (noisy) net.AddNoise(7);
    net.Perturb();
    Log log(&net);
    StopIn progress;
    TAdjustStats stats;
    EXPECT_EQ(RunAdjustment(net.D, net.S, net.k, net.n, net, progress, log, &stats), TAdjustOutcome::NoDistortions);
    // Half a metre off: solved again until the corrections vanish.
    EXPECT_GE(stats.Solutions, 2);
    EXPECT_EQ(net.corrections, stats.Solutions * int(net.n));
    EXPECT_LT(net.WorstError(), noisy ? 0.05 : 1e-6);
    ASSERT_EQ(log.Lines.size(), 4u);
    EXPECT_EQ(log.Lines[1], "Общий контроль искажений сети...");
    EXPECT_EQ(log.Lines[2].rfind("Сеть не содержит искажений K = ", 0), 0u);
    EXPECT_EQ(log.Count(kMsgDone), 2);
    // The peak: the design matrix, the packed triangle and the residual
    // operator with the small arrays (the redundancy numbers among them),
    // each in whole pages.
    const size_t page = TMemBlock::PageSize();
    auto pages = [&](size_t bytes) { return (bytes + page - 1) / page * page; };
    const size_t m = stats.Equations, u = stats.Unknowns;
    EXPECT_EQ(stats.PeakBytes, pages(m * 2 * net.n * 8) + pages(u * (u + 1) / 2 * 8) + pages(m * m * 8) +
                                   3 * pages(m * 8) + pages((net.k + 1) * 4));
  }
}

// The mixed network whose points the run can read and set, or (without
// positions) only correct.
class Placed : public Network {
 public:
  explicit Placed(bool positions) : Network(Mixed()), positions_(positions) {}
  bool GetPosition(unsigned p, double& x, double& y) override {
    if (!positions_) return false;
    x = X[Index(p)];
    y = Y[Index(p)];
    return true;
  }
  void SetPosition(unsigned p, double x, double y) override {
    X[Index(p)] = x;
    Y[Index(p)] = y;
  }

 private:
  // The points to adjust of the mixed network are P1, P2 and P3.
  static unsigned Index(unsigned p) { return P1 + p; }
  bool positions_;
};

// A source whose points take every correction twice swings about the
// solution and never settles.
class Overshooting : public Placed {
 public:
  using Placed::Placed;
  void AddCorrection(unsigned p, double dX, double dY) override { Network::AddCorrection(p, 2 * dX, 2 * dY); }
};

// A source whose first correction puts P1 on top of A: the equations of the
// second solution cannot be built.
class Collapsing : public Placed {
 public:
  using Placed::Placed;
  void AddCorrection(unsigned p, double dX, double dY) override {
    Network::AddCorrection(p, dX, dY);
    if (p == 0 && corrections == 1) {
      X[P1] = X[A];
      Y[P1] = Y[A];
    }
  }
};

// A run that fails after its first solution has moved the points says so,
// and the points are back where the run found them, whether the source can
// set them or only correct them.
TEST(AdjustRun, FailureInALaterSolutionLeavesThePoints) {
  const struct {
    const char* what;
    std::function<std::unique_ptr<Network>()> make;
    int solutions;
    const char* failure;
    double within;
  } cases[] = {
      {"does not settle, set back", [] { return std::make_unique<Overshooting>(true); }, kMaxSolutions,
       kMsgNoConvergence, 0.0},
      {"does not settle, corrected back", [] { return std::make_unique<Overshooting>(false); }, kMaxSolutions,
       kMsgNoConvergence, 1e-6},
      {"second solution cannot be built", [] { return std::make_unique<Collapsing>(true); }, 1, kMsgDistorted,
       0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Network> net = c.make();
    net->Perturb();
    const std::vector<double> x = net->X, y = net->Y;
    Log log(net.get());
    StopIn progress;
    TAdjustStats stats;
    EXPECT_EQ(RunAdjustment(net->D, net->S, net->k, net->n, *net, progress, log, &stats), TAdjustOutcome::Failed);
    EXPECT_EQ(stats.Solutions, c.solutions);
    EXPECT_EQ(log.Lines, (std::vector<std::string>{c.failure, kMsgPutBack}));
    for (size_t i = 0; i < x.size(); ++i) {
      EXPECT_NEAR(net->X[i], x[i], c.within);
      EXPECT_NEAR(net->Y[i], y[i], c.within);
    }
  }
}

TEST(AdjustRun, DistortionsRunTheChecks) {
  Network net = Mixed();
  net.Row(0, 1).Distance += 0.10;
  Log log(&net);
  StopIn progress;
  TAdjustStats stats;
  EXPECT_EQ(RunAdjustment(net.D, net.S, net.k, net.n, net, progress, log, &stats), TAdjustOutcome::Distortions);
  EXPECT_EQ(stats.ChiSquare, -1);
  const std::vector<std::string> order = {"Общий контроль искажений сети...", "Поиск измерений с недопустимыми поправками...",
                                          "Поиск наиболее вероятных ошибок в измерениях..."};
  auto at = log.Lines.begin();
  for (const std::string& line : order) {
    at = std::find(at, log.Lines.end(), line);
    ASSERT_NE(at, log.Lines.end()) << line;
  }
  EXPECT_EQ(log.Lines.back(), kMsgDone);
  EXPECT_FALSE(log.Listed.empty());
}

TEST(AdjustRun, AStopLeavesTheLineToItsCaller) {
  // The first solution moves the points before the second is built: a stop
  // before the last solution's corrections are all in place puts them back.
  // Only the corrections of the last solution stay.
  Network probe = Mixed();
  probe.Perturb();
  Log quiet(&probe);
  StopIn none;
  TAdjustStats stats;
  RunAdjustment(probe.D, probe.S, probe.k, probe.n, probe, none, quiet, &stats);
  ASSERT_GE(stats.Solutions, 2);
  const struct {
    const char* step;
    int nth;
    bool moved;  // some correction was applied before the stop
    bool stays;  // the last solution's corrections stay
  } cases[] = {
      {"Построение системы уравнений", 1, false, false},
      {"Преобразование системы уравнений", 1, false, false},
      {"Вычисление поправок в координаты", 1, true, false},
      {"Построение системы уравнений", 2, true, false},
      {"Преобразование системы уравнений", 2, true, false},
      {"Построение векторов ошибок", 1, true, false},
      {"Вычисление поправок в координаты", stats.Solutions, true, true},
  };
  for (TAdjustMethod method : {TAdjustMethod::Dense, TAdjustMethod::Sparse})
    for (const auto& c : cases) {
      SCOPED_TRACE(c.step + std::string(" ") + std::to_string(c.nth));
      SCOPED_TRACE(method == TAdjustMethod::Sparse ? "sparse" : "dense");
      Network net = Mixed();
      net.Perturb();
      const std::vector<double> x = net.X, y = net.Y;
      Log log(&net);
      StopIn progress(c.step, c.nth);
      EXPECT_EQ(RunAdjustment(net.D, net.S, net.k, net.n, net, progress, log, nullptr, method),
                TAdjustOutcome::Stopped);
      // No line of its own, nor of the points put back: the caller says
      // how the run ended, and puts back the work.
      EXPECT_EQ(log.Count(kMsgStopped), 0);
      EXPECT_EQ(log.Count(kMsgPutBack), 0);
      EXPECT_EQ(net.corrections > 0, c.moved);
      if (c.stays) {
        EXPECT_LT(net.WorstError(), 1e-6);
        continue;
      }
      for (size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(net.X[i], x[i], 1e-9);
        EXPECT_NEAR(net.Y[i], y[i], 1e-9);
      }
    }
}

TEST(AdjustRun, RefusedMemoryEndsTheRun) {
  // The cap bounds the blocks held together. The middle cap leaves room for
  // everything but the residual operator, reserved last of the largest; the
  // smallest cap refuses the first block.
  const size_t page = TMemBlock::PageSize();
  auto pages = [&](size_t bytes) { return (bytes + page - 1) / page * page; };
  Network probe = Mixed();
  const size_t m = probe.D + probe.S, u = probe.k + 2 * probe.n;
  const size_t before = pages(m * 2 * probe.n * 8) + 3 * pages(m * 8) + pages((probe.k + 1) * 4) + pages(u * (u + 1) / 2 * 8);
  for (size_t cap : {before + m * m * 4, size_t(1)}) {
    SCOPED_TRACE(cap);
    Network net = Mixed();
    TMemBlock::SetCapForTests(cap);
    Log log(&net);
    StopIn progress;
    const TAdjustOutcome outcome = RunAdjustment(net.D, net.S, net.k, net.n, net, progress, log);
    TMemBlock::SetCapForTests(0);
    EXPECT_EQ(outcome, TAdjustOutcome::Failed);
    EXPECT_EQ(log.Lines, std::vector<std::string>{kMsgNoMemory});
    EXPECT_EQ(net.corrections, 0);
    EXPECT_EQ(net.builds, cap == 1 ? 0 : 1);
  }
  // The sparse way: its blocks fit, the factor it would hold does not.
  {
    Network net = Mixed();
    const size_t rows = pages(m * 4 * 4) + pages(m * 4 * 8);
    TMemBlock::SetCapForTests(rows + 3 * pages(m * 8) + pages((net.k + 1) * 4) + 64);
    Log log(&net);
    StopIn progress;
    const TAdjustOutcome outcome =
        RunAdjustment(net.D, net.S, net.k, net.n, net, progress, log, nullptr, TAdjustMethod::Sparse);
    TMemBlock::SetCapForTests(0);
    EXPECT_EQ(outcome, TAdjustOutcome::Failed);
    EXPECT_EQ(log.Lines, std::vector<std::string>{kMsgNoMemory});
    EXPECT_EQ(net.corrections, 0);
    EXPECT_EQ(net.builds, 1);
  }
}

}  // namespace
