// The field book's printed statements on a recorded page, and the traverse
// drawn on the plan and on a sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "angle.h"
#include "bookprint.h"
#include "fixedpage.h"
#include "fixture.h"
#include "qtfixture.h"
#include "trigon.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

std::string H(int k) { return "H" + std::to_string(k); }

// A straight traverse H0..H(n-1) 100 m apart towards north, every point a
// source point, with error-free readings on its stations.
struct Straight : Book {
  THod* hod;
  explicit Straight(int n) {
    for (int k = 0; k < n; ++k) Point(H(k).c_str(), 1000 + 100.0 * k, 500);
    for (int k = 1; k <= n - 2; ++k) Page(H(k).c_str(), {{H(k - 1).c_str(), Pi, 100}, {H(k + 1).c_str(), 0, 100}});
    std::vector<std::string> names;
    for (int k = 0; k < n; ++k) names.push_back(H(k));
    hod = Hod(names);
  }
};

std::vector<TDrawCall> Drawn(const TFixedPage& page) {
  std::vector<TDrawCall> r;
  for (const auto& c : page.CallsOf("DrawText"))
    if (!(c.Args[4] & DT_CALCRECT)) r.push_back(c);
  return r;
}

std::vector<std::string> Texts(const std::vector<TDrawCall>& calls) {
  std::vector<std::string> r;
  for (const auto& c : calls) r.push_back(c.Text);
  return r;
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

TEST(TraverseSheet, ClosedTraverseTitleRowsAndClosingBlock) {
  Straight s(4);
  TFixedPage page;
  s.hod->Print(page);
  EXPECT_EQ(page.Count("StartPage"), 1);
  EXPECT_EQ(page.Count("EndPage"), 1);
  auto texts = Texts(Drawn(page));
  EXPECT_TRUE(Has(texts, "Теодолитный ход № 1 от точки H1 до точки H2")) << texts.size();
  // The first column's cells: 4 points and 3 legs between them.
  auto drawn = Drawn(page);
  std::vector<std::string> firstColumn;
  for (const auto& c : drawn)
    if (c.Args[0] == 256 && !(c.Args[4] & DT_CENTER)) firstColumn.push_back(c.Text);
  EXPECT_EQ(firstColumn, (std::vector<std::string>{"H0", " ", "H1", " ", "H2", " ", "H3"}));
  // Column edges from the rules.
  std::set<int> edges;
  for (const auto& l : page.CallsOf("LineTo"))
    if (l.Args[0] == l.Args[2]) edges.insert(l.Args[0]);
  EXPECT_EQ(edges, (std::set<int>{250, 670, 890, 1110, 1330, 1590, 1850}));
  // The closing block, values right-aligned in nine characters at x 1050.
  std::vector<std::string> values;
  for (const auto& c : page.CallsOf("TextOut"))
    if (c.Args[0] == 1050) values.push_back(c.Text);
  ASSERT_EQ(values.size(), 8u);
  EXPECT_EQ(values[0], "        2");
  EXPECT_EQ(values[2], "    0.014");
  EXPECT_EQ(values[7], "        -");  // no misclosure: no quotient
}

TEST(TraverseSheet, HangingTraverseAndFailedComputation) {
  {
    Straight s(3);
    s.hod->Hanging = 1;
    TFixedPage page;
    s.hod->Print(page);
    auto texts = Texts(Drawn(page));
    EXPECT_TRUE(Has(texts, "Висячий теодолитный ход № 1 от точки H1 до точки H2"));
    int rows = 0;
    for (const auto& c : Drawn(page)) rows += c.Args[0] == 256;
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(page.Count("TextOut"), 0);  // no closing block
  }
  {
    Straight s(4);
    s.base.DeletePoint("H2");
    TFixedPage page;
    s.hod->Print(page);
    EXPECT_EQ(page.Count("StartPage"), 0);
    EXPECT_TRUE(Drawn(page).empty());
  }
}

// Rows left without a number print and draw as if they were not there.
TEST(TraverseSheet, RowsWithoutANumberAreLeftOut) {
  Straight plain(5), gaps(5);
  gaps.hod->Points = {"", "H0", "H1", "", "H2", "H3", "H4", ""};
  TFixedPage expected, page;
  plain.hod->Print(expected);
  gaps.hod->Print(page);
  ASSERT_EQ(page.Count("StartPage"), 1);
  EXPECT_EQ(Texts(Drawn(page)), Texts(Drawn(expected)));
  EXPECT_EQ(Texts(page.CallsOf("TextOut")), Texts(expected.CallsOf("TextOut")));
  TFixedPage planExpected, planDrawn, sheetExpected, sheetDrawn;
  ASSERT_EQ(plain.hod->DrawOnPlan(planExpected, 1500, 0, 1, 0, 0, TRect(0, 0, 1000, 1000)), 0);
  EXPECT_EQ(gaps.hod->DrawOnPlan(planDrawn, 1500, 0, 1, 0, 0, TRect(0, 0, 1000, 1000)), 0);
  ASSERT_EQ(plain.hod->DrawOnSheet(sheetExpected, 1500, 0, 1), 0);
  EXPECT_EQ(gaps.hod->DrawOnSheet(sheetDrawn, 1500, 0, 1), 0);
  ASSERT_EQ(planExpected.CallsOf("LineTo").size(), 4u);
  for (const char* call : {"MoveTo", "LineTo"}) {
    SCOPED_TRACE(call);
    auto args = [call](const TFixedPage& p) {
      std::vector<std::vector<int>> r;
      for (const auto& c : p.CallsOf(call)) r.push_back(c.Args);
      return r;
    };
    EXPECT_EQ(args(planDrawn), args(planExpected));
    EXPECT_EQ(args(sheetDrawn), args(sheetExpected));
  }
}

TEST(StationSheet, RowsOnlyForPicketsWithDirectionAndDistance) {
  Book b;
  b.Point("S", 1000, 1000);
  b.Point("O", 1100, 1000);
  TPage* p = b.Page("S", {{"O", 0, NoValue}, {"P1", Pi / 2, 50}, {"P2", Pi / 2, NoValue}, {"P3", NoValue, 20}});
  int saved = TAngle::Mode;
  TAngle::Mode = 5;
  TFixedPage page;
  int y = -100;
  p->Print(page, y);
  TAngle::Mode = saved;
  auto texts = Texts(Drawn(page));
  EXPECT_TRUE(Has(texts, StationHeading("S", "O")));
  EXPECT_TRUE(Has(texts, "Измеренный угол\r\nгр.мин.сек"));
  EXPECT_TRUE(Has(texts, "P1"));
  EXPECT_FALSE(Has(texts, "P2"));
  EXPECT_FALSE(Has(texts, "P3"));
  EXPECT_LT(y, -100);

  // A station whose targets are all known points prints nothing.
  Book known;
  known.Point("S", 1000, 1000);
  known.Point("O", 1100, 1000);
  TPage* k = known.Page("S", {{"O", 0, 100}});
  TFixedPage none;
  y = -100;
  k->Print(none, y);
  EXPECT_EQ(y, -100);
  EXPECT_TRUE(Drawn(none).empty());
}

// A picket's direction angle is the one its coordinates were computed along,
// on the station page and in the station's statement alike, not the angle
// between the coordinates as the base rounds them to 0.01 m.
TEST(StationSheet, APicketsDirectionAngleIsTheOneThePageShows) {
  FakeWindows windows;
  Book b;
  b.Point("S", 100, 200);
  b.Point("O", 150, 200);  // direction angle 0, read at 0: no turn
  TPage* p = b.Page("S", {{"O", 0, NoValue}, {"P", 0.7, 3}});
  p->Show();
  int saved = TAngle::Mode;
  TAngle::Mode = 5;
  TFixedPage page;
  int y = -100;
  p->Print(page, y);
  const std::string along = TAngle(0.7).AsString();
  const TDataPoint& picket = b.base.Points[size_t(b.base.FindPoint("P"))];
  const std::string between = TAngle(DirUgol(100, 200, picket.X, picket.Y)).AsString();
  TAngle::Mode = saved;
  ASSERT_NE(between, along);  // the rounding turns it
  ASSERT_EQ(windows.open.size(), 1u);
  EXPECT_EQ(windows.open[0]->Cell(3, 1), along);
  EXPECT_TRUE(Has(Texts(Drawn(page)), along));
}

TEST(StationSheet, LongTableRepeatsTheHeadingOnTheNextPage) {
  Book b;
  b.Point("S", 1000, 1000);
  b.Point("O", 1100, 1000);
  std::vector<Obs> obs = {{"O", 0, NoValue}};
  std::vector<std::string> names;
  for (int i = 0; i < 70; ++i) names.push_back("P" + std::to_string(i));
  for (const auto& n : names) obs.push_back({n.c_str(), 1.0, 10});
  TPage* p = b.Page("S", obs);
  TFixedPage page;
  int y = -100;
  p->Print(page, y);
  EXPECT_GE(page.Count("StartPage"), 1);
  int headings = 0;
  for (const auto& t : Texts(Drawn(page))) headings += t == StationHeading("S", "O");
  EXPECT_EQ(headings, page.Count("StartPage") + 1);
}

TEST(TraverseDrawing, PlanClipsLegsToTheRepaintRectangle) {
  Book b;
  // North up: pixel x = east - 0, pixel y = 1000 - north with scale 1.
  b.Point("A", 950, 50);   // inside (50, 50)
  b.Point("B", 950, 150);  // inside (150, 50)
  b.Point("C", 950, 350);  // east of the rectangle (350, 50)
  b.Point("D", 850, 400);  // east too: C-D beyond the same edge
  THod* hod = b.Hod({"A", "B", "C", "D"});
  TFixedPage dc;
  EXPECT_EQ(hod->DrawOnPlan(dc, 1000, 0, 1, 0, 0, TRect(0, 0, 200, 200)), 0);
  auto lines = dc.CallsOf("LineTo");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Args, (std::vector<int>{150, 50, 50, 50}));
  EXPECT_EQ(lines[1].Args, (std::vector<int>{200, 50, 150, 50}));  // clipped at the right edge

  THod* missing = b.Hod({"A", "B", "X"});
  TFixedPage none;
  EXPECT_EQ(missing->DrawOnPlan(none, 1000, 0, 1, 0, 0, TRect(0, 0, 200, 200)), 1);
  EXPECT_EQ(missing->DrawOnSheet(none, 1000, 0, 1), 1);
  EXPECT_EQ(none.Count("MoveTo") + none.Count("LineTo"), 0);
}

TEST(TraverseDrawing, SheetStartsBelowTheTopLeftCorner) {
  Book b;
  b.Point("A", 1000, 500);
  b.Point("B", 990, 510);
  THod* hod = b.Hod({"A", "B"});
  TFixedPage dc;
  EXPECT_EQ(hod->DrawOnSheet(dc, 1000, 500, 0.1), 0);
  EXPECT_EQ(dc.CallsOf("MoveTo").at(0).Args, (std::vector<int>{100, -100}));
  EXPECT_EQ(dc.CallsOf("LineTo").at(0).Args[0], 200);
  EXPECT_EQ(dc.CallsOf("LineTo").at(0).Args[1], -200);

  // A point far off the sheet breaks the line; the next leg starts anew.
  b.Point("FAR", 1e9, 510);
  b.Point("C", 980, 520);
  THod* broken = b.Hod({"A", "FAR", "B", "C"});
  TFixedPage far;
  EXPECT_EQ(broken->DrawOnSheet(far, 1000, 500, 0.1), 0);
  auto moves = far.CallsOf("MoveTo");
  auto lines = far.CallsOf("LineTo");
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[1].Args, (std::vector<int>{200, -200}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Args, (std::vector<int>{300, -300, 200, -200}));
}

// The legs that make the printed plan's sheets: the orientation directions
// between two source points are left out, the pen moving past them; the
// first and last measured sides, from and to the source stations, are drawn.
TEST(TraverseDrawing, SheetLegsBetweenSourcePointsOnlyWhenAsked) {
  Book b;
  b.Point("O1", 1010, 490);
  b.Point("S1", 1000, 500);
  b.Point("1", 990, 510, pkControl);
  b.Point("2", 980, 520, pkControl);
  b.Point("S2", 970, 530);
  b.Point("O2", 960, 540);
  THod* hod = b.Hod({"O1", "S1", "1", "2", "S2", "O2"});
  TFixedPage all, survey;
  EXPECT_EQ(hod->DrawOnSheet(all, 1000, 500, 0.1), 0);
  EXPECT_EQ(hod->DrawOnSheet(survey, 1000, 500, 0.1, false), 0);
  EXPECT_EQ(all.Count("LineTo"), 5);
  std::vector<std::vector<int>> legs;  // to, from
  for (const auto& c : survey.CallsOf("LineTo")) legs.push_back(c.Args);
  EXPECT_EQ(legs, (std::vector<std::vector<int>>{
                      {200, -200, 100, -100}, {300, -300, 200, -200}, {400, -400, 300, -300}}));  // S1-1-2-S2
}
