#include <gtest/gtest.h>

#include <cmath>

#include "themes.h"

namespace {

// An edge between two new nodes, the first added first.
void Edge(TThemesInfo& g, double x1, double y1, double x2, double y2) {
  int a = g.AddPoint(x1, y1);
  int b = g.AddPoint(x2, y2);
  g.AddLine(a, b);
}

}  // namespace

TEST(ThemesInfo, NodesAndEdgesAreKeptOnce) {
  TThemesInfo g;
  EXPECT_EQ(g.AddPoint(10.0, 20.0), 0);
  EXPECT_EQ(g.AddPoint(10.0, 20.0), 0);
  EXPECT_EQ(g.AddPoint(10.0, 20.000001), 1);
  g.AddPoint(1, 1);
  g.AddPoint(2, 2);
  g.AddPoint(3, 3);
  g.AddPoint(4, 4);
  EXPECT_EQ(g.AddLine(5, 3), 0);
  EXPECT_EQ(g.AddLine(3, 5), 0);
  EXPECT_EQ(g.AddLine(3, 4), 1);
  EXPECT_EQ(g.Lines.size(), 2u);
}

TEST(ThemesInfo, FitsWithOneScaleAndCentresTheSlackAxis) {
  TThemesInfo g;
  g.AddPoint(0, 0);
  g.AddPoint(1000, 500);
  ASSERT_EQ(g.Layout(-2300, 250, -300, 1850, 0), 1);
  EXPECT_DOUBLE_EQ(g.Points[0].X, -2300);
  EXPECT_DOUBLE_EQ(g.Points[1].X, -300);
  EXPECT_DOUBLE_EQ(g.Points[0].Y, 550);
  EXPECT_DOUBLE_EQ(g.Points[1].Y, 1550);

  TThemesInfo line;
  line.AddPoint(5, 0);
  line.AddPoint(5, 10);
  ASSERT_EQ(line.Layout(-2300, 250, -300, 1850, 0), 1);
  EXPECT_DOUBLE_EQ(line.Points[0].X, -1300);
  EXPECT_DOUBLE_EQ(line.Points[0].Y, 250);
  EXPECT_DOUBLE_EQ(line.Points[1].Y, 1850);
}

TEST(ThemesInfo, LayoutsThatCannotBeMade) {
  TThemesInfo empty;
  EXPECT_EQ(empty.Layout(-2300, 250, -300, 1850, 0), 0);

  TThemesInfo one;
  one.AddPoint(1, 2);
  EXPECT_EQ(one.Layout(-2300, 250, -300, 1850, 0), 0);

  // Both nodes are ends of the only edge: no distance counts.
  TThemesInfo pair;
  Edge(pair, 0, 0, 10, 10);
  EXPECT_EQ(pair.Layout(-2300, 250, -300, 1850, 1), 0);
  EXPECT_DOUBLE_EQ(pair.Points[1].X, 10);

  // No edges: nothing relaxes, nothing moves.
  TThemesInfo loose;
  loose.AddPoint(0, 0);
  loose.AddPoint(10, 10);
  loose.AddPoint(20, 0);
  EXPECT_EQ(loose.Layout(-2300, 250, -300, 1850, 1), 0);
  EXPECT_DOUBLE_EQ(loose.Points[2].X, 20);

  // A rectangle of no width cannot be relaxed into.
  TThemesInfo g;
  Edge(g, 0, 0, 0, 100);
  g.AddPoint(50, 50);
  EXPECT_EQ(g.Layout(-300, 250, -300, 1850, 1), 0);
}

TEST(ThemesInfo, EdgesPushNearNodesAway) {
  TThemesInfo g;
  Edge(g, 0, 0, 100, 0);
  g.AddPoint(50, 10);
  g.AddPoint(50, 30);
  const double k = std::fabs(100 - 1.5 * 40) * 40 / (1.5 * 40 + 100);
  EXPECT_DOUBLE_EQ(k, 10);
  TThemesPush near = g.Repulsion(2, 0, k), far = g.Repulsion(3, 0, k);
  EXPECT_DOUBLE_EQ(near.dX, 0);
  EXPECT_NEAR(near.dY, 3.68, 0.005);
  EXPECT_NEAR(far.dY, 0.50, 0.005);
  // An end of the edge is not pushed by it; nor is anything with k = 0.
  EXPECT_DOUBLE_EQ(g.Repulsion(0, 0, k).dY, 0);
  EXPECT_DOUBLE_EQ(g.Repulsion(2, 0, 0).dY, 0);
}

TEST(ThemesInfo, DistanceStatisticsAndEqualDistances) {
  TThemesInfo g;
  Edge(g, 0, 0, 100, 0);
  g.AddPoint(50, 10);
  g.AddPoint(50, -10);
  double m = 0, s = 0;
  ASSERT_EQ(g.DistanceStats(m, s), 1);
  EXPECT_DOUBLE_EQ(m, 10);
  EXPECT_DOUBLE_EQ(s, 0);
  // s = 0 gives k = 0: no node moves and the layout fits as it stands.
  ASSERT_EQ(g.Layout(-2300, 250, -300, 1850, 1), 1);
  EXPECT_DOUBLE_EQ(g.Points[2].X, g.Points[3].X);
  EXPECT_DOUBLE_EQ(g.Points[2].Y - 250, 1850 - g.Points[3].Y);

  // Distances below one metre sum to 0 in whole numbers: m = s = 0 and
  // k = 0/0, which moves nothing instead of spreading NaN.
  TThemesInfo tiny;
  Edge(tiny, 0, 0, 1, 0);
  tiny.AddPoint(0.5, 0.2);
  ASSERT_EQ(tiny.Layout(-2300, 250, -300, 1850, 1), 1);
  for (const auto& p : tiny.Points) EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
}

TEST(ThemesInfo, LargeNetworksSumInSixtyFourBits) {
  // Distances of a million metres over thousands of pairs pass 2^31.
  TThemesInfo g;
  Edge(g, 0, 0, 1, 0);
  for (int i = 0; i < 3000; ++i) g.AddPoint(0.5, 1e6 + i);
  double m = 0, s = 0;
  ASSERT_EQ(g.DistanceStats(m, s), 1);
  EXPECT_NEAR(m, 1e6 + 1499.5, 1.0);
  EXPECT_NEAR(s, 866, 2);
}
