#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "goodtextdc.h"
#include "page.h"
#include "qtfixture.h"
#include "trigon.h"

namespace {

bool Marked(const TGoodTextDC& dc, int col, int row) {
  return dc.Grid[col - dc.GridCols * row] != 0;
}

}  // namespace

TEST(DrawingDevice, InitFitsAndCentresTheWorldWindow) {
  TFixedPage page;
  TGoodTextDC dc(page);
  ASSERT_EQ(dc.Init(1600, 1600, 250, 300, 1000, 600, 950, 500, 0), 1);
  EXPECT_DOUBLE_EQ(dc.Scale, 0.0625);
  EXPECT_DOUBLE_EQ(dc.OffX, 250);
  EXPECT_DOUBLE_EQ(dc.OffY, 700);
  EXPECT_EQ(dc.GridCols, 160);
  EXPECT_EQ(dc.GridRows, 160);
  EXPECT_EQ(dc.ToDevice(1000, 500), TPoint(250, -700));  // north-west corner
  EXPECT_EQ(dc.ToDevice(950, 600), TPoint(1850, -1500));  // south-east corner
}

TEST(DrawingDevice, DegenerateAreasAndCoordinatesStayDefined) {
  TFixedPage page;
  TGoodTextDC dc(page);
  EXPECT_EQ(dc.Init(9, 1600, 250, 300, 1000, 600, 950, 500, 0), 0);
  EXPECT_EQ(dc.Grid, nullptr);

  // A world window of no extent with the scale to be fitted, and an area
  // of no size: a finite scale, no division by zero.
  EXPECT_EQ(dc.Init(1600, 1600, 250, 300, 10, 20, 10, 20, 0), 1);
  EXPECT_TRUE(std::isfinite(dc.Scale) && dc.Scale > 0);
  EXPECT_EQ(dc.ToDevice(10, 20), TPoint(1050, -1100));
  EXPECT_EQ(dc.Init(0, 0, 0, 0, 10, 20, 10, 20, 0), 0);
  EXPECT_TRUE(std::isfinite(dc.Scale) && dc.Scale > 0);

  // Huge and undefined plane points land at a bounded distance, and a line
  // to one of them is a bounded walk.
  ASSERT_EQ(dc.Init(1600, 1600, 250, 300, 1000, 600, 950, 500, 0), 1);
  TPoint far = dc.ToDevice(-1e300, 1e300);
  EXPECT_LE(std::abs(far.x), 1'000'000);
  EXPECT_LE(std::abs(far.y), 1'000'000);
  TPoint nan = dc.ToDevice(std::numeric_limits<double>::quiet_NaN(), 0);
  EXPECT_LE(std::abs(nan.y), 1'000'000);
  auto start = std::chrono::steady_clock::now();
  dc.MoveTo(1000.0, 500.0);
  dc.LineTo(-1e300, std::numeric_limits<double>::infinity(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(DrawingDevice, LinesMarkTheCellsTheyCross) {
  TFixedPage page;
  TGoodTextDC dc(page);
  ASSERT_EQ(dc.Init(1600, 1600, 250, 300, 1000, 600, 950, 500, 0), 1);

  dc.MoveTo(255, -325);
  dc.LineTo(285, -325, 1);
  EXPECT_TRUE(Marked(dc, 1, -2));
  EXPECT_TRUE(Marked(dc, 2, -2));
  EXPECT_TRUE(Marked(dc, 3, -2));
  EXPECT_FALSE(Marked(dc, 4, -2));
  EXPECT_EQ(dc.GridCol, 4);
  EXPECT_EQ(page.CallsOf("LineTo").back().Args, (std::vector<int>{285, -325, 255, -325}));

  // The top row of the area is never occupied.
  dc.MoveTo(255, -305);
  dc.LineTo(285, -305, 1);
  for (int c = 0; c < 5; ++c) EXPECT_FALSE(dc.Grid[c]) << c;

  // Marking only: nothing drawn and the pen stays.
  page.Clear();
  dc.MoveTo(495, -500);
  dc.LineTo(600, -500, 0);
  dc.LineTo(500, -600, 0);
  dc.LineTo(500, -400, 0);
  EXPECT_EQ(page.Count("LineTo"), 0);
  EXPECT_EQ(dc.GetCurrentPosition(), TPoint(495, -500));
  EXPECT_TRUE(Marked(dc, 30, -20));
}

TEST(DrawingDevice, PointSigns) {
  TFixedPage page;
  TGoodTextDC dc(page);
  ASSERT_EQ(dc.Init(1600, 1600, 250, 300, 1000, 600, 950, 500, 0), 1);
  EXPECT_EQ(dc.PointSign(400, -800, 0), 1);
  auto moves = page.CallsOf("MoveTo");
  auto lines = page.CallsOf("LineTo");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(moves.front().Args, (std::vector<int>{400, -808}));
  EXPECT_EQ(lines[0].Args, (std::vector<int>{393, -795, 400, -808}));
  EXPECT_EQ(lines[1].Args, (std::vector<int>{407, -795, 393, -795}));
  EXPECT_EQ(lines[2].Args, (std::vector<int>{400, -808, 407, -795}));
  EXPECT_EQ(dc.GetCurrentPosition(), TPoint(400, -800));

  page.Clear();
  EXPECT_EQ(dc.PointSign(400, -800, 7), -1);
  EXPECT_EQ(dc.PointSign(400, -800, -1), -1);
  EXPECT_TRUE(page.Calls().empty());

  // The square with its dot: four drawn sides and a circle.
  EXPECT_EQ(dc.PointSign(700, -700, 2), 1);
  EXPECT_EQ(page.Count("LineTo"), 4);
  EXPECT_EQ(page.CallsOf("Ellipse").at(0).Args, (std::vector<int>{695, -705, 705, -695}));
}

TEST(DrawingDevice, DoubleLineHalfSolidHalfDashed) {
  TFixedPage page;
  TGoodTextDC dc(page);
  dc.SelectObject(TPen(TColor(0, 0, 0), 3));
  dc.MoveTo(0, 0);
  EXPECT_EQ(dc.TwiceLineTo(101, -51, 1), 1);
  auto lines = page.CallsOf("LineTo");
  ASSERT_EQ(lines.size(), 4u);
  // Two parallel solid lines to the midpoint, two dashed ones beyond it.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(lines[i].Pen.lopnStyle, PS_SOLID);
    EXPECT_NEAR(lines[i].Args[0], 50, 5);
  }
  for (int i = 2; i < 4; ++i) {
    EXPECT_EQ(lines[i].Pen.lopnStyle, PS_DASH);
    EXPECT_NEAR(lines[i].Args[0], 101, 5);
  }
  EXPECT_EQ(dc.CurrentPen().lopnWidth, 3);  // the caller's pen again
  EXPECT_EQ(dc.GetCurrentPosition(), TPoint(101, -51));
  dc.RestorePen();  // and before it, the page's first
  EXPECT_EQ(dc.CurrentPen().lopnWidth, 0);
  EXPECT_EQ(page.CurrentPen().lopnWidth, 0);
  EXPECT_EQ(dc.TwiceLineTo(0, 0, 4), 0);
}

TEST(DrawingDevice, ArcThroughThreePoints) {
  struct Drawn {
    std::vector<int> args;
    bool middleMarked, farSideMarked;
  };
  auto arcOf = [](double x1, double y1, double x2, double y2, double x3, double y3) {
    TFixedPage page;
    TGoodTextDC dc(page);
    dc.Init(1600, 1600, 250, 300, 100, 100, 0, 0, 0);
    dc.DrawArc1(x1, y1, x2, y2, x3, y3);
    auto arcs = page.CallsOf("ArcThrough");
    EXPECT_EQ(arcs.size(), 1u);
    // The arc about (50, 50) through (90, 50) (east of the centre on the
    // page): its cells are marked, those of the circle's other half not.
    auto marked = [&](double X, double Y) {
      TPoint p = dc.ToDevice(X, Y);
      const int col = (p.x - dc.OrgX) / 10, row = (p.y + dc.OrgY) / 10;
      for (int c = col - 1; c <= col + 1; ++c)
        for (int r = row - 1; r <= row + 1; ++r)
          if (Marked(dc, c, r)) return true;
      return false;
    };
    return Drawn{arcs.empty() ? std::vector<int>{} : arcs[0].Args, marked(50, 90), marked(50, 10)};
  };
  // Clockwise and counter-clockwise orders draw the one arc through the
  // middle point, from the points' own places on the page.
  Drawn cw = arcOf(90, 50, 50, 90, 10, 50);
  Drawn ccw = arcOf(10, 50, 50, 90, 90, 50);
  ASSERT_EQ(cw.args.size(), 6u);
  ASSERT_EQ(ccw.args.size(), 6u);
  EXPECT_EQ(cw.args, (std::vector<int>{ccw.args[4], ccw.args[5], ccw.args[2], ccw.args[3], ccw.args[0], ccw.args[1]}));
  EXPECT_EQ(cw.args[2], 250 + 1440);  // (50, 90): 0.0625 m a unit, from the west edge
  for (const Drawn& d : {cw, ccw}) {
    EXPECT_TRUE(d.middleMarked);
    EXPECT_FALSE(d.farSideMarked);
  }

  // Three points in line: the two sides, no arc.
  TFixedPage page;
  TGoodTextDC dc(page);
  dc.Init(1600, 1600, 250, 300, 100, 100, 0, 0, 0);
  EXPECT_EQ(dc.DrawArc1(10, 10, 20, 20, 30, 30), 1);
  EXPECT_EQ(page.Count("ArcThrough"), 0);
  EXPECT_EQ(page.Count("LineTo"), 2);
}

// An arc given by its centre and angles ends where the circle meets them,
// however large the radius: a 30 m chord whose middle stands 1 mm to 1 m off
// it, at 1:500.
TEST(DrawingDevice, ArcByCentreEndsOnItsCircleAtAnyRadius) {
  for (double sagitta : {0.001, 0.02, 1.0}) {
    TFixedPage page;
    TGoodTextDC dc(page);
    dc.Init(1600, 1600, 250, 300, 40, 30, 0, 0, 0.05);
    const double R = (15 * 15 + sagitta * sagitta) / (2 * sagitta);
    const double Xc = R - sagitta, Yc = 15;  // north of the chord from (0, 0) to (0, 30)
    auto t = [&](double X, double Y) { return M_PI - AngleInMinusPIPI(DirUgol(Xc, Yc, X, Y)); };
    ASSERT_EQ(dc.DrawArc(Xc, Yc, R, t(0, 0), t(0, 30)), 1);
    auto arcs = page.CallsOf("ArcThrough");
    ASSERT_EQ(arcs.size(), 1u) << sagitta;
    auto device = [&](double X, double Y) {
      return std::vector<double>{(Y - dc.Ymin) / dc.Scale + dc.OffX, -((dc.Xmax - X) / dc.Scale + dc.OffY)};
    };
    const std::vector<std::vector<double>> want{device(0, 0), device(-sagitta, 15), device(0, 30)};
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(arcs[0].Args[2 * k], want[k][0], 1) << sagitta << " point " << k;
      EXPECT_NEAR(arcs[0].Args[2 * k + 1], want[k][1], 1) << sagitta << " point " << k;
    }
  }
}
