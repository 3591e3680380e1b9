// The plan printed at a scale: the sheets of an area on a recorded page of
// 200 x 280 mm, their order, what each carries, and the print command's
// choices through the work's host.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config.h"
#include "datatable.h"
#include "orvresources.h"
#include "owl.h"
#include "paintwnd.h"
#include "planfixture.h"
#include "printframe.h"
#include "programwindows.h"
#include "qtfixture.h"
#include "workinfo.h"

namespace {

using orvtest::Pump;

// A printer page whose printable area is 200 x 280 mm: sheets of W = 1666 and
// H = 2333 units.
class Paper : public TRecordingDC {
 public:
  int GetDeviceCaps(int index) const override {
    if (index == HORZSIZE) return 200;
    if (index == VERTSIZE) return 280;
    return TRecordingDC::GetDeviceCaps(index);
  }
  // The calls of each page, StartPage to EndPage.
  std::vector<std::vector<TDrawCall>> Pages() const {
    std::vector<std::vector<TDrawCall>> pages;
    bool open = false;
    for (const TDrawCall& c : Calls()) {
      if (c.Op == "StartPage") {
        pages.emplace_back();
        open = true;
      } else if (c.Op == "EndPage") {
        open = false;
      } else if (open) {
        pages.back().push_back(c);
      }
    }
    return pages;
  }
};

std::vector<TDrawCall> Of(const std::vector<TDrawCall>& page, const std::string& op) {
  std::vector<TDrawCall> r;
  for (const TDrawCall& c : page)
    if (c.Op == op) r.push_back(c);
  return r;
}

std::vector<std::string> Texts(const std::vector<TDrawCall>& page) {
  std::vector<std::string> r;
  for (const TDrawCall& c : page)
    if (c.Op == "DrawText" || c.Op == "TextOut") r.push_back(c.Text);
  return r;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts)
    if (t == text) return true;
  return false;
}

// What the sheets ask of the work, and the print job and dialog of a fake
// work: the dialog's answer and what the user chooses in it.
struct Host : TPlanHost {
  std::vector<std::string> calls;
  int objects = 1;
  Paper paper;
  int answer = IDOK;
  std::function<void(TPlanPrintOptions&)> choose;
  std::vector<TPlanPrintOptions> offered;
  int ended = 0;
  int ObjectCount() override { return objects; }
  bool CanPrint() override { return true; }
  TDC* BeginPrint(const char* name) override {
    calls.push_back(std::string("begin ") + name);
    return &paper;
  }
  void EndPrint(TDC&, const char*) override { ++ended; }
  int RunPrintDialog(TWindow*, TPlanPrintOptions& options) override {
    offered.push_back(options);
    if (choose) choose(options);
    return answer;
  }
  // Draws the parcels' lines, when set. The calls are those made on the
  // printed pages (the print also asks where the lines run first).
  std::function<void(TDC&, double, double, double)> parcels;
  void DrawParcelsOnSheet(int i, TDC& dc, double x0, double y0, double l) override {
    if (&dc == &paper)
      calls.push_back("parcels " + std::to_string(i) + " " + std::to_string(int(x0)) + " " + std::to_string(int(y0)) +
                      " " + std::to_string(l));
    if (parcels) parcels(dc, x0, y0, l);
  }
  void DrawHousesOnSheet(int i, TDC& dc, double, double, double) override {
    if (&dc == &paper) calls.push_back("houses " + std::to_string(i));
  }
  void DrawHodsOnSheet(TDC& dc, double, double, double, bool) override {
    if (&dc == &paper) calls.push_back("hods");
  }
};

// The plan in a client area of 400 x 400, for a work of order code "АБ-17".
struct Plan : PlanOf<Host> {
  Plan() : PlanOf(400, 400, [](TJurnalConfiguration&) { std::strcpy(WorkInfo.OrderCode, "АБ-17"); }) {}
  ~Plan() { WorkInfo.OrderCode[0] = 0; }
  void Add(const char* name, double x, double y, int kind = pkUser) { base.AddPoint(name, x, y, kind); }
};

std::string Corner(const char* xy) { return std::string("Координаты левого верхнего угла ") + xy; }

// At 1:500 (0.05 m per 0.1 mm, grid every 50 m) the area X 5 900 to 6 000,
// Y 9 000 to 9 100 needs two columns of two sheets, each sheet 78 m east of
// the one before and 111 m south of the one above it.
TEST(PlanPrint, SheetsGoColumnByColumnFromTheNorthWestAndOnlyWherePointsFall) {
  Plan p;
  p.Add("A", 5995, 9010);              // 10 m east, 5 m south of the first corner
  p.Add("S", 5850, 9010);              // on the southern sheet of the west column
  p.Add("E", 5995, 9100);              // on the northern sheet of the east column
  p.Add("0", 5850, 9100, pkSource);    // source points alone make no page
  p.plan->PrintPlan(p.host.paper, 500, 6000, 5900, 9100, 9000);
  auto pages = p.host.paper.Pages();
  ASSERT_EQ(pages.size(), 3u);
  const char* corners[] = {"X = 6000.00 Y = 9000.00 на планшете  2 3-6-13",
                           "X = 5889.00 Y = 9000.00 на планшете  2 3-10-1",
                           "X = 6000.00 Y = 9078.00 на планшете  2 3-6-13"};
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    std::vector<std::string> texts = Texts(pages[i]);
    EXPECT_TRUE(Has(texts, Corner(corners[i])));
    EXPECT_TRUE(Has(texts, "АБ-17"));
    EXPECT_TRUE(Has(texts, "Масштаб 1 : 500"));
    ASSERT_EQ(Of(pages[i], "Ellipse").size(), 1u);  // one point on each, never the source point
    EXPECT_FALSE(Has(texts, "0"));
  }

  // The first sheet: the point 10 m east and 5 m south of its corner.
  const auto& first = pages[0];
  EXPECT_EQ(Of(first, "Ellipse")[0].Args, (std::vector<int>{298, -198, 302, -202}));
  auto names = Of(first, "TextOut");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].Text, "A");
  EXPECT_EQ(names[0].Args, (std::vector<int>{300, -200}));
  EXPECT_EQ(Of(first, "SelectFont")[0].Args[0], PrintFontOf(4).GetObject().lfHeight);
  // Texts centred between the report edges: the code at the top, the scale at the bottom.
  for (const TDrawCall& c : Of(first, "DrawText")) {
    EXPECT_EQ(c.Args[0], 250);
    EXPECT_EQ(c.Args[2], 1850);
  }

  // At 50 m the grid nodes X 5 900, 5 950, 6 000 by Y 9 000, 9 050: crosses
  // of 50 units only where they lie whole inside the frame (not on its west
  // or north side), then the frame's four corner crosses of 100 units.
  std::vector<std::vector<int>> horizontal;
  for (const TDrawCall& c : Of(first, "LineTo"))
    if (c.Args[1] == c.Args[3]) horizontal.push_back({c.Args[2], c.Args[0], c.Args[1]});
  std::vector<std::vector<int>> want = {{1050, 1150, -2100}, {1050, 1150, -1100}, {0, 200, -100},
                                        {1566, 1766, -100},  {0, 200, -2333},     {1566, 1766, -2333}};
  EXPECT_EQ(horizontal, want);
  // The order code and the corner's coordinates stand above the frame, the
  // scale below it.
  std::vector<std::pair<std::string, int>> placed;
  for (const TDrawCall& c : Of(first, "DrawText")) placed.push_back({c.Text, c.Args[1]});
  EXPECT_EQ(placed, (std::vector<std::pair<std::string, int>>{
                        {"АБ-17", 0}, {"Масштаб 1 : 500", -2550}, {Corner(corners[0]), -50}}));
}

// The sheet at 1:500 from X 6 000, Y 9 000 has its frame from 100 to 1666
// across (Y 9 078.3) and to 2333 down (X 5 888.35); the next column starts
// at Y 9 078, the next row at X 5 889. Names by the frame's east and south
// sides turn inwards; a point past its east side is drawn on the next
// sheet only. A point in a sheet's margins makes its page, but is drawn
// only where the frame holds it.
TEST(PlanPrint, NamesStayInsideTheFrameAndPointsBeyondItAreTheNextSheets) {
  Plan p;
  p.Add("ВОСТОК", 5990, 9077.5);   // u 1650, v 300; u 90 on the next column's sheet, in its margin
  p.Add("ЮГ", 5889.25, 9010);      // u 300, v 2315; v 95 on the next row's sheet, in its margin
  p.Add("ЗА-РАМКОЙ", 5990, 9080);  // u 1700: beyond the frame; u 140 on the next column's sheet
  p.plan->PrintPlan(p.host.paper, 500, 6000, 5880, 9080, 9000);
  auto pages = p.host.paper.Pages();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(Has(Texts(pages[1]), Corner("X = 5889.00 Y = 9000.00 на планшете  2 3-10-1")));
  EXPECT_TRUE(Of(pages[1], "TextOut").empty());
  EXPECT_TRUE(Of(pages[1], "Ellipse").empty());
  pages.erase(pages.begin() + 1);
  std::map<std::string, std::vector<int>> first;
  for (const TDrawCall& c : Of(pages[0], "TextOut")) first[c.Text] = c.Args;
  ASSERT_EQ(first.size(), 2u);
  p.host.paper.SelectObject(PrintFontOf(4));
  const TSize east = p.host.paper.GetTextExtent("ВОСТОК"), south = p.host.paper.GetTextExtent("ЮГ");
  ASSERT_GT(1650 + east.cx, 1666);
  ASSERT_GT(2315 + south.cy, 2333);
  EXPECT_EQ(first["ВОСТОК"], (std::vector<int>{1650 - east.cx, -300}));  // ends at its point
  EXPECT_EQ(first["ЮГ"], (std::vector<int>{300, -(2315 - south.cy)}));   // stands above its point
  auto second = Of(pages[1], "TextOut");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].Text, "ЗА-РАМКОЙ");
  EXPECT_EQ(second[0].Args, (std::vector<int>{140, -300}));
}

// A parcel between source points on a sheet where no other point falls is
// printed all the same: the sheet its line crosses makes a page, the sheets
// it does not cross make none.
TEST(PlanPrint, ASheetThatALineCrossesIsPrintedWithoutPoints) {
  Plan p;
  p.Add("A", 5995, 9010);  // the north-west sheet's point
  p.Add("0", 5850, 9100, pkSource);
  p.host.parcels = [](TDC& dc, double x0, double y0, double l) {
    auto at = [&](double x, double y) { return TPoint(int((y - y0) / l + 100), -int((x0 - x) / l + 100)); };
    dc.MoveTo(at(5850, 9100));  // south-east of the sheets' corners X 5 889, Y 9 078
    dc.LineTo(at(5860, 9120));
  };
  p.plan->PrintPlan(p.host.paper, 500, 6000, 5800, 9130, 9000);
  auto pages = p.host.paper.Pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(Has(Texts(pages[0]), Corner("X = 6000.00 Y = 9000.00 на планшете  2 3-6-13")));
  EXPECT_TRUE(Has(Texts(pages[1]), Corner("X = 5889.00 Y = 9078.00 на планшете  2 3-10-1")));
  bool parcel = false;
  for (const TDrawCall& c : Of(pages[1], "LineTo"))
    parcel = parcel || c.Args == std::vector<int>{940, -680, 540, -880};
  EXPECT_TRUE(parcel);
  EXPECT_TRUE(Of(pages[1], "Ellipse").empty());
}

// A long diagonal line through the corner where four sheets meet: the
// frames overlap there by 0.3 m east-west and 0.65 m north-south, and the
// line's slivers on the north-west and south-east sheets lie in those
// overlaps, on the two sheets it runs through anyway. Only those two print.
TEST(PlanPrint, NoSheetForASliverThatItsNeighboursShow) {
  Plan p;
  p.Add("A", 5913.7, 9103.15);  // the line's north-east end, on the north-east sheet
  p.host.parcels = [](TDC& dc, double x0, double y0, double l) {
    auto at = [&](double x, double y) { return TPoint(int((y - y0) / l + 100), -int((x0 - x) / l + 100)); };
    dc.MoveTo(at(5913.7, 9103.15));
    dc.LineTo(at(5863.7, 9053.15));  // through the overlaps, at X 5 888.7, Y 9 078.15
  };
  p.plan->PrintPlan(p.host.paper, 500, 6000, 5800, 9130, 9000);
  auto pages = p.host.paper.Pages();
  ASSERT_EQ(pages.size(), 2u);
  auto corner = [&](size_t page, const char* xy) {
    for (const std::string& t : Texts(pages[page]))
      if (t.rfind(Corner(xy), 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(corner(0, "X = 5889.00 Y = 9000.00"));
  EXPECT_TRUE(corner(1, "X = 6000.00 Y = 9078.00"));
}

TEST(PlanPrint, LinesFollowTheChoicesAndThePlansSwitches) {
  Plan p;
  p.Add("A", 5995, 9010);
  p.host.objects = 2;
  int flags[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  p.config.ShowFlags = std::make_unique<int[]>(8);
  const struct {
    int parcels, houses, hods;  // the plan's switches
    uint32 contours, traverses;  // the print's choices
    std::vector<std::string> drawn;
  } cases[] = {
      {1, 1, 1, 1, 1, {"parcels 0 6000 9000 0.050000", "houses 0", "parcels 1 6000 9000 0.050000", "houses 1", "hods"}},
      {0, 1, 1, 1, 1, {"houses 0", "houses 1", "hods"}},
      {1, 1, 0, 1, 1, {"parcels 0 6000 9000 0.050000", "houses 0", "parcels 1 6000 9000 0.050000", "houses 1"}},
      {1, 1, 1, 0, 1, {"hods"}},
      {1, 1, 1, 1, 0, {"parcels 0 6000 9000 0.050000", "houses 0", "parcels 1 6000 9000 0.050000", "houses 1"}},
  };
  for (const auto& c : cases) {
    flags[6] = c.parcels;
    flags[5] = c.houses;
    flags[4] = c.hods;
    std::copy(flags, flags + 8, p.config.ShowFlags.get());
    p.plan->PrintOptions.Contours = c.contours;
    p.plan->PrintOptions.Hods = c.traverses;
    p.host.calls.clear();
    p.plan->PrintPlan(p.host.paper, 500, 6000, 5900, 9100, 9000);
    EXPECT_EQ(p.host.calls, c.drawn);
  }
  // Without names the point keeps its circle.
  p.plan->PrintOptions.Names = 0;
  p.host.paper.Clear();
  p.plan->PrintPlan(p.host.paper, 500, 6000, 5900, 9100, 9000);
  EXPECT_EQ(p.host.paper.CallsOf("Ellipse").size(), 1u);
  EXPECT_TRUE(p.host.paper.CallsOf("TextOut").empty());
}

// The print command: the choices offered afresh, the area and the scale.
TEST(PlanPrint, CommandPrintsTheChosenAreaAtTheChosenScale) {
  Plan p;
  p.Add("1", 6000, 9000);
  p.Add("2", 5700, 9500);  // 500 m east-west by 300 m north-south
  const struct {
    const char* what;
    std::function<void(TPlanPrintOptions&)> choose;
    const char* scale;
    const char* corner;
  } cases[] = {
      {"defaults", nullptr, "Масштаб 1 : 500", "X = 6000.00 Y = 9000.00 на планшете  2 3-6-13"},
      {"auto", [](TPlanPrintOptions& o) { o.Auto = 1; }, "Масштаб 1 : 3000",
       "X = 6000.00 Y = 9000.00 на планшете  2 3-6-13"},
      {"1:2000", [](TPlanPrintOptions& o) { o.Scale500 = 0, o.Scale2000 = 1; }, "Масштаб 1 : 2000",
       "X = 6000.00 Y = 9000.00 на планшете  2 3-6-13"},
      // What the window shows: 0.5 m per pixel from X 6 100, Y 8 900.
      {"screen",
       [&p](TPlanPrintOptions& o) {
         o.All = 0, o.Screen = 1;
         o.Scale500 = 0, o.Scale10000 = 1;
         p.plan->Scale = 0.5;
         p.plan->OffsetX = -100;
         p.plan->OffsetY = -100;
       },
       "Масштаб 1 : 10000", "X = 6100.00 Y = 8900.00 на планшете  2 3-5-16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    p.host.paper.Clear();
    p.host.offered.clear();
    p.host.choose = c.choose;
    p.plan->RouteCommand(119);
    ASSERT_EQ(p.host.offered.size(), 1u);
    const TPlanPrintOptions& o = p.host.offered[0];
    // Offered afresh every time: 1:500, the whole base, names and lines.
    EXPECT_EQ(std::vector<uint32>({o.Auto, o.Scale200, o.Scale500, o.Scale1000, o.Scale2000, o.Scale5000,
                                   o.Scale10000, o.All, o.Screen, o.Names, o.Hods, o.Contours}),
              std::vector<uint32>({0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1}));
    auto pages = p.host.paper.Pages();
    ASSERT_FALSE(pages.empty());
    std::vector<std::string> texts = Texts(pages[0]);
    EXPECT_TRUE(Has(texts, c.scale));
    EXPECT_TRUE(Has(texts, Corner(c.corner)));
  }
  EXPECT_EQ(p.host.ended, 4);

  // "Авто" for an area of one point would give no grid step: 1:10.
  p.base.DeletePoint("2");
  p.host.paper.Clear();
  p.host.choose = [](TPlanPrintOptions& o) { o.Auto = 1; };
  p.plan->RouteCommand(119);
  auto pages = p.host.paper.Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(Has(Texts(pages[0]), "Масштаб 1 : 10"));

  // Cancel: the job ends without a page.
  p.host.paper.Clear();
  p.host.answer = IDCANCEL;
  p.plan->RouteCommand(119);
  EXPECT_EQ(p.host.ended, 6);
  EXPECT_TRUE(p.host.paper.CallsOf("StartPage").empty());
}

// A point far out of any survey, or a view zoomed out without limit, gives
// an area far larger than the sheet arithmetic can count: what lies that far
// is left out, the rest prints.
TEST(PlanPrint, FarPointsAndViewsAreLeftOut) {
  Plan p;
  p.Add("A", 5995, 9010);
  p.Add("FAR", 1e15, -1e300);
  p.host.choose = [](TPlanPrintOptions&) {};
  p.plan->RouteCommand(119);
  // The near point, on the sheets that meet around it.
  auto pages = p.host.paper.Pages();
  ASSERT_FALSE(pages.empty());
  for (const auto& page : pages) {
    auto names = Of(page, "TextOut");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].Text, "A");
  }

  p.host.paper.Clear();
  p.host.choose = [&p](TPlanPrintOptions& o) {
    o.All = 0, o.Screen = 1, o.Auto = 1;
    p.plan->Scale = 1e300;
  };
  p.plan->RouteCommand(119);
  EXPECT_TRUE(Has(Texts(p.host.paper.Pages().at(0)), "Масштаб 1 : 100000000"));
}

// At 1:200 a sheet moves on by 31 m for a map area of 31.32 m: over 6 km
// the last of the columns counted by the map area would end 15 m short of
// the eastern edge; the point there still prints.
TEST(PlanPrint, TheSheetsReachTheFarEdgeOfAWideArea) {
  Plan p;
  p.Add("W", 5000, 10000);
  p.Add("E", 5000, 16000);
  p.plan->PrintPlan(p.host.paper, 200, 5000, 5000, 16000, 10000);
  auto pages = p.host.paper.Pages();
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(Of(pages.front(), "TextOut").at(0).Text, "W");
  EXPECT_EQ(Of(pages.back(), "TextOut").at(0).Text, "E");
}

TEST(PlanPrint, AnEmptyBasePrintsNothing) {
  Plan p;
  p.plan->PrintPlan(p.host.paper, 500, 6000, 5900, 9100, 9000);
  EXPECT_TRUE(p.host.paper.Calls().empty());
}

}  // namespace
