// The two ways through the adjustment, and the two factorisations of the
// sparse one, give the same outputs, the solution
// is repeated until it settles, a later solution ends where a fresh run from
// its start does, and the blunder search finds a lone
// direction error among precise distances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "network.h"

namespace {

struct Outcome {
  TNetworkOutcome result;
  TAdjustStats stats;
  std::vector<std::string> lines;
  std::vector<TDataPoint> base;
};

Outcome Adjust(const NetworkShape& shape, TAdjustMethod method,
               const std::function<void(Network&)>& change = {}) {
  Network net(shape);
  if (change) change(net);
  TestRun run(net.book);
  run.Method = method;
  Outcome out;
  out.stats.KeepOutputs = true;
  out.result = AdjustNetwork(net.book, run, &out.stats);
  out.lines = net.Messages();
  out.base.assign(net.base.Points, net.base.Points + net.base.Count);
  return out;
}

// Equal within 1e-9 of the largest magnitude among them (NaN matching NaN).
void ExpectSame(const std::vector<double>& a, const std::vector<double>& b, const char* what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  double scale = 0;
  for (double x : a)
    if (std::isfinite(x)) scale = std::max(scale, std::fabs(x));
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::isnan(a[i]) || std::isnan(b[i])) {
      EXPECT_EQ(std::isnan(a[i]), std::isnan(b[i])) << what << " " << i;
      continue;
    }
    EXPECT_NEAR(a[i], b[i], 1e-9 * scale) << what << " " << i;
  }
}

// The outputs of `a` equal those of the sparse way `b` within 1e-9.
void ExpectSameOutputs(const Outcome& a, const Outcome& b, const char* way) {
  SCOPED_TRACE(way);
  EXPECT_EQ(a.stats.Solutions, b.stats.Solutions);
  ExpectSame(a.stats.Corrections, b.stats.Corrections, "corrections");
  ExpectSame(a.stats.Redundancy, b.stats.Redundancy, "redundancy numbers");
  ExpectSame(a.stats.Residuals, b.stats.Residuals, "residuals");
  ExpectSame(a.stats.Correlations, b.stats.Correlations, "correlations");
  EXPECT_EQ(a.lines, b.lines);
}

// The field book's errors of a precise instrument: 1.6" and 3 mm + 2 ppm.
void Precise(Network& net) { net.Errors(1.6, 0.003, 0.000002); }

NetworkShape Noisy(int points, unsigned seed, int neighbours = 5) {
  NetworkShape shape;
  shape.points = points;
  shape.sources = 4;
  shape.neighbours = neighbours;
  shape.dirNoise = Seconds(1.6);
  shape.distNoise = 0.003;
  shape.seed = seed;
  return shape;
}

// Moves the measurement from `station` to its second target.
void Blunder(Network& net, const std::string& station, bool direction, double change) {
  TJournalPagePoint& obs = net.Page(station)->Points[1];
  if (direction)
    obs.Direction = double(obs.Direction) + change;
  else
    obs.Distance = double(obs.Distance) + change;
}

TEST(SparseAdjustment, AgreesWithTheDenseWay) {
  struct Case {
    const char* what;
    NetworkShape shape;
    std::function<void(Network&)> change;
    TNetworkOutcome expected;
  } cases[] = {
      {"50 points, a distance 0.15 m long", Noisy(50, 21),
       [](Network& net) {
         Precise(net);
         Blunder(net, "20", false, 0.15);
       },
       TNetworkOutcome::Distortions},
      {"150 points, a direction 60\" off", Noisy(150, 22),
       [](Network& net) {
         Precise(net);
         Blunder(net, "70", true, Seconds(60));
       },
       TNetworkOutcome::Distortions},
      {"300 points, no blunder", Noisy(300, 23, 4), Precise, TNetworkOutcome::NoDistortions},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome dense = Adjust(c.shape, TAdjustMethod::Dense, c.change);
    const Outcome sparse = Adjust(c.shape, TAdjustMethod::Sparse, c.change);
    EXPECT_EQ(dense.result, c.expected);
    EXPECT_EQ(sparse.result, c.expected);
    EXPECT_FALSE(dense.stats.Sparse);
    EXPECT_TRUE(sparse.stats.Sparse);
    ExpectSameOutputs(dense, sparse, "dense");
    EXPECT_NEAR(sparse.stats.RedundancySum, double(sparse.stats.Equations) - sparse.stats.Unknowns, 1e-6);
    // The factorisation under nested dissection against the older one.
    const Outcome simplicial = Adjust(c.shape, TAdjustMethod::SparseSimplicial, c.change);
    EXPECT_EQ(simplicial.result, c.expected);
    EXPECT_TRUE(simplicial.stats.Sparse);
    ExpectSameOutputs(simplicial, sparse, "simplicial");
    // The lines of the checks, listed measurements included, are there.
    if (c.expected == TNetworkOutcome::Distortions) {
      EXPECT_NE(std::find(sparse.lines.begin(), sparse.lines.end(), "Поиск наиболее вероятных ошибок в измерениях..."),
                sparse.lines.end());
    }
  }
}

// The same network started 1 m and 1 cm off its truth ends in one place.
TEST(SparseAdjustment, RepeatsTheSolutionUntilItSettles) {
  for (TAdjustMethod method : {TAdjustMethod::Dense, TAdjustMethod::Sparse}) {
    NetworkShape far = Noisy(100, 31), near = Noisy(100, 31);
    far.offset = 1.0;
    near.offset = 0.01;
    const Outcome a = Adjust(far, method, Precise);
    const Outcome b = Adjust(near, method, Precise);
    EXPECT_EQ(a.result, TNetworkOutcome::NoDistortions);
    EXPECT_EQ(b.result, TNetworkOutcome::NoDistortions);
    EXPECT_GT(a.stats.Solutions, 1);
    EXPECT_LT(a.stats.LastCorrection, kConverged);
    ASSERT_EQ(a.base.size(), b.base.size());
    for (size_t i = 0; i < a.base.size(); ++i) {
      EXPECT_NEAR(a.base[i].X, b.base[i].X, 1e-5) << a.base[i].Name;
      EXPECT_NEAR(a.base[i].Y, b.base[i].Y, 1e-5) << a.base[i].Name;
    }
  }
}

// A lone 60" direction error in a network of directions and precise
// distances: its column of the scaled operator correlates with the scaled
// residuals, and it is listed with an error near 60".
TEST(SparseAdjustment, LoneDirectionBlunderAmongDistancesIsListed) {
  const Outcome out = Adjust(Noisy(120, 41, 6), TAdjustMethod::Auto, [](Network& net) {
    Precise(net);
    Blunder(net, "50", true, Seconds(60));
  });
  ASSERT_EQ(out.result, TNetworkOutcome::Distortions);
  const std::string target = "направление с 50 на ";
  int listed = 0;
  for (const std::string& line : out.lines)
    if (line.rfind("К/к: ", 0) == 0 && line.find(target) != std::string::npos) ++listed;
  EXPECT_EQ(listed, 1);
  // The strongest correlation names the error, and its size is about 60".
  size_t best = 0;
  for (size_t i = 0; i < out.stats.Correlations.size(); ++i)
    if (std::fabs(out.stats.Correlations[i]) > std::fabs(out.stats.Correlations[best]) ||
        std::isnan(out.stats.Correlations[best]))
      best = i;
  EXPECT_GT(std::fabs(out.stats.Correlations[best]), kBlunderCorrelation);
  const double error = -out.stats.Residuals[best] / out.stats.Redundancy[best];
  EXPECT_NEAR(std::fabs(error), Seconds(60), Seconds(6));
}


// The coordinates of the base at the start of every solution's equations.
struct SnapshotRun : TestRun {
  SnapshotRun(TFieldBook& b, TDataTable& base) : TestRun(b), base_(base) {}
  void SetText(const char* text) override {
    TestRun::SetText(text);
    if (std::string(text) == "Построение системы уравнений")
      starts.emplace_back(base_.Points, base_.Points + base_.Count);
  }
  std::vector<std::vector<TDataPoint>> starts;
  TDataTable& base_;
};

// A later solution of a run reuses what the first one laid out (the normal
// matrix's pattern, the ordering, the factor's memory): started afresh from
// the coordinates a second or a third solution starts from, a run ends
// where the whole run ends, with the same lines.
TEST(SparseAdjustment, LaterSolutionsAgreeWithAFreshRunFromTheirStart) {
  for (TAdjustMethod method : {TAdjustMethod::Sparse, TAdjustMethod::Dense}) {
    SCOPED_TRACE(method == TAdjustMethod::Sparse ? "sparse" : "dense");
    NetworkShape shape = Noisy(100, 31);
    shape.offset = 3.0;
    Network whole(shape);
    Precise(whole);
    SnapshotRun run(whole.book, whole.base);
    run.Method = method;
    TAdjustStats stats;
    ASSERT_EQ(AdjustNetwork(whole.book, run, &stats), TNetworkOutcome::NoDistortions);
    ASSERT_GE(stats.Solutions, 3);
    ASSERT_EQ(run.starts.size(), size_t(stats.Solutions));
    for (int solution : {2, 3}) {
      SCOPED_TRACE(solution);
      Network fresh(shape);
      Precise(fresh);
      const std::vector<TDataPoint>& start = run.starts[size_t(solution - 1)];
      ASSERT_EQ(size_t(fresh.base.Count), start.size());
      for (size_t i = 0; i < start.size(); ++i) {
        fresh.base.Points[i].X = start[i].X;
        fresh.base.Points[i].Y = start[i].Y;
      }
      TestRun again(fresh.book);
      again.Method = method;
      TAdjustStats freshStats;
      ASSERT_EQ(AdjustNetwork(fresh.book, again, &freshStats), TNetworkOutcome::NoDistortions);
      EXPECT_EQ(freshStats.Solutions, stats.Solutions - (solution - 1));
      for (int i = 0; i < whole.base.Count; ++i) {
        EXPECT_NEAR(fresh.base.Points[i].X, whole.base.Points[i].X, 1e-9) << whole.base.Points[i].Name;
        EXPECT_NEAR(fresh.base.Points[i].Y, whole.base.Points[i].Y, 1e-9) << whole.base.Points[i].Name;
      }
      EXPECT_EQ(fresh.Messages(), whole.Messages());
    }
  }
}

}  // namespace
