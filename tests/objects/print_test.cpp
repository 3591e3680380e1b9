// The printed documents of parcels and buildings on a recorded page with
// fixed letter metrics: scale choice, callout groups and pages, the boundary
// plan, the catalogues and print choice, the explication and the act; and a
// plan and an explication printed to PDF and read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "commandoutput.h"
#include "codepage.h"
#include "contourprint.h"
#include "datatable.h"
#include "fixedpage.h"
#include "framenumbers.h"
#include "goodtextdc.h"
#include "objectprint.h"
#include "orvresources.h"
#include "ovdialogs.h"
#include "printframe.h"
#include "qtfixture.h"
#include "scripted.h"
#include "sheetkit.h"
#include "workinfo.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

struct TestHost : TContourHost {
  TDataTable base;
  TDataTable* Base() override { return &base; }
};

struct Owner : TContourOwner {
  TestHost host;
  Owner() { Host = &host; }
  ~Owner() override {
    for (THouse* h : Houses) delete h;
    for (TCatalog* c : Catalogs) delete c;
  }
  // Points named 1, 2, ... at the given places; the contour's list.
  std::vector<std::string> Ring(const std::vector<std::pair<double, double>>& xy, int first = 1) {
    std::vector<std::string> names;
    for (size_t i = 0; i < xy.size(); ++i) {
      names.push_back(std::to_string(first + int(i)));
      host.base.AddPoint(names.back().c_str(), xy[i].first, xy[i].second, pkSource);
    }
    return names;
  }
  TCatalog* Parcel(int index, const std::vector<std::string>& points) {
    auto* c = new TCatalog(nullptr, index, this, 0);
    c->Points = points;
    Catalogs.push_back(c);
    ++CatalogCount;
    return c;
  }
  THouse* House(int index, const std::vector<std::string>& points) {
    auto* h = new THouse(nullptr, index, this, 0);
    h->Points = points;
    Houses.push_back(h);
    ++HouseCount;
    return h;
  }
};

std::vector<std::string> Texts(const TRecordingDC& dc) {
  std::vector<std::string> r;
  for (const auto& c : dc.Calls())
    if ((c.Op == "TextOut" || c.Op == "DrawText") && !(c.Args.size() > 4 && (c.Args[4] & DT_CALCRECT)))
      r.push_back(c.Text);
  return r;
}

bool Has(const std::vector<std::string>& texts, const std::string& t) {
  for (const auto& s : texts)
    if (s == t) return true;
  return false;
}

int IndexOf(const std::vector<std::string>& texts, const std::string& t) {
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == t) return int(i);
  return -1;
}

// Vertices on a circle of radius r about (x0, y0) at the given degrees.
std::vector<std::pair<double, double>> OnCircle(const std::vector<double>& degrees, double r, double x0 = 0,
                                                double y0 = 0) {
  std::vector<std::pair<double, double>> v;
  for (double d : degrees) v.push_back({x0 + r * std::cos(d * Pi / 180), y0 + r * std::sin(d * Pi / 180)});
  return v;
}

struct Points {
  std::vector<THousePoint> p;
  std::vector<THousePoint*> ptr;
  explicit Points(const std::vector<std::pair<double, double>>& xy) : p(xy.size()) {
    for (size_t i = 0; i < xy.size(); ++i) {
      std::snprintf(p[i].Number, sizeof p[i].Number, "p%d", int(i % 100));
      p[i].X = xy[i].first;
      p[i].Y = xy[i].second;
      ptr.push_back(&p[i]);
    }
  }
  std::vector<std::string> Names(const TMIArrayAsVectorMargNote& g) const {
    std::vector<std::string> r;
    for (auto* q : g.Items) r.push_back(q ? q->Number : "|");
    return r;
  }
};

using Names = std::vector<std::string>;

}  // namespace

TEST(SheetScale, ListsOfTheSheets) {
  struct Case {
    double extent;
    int outline, plan;
  };
  for (Case c : {Case{16.0, 100, 100}, Case{16.1, 100, 100}, Case{16.2, 200, 200}, Case{1600, 10000, 10000},
                 Case{1601, 0, 25000}, Case{4000, 0, 25000}, Case{4001, 0, 0}}) {
    EXPECT_EQ(SheetScale(c.extent, false), c.outline) << c.extent;
    EXPECT_EQ(SheetScale(c.extent, true), c.plan) << c.extent;
  }
}

TEST(MarginalNotes, RunsClosingSideAndEnclosingPass) {
  // Ten vertices, sides p2-p3, p5-p6 and the closing side under 1 m.
  {
    Points pts(OnCircle({0, 40, 80, 80.3, 140, 180, 180.3, 230, 280, 359.7}, 100));
    TMarginalNotes notes(pts.ptr.data(), 10, 0.05, 20, 50);
    ASSERT_EQ(notes.GroupCount(), 3);
    EXPECT_EQ(pts.Names(notes.Group(1)), (Names{"p2", "p3"}));
    EXPECT_EQ(pts.Names(notes.Group(2)), (Names{"p5", "p6"}));
    EXPECT_EQ(pts.Names(notes.Group(3)), (Names{"p9", "p0"}));
    EXPECT_EQ(notes.Current, 1);
  }
  // p3, p4, p7 and p8 lie within a metre of the short side p5-p6, though
  // their own sides are long: they join it in contour order.
  {
    Points pts({{-50, 50}, {-50, -50}, {-20, -20}, {-0.9, -0.9}, {0.9, -0.9}, {0, 0}, {0, 0.9}, {0.9, 1.8},
                {-0.9, 1.8}, {-20, 20}});
    TMarginalNotes notes(pts.ptr.data(), 10, 0.05, 20, 50);
    ASSERT_EQ(notes.GroupCount(), 1);
    EXPECT_EQ(pts.Names(notes.Group(1)), (Names{"p3", "p4", "p5", "p6", "p7", "p8"}));
  }
  // Two runs close together merge with a separator, and a closing side
  // that ends in both joins them without one.
  {
    Points pts(OnCircle({0, 0.3, 90, 180, 270, 359.4, 359.7}, 100));
    TMarginalNotes apart(pts.ptr.data(), 7, 0.05, 20, 10);
    ASSERT_EQ(apart.GroupCount(), 1);
    EXPECT_EQ(pts.Names(apart.Group(1)), (Names{"p5", "p6", "p0", "p1"}));
    TMarginalNotes merged(pts.ptr.data(), 7, 0.05, 20, 50);
    ASSERT_EQ(merged.GroupCount(), 1);
    EXPECT_EQ(pts.Names(merged.Group(1)), (Names{"p0", "p1", "|", "p5", "p6"}));
  }
  TMIArrayAsVectorMargNote empty;
  double a = 7, b = 7, c = 7, d = 7;
  EXPECT_EQ(empty.GetGabarites(a, b, c, d), 0);
  EXPECT_EQ(a + b + c + d, 28);
  EXPECT_EQ(empty.Minimum(), HugeValue);
}

TEST(MarginalNotes, PaintSixToAPageThenTheRest) {
  TMarginalNotes notes(nullptr, 0, 1.0, 20, 50);
  std::vector<THousePoint> p(14);
  for (int g = 0; g < 7; ++g) {
    p[size_t(2 * g)].X = 100.0 * g;
    p[size_t(2 * g + 1)].X = 100.0 * g + 0.5;
    p[size_t(2 * g + 1)].Y = 0.5;
    auto group = std::make_unique<TMIArrayAsVectorMargNote>();
    group->Items = {&p[size_t(2 * g)], &p[size_t(2 * g + 1)]};
    notes.Groups.push_back(std::move(group));
  }
  TFixedPage page;
  TGoodTextDC dc(page);
  auto numbers = [&] {
    std::map<std::string, std::pair<int, int>> at;
    for (const auto& c : page.CallsOf("TextOut")) at[c.Text] = {c.Args[0], c.Args[1]};
    return at;
  };
  EXPECT_EQ(notes.Paint(dc, 0, nullptr, 0), 0);
  auto first = numbers();
  EXPECT_EQ(first.size(), 6u);
  EXPECT_EQ(first[" 1"], std::make_pair(77, -300));
  EXPECT_EQ(first[" 2"], std::make_pair(997, -300));
  EXPECT_EQ(first[" 3"], std::make_pair(77, -1150));
  EXPECT_EQ(first[" 6"], std::make_pair(997, -2000));
  page.Clear();
  EXPECT_EQ(notes.Paint(dc, 0, nullptr, 0), 1);
  auto second = numbers();
  EXPECT_EQ(second.size(), 1u);
  EXPECT_EQ(second[" 7"], std::make_pair(77, -300));
  EXPECT_EQ(notes.Paint(dc, 0, nullptr, 0), 1);
}

// The frames' numbers asked for at the start of a plan's trials go where
// the search from there puts them, trial after trial and then on the page,
// also after a trial that gave up (and wrote no number): the page is the
// one a device that made no trials writes. Twelve notches of 0.1 m in a
// column, 0.9 m apart, at 1 : 200.
TEST(MarginalNotes, NumbersAtTheTrialsStartGoWhereTheirSearchPutsThem) {
  std::vector<std::pair<double, double>> ring{{0, 0}, {28, 0}, {28, 20}};
  for (int k = 0; k < 12; ++k) {
    const double x = 24 - 0.9 * k;
    ring.insert(ring.end(), {{x, 20}, {x, 19.9}, {x - 0.1, 19.9}, {x - 0.1, 20}});
  }
  ring.push_back({0, 20});
  Points pts(ring);
  auto numbers = [&](bool trials) {
    TFixedPage page;
    TGoodTextDC dc(page);
    EXPECT_EQ(dc.Init(1600, 2000, 250, 300, 28, 20, 0, 0, 0.02), 1);
    TMarginalNotes notes(pts.ptr.data(), int(ring.size()), dc.Scale, 20, 20);
    EXPECT_EQ(notes.GroupCount(), 12);
    notes.DrawFrames(dc);
    for (int k = 0; trials && k < 3; ++k) {
      dc.BeginTrial();
      if (k == 1) {
        // The label the trial needs has no room along its 2 cm side.
        dc.TrialNeeds(5);
        dc.LabelTag = 5;
        EXPECT_EQ(dc.TextAlongSide(10.0, 0.0, 10.02, 0.0, "a length longer than its side", false), 0);
        dc.LabelTag = 0;
        EXPECT_TRUE(dc.GaveUp());
      }
      EXPECT_EQ(notes.NumberFrames(dc), k == 1 ? 0 : 12) << k;
      dc.EndTrial();
    }
    const size_t before = page.Calls().size();
    EXPECT_EQ(notes.NumberFrames(dc), 12);
    std::vector<std::string> drawn;
    for (size_t i = before; i < page.Calls().size(); ++i) {
      const TDrawCall& c = page.Calls()[i];
      if (c.Op != "TextOut" && c.Op != "LineTo") continue;
      std::string call = c.Op + " " + c.Text;
      for (int a : c.Args) call += " " + std::to_string(a);
      drawn.push_back(call);
    }
    return drawn;
  };
  const std::vector<std::string> searched = numbers(false);
  EXPECT_FALSE(searched.empty());
  EXPECT_EQ(numbers(true), searched);
}

TEST(MarginalNotes, TooLargeGroupGivesTheWholeContourOnItsOwnPage) {
  // Two groups; the second is larger on a callout than on the plan.
  std::vector<THousePoint> p(4);
  p[1].X = 0.5;
  p[2].X = 1000;
  p[3].X = 1000;
  p[3].Y = 900;
  TMarginalNotes notes(nullptr, 0, 0.5, 20, 50);
  for (int g = 0; g < 2; ++g) {
    auto group = std::make_unique<TMIArrayAsVectorMargNote>();
    group->Items = {&p[size_t(2 * g)], &p[size_t(2 * g + 1)]};
    notes.Groups.push_back(std::move(group));
  }
  THousePoint* ptr[4] = {&p[0], &p[1], &p[2], &p[3]};
  TFixedPage page;
  TGoodTextDC dc(page);
  EXPECT_EQ(notes.Paint(dc, 0, ptr, 4), 0);
  EXPECT_EQ(notes.Current, 2);
  EXPECT_EQ(notes.Paint(dc, 0, ptr, 4), -1);
  // Fitted to the whole contour, not to the last cell's window.
  EXPECT_EQ(dc.Xmax, 1000);
  EXPECT_EQ(dc.Xmin, 0);
  EXPECT_EQ(dc.Ymax, 900);
}

// The printable area of an A4 sheet less 5 mm a side, in millimetres.
struct PrintablePage : TFixedPage {
  int GetDeviceCaps(int index) const override {
    return index == HORZSIZE ? 199 : index == VERTSIZE ? 286 : TFixedPage::GetDeviceCaps(index);
  }
};

TEST(MarginalNotes, WholeContourPageKeepsFrameSidesAndLabelsOnThePrintableArea) {
  // A building of 10 x 14 m whose every side is short at the plan's scale;
  // its east side falls on the east edge of the drawing.
  Points pts({{0, 0}, {14, 0}, {14, 10}, {0, 10}});
  TMarginalNotes notes(pts.ptr.data(), 4, 1, 20, 50);
  ASSERT_EQ(notes.GroupCount(), 1);
  notes.Scale = 0.001;  // the plan shows it larger than a callout could
  PrintablePage page;
  TGoodTextDC dc(page);
  ASSERT_EQ(notes.Paint(dc, 7, pts.ptr.data(), 4), -1);
  const int right = 1990 - 200, bottom = 2860 - 200;  // the left margin kept on the right and below
  int frameRight = 0;
  for (const auto& c : page.CallsOf("LineTo")) {
    EXPECT_TRUE(c.Args[0] >= 0 && c.Args[0] <= right && c.Args[1] <= 0 && c.Args[1] >= -bottom)
        << c.Args[0] << "," << c.Args[1];
    frameRight = std::max(frameRight, c.Args[0]);
  }
  EXPECT_EQ(frameRight, right);
  int lengths = 0;
  for (const auto& c : page.CallsOf("TextOut")) {
    EXPECT_TRUE(c.Args[0] >= 0 && c.Args[0] < right && c.Args[1] < 0 && c.Args[1] > -bottom)
        << c.Text << " at " << c.Args[0] << "," << c.Args[1];
    if (c.Text == "10.00" || c.Text == "14.00") ++lengths;
  }
  EXPECT_EQ(lengths, 4);  // every side's length, the east side's too
}

// The labels have the whole frame to find their places in, the contour
// standing a label's room inside it: a vertex 2.3 cm from the contour's
// west end takes its long label straight above it, as before the room was
// kept (it needs the label's width on both sides of the leader's end).
TEST(MarginalNotes, WholeContourLabelsUseTheFrameAroundTheContour) {
  Points pts({{0, 0}, {14, 6}, {0, 14}});
  std::snprintf(pts.p[1].Number, sizeof pts.p[1].Number, "%s", "ДЛИННОЕ-ИМЯ-ТОЧКИ-20");
  TMarginalNotes notes(pts.ptr.data(), 3, 1, 20, 50);
  ASSERT_EQ(notes.GroupCount(), 1);
  notes.Scale = 0.001;
  PrintablePage page;
  TGoodTextDC dc(page);
  ASSERT_EQ(notes.Paint(dc, sfNumbers | sfAngles, pts.ptr.data(), 3), -1);
  const TPoint vertex = dc.ToDevice(14, 6);
  bool above = false;
  for (const auto& c : page.CallsOf("TextOut"))
    if (c.Text.rfind("ДЛИННОЕ-ИМЯ-ТОЧКИ-20     ", 0) == 0)
      above = c.Args[0] == vertex.x && c.Args[1] == vertex.y + 30 + 40;
  EXPECT_TRUE(above);
}

// Grid crosses stand only where they lie whole inside the drawing: never in
// the header band or block above it, nor over the scale line under it.
TEST(BoundaryPlan, GridCrossesLieWholeInsideTheDrawing) {
  Owner owner;
  TPrintFrame frame;
  TCatalog* parcel = owner.Parcel(0, owner.Ring({{0, 0}, {0, 30}, {40, 30}, {40, 0}}));
  THouse* house = owner.House(0, owner.Ring({{0, 0}, {0, 9}, {12, 9}, {12, 0}}, 5));
  ASSERT_TRUE(parcel->Compute());
  ASSERT_TRUE(house->Compute());
  struct Case {
    const char* what;
    std::function<void(TRecordingDC&)> print;
    int top, bottom;  // the drawing area's edges on the page
  };
  for (const Case& c : {Case{"plan", [&](TRecordingDC& page) {
                               TGoodTextDC dc(page);
                               PrintPlan(*parcel, frame, dc, sfGrid);
                             }, -500, -2100},
                        Case{"outline", [&](TRecordingDC& page) { PrintAbris(*house, frame, page, sfGrid); }, -300,
                             -1900}}) {
    SCOPED_TRACE(c.what);
    TFixedPage page;
    c.print(page);
    int crosses = 0;
    const auto lines = page.CallsOf("LineTo");
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      const auto& h = lines[i].Args;
      const auto& v = lines[i + 1].Args;
      // A cross: an arm of 100 across, then one of 100 up through its middle.
      if (h[1] != h[3] || h[0] - h[2] != 100 || v[0] != v[2] || v[1] - v[3] != 100 || v[0] != h[2] + 50) continue;
      ++crosses;
      const int x = v[0], y = h[1];
      EXPECT_TRUE(x - 50 >= 250 && x + 50 <= 1850 && y + 50 <= c.top && y - 50 >= c.bottom) << x << "," << y;
    }
    EXPECT_GT(crosses, 0);
  }
}

TEST(BoundaryPlan, TitleScaleLabelsAndAppendixPages) {
  Owner owner;
  TPrintFrame frame;
  MarginalNotesMinimum = 20;
  MarginalNotesMargin = 50;
  // A triangle of 3 points at 1:500.
  {
    TCatalog* parcel = owner.Parcel(2, owner.Ring({{0, 0}, {60, 0}, {0, 60}}));
    ASSERT_TRUE(parcel->Compute());
    TFixedPage page;
    TGoodTextDC dc(page);
    PrintPlan(*parcel, frame, dc, sfNumbers | sfDistances | sfCallouts);
    EXPECT_EQ(page.Count("StartPage"), 1);
    EXPECT_EQ(page.Count("EndPage"), 1);
    auto texts = Texts(page);
    bool title = false;
    for (const auto& c : page.CallsOf("DrawText"))
      if (c.Text == "План границ участка № 3") {
        title = true;
        EXPECT_EQ(c.Args[0], 250);
        EXPECT_EQ(c.Args[1], -100);
        EXPECT_EQ(c.Args[2], 1850);
        EXPECT_NE(c.Args[4] & DT_CENTER, 0);
      } else if (c.Text == "Масштаб 1 : 500") {
        EXPECT_EQ(c.Args[1], -2100);
      }
    EXPECT_TRUE(title);
    EXPECT_TRUE(Has(texts, "Масштаб 1 : 500"));
    int vertices = 0, sides = 0;
    for (const auto& t : texts) {
      vertices += t == "1" || t == "2" || t == "3";
      sides += t == "60.00" || t == "84.85";
    }
    EXPECT_EQ(vertices, 3);
    EXPECT_EQ(sides, 3);
    EXPECT_TRUE(parcel->X.empty());
  }
  // Seven short sides far apart: two appendix pages.
  std::vector<double> degrees;
  for (int g = 0; g < 7; ++g) {
    degrees.push_back(g * 360.0 / 7);
    degrees.push_back(g * 360.0 / 7 + 0.2);
  }
  TCatalog* parcel = owner.Parcel(2, owner.Ring(OnCircle(degrees, 200, 1000, 1000), 10));
  ASSERT_TRUE(parcel->Compute());
  for (int flags : {63, 63 & ~sfCallouts}) {
    TFixedPage page;
    TGoodTextDC dc(page);
    PrintPlan(*parcel, frame, dc, flags);
    const bool callouts = flags & sfCallouts;
    EXPECT_EQ(page.Count("StartPage"), callouts ? 3 : 1);
    EXPECT_EQ(page.Count("EndPage"), page.Count("StartPage"));
    auto texts = Texts(page);
    EXPECT_EQ(Has(texts, "Приложение № 1 к плану границ участка 3"), callouts);
    EXPECT_EQ(Has(texts, "Приложение № 2 к плану границ участка 3"), callouts);
    EXPECT_FALSE(Has(texts, "Приложение № 3 к плану границ участка 3"));
  }
}

TEST(BoundaryPlan, TooLargeIsRefusedAndNothingPrinted) {
  ScriptedAnswerer user;
  Owner owner;
  TCatalog* parcel = owner.Parcel(0, owner.Ring({{0, 0}, {4001, 0}, {0, 10}}));
  ASSERT_TRUE(parcel->Compute());
  TPrintFrame frame;
  TFixedPage page;
  TGoodTextDC dc(page);
  // Said once, by the job's end, not by a box of its own.
  EXPECT_EQ(PrintScheme(*parcel, frame, dc), "Не могу печатать \"Участок - 1\": участок слишком велик.");
  EXPECT_EQ(page.Count("StartPage"), 0);
  EXPECT_TRUE(user.Asked().empty());
}

TEST(BoundaryScheme, AnArcOnTheFirstPointIsDrawnAsItsArc) {
  Owner owner;
  TPrintFrame frame;
  auto ring = owner.Ring({{0, 10}, {7, 7}, {10, 0}, {-20, -20}});
  struct Case {
    const char* first;
    int arcs;
  };
  for (Case c : {Case{"1", 0}, Case{"@1", 1}}) {
    TCatalog* parcel = owner.Parcel(0, {c.first, "2", "3", "4"});
    ASSERT_TRUE(parcel->Compute());
    TFixedPage page;
    TGoodTextDC dc(page);
    PrintScheme(*parcel, frame, dc);
    EXPECT_EQ(page.Count("ArcThrough"), c.arcs) << c.first;
    auto texts = Texts(page);
    EXPECT_TRUE(Has(texts, "1"));
    EXPECT_FALSE(Has(texts, "@1"));
    EXPECT_EQ(page.Count("EndPage"), 1);
  }
}

// A parcel whose south side is an arc on a 30 m chord, from the flattest to
// a plain one: at 1:500, on its boundary plan and on a plan sheet, the side
// runs between its own corners and through its middle point (within 0.2
// mm of paper).
TEST(ContourPrint, ArcSidesOfAnyRadiusRunBetweenTheirCorners) {
  for (double sagitta : {0.00001, 0.001, 0.005, 0.02, 0.05, 1.0}) {
    Owner owner;
    TPrintFrame frame;
    auto ring = owner.Ring({{0, 0}, {-sagitta, 15}, {0, 30}, {40, 30}, {40, 0}});
    ring[1] = "@" + ring[1];
    TCatalog* parcel = owner.Parcel(0, ring);
    ASSERT_TRUE(parcel->Compute());
    // The three points of the south side's arc on a page.
    auto south = [](const TRecordingDC& page) {
      auto arcs = page.CallsOf("ArcThrough");
      return arcs.size() == 1 ? arcs[0].Args : std::vector<int>{};
    };
    auto near = [&](const std::vector<int>& got, size_t k, TPoint want) {
      ASSERT_GE(got.size(), 2 * k + 2);
      EXPECT_NEAR(got[2 * k], want.x, 2) << sagitta;
      EXPECT_NEAR(got[2 * k + 1], want.y, 2) << sagitta;
    };

    TFixedPage plan;
    TGoodTextDC dc(plan);
    PrintPlan(*parcel, frame, dc, 0);
    ASSERT_TRUE(Has(Texts(plan), "Масштаб 1 : 500")) << sagitta;
    auto device = [&](double X, double Y) {
      return TPoint(int(std::lround((Y - dc.Ymin) / dc.Scale + dc.OffX)),
                    int(std::lround(-((dc.Xmax - X) / dc.Scale + dc.OffY))));
    };
    std::vector<int> arc = south(plan);
    near(arc, 0, device(0, 0));
    near(arc, 1, device(-sagitta, 15));
    near(arc, 2, device(0, 30));

    // The plan sheet at 1:500 (0.05 m a unit) whose corner is 10 m west and
    // 50 m north of the first point.
    TFixedPage sheet;
    parcel->DrawOnSheet(sheet, 50, -10, 0.05);
    auto unit = [](double X, double Y) {
      return TPoint(int(std::lround((Y + 10) / 0.05 + 100)), int(std::lround(-((50 - X) / 0.05 + 100))));
    };
    arc = south(sheet);
    near(arc, 0, unit(0, 0));
    near(arc, 1, unit(-sagitta, 15));
    near(arc, 2, unit(0, 30));
  }
}

// A square parcel whose west side is an arc bowing into it, listed either
// way round: the corner where the arc ends on the north side is boxed in by
// its sign, the side, the arc and the grid cross on it, and its label moves
// out to a free place; every corner is labelled.
TEST(BoundaryPlan, EveryCornerOfAParcelWithAnInwardArcIsLabelled) {
  MarginalNotesMinimum = 20;
  MarginalNotesMargin = 50;
  for (double side : {20.0, 100.0})
    for (double bow : {0.05, 0.2, 0.45})
      for (bool clockwise : {false, true}) {
        SCOPED_TRACE(std::to_string(side) + " m, bow " + std::to_string(bow) + (clockwise ? ", clockwise" : ""));
        Owner owner;
        TPrintFrame frame;
        // South-west, the arc's middle, north-west, north-east, south-east.
        std::vector<std::pair<double, double>> xy = {{0, 0}, {side / 2, side * bow}, {side, 0}, {side, side}, {0, side}};
        if (clockwise) std::reverse(xy.begin() + 1, xy.end());
        std::vector<std::string> ring;
        for (size_t i = 0; i < xy.size(); ++i) {
          ring.push_back("Р9-" + std::to_string(i + 1));
          owner.host.base.AddPoint(ring.back().c_str(), xy[i].first, xy[i].second, pkUser);
        }
        const size_t middle = clockwise ? 4 : 1;
        ring[middle] = "@" + ring[middle];
        TCatalog* parcel = owner.Parcel(0, ring);
        ASSERT_TRUE(parcel->Compute());
        TFixedPage page;
        TGoodTextDC dc(page);
        PrintPlan(*parcel, frame, dc, sfNumbers | sfAngles | sfDistances | sfGrid);
        const auto texts = Texts(page);
        for (int k = 1; k <= 5; ++k) {
          const std::string label = "Р9-" + std::to_string(k) + "     ";
          EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(label, 0) == 0; }))
              << label;
        }
      }
}

// A building and a parcel whose south side is a row of short sides of one
// length: a zig-zag of 0.17 m sides (1.7 mm apart at 1 : 100) and square
// teeth of 0.3 m (callouts for sides under 4 mm). The lengths cost the plan
// no name, nor the pages together a corner named; no word stands on a
// callout's dotted frame.
TEST(ContourPrint, CornerNamesBeforeSideLengthsAndClearOfTheCalloutFrames) {
  MarginalNotesMinimum = 40;
  MarginalNotesMargin = 50;
  Owner owner;
  TPrintFrame frame;
  std::vector<std::pair<double, double>> zigzag{{0, 0}};
  for (int k = 1; k <= 50; ++k) zigzag.push_back({k % 2 ? 0.12 : 0, 0.12 * k});
  zigzag.insert(zigzag.end(), {{0, 12}, {8, 12}, {8, 0}});
  std::vector<std::pair<double, double>> teeth{{0, 0}};
  for (int k = 1; k < 40; ++k) {
    teeth.push_back({k % 2 ? 0 : -0.3, 0.3 * k});
    teeth.push_back({k % 2 ? -0.3 : 0, 0.3 * k});
  }
  teeth.insert(teeth.end(), {{-0.3, 12}, {8, 12}, {8, 0}});
  THouse* house = owner.House(0, owner.Ring(zigzag, 1));
  TCatalog* parcel = owner.Parcel(0, owner.Ring(teeth, 100));
  ASSERT_TRUE(house->Compute());
  ASSERT_TRUE(parcel->Compute());
  struct Print {
    const char* what;
    std::function<void(TRecordingDC&, int)> print;
  };
  const Print prints[] = {
      {"outline", [&](TRecordingDC& page, int flags) { PrintAbris(*house, frame, page, flags); }},
      {"boundary plan", [&](TRecordingDC& page, int flags) {
         TGoodTextDC dc(page);
         PrintPlan(*parcel, frame, dc, flags | sfCallouts);
       }}};
  // The corner names of each page: the texts that are whole numbers.
  auto names = [](const TFixedPage& page) {
    std::vector<std::set<std::string>> pages;
    for (const TDrawCall& c : page.Calls()) {
      if (c.Op == "StartPage") pages.emplace_back();
      if (c.Op == "TextOut" && !pages.empty() && !c.Text.empty() &&
          c.Text.find_first_not_of("0123456789") == std::string::npos)
        pages.back().insert(c.Text);
    }
    return pages;
  };
  for (const Print& p : prints) {
    SCOPED_TRACE(p.what);
    TFixedPage without, with;
    p.print(without, sfNumbers | sfGrid);
    p.print(with, sfNumbers | sfDistances | sfGrid);
    const auto named = names(with), unlengthed = names(without);
    ASSERT_EQ(named.size(), unlengthed.size());
    ASSERT_FALSE(named.empty());
    EXPECT_GE(named[0].size(), unlengthed[0].size());
    EXPECT_GE(named[0].size(), 20u);
    // Every page together names no fewer corners.
    auto all = [](const std::vector<std::set<std::string>>& pages) {
      std::set<std::string> r;
      for (const auto& page : pages) r.insert(page.begin(), page.end());
      return r;
    };
    EXPECT_GE(all(named).size(), all(unlengthed).size());
    // The first page's frames (dotted, along the page's axes) and words
    // (20 units a letter and 40 high).
    std::vector<TDrawCall> frames, words;
    int pages = 0;
    for (const TDrawCall& c : with.Calls()) {
      if (c.Op == "StartPage" && ++pages > 1) break;
      if (c.Op == "LineTo" && c.Pen.lopnStyle == PS_DOT) frames.push_back(c);
      if (c.Op == "TextOut") words.push_back(c);
    }
    EXPECT_FALSE(frames.empty());
    for (const TDrawCall& line : frames) {
      const int x1 = std::min(line.Args[0], line.Args[2]), x2 = std::max(line.Args[0], line.Args[2]);
      const int y1 = std::min(line.Args[1], line.Args[3]), y2 = std::max(line.Args[1], line.Args[3]);
      for (const TDrawCall& word : words) {
        const int l = word.Args[0], t = word.Args[1], r = l + 20 * int(word.Text.size()), b = t - 40;
        EXPECT_FALSE(x2 > l && x1 < r && y2 > b && y1 < t) << "\"" << word.Text << "\" at " << l << "," << t;
      }
    }
  }
}

// The texts of each page of a recording.
std::vector<std::vector<std::string>> PageTexts(const TRecordingDC& dc) {
  std::vector<std::vector<std::string>> pages;
  for (const TDrawCall& c : dc.Calls()) {
    if (c.Op == "StartPage") pages.emplace_back();
    if (c.Op == "TextOut" && !pages.empty()) pages.back().push_back(c.Text);
  }
  return pages;
}

// A row of `count` teeth eastward along a north side from (X, y), the ring's
// last point: each `depth` north and `width` east, `width` apart. Returns
// the y of the row's last point.
double TeethRow(std::vector<std::pair<double, double>>& ring, double X, double y, int count, double width,
                double depth) {
  for (int k = 0; k < count; ++k) {
    ring.push_back({X + depth, y});
    ring.push_back({X + depth, y + width});
    ring.push_back({X, y + width});
    y += 2 * width;
    if (k + 1 < count) ring.push_back({X, y});
  }
  return y - width;
}

// A north side of long sides with rows of teeth between them, too short to
// label at the plan's scale: the plan gives every long side its length
// (the rows' corners, each with its angle, took the places at the sides'
// middles), and the sides that only a callout shows keep theirs there.
TEST(BoundaryPlan, LongSidesBesideRowsOfTeethKeepTheirLengths) {
  MarginalNotesMinimum = 20;
  MarginalNotesMargin = 50;
  struct Case {
    const char* what;
    double height;
    std::vector<std::pair<double, double>> sides;  // a long side, then a row of teeth of this size
    std::vector<std::string> lengths;
  };
  const Case cases[] = {
      {"50, 78.2 and 68.2 m at 1 : 2000", 120, {{50, 0.34}, {78.2, 0.34}, {68.2, 0}}, {"50.00", "78.20", "68.20"}},
      {"6, 12 and 16 m beside teeth of 0.6 to 1 m", 40, {{6, 0.6}, {12, 0.8}, {16, 1.0}}, {"6.00", "12.00", "16.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Owner owner;
    TPrintFrame frame;
    std::vector<std::pair<double, double>> ring{{0, 0}, {c.height, 0}};
    double y = 0;
    for (auto [side, tooth] : c.sides) {
      y += side;
      ring.push_back({c.height, y});
      if (tooth > 0) y = TeethRow(ring, c.height, y, tooth < 0.5 ? 12 : 8, tooth, tooth);
    }
    ring.push_back({0, y});
    TCatalog* parcel = owner.Parcel(0, owner.Ring(ring));
    ASSERT_TRUE(parcel->Compute());
    TFixedPage page;
    TGoodTextDC dc(page);
    PrintPlan(*parcel, frame, dc, sfNumbers | sfAngles | sfDistances | sfGrid | sfCallouts);
    const auto pages = PageTexts(page);
    ASSERT_GE(pages.size(), 2u);
    for (const std::string& length : c.lengths) EXPECT_TRUE(Has(pages[0], length)) << length;
  }
}

// A building whose north side has sides of 4, 8 and 12 m, each followed by
// a row of seven square teeth of 0.5 m: its callouts show rows of equal
// lengths, and their names are not given up for them. The names (a point
// number, then its angle) and the lengths are the texts of the small print
// font; the outline and its callouts together name 27 corners and write 42
// lengths (25 corners before a name came before a row of equal lengths).
TEST(BuildingPrint, CalloutsNameCornersBeforeRowsOfEqualLengths) {
  Owner owner;
  TPrintFrame frame;
  std::vector<std::pair<double, double>> ring{{0, 0}, {20, 0}};
  double y = 0;
  for (double side : {4.0, 8.0, 12.0}) {
    y += side;
    ring.push_back({20, y});
    y = TeethRow(ring, 20, y, 7, 0.5, 0.5);
  }
  ring.push_back({0, y});
  THouse* house = owner.House(0, owner.Ring(ring));
  ASSERT_TRUE(house->Compute());
  const int mode = TAngle::Mode;
  TAngle::Mode = 5;
  TFixedPage page;
  PrintAbris(*house, frame, page, sfNumbers | sfAngles | sfDistances | sfGrid);
  TAngle::Mode = mode;
  std::set<int> named;
  int pages = 0, lengths = 0;
  for (const TDrawCall& c : page.Calls()) {
    pages += c.Op == "StartPage";
    if (c.Op != "TextOut" || std::abs(c.Font.lfHeight) > 25) continue;
    lengths += c.Text.size() >= 4 && c.Text.find_first_not_of("0123456789.") == std::string::npos;
    const size_t gap = c.Text.find(' ');
    if (gap != std::string::npos && c.Text.find_first_not_of("0123456789") == gap)
      named.insert(std::atoi(c.Text.c_str()));
  }
  ASSERT_EQ(pages, 2);
  EXPECT_GE(named.size(), 27u);
  EXPECT_GE(lengths, 42);
}

// A row of equal sides with one side whose length differs from the row's:
// the callout gives that length (a reader would take it for the row's
// without it), before it repeats the row's. Ten teeth of 0.6 m, one of them
// 0.61 m wide, and five teeth of 0.6 m with one gap of 0.61 m between two
// of them, on the north side of a building at 1 : 500: one callout each.
// Notches 0.3 m deep, 0.6 m wide and apart, make a row whose sides are
// 0.30 and 0.60 m by turns: one of them 0.61 m wide, or one gap 0.61 m.
TEST(BuildingPrint, ALengthThatDiffersFromItsRowsIsGivenInTheCallout) {
  using Ring = std::vector<std::pair<double, double>>;
  // From (12, y) east along the north side: `count` notches (depth < 0) or
  // teeth (depth > 0) 0.6 m wide, 0.6 m apart, the `odd`-th of them (k
  // from 0) `oddWidth` wide or followed by a gap that wide.
  auto row = [](Ring& ring, double y, int count, double depth, int odd, double oddWidth, double oddGap) {
    for (int k = 0; k < count; ++k) {
      const double w = k == odd ? oddWidth : 0.6, gap = k == odd ? oddGap : 0.6;
      ring.insert(ring.end(), {{12, y}, {12 + depth, y}, {12 + depth, y + w}, {12, y + w}});
      y += w + gap;
    }
  };
  const struct {
    const char* what;
    int count;
    double depth;
    int odd;
    double width, gap;
  } cases[] = {{"a tooth 0.61 m wide among ten 0.6 m deep", 10, 0.6, 4, 0.61, 0.6},
               {"a gap of 0.61 m among five teeth 0.6 m deep", 5, 0.6, 2, 0.6, 0.61},
               {"a notch 0.61 m wide among ten 0.3 m deep", 10, -0.3, 4, 0.61, 0.6},
               {"a gap of 0.61 m among five notches 0.3 m deep", 5, -0.3, 2, 0.6, 0.61}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Owner owner;
    TPrintFrame frame;
    Ring ring{{0, 0}, {12, 0}};
    row(ring, 10, c.count, c.depth, c.odd, c.width, c.gap);
    ring.insert(ring.end(), {{12, 40}, {0, 40}});
    THouse* house = owner.House(0, owner.Ring(ring));
    ASSERT_TRUE(house->Compute());
    TFixedPage page;
    PrintAbris(*house, frame, page, sfNumbers | sfAngles | sfDistances | sfGrid);
    const auto pages = PageTexts(page);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(Has(pages[1], "0.61"));
    EXPECT_TRUE(Has(pages[1], "0.60"));
  }
}

// The first page's callout frames (four dotted lines in a row that close)
// and the numbers written in the main print font, each with the leader it
// stands on (a line to an end of its underline).
std::pair<std::vector<framenumbers::TBox>, std::vector<framenumbers::TNumber>> FramesAndNumbers(const TRecordingDC& dc) {
  std::vector<framenumbers::TBox> frames;
  std::vector<framenumbers::TNumber> numbers;
  std::vector<std::vector<int>> dotted, lines;
  int pages = 0;
  for (const TDrawCall& c : dc.Calls()) {
    if (c.Op == "StartPage" && ++pages > 1) break;
    if (c.Op == "LineTo") lines.push_back(c.Args);
    if (c.Op == "LineTo" && c.Pen.lopnStyle == PS_DOT) {
      dotted.push_back(c.Args);
      if (dotted.size() == 4 && dotted[3][0] == dotted[0][2] && dotted[3][1] == dotted[0][3]) {
        framenumbers::TBox b{1e9, 1e9, -1e9, -1e9};
        for (const auto& d : dotted) {
          b.l = std::min({b.l, double(d[0]), double(d[2])});
          b.r = std::max({b.r, double(d[0]), double(d[2])});
          b.b = std::min({b.b, double(d[1]), double(d[3])});
          b.t = std::max({b.t, double(d[1]), double(d[3])});
        }
        frames.push_back(b);
        dotted.clear();
      } else if (dotted.size() == 4) {
        dotted.erase(dotted.begin());
      }
    } else if (c.Op != "MoveTo") {
      dotted.clear();
    }
    if (c.Op != "TextOut" || std::abs(c.Font.lfHeight) <= 25) continue;
    const size_t digit = c.Text.find_first_not_of(' ');
    if (digit == std::string::npos || c.Text.find_first_not_of("0123456789", digit) != std::string::npos) continue;
    framenumbers::TNumber n;
    n.number = std::atoi(c.Text.c_str() + digit);
    const double x = c.Args[0], y = c.Args[1], w = 20.0 * double(c.Text.size());
    n.box = {x, y - 40, x + w, y};
    numbers.push_back(n);
  }
  // A leader ends where its number's underline starts or ends.
  for (framenumbers::TNumber& n : numbers)
    for (const auto& l : lines)
      for (double ux : {n.box.l, n.box.r})
        if (std::abs(l[0] - ux) <= 1 && std::abs(l[1] - n.box.b) <= 1 &&
            std::hypot(l[0] - l[2], l[1] - l[3]) > 20) {
          n.onLeader = true;
          n.x1 = l[2];
          n.y1 = l[3];
          n.x2 = l[0];
          n.y2 = l[1];
        }
  return {frames, numbers};
}

// A parcel of 1 : 2000 whose north side has a row of five notches of 1 m,
// each a callout: a side between two frames is in no callout, so the plan
// is the one page that can give its length, and gives it where there is
// room, though names that the callouts give again lose their places. The
// letters are those of the small print font, 1 mm wide and 2 mm high.
TEST(BoundaryPlan, SidesBetweenCalloutFramesKeepTheirLengths) {
  MarginalNotesMinimum = 20;
  MarginalNotesMargin = 50;
  for (double gap : {12.0, 13.0}) {
    SCOPED_TRACE(gap);
    Owner owner;
    TPrintFrame frame;
    std::vector<std::pair<double, double>> ring{{0, 0}, {150, 0}};
    double y = 100;
    for (int k = 0; k < 5; ++k) {
      ring.insert(ring.end(), {{150, y}, {149, y}, {149, y + 1}, {150, y + 1}});
      y += 1 + gap;
    }
    ring.insert(ring.end(), {{150, 250}, {0, 250}});
    TCatalog* parcel = owner.Parcel(0, owner.Ring(ring));
    ASSERT_TRUE(parcel->Compute());
    TFixedPage page;
    page.CharWidth = 10;
    page.Height = 20;
    TGoodTextDC dc(page);
    PrintPlan(*parcel, frame, dc, sfNumbers | sfAngles | sfDistances | sfGrid | sfCallouts);
    const auto pages = PageTexts(page);
    ASSERT_EQ(pages.size(), 2u);
    char length[16];
    std::snprintf(length, sizeof length, "%.2f", gap);
    EXPECT_EQ(std::count(pages[0].begin(), pages[0].end(), std::string(length)), 4);
    EXPECT_EQ(FramesAndNumbers(page).second.size(), 5u);
  }
}

// A parcel of 1 : 2000 taller than wide whose north side, at the top of the
// drawing, has four notches of 3 m, each a callout, with sides of 10.90,
// 12.10 and 13.70 m between them: the room their lengths have is above
// the row, where the frames' numbers would go first.
TEST(BoundaryPlan, SidesBetweenFramesAtTheDrawingsEdgeKeepTheirLengths) {
  MarginalNotesMinimum = 20;
  MarginalNotesMargin = 50;
  Owner owner;
  TPrintFrame frame;
  std::vector<std::pair<double, double>> ring{{0, 0}, {250, 0}};
  double y = 40;
  for (double apart : {10.9, 12.1, 13.7, 0.0}) {
    ring.insert(ring.end(), {{250, y}, {247, y}, {247, y + 3}, {250, y + 3}});
    y += 3 + apart;
  }
  ring.insert(ring.end(), {{250, 150}, {0, 150}});
  TCatalog* parcel = owner.Parcel(0, owner.Ring(ring));
  ASSERT_TRUE(parcel->Compute());
  TFixedPage page;
  page.CharWidth = 10;
  page.Height = 20;
  TGoodTextDC dc(page);
  PrintPlan(*parcel, frame, dc, sfNumbers | sfAngles | sfDistances | sfGrid | sfCallouts);
  const auto pages = PageTexts(page);
  ASSERT_EQ(pages.size(), 2u);
  for (const char* length : {"10.90", "12.10", "13.70"}) EXPECT_TRUE(Has(pages[0], length)) << length;
  EXPECT_EQ(FramesAndNumbers(page).second.size(), 4u);
}

// Plans and outlines with many callouts: every frame has its number beside
// it (touching it, or on a leader from its own frame that, with the number,
// keeps off every other frame), off every label and line, where the frames
// lie far apart, where they stand in a column too close for a number
// between them and where they touch in a row.
TEST(BoundaryPlan, EveryCalloutFrameHasItsNumberBesideIt) {
  MarginalNotesMinimum = 20;
  using Ring = std::vector<std::pair<double, double>>;
  // 150 m by 100 m (1 : 1000), 13 notches of 0.5 m along its sides.
  Ring apart{{0, 0}};
  auto notch = [&](double X, double Y, double alongX, double alongY, double inX, double inY) {
    apart.insert(apart.end(), {{X, Y}, {X + inX / 2, Y + inY / 2}, {X + (inX + alongX) / 2, Y + (inY + alongY) / 2},
                               {X + alongX / 2, Y + alongY / 2}});
  };
  for (double t : {35.0, 70.0}) notch(t, 0, 1, 0, 0, 1);
  apart.push_back({100, 0});
  for (double t : {20.0, 50.0, 80.0, 110.0}) notch(100, t, 0, 1, -1, 0);
  apart.push_back({100, 150});
  for (double t : {25.0, 50.0, 75.0}) notch(100 - t, 150, -1, 0, 0, -1);
  apart.push_back({0, 150});
  for (double t : {20.0, 55.0, 90.0, 125.0}) notch(0, 150 - t, 0, -1, 1, 0);
  // 20 m by 28 m (1 : 200), its east side twelve notches of 0.1 m, 0.9 m
  // apart, callouts that merge only when they meet (B: 20): frames 4.5 mm
  // apart, less than a number's height with its margin.
  Ring column{{0, 0}, {28, 0}, {28, 20}};
  for (int k = 0; k < 12; ++k) {
    const double x = 24 - 0.9 * k;
    column.insert(column.end(), {{x, 20}, {x, 19.9}, {x - 0.1, 19.9}, {x - 0.1, 20}});
  }
  column.push_back({0, 20});
  // 1 : 200, 20 m by 28 m, twelve notches of 0.1 m on its east side, 1.5 m
  // apart: frames 5 mm apart in a column, each with a corner name beside.
  Ring column5{{0, 0}, {28, 0}, {28, 20}};
  for (int k = 0; k < 12; ++k) {
    const double x = 26 - 1.5 * k;
    column5.insert(column5.end(), {{x, 20}, {x, 19.9}, {x - 0.1, 19.9}, {x - 0.1, 20}});
  }
  column5.push_back({0, 20});
  // Outlines of 1 : 100 whose south wall has teeth of 0.15 m, 0.21 m apart:
  // the frames stand 0.1 mm apart, touching (the margin cut to whole metres
  // is 0). Eight teeth, the first two 0.15 m apart and so one callout; and
  // fifteen teeth.
  auto wall = [](int teeth, bool firstPair) {
    Ring r{{0, 0}, {10, 0}, {10, 12}, {0, 12}};
    double y = 12 - 2;
    for (int k = 0; k < teeth; ++k) {
      r.insert(r.end(), {{0, y}, {-0.15, y}, {-0.15, y - 0.15}, {0, y - 0.15}});
      y -= 0.15 + (firstPair && k == 0 ? 0.15 : 0.21);
    }
    return r;
  };
  const Ring eight = wall(8, true), fifteen = wall(15, false);
  // 1 : 100 again: fifteen such teeth, 0.21 m apart, along the north wall,
  // numbered from below the row and from above it; and a row of nine
  // along one wall that ends beside a column of six 0.85 m apart (frames
  // 5 mm apart) along the next, the drawing turned half round. In both a
  // frame between two others once gave up its room to their numbers.
  Ring north{{0, 0}, {10, 0}};
  for (int k = 0; k < 15; ++k) {
    const double y = 2 + 0.36 * k;
    north.insert(north.end(), {{10, y}, {10.15, y}, {10.15, y + 0.15}, {10, y + 0.15}});
  }
  north.insert(north.end(), {{10, 12}, {0, 12}});
  Ring rowColumn{{0, 0}};
  for (int k = 0; k < 6; ++k) {
    const double x = 1 + 0.85 * k;
    rowColumn.insert(rowColumn.end(), {{x, 0}, {x, -0.15}, {x + 0.15, -0.15}, {x + 0.15, 0}});
  }
  rowColumn.insert(rowColumn.end(), {{10, 0}, {10, 12}, {0, 12}});
  for (int k = 0; k < 9; ++k) {
    const double y = 1 + 9 * 0.36 - 0.36 * k;
    rowColumn.insert(rowColumn.end(), {{0, y}, {-0.15, y}, {-0.15, y - 0.15}, {0, y - 0.15}});
  }
  for (auto& [x, y] : rowColumn) x = -x, y = -y;
  const struct {
    const char* what;
    const Ring& ring;
    int margin;
    size_t frames;
    bool outline;
  } cases[] = {{"13 frames far apart", apart, 50, 13, false},
               {"12 frames in a column", column, 20, 12, false},
               {"12 frames 5 mm apart in a column", column5, 20, 12, false},
               {"7 touching frames in a row", eight, 50, 7, true},
               {"15 touching frames in a row", fifteen, 50, 15, true},
               {"15 touching frames along a north wall", north, 50, 15, true},
               {"9 touching frames in a row beside a column of 6", rowColumn, 50, 15, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MarginalNotesMargin = c.margin;
    Owner owner;
    TPrintFrame frame;
    TFixedPage page;
    TGoodTextDC dc(page);
    if (c.outline) {
      THouse* house = owner.House(0, owner.Ring(c.ring));
      ASSERT_TRUE(house->Compute());
      PrintAbris(*house, frame, page, sfNumbers | sfAngles | sfDistances | sfGrid);
    } else {
      TCatalog* parcel = owner.Parcel(0, owner.Ring(c.ring));
      ASSERT_TRUE(parcel->Compute());
      PrintPlan(*parcel, frame, dc, sfNumbers | sfAngles | sfDistances | sfGrid | sfCallouts);
    }
    const auto [frames, numbers] = FramesAndNumbers(page);
    ASSERT_EQ(frames.size(), c.frames);
    for (int k = 1; k <= int(frames.size()); ++k) {
      bool beside = false;
      for (const framenumbers::TNumber& n : numbers) beside |= n.number == k && framenumbers::Beside(n, frames);
      EXPECT_TRUE(beside) << "frame " << k;
    }
    // No number meets another text or a solid line of the drawing (the
    // labels' leaders among them).
    std::vector<framenumbers::TBox> words;
    std::vector<std::vector<int>> solid;
    for (const TDrawCall& call : page.Calls()) {
      if (call.Op == "StartPage" && !words.empty()) break;
      if (call.Op == "LineTo" && call.Pen.lopnStyle != PS_DOT) solid.push_back(call.Args);
      if (call.Op == "TextOut" && call.Font.lfEscapement == 0 && std::abs(call.Font.lfHeight) <= 25) {
        const double x = call.Args[0], y = call.Args[1];
        words.push_back({x, y - 40, x + 20.0 * double(call.Text.size()), y});
      }
    }
    for (const framenumbers::TNumber& n : numbers) {
      const framenumbers::TBox inner{n.box.l + 1, n.box.b + 1, n.box.r - 1, n.box.t - 1};
      for (const framenumbers::TBox& w : words)
        EXPECT_FALSE(w.l < inner.r && inner.l < w.r && w.b < inner.t && inner.b < w.t) << "number " << n.number;
      for (const auto& l : solid)
        EXPECT_GT(framenumbers::SegmentToBox(l[0], l[1], l[2], l[3], inner), 0) << "number " << n.number;
    }
  }
}

// The choice between ways of placing a drawing's labels: every way is tried
// on the device without reaching the page, and the one chosen is placed
// once, for real, last. Fewer frames numbered is worse; the two first ways
// set the mark; a name short of it weighs twice a length; then the most
// labels; between equals the earlier way.
TEST(ContourPrint, LabelsGoByTheBestWayTriedFirst) {
  using sheet::TLabelCount;
  auto count = [](int numbers, int names, int lengths, int ownNames, int ownLengths) {
    TLabelCount c;
    c.numbers = numbers;
    c.names = names;
    c.lengths = lengths;
    c.ownNames = ownNames;
    c.ownLengths = ownLengths;
    return c;
  };
  struct Case {
    const char* what;
    std::vector<TLabelCount> ways;
    int chosen;
  };
  const Case cases[] = {
      {"a frame's number before any label", {count(2, 10, 9, 10, 9), count(3, 5, 5, 5, 5)}, 1},
      // The mark: 10 names, 7 lengths. One name short (twice, with its
      // own) costs 4; two lengths and one of their own short cost 3.
      {"a name short weighs twice a length",
       {count(0, 10, 3, 10, 3), count(0, 7, 7, 7, 7), count(0, 9, 7, 9, 7), count(0, 10, 5, 10, 6)},
       3},
      {"the labels no other page shows count too",
       {count(0, 10, 4, 6, 4), count(0, 10, 4, 4, 4), count(0, 10, 4, 5, 4)},
       0},
      // Ways 2 and 3 both cost 4: 15 labels against 16.
      {"then the most labels", {count(0, 10, 3, 10, 3), count(0, 7, 7, 7, 7), count(0, 10, 5, 10, 5), count(0, 9, 7, 9, 7)}, 3},
      {"between equals the earlier", {count(0, 4, 4, 4, 4), count(0, 4, 4, 4, 4), count(0, 4, 4, 4, 4)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFixedPage page;
    TGoodTextDC dc(page);
    std::vector<std::pair<int, bool>> calls;  // way, in a trial
    sheet::PlaceTheBestWay(dc, int(c.ways.size()), [&](int way, const std::vector<int>& first) {
      EXPECT_TRUE(first.empty());
      calls.push_back({way, dc.InTrial()});
      return c.ways[size_t(way)];
    });
    ASSERT_EQ(calls.size(), c.ways.size() + 1);
    for (size_t i = 0; i < c.ways.size(); ++i) EXPECT_EQ(calls[i], (std::pair<int, bool>{int(i), true}));
    EXPECT_EQ(calls.back(), (std::pair<int, bool>{c.chosen, false}));
  }
  // Keeping the names: a way that gives two lengths more but names corner
  // 3 in place of corner 2, which the first way names, loses, unless the
  // caller keeps no way's names.
  for (bool keep : {true, false}) {
    TFixedPage page;
    TGoodTextDC dc(page);
    int chosen = -1;
    sheet::PlaceTheBestWay(
        dc, 2,
        [&](int way, const std::vector<int>&) {
          TLabelCount r = way == 0 ? count(0, 2, 0, 2, 0) : count(0, 2, 2, 2, 2);
          r.placed = way == 0 ? std::vector<int>{1, 2} : std::vector<int>{1, 3, -1, -2};
          if (!dc.InTrial()) chosen = way;
          return r;
        },
        keep);
    EXPECT_EQ(chosen, keep ? 0 : 1) << keep;
  }
  // Of ways that weigh the same, a callout's cell takes the one that names
  // more of the corners no other page names, where it names as many and
  // gives as many lengths; a plan keeps the earlier.
  for (bool keep : {true, false}) {
    TFixedPage page;
    TGoodTextDC dc(page);
    int chosen = -1;
    sheet::PlaceTheBestWay(
        dc, 3,
        [&](int way, const std::vector<int>&) {
          if (!dc.InTrial()) chosen = way;
          return way == 2 ? count(0, 4, 4, 3, 4) : count(0, 4, 4, 2, 4);
        },
        keep);
    EXPECT_EQ(chosen, keep ? 0 : 2) << keep;
  }
  // So with a label put first: in a cell, corner 5's name, which no other
  // page gives, in place of corner 4's, which the plan gives too, names as
  // many corners for as many lengths, and is taken; a plan has no reason.
  for (bool keep : {true, false}) {
    TFixedPage page;
    TGoodTextDC dc(page);
    std::vector<int> placedFirst{99};
    sheet::PlaceTheBestWay(
        dc, 2,
        [&](int way, const std::vector<int>& first) {
          TLabelCount r = count(0, 4, 4, 2, 4);
          r.placed = {1, 2, 3, 4, -1, -2, -3, -4};
          if (way == 1) r = count(0, 1, 1, 1, 1), r.placed = {5, -1};
          if (first == std::vector<int>{5}) r.ownNames = 3, r.placed = {1, 2, 3, 5, -1, -2, -3, -4};
          if (!dc.InTrial()) placedFirst = first;
          return r;
        },
        keep);
    EXPECT_EQ(placedFirst, keep ? std::vector<int>{} : std::vector<int>{5}) << keep;
  }
  // A way that names more corners than the first keeps the names enough:
  // it names corners 3 and 4 in place of corner 2, and wins.
  {
    TFixedPage page;
    TGoodTextDC dc(page);
    int chosen = -1;
    sheet::PlaceTheBestWay(dc, 2, [&](int way, const std::vector<int>&) {
      TLabelCount r = way == 0 ? count(0, 2, 0, 2, 0) : count(0, 3, 2, 3, 2);
      r.placed = way == 0 ? std::vector<int>{1, 2} : std::vector<int>{1, 3, 4, -1, -2};
      if (!dc.InTrial()) chosen = way;
      return r;
    });
    EXPECT_EQ(chosen, 1);
  }
  // A way that places every label the drawing asks for ends the trials,
  // and is the one placed; a drawing that does not say how many it asks
  // for has every way tried.
  for (int wanted : {6, 0}) {
    TFixedPage page;
    TGoodTextDC dc(page);
    std::vector<std::pair<int, bool>> calls;
    sheet::PlaceTheBestWay(dc, 4, [&](int way, const std::vector<int>&) {
      calls.push_back({way, dc.InTrial()});
      TLabelCount r = way == 1 ? count(1, 3, 2, 3, 2) : count(1, 3, 1, 3, 1);
      r.wanted = wanted;
      return r;
    });
    using C = std::vector<std::pair<int, bool>>;
    const C expected = wanted ? C{{0, true}, {1, true}, {1, false}}
                              : C{{0, true}, {1, true}, {2, true}, {3, true}, {1, false}};
    EXPECT_EQ(calls, expected) << wanted;
  }
  // A label another way placed goes first when that betters the best way:
  // the second way places the length of side 5, which the first misses;
  // put first, it costs the first way nothing. The name of corner 3 put
  // first would cost a name.
  {
    TFixedPage page;
    TGoodTextDC dc(page);
    std::vector<int> placedFirst;
    sheet::PlaceTheBestWay(dc, 2, [&](int way, const std::vector<int>& first) {
      TLabelCount r = count(0, 10, 4, 10, 4);
      r.placed = {1, 2, -1};
      if (way == 1) {
        r = count(0, 9, 5, 9, 5);
        r.placed = {1, 3, -1, -5};
      }
      for (int t : first) {
        if (t == -5) ++r.lengths, ++r.ownLengths, r.placed.push_back(-5);
        if (t == 3) --r.names, --r.ownNames;
      }
      if (!dc.InTrial()) placedFirst = first;
      return r;
    });
    EXPECT_EQ(placedFirst, std::vector<int>{-5});
  }
  // Round after round, a trial is made again only when a gain since has
  // changed the labels before it: the second way places the lengths of
  // sides 2, 3 and 4, and side 3's put first is the one gain. The next
  // round tries side 2's again (behind side 3's), not side 4's, which was
  // tried behind side 3's already. A trial that gives up gains nothing,
  // whatever it says.
  for (bool gaveUp : {false, true}) {
    TFixedPage page;
    TGoodTextDC dc(page);
    ASSERT_EQ(dc.Init(1600, 1600, 250, 300, 1000, 600, 950, 500, 0), 1);
    std::vector<std::vector<int>> firsts;
    std::vector<int> placedFirst;
    sheet::PlaceTheBestWay(dc, 2, [&](int way, const std::vector<int>& first) {
      TLabelCount r = way == 0 ? count(0, 2, 1, 2, 1) : count(0, 0, 3, 0, 3);
      r.placed = way == 0 ? std::vector<int>{1, 2, -1} : std::vector<int>{-2, -3, -4};
      if (!dc.InTrial()) {
        placedFirst = first;
        return r;
      }
      if (way == 0) firsts.push_back(first);
      if (!first.empty() && first.back() == -3) {
        // Said better; with `gaveUp`, the label finds no place.
        ++r.lengths, ++r.ownLengths, r.placed.push_back(-3);
        dc.LabelTag = -3;
        if (gaveUp) dc.TextAlongSide(980.0, 550.0, 979.0, 550.0, "a length longer than its side", false);
      }
      for (int t : first)
        if (t == -3 && first.back() != -3) ++r.lengths, ++r.ownLengths, r.placed.push_back(-3);
      dc.LabelTag = 0;
      return r;
    });
    using F = std::vector<std::vector<int>>;
    const F expected = gaveUp ? F{{}, {-2}, {-3}, {-4}} : F{{}, {-2}, {-3}, {-3, -4}, {-3, -2}};
    EXPECT_EQ(firsts, expected) << gaveUp;
    EXPECT_EQ(placedFirst, gaveUp ? std::vector<int>{} : std::vector<int>{-3}) << gaveUp;
  }
  // The name of a corner no other page names that finds no place behind
  // the labels put first is tried once more before them: corner 4's,
  // behind side 3's length, which the second way gives, has no room;
  // before it, it has, and side 3's length keeps its place. A corner the
  // plan names is not tried so.
  for (bool own : {true, false}) {
    TFixedPage page;
    TGoodTextDC dc(page);
    ASSERT_EQ(dc.Init(1600, 1600, 250, 300, 1000, 600, 950, 500, 0), 1);
    std::vector<int> placedFirst{99};
    sheet::PlaceTheBestWay(dc, 2, [&](int way, const std::vector<int>& first) {
      TLabelCount r = count(0, 3, 2, 3, 2);
      r.placed = {1, 2, 3, -1, -2};
      r.unnamed = {4};
      if (way == 1) r = count(0, 2, 3, 2, 3), r.placed = {1, 2, -1, -2, -3}, r.unnamed = {3, 4};
      if (own) r.ownUnnamed = r.unnamed;
      if (!dc.InTrial()) placedFirst = first;
      if (way != 0 || first.empty() || (first[0] != -3 && first[0] != 4)) return r;
      if (first == std::vector<int>{-3, 4}) {
        dc.LabelTag = 4;
        dc.TextAlongSide(980.0, 550.0, 979.0, 550.0, "a name that finds no place", false);
        dc.LabelTag = 0;
      }
      ++r.lengths, ++r.ownLengths, r.placed.push_back(-3);
      if (first == std::vector<int>{4, -3})
        ++r.names, ++r.ownNames, r.placed.push_back(4), r.unnamed.clear(), r.ownUnnamed.clear();
      return r;
    });
    EXPECT_EQ(placedFirst, (own ? std::vector<int>{4, -3} : std::vector<int>{-3})) << own;
  }
  // A name no way placed goes first too: corner 4, which both ways leave
  // out, finds a place when put first, and costs nothing.
  {
    TFixedPage page;
    TGoodTextDC dc(page);
    std::vector<int> placedFirst;
    sheet::PlaceTheBestWay(dc, 2, [&](int way, const std::vector<int>& first) {
      TLabelCount r = count(0, 3, 2, 3, 2);
      r.placed = {1, 2, 3, -1, -2};
      r.unnamed = {4};
      if (way == 1) --r.names, --r.ownNames, r.placed = {1, 2, -1, -2}, r.unnamed = {3, 4};
      if (first == std::vector<int>{4}) ++r.names, ++r.ownNames, r.placed.push_back(4), r.unnamed.clear();
      if (!dc.InTrial()) placedFirst = first;
      return r;
    });
    EXPECT_EQ(placedFirst, std::vector<int>{4});
  }
  // In a callout's cell a name comes before a row of equal lengths. The
  // second way gives the lengths of sides 5, 6 and 7 and names one corner
  // fewer; put first, side 5's length costs the best way corner 3's name
  // for three lengths. When two of them only repeat the one before them,
  // that buys no name; three lengths of their own do.
  for (int repeats : {2, 0}) {
    TFixedPage page;
    TGoodTextDC dc(page);
    std::vector<int> placedFirst;
    sheet::PlaceTheBestWay(
        dc, 2,
        [&](int way, const std::vector<int>& first) {
          TLabelCount r = count(0, 10, 6, 10, 6);
          r.placed = {1, 2, 3, -1, -2};
          if (way == 1) {
            r = count(0, 8, 9, 8, 9);
            r.placed = {1, -1, -5, -6, -7};
          }
          if (way == 0 && first == std::vector<int>{-5}) {
            r = count(0, 9, 9, 9, 9);
            r.repeats = repeats;
            r.placed = {1, 2, -1, -2, -5, -6, -7};
          }
          if (!dc.InTrial()) placedFirst = first;
          return r;
        },
        false);
    EXPECT_EQ(placedFirst, repeats ? std::vector<int>{} : std::vector<int>{-5}) << repeats;
  }
}

TEST(ParcelPrint, CatalogueRowsDocumentOrderAndRefusal) {
  Owner owner;
  TCatalog* parcel = owner.Parcel(0, owner.Ring({{0, 0}, {30, 0}, {0, 40}}));
  TPrintFrame frame;
  {
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);  // no classifier file
    TFixedPage page;
    ASSERT_TRUE(parcel->Compute());
    PrintCatalog(*parcel, frame, page);
    auto texts = Texts(page);
    // Vertex rows and side rows in turn: 1, side 1-2, 2, side 2-3, 3, closing side.
    const int a = IndexOf(texts, "1"), b = IndexOf(texts, "30.00"), c = IndexOf(texts, "2"),
              d = IndexOf(texts, "50.00"), e = IndexOf(texts, "3"), f = IndexOf(texts, "40.00");
    EXPECT_TRUE(a >= 0 && a < b && b < c && c < d && d < e && e < f) << a << b << c << d << e << f;
    EXPECT_TRUE(Has(texts, "Площадь участка составляет  600.00 = 600  кв.м."));
    EXPECT_EQ(page.Count("EndPage"), 1);
  }
  {
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK).Answer(ModalKind::MessageBox, IDOK);
    TFixedPage page;
    TCatalogPrintDialogXfer seen;
    PrintParcel(*parcel, frame, page, [&](void* t) {
      auto* x = static_cast<TCatalogPrintDialogXfer*>(t);
      seen = *x;
      x->Special = x->Scheme = 1;
      std::snprintf(x->Minimum, sizeof x->Minimum, "abc");
      std::snprintf(x->Margin, sizeof x->Margin, " 70");
      return IDOK;
    });
    EXPECT_EQ(std::string(seen.Minimum), "20");
    EXPECT_EQ(seen.Scheme, 0);
    EXPECT_EQ(MarginalNotesMinimum, 0);
    EXPECT_EQ(MarginalNotesMargin, 70);
    auto texts = Texts(page);
    const int catalogue = IndexOf(texts, "границ участка № 1"), plan = IndexOf(texts, "План границ участка № 1"),
              special = IndexOf(texts, "границ участка с особым режимом использования № 1"),
              scheme = IndexOf(texts, "Схема границ земельного участка");
    EXPECT_TRUE(catalogue >= 0 && catalogue < plan && plan < special && special < scheme)
        << catalogue << " " << plan << " " << special << " " << scheme;
    EXPECT_EQ(page.Count("StartPage"), page.Count("EndPage"));
  }
  {
    // A parcel that does not compute: no dialog, no page, and the reason for
    // the job's end to say.
    TCatalog* broken = owner.Parcel(1, {"1", "2", "missing"});
    TFixedPage page;
    bool asked = false;
    EXPECT_EQ(PrintParcel(*broken, frame, page, [&](void*) { return asked = true, IDOK; }),
              "Не могу печатать \"Участок - 2\": нет координат точки missing.");
    EXPECT_FALSE(asked);
    EXPECT_EQ(page.Count("StartPage"), 0);
  }
}

TEST(Explication, TableRowsAreaAndMissingKeys) {
  Owner owner;
  TPrintFrame frame;
  struct Case {
    double y;
    const char* area;
  };
  for (Case c : {Case{24.68, "Площадь 123 кв.м."}, Case{24.72, "Площадь 124 кв.м."}}) {
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK).Answer(ModalKind::MessageBox, IDOK);  // no classifier files
    THouse* house = owner.House(0, owner.Ring({{0, 0}, {10, 0}, {0, c.y}}, int(owner.host.base.Count) + 1));
    house->Floors = "2";
    TFixedPage page;
    int y = -300;
    PrintExplication(*house, frame, page, y);
    auto texts = Texts(page);
    const int area = IndexOf(texts, c.area);
    ASSERT_GE(area, 0) << c.area;
    // Four rows: floors, material, purpose, area; the fourth holds no point.
    EXPECT_EQ(texts[size_t(area - 8)], "Не найдено");
    EXPECT_EQ(texts[size_t(area - 4)], "Не найдено");
    EXPECT_EQ(texts[size_t(area + 1)], "");
    EXPECT_TRUE(Has(texts, "Экспликация  № 1"));
    EXPECT_LT(y, -300);
  }
}

TEST(BuildingPrint, ExplicationPageByDefaultOutlineWhenChosen) {
  Owner owner;
  TPrintFrame frame;
  THouse* house = owner.House(0, owner.Ring({{0, 0}, {12, 0}, {12, 0.1}, {0, 9}}));
  struct Case {
    bool outline;
    int pages;
  };
  for (Case c : {Case{false, 1}, Case{true, 2}}) {
    ScriptedAnswerer user;
    if (!c.outline) user.Answer(ModalKind::MessageBox, IDOK).Answer(ModalKind::MessageBox, IDOK);
    TFixedPage page;
    PrintBuilding(*house, frame, page, [&](void* t) {
      auto* x = static_cast<THousePrintDialogXfer*>(t);
      EXPECT_EQ(x->Explication, 1);
      EXPECT_EQ(x->Grid, 1);
      if (c.outline) *x = THousePrintDialogXfer{0, 1, 0, 0, 0, 0, 0};
      return IDOK;
    });
    auto texts = Texts(page);
    EXPECT_EQ(Has(texts, "Экспликация зданий и сооружений"), !c.outline);
    EXPECT_EQ(Has(texts, "Принадлежность : "), !c.outline);
    EXPECT_EQ(Has(texts, "Абрис здания № 1"), c.outline);
    // The outline's short side 2-3 always gets its callout page.
    EXPECT_EQ(Has(texts, "Приложение №     к абрису здания № 1"), c.outline);
    EXPECT_EQ(page.Count("StartPage"), c.pages);
    EXPECT_EQ(page.Count("EndPage"), c.pages);
  }
  TFixedPage page;
  PrintBuilding(*house, frame, page, [](void*) { return IDCANCEL; });
  EXPECT_EQ(page.Count("StartPage"), 0);
}

TEST(Explication, SketchFrameStaysOrMovesToANewPage) {
  struct Case {
    int y, n, step;
    bool newPage;
    int top, bottom;
  };
  for (Case c : {Case{-2300, 10, 48, false, -2300, -2550}, Case{-2300, 12, 48, true, -148, -724},
                 Case{-1000, 20, 48, false, -1000, -1816}, Case{-2600, 3, 48, true, -148, -348},
                 Case{-1000, 3, 30, false, -1000, -1200}, Case{-2400, 3, 48, true, -148, -348},
                 // 70 points: half their rows' height is more than the 450
                 // left, so the full frame goes to the next page.
                 Case{-2100, 70, 48, true, -148, -964}, Case{-1700, 70, 48, false, -1700, -2516}}) {
    TSketchFrame f = SketchFrame(c.y, c.n, c.step);
    EXPECT_EQ(f.NewPage, c.newPage) << c.y << " " << c.n;
    EXPECT_EQ(f.Top, c.top) << c.y << " " << c.n;
    EXPECT_EQ(f.Bottom, c.bottom) << c.y << " " << c.n;
    EXPECT_GT(f.Top - f.Bottom, 100);
  }
}

TEST(AcceptAkt, SheetNamesPagesAndTheObtainedLengthsOnly) {
  EXPECT_EQ(MapSheetNames({5200}, {300}), (Names{" 2 1-9-14, "}));
  EXPECT_EQ(MapSheetNames({5200, 5210, 100}, {300, 310, 100}), (Names{" 2 1-9-14, ", " 1 1-13-13, "}));
  Owner owner;
  TPrintFrame frame;
  TCatalog* parcel =
      owner.Parcel(0, owner.Ring({{0, 0}, {10, 0}, {10, 20}, {20, 20}, {20, 50}, {0, 50}}));
  for (int fill : {0, 1}) {
    TFixedPage page;
    PrintAcceptAkt(*parcel, frame, page, fill, [] { return 12345.0; }, 4);
    EXPECT_EQ(page.Count("StartPage"), 2);
    EXPECT_EQ(page.Count("EndPage"), 2);
    auto texts = Texts(page);
    EXPECT_TRUE(Has(texts, "         - теодолитные ходы 12.3 км;"));
    EXPECT_TRUE(Has(texts, "         - межевые знаки 4 шт."));
    // A title with a word wider than its column is set smaller; one that
    // fits keeps the table's font.
    const int mainHeight = PrintFontOf(0).GetObject().lfHeight;
    for (const auto& c : page.CallsOf("DrawText")) {
      if (c.Text == "Расхож- дение" || c.Text == "Контро- льное измер- ение") {
        EXPECT_LT(c.Font.lfHeight, mainHeight);
      } else if (c.Text == "Полу- ченное измер- ение" || c.Text == "№" || c.Text == "Расхожде- ние") {
        EXPECT_EQ(c.Font.lfHeight, mainHeight);
      }
    }
    EXPECT_TRUE(Has(texts, "Средние ошибки положения координируемых точек (допустимые средние ошибки 0.20 м.):"));
    EXPECT_EQ(Has(texts, "10.00"), fill == 1);
    EXPECT_EQ(Has(texts, "4"), fill == 1);
    EXPECT_FALSE(Has(texts, "5"));
    // Only the first four sides, and no control value beside them.
    EXPECT_EQ(Has(texts, "30.00"), fill == 1);
    EXPECT_FALSE(Has(texts, "50.00"));
    // 14 blank rows of 8 cells to fill in by hand; filled, 2 rows with their
    // 4 control cells each left blank (besides a blank order code).
    const auto blanks = std::count(texts.begin(), texts.end(), std::string());
    if (fill) {
      EXPECT_GE(blanks, 8);
      EXPECT_LE(blanks, 10);
    } else {
      EXPECT_GE(blanks, 112);
      EXPECT_LE(blanks, 114);
    }
  }
}

TEST(ContourPrint, PlanAndExplicationToPdf) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("orvena-sheets-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  SetPrintTarget(dir.string(), (dir / "sheets.pdf").string());
  CopyField(WorkInfo.OrderCode, "Заказ 19");
  CopyField(WorkInfo.Firm, "Геоплан");
  Owner owner;
  auto ring = owner.Ring({{1000, 1000}, {1040, 1000}, {1040.5, 1000.4}, {1041, 1030}, {1000, 1035}});
  TCatalog* parcel = owner.Parcel(0, ring);
  THouse* house = owner.House(0, ring);
  house->Floors = "3";
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK).Answer(ModalKind::MessageBox, IDOK);
  TPrintFrame frame;
  TDC* job = frame.BeginPrint(TPrintData(), "Участок");
  ASSERT_NE(job, nullptr);
  ASSERT_TRUE(parcel->Compute());
  MarginalNotesMinimum = 20;
  MarginalNotesMargin = 50;
  {
    TGoodTextDC dc(*job);
    PrintPlan(*parcel, frame, dc, 63);
  }
  job->StartPage();
  job->SetMapMode(MM_LOMETRIC);
  int y = -100;
  PrintExplication(*house, frame, *job, y);
  job->EndPage();
  frame.EndPrint(*job);
  SetPrintTarget("");
  ASSERT_TRUE(fs::exists(dir / "sheets.pdf"));
  const std::string text = orvtest::CommandOutput("pdftotext -layout '" + (dir / "sheets.pdf").string() + "' -");
  for (const char* want : {"План границ участка № 1", "Масштаб 1 : 500", "Площадь участка составляет", "Геоплан",
                           "Приложение № 1 к плану границ участка 1", "Экспликация", "Номер пикета",
                           "Площадь", "1041.00"})
    EXPECT_NE(text.find(Cp1251ToUtf8(want)), std::string::npos) << Cp1251ToUtf8(want) << "\n" << text;
  if (!getenv("KEEPPDF")) fs::remove_all(dir);
}

TEST(ContourPrint, HeaderLineOnTheDrawingPrintsWholeAndKeepsItsPlace) {
  TFixedPage page;
  TGoodTextDC dc(page);
  ASSERT_TRUE(dc.Init(1600, 1600, 250, 300, 100, 100, 0, 0, 0));
  int y = -400;
  PrintHeaderLine(dc, y, "Адрес работ : ", "ул. Мира, 5");
  auto texts = Texts(page);
  EXPECT_TRUE(Has(texts, "Адрес работ : "));
  EXPECT_TRUE(Has(texts, "ул. Мира, 5"));
  EXPECT_LT(y, -400);
  // A label of the drawing does not go over it.
  EXPECT_FALSE(dc.TextOut(1000, -400, "7"));
  EXPECT_TRUE(dc.TextOut(1000, -600, "7"));
}

// A parcel of 64 vertices, eight of its sides too short for the plan: the
// catalogue runs over several pages under its continuation title, and the
// callouts label their points in the small print font.
TEST(ContourPrint, LongParcelCatalogueAndCalloutsToPdf) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("orvena-long-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string pdf = (dir / "long.pdf").string();
  SetPrintTarget(dir.string(), pdf);
  std::vector<double> degrees;
  for (int i = 0; i < 56; ++i) {
    degrees.push_back(i * 360.0 / 56);
    if (i % 7 == 0) degrees.push_back(i * 360.0 / 56 + 0.2);
  }
  ASSERT_EQ(degrees.size(), 64u);
  Owner owner;
  TCatalog* parcel = owner.Parcel(0, owner.Ring(OnCircle(degrees, 120, 5000, 5000)));
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK);  // no classifier file
  TPrintFrame frame;
  TDC* job = frame.BeginPrint(TPrintData(), "Участок");
  ASSERT_NE(job, nullptr);
  ASSERT_TRUE(parcel->Compute());
  MarginalNotesMinimum = 20;
  MarginalNotesMargin = 50;
  PrintCatalog(*parcel, frame, *job);
  {
    TGoodTextDC dc(*job);
    PrintPlan(*parcel, frame, dc, 63);
  }
  frame.EndPrint(*job);
  SetPrintTarget("");
  const auto words = orvtest::PdfWords(pdf);
  ASSERT_FALSE(words.empty());
  int continued = 0, lastPage = 0, labels = 0;
  std::vector<int> appendix;
  for (const auto& w : words) {
    lastPage = std::max(lastPage, w.Page);
    EXPECT_TRUE(w.XMin >= 0 && w.XMax <= w.PageWidth && w.YMin >= 0 && w.YMax <= w.PageHeight)
        << w.Text << " on page " << w.Page;
    if (w.Text == Cp1251ToUtf8("(продолжение)")) ++continued;
    if (w.Text == Cp1251ToUtf8("Приложение")) appendix.push_back(w.Page);
  }
  EXPECT_GE(continued, 2);
  ASSERT_EQ(appendix.size(), 2u);
  EXPECT_EQ(lastPage, appendix.back());
  // The side lengths on the callout pages stand in the small font of the
  // built-in settings: 2 mm letters, some 5.7 points high (an empty font
  // would give under 2).
  const double small = 20 * 0.1 / 25.4 * 72;
  for (const auto& w : words) {
    const bool onCallout = std::find(appendix.begin(), appendix.end(), w.Page) != appendix.end();
    if (!onCallout || w.Text.find('.') == std::string::npos || w.Text.size() > 6) continue;
    ++labels;
    // A label along a steep side is turned: its letters' height is then the
    // box's width.
    const double letters = std::min(w.XMax - w.XMin, w.YMax - w.YMin);
    EXPECT_GT(letters, 0.7 * small) << w.Text;
    EXPECT_LT(letters, 1.6 * small) << w.Text;
  }
  EXPECT_GE(labels, 8);
  if (!getenv("KEEPPDF")) fs::remove_all(dir);
}

TEST(PrintDialogs, TransferInTheOrderOfTheirRecords) {
  RegisterProgramResources();
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    EXPECT_EQ(r.resId, 10023);
    EXPECT_EQ(r.caption, "Печать участка");
    auto* d = static_cast<TDialog*>(r.object);
    EXPECT_EQ(d->ControlAs<TCheckBox>(3101)->GetCheck(), uint(BF_CHECKED));
    EXPECT_EQ(d->ControlAs<TEdit>(4102)->GetText(), "50");
    d->ControlAs<TCheckBox>(3108)->SetCheck(BF_CHECKED);
    d->ControlAs<TCheckBox>(1017)->SetCheck(BF_UNCHECKED);
    d->ControlAs<TEdit>(4101)->SetText("35");
    return IDOK;
  });
  TCatalogPrintDialogXfer parcel;
  {
    TCatalogPrintDialog dialog(nullptr);
    dialog.SetTransferBuffer(&parcel);
    EXPECT_EQ(dialog.Execute(), IDOK);
  }
  EXPECT_EQ(parcel.Scheme, 1);
  EXPECT_EQ(parcel.Grid, 0);
  EXPECT_EQ(parcel.Callouts, 1);
  EXPECT_EQ(std::string(parcel.Minimum), "35");
  EXPECT_EQ(std::string(parcel.Margin), "50");

  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    EXPECT_EQ(r.resId, 10030);
    auto* d = static_cast<TDialog*>(r.object);
    d->ControlAs<TRadioButton>(2002)->Click();
    d->ControlAs<TCheckBox>(3103)->SetCheck(BF_CHECKED);
    return IDOK;
  });
  THousePrintDialogXfer house;
  {
    THousePrintDialog dialog(nullptr);
    dialog.SetTransferBuffer(&house);
    EXPECT_EQ(dialog.Execute(), IDOK);
  }
  EXPECT_EQ(house.Explication, 0);
  EXPECT_EQ(house.Abris, 1);
  EXPECT_EQ(house.Numbers, 1);
  EXPECT_EQ(house.Distances, 1);
  EXPECT_EQ(house.Grid, 1);
}
