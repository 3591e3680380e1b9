// The solver's methods on the examples whose answers are known, their
// choice between two candidates and their faults.
#include <cmath>

#include "fixture.h"

namespace {

const double Pi = 3.14159265358979323846;

std::string Warning(int n, const char* point) {
  return "Предупреждение № " + std::to_string(n) + " : Сеть искажена.Возможно не удастся вычислить координаты точки " +
         point;
}

TEST(Polar, DistanceMeasuredAtTheStationOrOnlyFromThePoint) {
  for (bool fromPoint : {false, true}) {
    SCOPED_TRACE(fromPoint);
    Net n;
    n.Point("10", 100, 200);
    n.Point("11", 300, 200);
    n.Page("10", {{"11", 1.0}, {"P", 1.0 + Pi / 2, fromPoint ? NoValue : 50.0}});
    if (fromPoint) n.Page("P", {{"10", NoValue, 50.0}});
    EXPECT_EQ(n.Solve("P"), 1);
    EXPECT_DOUBLE_EQ(n.X("P"), 100.00);
    EXPECT_DOUBLE_EQ(n.Y("P"), 250.00);
    EXPECT_EQ(n.Kind("P"), pkControl);
    EXPECT_TRUE(n.Messages().empty());
  }
}

// K1 = 1 oriented on 2; the point sees K1 and K2 = 3.
struct Combined : Net {
  Combined(double r1, double e1, double e2) {
    Point("1", 0, 0);
    Point("2", 100, 0);
    Point("3", 200, 0);
    Page("1", {{"2", 0}, {"P", r1}});
    Page("P", {{"1", e1}, {"3", e2}});
  }
};

TEST(CombinedIntersection, ExampleAndParallelLines) {
  Combined ok(Pi / 4, 5 * Pi / 4, 7 * Pi / 4);
  EXPECT_EQ(ok.Solve("P"), 1);
  EXPECT_DOUBLE_EQ(ok.X("P"), 100.00);
  EXPECT_DOUBLE_EQ(ok.Y("P"), 100.00);
  EXPECT_TRUE(ok.Messages().empty());

  // The point sees K2 exactly opposite K1 on the line from K1: both lines
  // have the same slope.
  Combined parallel(0.5, Pi + 0.5, 0.5);
  EXPECT_EQ(parallel.Solve("P"), 0);
  EXPECT_EQ(parallel.Kind("P"), -1);
  EXPECT_EQ(parallel.Messages(), std::vector<std::string>{Warning(1, "P")});
}

TEST(CombinedIntersection, NoDirectionBackToTheOrientedStationIsNotAFault) {
  Net n;
  n.Point("1", 0, 0);
  n.Point("2", 100, 0);
  n.Point("3", 200, 0);
  n.Point("4", 0, 300);
  n.Page("1", {{"2", 0}, {"P", Pi / 4}});
  n.Page("P", {{"3", 1.0}, {"4", 2.0}});
  EXPECT_EQ(n.Solve("P"), 0);
  EXPECT_TRUE(n.Messages().empty());
}

TEST(Resection, BothCirclePositionsAndTheCollinearOrdering) {
  struct Case {
    double k[3][2];
    double r[3];
    double x, y;
  } cases[] = {
      {{{1500, 600}, {400, 1600}, {-300, 200}}, {6.082854, 1.361456, 3.200363}, 500, 500},
      {{{1500, 600}, {400, 1600}, {-300, 200}}, {3.882854, 5.444642, 1.000363}, 500, 500},
      // K1 and K3 on one line of sight: the first ordering cannot be
      // computed and is passed over without a word.
      {{{100, 0}, {0, 100}, {200, 0}}, {0.5, 0.5 + Pi / 2, 0.5}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r[0]);
    Net n;
    n.Point("K1", c.k[0][0], c.k[0][1]);
    n.Point("K2", c.k[1][0], c.k[1][1]);
    n.Point("K3", c.k[2][0], c.k[2][1]);
    n.Page("P", {{"K1", c.r[0]}, {"K2", c.r[1]}, {"K3", c.r[2]}});
    EXPECT_EQ(n.Solve("P"), 1);
    EXPECT_NEAR(n.X("P"), c.x, 1e-9);
    EXPECT_NEAR(n.Y("P"), c.y, 1e-9);
    EXPECT_TRUE(n.Messages().empty());
  }
}

// Each one-solution method alone, from exact observations of a point whose
// mirror candidate lies far away.
TEST(OneSolutionMethods, LandOnTheTruePoint) {
  Truth t{{{"A", {1000.0, 2000.0}}, {"B", {1400.0, 2100.0}}, {"C", {1150.0, 2500.0}}, {"P", {1320.456, 2355.789}}}};
  using TMethodFn = int (*)(TKnownRelations*, std::string, TFieldBook*, TPStringArray*);
  struct Case {
    const char* name;
    TMethodFn method;
    std::vector<StationShots> setups;
  } cases[] = {
      {"directions", IntersectByDirections, {{"A", {{"B", R}, {"P", R}}}, {"B", {{"C", R}, {"P", R}}}}},
      {"distances and direction", IntersectByDistancesAndDirection,
       {{"A", {{"B", R}, {"P", R}}}, {"P", {{"B", D}, {"C", D}}}}},
      {"distances and angle", IntersectByDistancesAndAngle, {{"P", {{"A", D}, {"B", DR}, {"C", R}}}}},
      {"three distances", IntersectByThreeDistances, {{"P", {{"A", D}, {"B", D}, {"C", D}}}}},
      {"resection", CalcResectionXY, {{"P", {{"C", R}, {"A", R}, {"B", R}}}}},
      {"combined", CalcCombinedXY, {{"B", {{"A", R}, {"P", R}}}, {"P", {{"C", R}, {"B", R}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Net n;
    BuildNetwork(n, t, {"A", "B", "C"}, c.setups);
    TKnownRelations relations;
    n.Relations("P", relations);
    EXPECT_EQ(c.method(&relations, "P", &n.book, &n.warned), 1);
    EXPECT_NEAR(n.X("P"), 1320.456, 0.01);
    EXPECT_NEAR(n.Y("P"), 2355.789, 0.01);
    EXPECT_TRUE(n.Messages().empty());
  }
}

TEST(OneSolutionMethods, MissingMeasurementsEndQuietly) {
  Net n;
  n.Point("A", 0, 0);
  n.Point("B", 100, 0);
  n.Page("P", {{"A", 1.0, 50.0}, {"B", NoValue, 70.0}});
  TKnownRelations relations;
  n.Relations("P", relations);
  for (auto method : {IntersectByDirections, IntersectByDistancesAndDirection, IntersectByDistancesAndAngle,
                      IntersectByThreeDistances, CalcCombinedXY, CalcResectionXY})
    EXPECT_EQ(method(&relations, "P", &n.book, &n.warned), 0);
  EXPECT_EQ(n.Kind("P"), -1);
  EXPECT_TRUE(n.Messages().empty());
}

TEST(OneSolutionMethods, EqualMisfitsTakeTheSecondCandidate) {
  // The third point lies on the line of the first two: both candidates are
  // equally far from it.
  Net n;
  n.Point("1", -300, -100);
  n.Point("2", -300, -300);
  n.Point("3", -300, -200);
  n.Page("P", {{"1", NoValue, 300.0}, {"2", NoValue, 300.0}, {"3", NoValue, 100.0}});
  TKnownRelations relations;
  n.Relations("P", relations);
  EXPECT_EQ(IntersectByThreeDistances(&relations, "P", &n.book, &n.warned), 1);
  EXPECT_DOUBLE_EQ(n.X("P"), -17.16);
  EXPECT_DOUBLE_EQ(n.Y("P"), -200.00);
}

// P's distance to B is 5 cm long, and the lines to A and B meet at P at
// 10°: those two circles would put P some 30 cm off. A and C, at a right
// angle, put it on its place; B only picks the side.
TEST(OneSolutionMethods, DistancesTakeTheTwoCirclesThatCutMostSquarely) {
  Net n;
  n.Point("A", 500, 0);
  n.Point("B", 400, 400 * std::tan(10 * Pi / 180));
  n.Point("C", 0, 300);
  const double toB = std::hypot(400, 400 * std::tan(10 * Pi / 180)) + 0.05;
  n.Page("P", {{"A", NoValue, 500.0}, {"B", NoValue, toB}, {"C", NoValue, 300.0}});
  TKnownRelations relations;
  n.Relations("P", relations);
  EXPECT_NEAR(DistanceCrossing(&relations, "P", &n.book), 0.0, 1e-9);
  EXPECT_EQ(IntersectByThreeDistances(&relations, "P", &n.book, &n.warned), 1);
  EXPECT_NEAR(n.X("P"), 0.0, 0.006);
  EXPECT_NEAR(n.Y("P"), 0.0, 0.006);
}

TEST(Warnings, NumberedInOrderOfFailureOncePerPoint) {
  Net n;
  // P: two parallel rays (forward intersection fails), then circles that do
  // not meet (two more methods fail) and nothing else.
  n.Point("A", 0, 0);
  n.Point("TA", 100, 0);
  n.Point("B", 0, 100);
  n.Point("TB", 100, 100);
  n.Point("C", 500, 0);
  n.Point("E", 500, 100);
  n.Point("F", 600, 0);
  n.Page("A", {{"TA", 0}, {"P", 0.5}});
  n.Page("B", {{"TB", 0}, {"P", 0.5}});
  n.Page("P", {{"C", NoValue, 10.0}, {"E", NoValue, 10.0}, {"F", NoValue, 10.0}});
  // Q: the combined intersection with parallel lines.
  n.Point("K", -1000, 0);
  n.Point("TK", -900, 0);
  n.Point("K2", -1000, 500);
  n.Page("K", {{"TK", 0}, {"Q", 0.5}});
  n.Page("Q", {{"K", Pi + 0.5}, {"K2", 0.5}});

  EXPECT_EQ(n.Solve("P"), 0);
  EXPECT_EQ(n.Solve("Q"), 0);
  EXPECT_EQ(n.Solve("P"), 0);
  EXPECT_EQ(n.Messages(), (std::vector<std::string>{Warning(1, "P"), Warning(2, "Q")}));
  EXPECT_EQ(n.base.FindPoint("P"), -1);
  EXPECT_EQ(n.base.FindPoint("Q"), -1);
}

TEST(Solver, SuccessClearsTheChoiceFlagAndOnlyAskingMethodsNeedIt) {
  Net n;
  n.Point("10", 100, 200);
  n.Point("11", 300, 200);
  n.Page("10", {{"11", 1.0}, {"P", 1.0 + Pi / 2, 50.0}});
  TKnownRelations relations;
  n.Relations("P", relations);
  int allow = 1;
  EXPECT_EQ(CalcPointPredvXY(&relations, "P", &n.book, &n.warned, &allow), 1);
  EXPECT_EQ(allow, 0);
}

}  // namespace
