#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include "goodtextdc.h"
#include "page.h"
#include "profile.h"
#include "qtfixture.h"

namespace {

// A drawing area 1600 x 1600 with its top-left corner at (250, -300).
struct Sheet {
  TFixedPage page;
  TGoodTextDC dc{page};
  Sheet() { EXPECT_EQ(dc.Init(1600, 1600, 250, 300, 1000, 600, 950, 500, 0), 1); }
  std::vector<int32_t> Cells() const { return {dc.Grid, dc.Grid + dc.GridCols * dc.GridRows}; }
  void FillAll() { std::fill(dc.Grid, dc.Grid + dc.GridCols * dc.GridRows, 1); }
};

struct Box {
  int x, y, w, h;  // unturned: top-left corner and size
  bool Meets(const Box& o) const {
    return x < o.x + o.w && o.x < x + w && y - h < o.y && o.y - o.h < y;
  }
};

}  // namespace

TEST(Labels, FirstLabelGoesStraightUpWithTheTextToTheRight) {
  Sheet s;
  ASSERT_EQ(s.dc.TextNearPoint(800, -1000, "17"), 1);
  auto texts = s.page.CallsOf("TextOut");
  ASSERT_EQ(texts.size(), 1u);
  // Bottom-left corner of the text at the leader's end (800, -970).
  EXPECT_EQ(texts[0].Args, (std::vector<int>{800, -930}));
  EXPECT_TRUE(texts[0].Font.lfUnderline);
  auto lines = s.page.CallsOf("LineTo");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Args, (std::vector<int>{800, -970, 800, -1000}));
  EXPECT_FALSE(s.dc.CurrentFont().lfUnderline);  // the caller's font again
}

TEST(Labels, ASecondLabelTurnsUntilItsLeaderAndBoxAreFree) {
  Sheet s;
  ASSERT_EQ(s.dc.TextNearPoint(800, -1000, "17"), 1);
  ASSERT_EQ(s.dc.TextNearPoint(800, -1000, "17"), 1);
  auto texts = s.page.CallsOf("TextOut");
  auto lines = s.page.CallsOf("LineTo");
  ASSERT_EQ(texts.size(), 2u);
  ASSERT_EQ(lines.size(), 2u);
  // The second leader leaves at a whole multiple of 7 degrees past the first.
  int ex = lines[1].Args[0] - 800, ey = lines[1].Args[1] + 1000;
  double theta = std::fmod(std::atan2(ex, ey) * 180 / M_PI + 360, 360);
  EXPECT_GT(theta, 0);
  double steps = theta / 7;
  EXPECT_NEAR(steps, std::round(steps), 0.1) << theta;
  Box a{texts[0].Args[0], texts[0].Args[1], 40 + 10, 40 + 10};
  Box b{texts[1].Args[0], texts[1].Args[1], 40, 40};
  EXPECT_FALSE(a.Meets(b));
  // Round the right side every text would meet the first box and its
  // margin; the first free place is just past straight down, on the left.
  EXPECT_EQ(theta > 180, b.x + b.w <= 800);
}

TEST(Labels, ALabelWithNoRoomChangesNothing) {
  Sheet s;
  s.FillAll();
  auto before = s.Cells();
  TPoint pen = s.dc.GetCurrentPosition();
  s.page.Clear();
  EXPECT_EQ(s.dc.TextNearPoint(800, -1000, "17"), 0);
  EXPECT_EQ(s.Cells(), before);
  EXPECT_EQ(s.page.Count("TextOut"), 0);
  EXPECT_EQ(s.page.Count("LineTo"), 0);
  EXPECT_EQ(s.dc.GetCurrentPosition(), pen);
  EXPECT_FALSE(s.dc.CurrentFont().lfUnderline);
}

// Lines round (x, y) at 25 units: no leader gets out of the point's ring.
void BoxIn(TGoodTextDC& dc, int x, int y) {
  dc.MoveTo(x - 25, y + 25);
  dc.LineTo(x + 25, y + 25, 1);
  dc.LineTo(x + 25, y - 25, 1);
  dc.LineTo(x - 25, y - 25, 1);
  dc.LineTo(x - 25, y + 25, 1);
}

// Whether the leader of `line` (drawn from its point) passes, past 21 units
// from the point, within `r` of (x, y).
bool LeaderNear(const TDrawCall& line, int x, int y, double r) {
  const double px = line.Args[2], py = line.Args[3], ex = line.Args[0], ey = line.Args[1];
  const double length = std::hypot(ex - px, ey - py);
  for (double d = 21; d <= length; d += 1)
    if (std::hypot(px + (ex - px) * d / length - x, py + (ey - py) * d / length - y) <= r) return true;
  return false;
}

// A point boxed in by lines: its label waits while later labels have their
// first search, and then moves out past the lines, its leader through no
// other point's sign. Page by page, at a new drawing area and when the
// device ends.
TEST(Labels, ABoxedInLabelWaitsAndThenMovesOutThroughNoSign) {
  enum class End { Page, Init, Device };
  for (End end : {End::Page, End::Init, End::Device}) {
    SCOPED_TRACE(int(end));
    TFixedPage page;
    auto dc = std::make_unique<TGoodTextDC>(page);
    ASSERT_EQ(dc->Init(1600, 1600, 250, 300, 1000, 600, 950, 500, 0), 1);
    // The lines, and the sign of a point just north, inside the 6 mm that
    // a moved leader used to leave unchecked.
    BoxIn(*dc, 800, -1000);
    dc->PointSign(800, -965, 0);
    page.Clear();
    EXPECT_EQ(dc->TextNearPoint(800, -1000, "17"), 0);
    EXPECT_EQ(page.Count("TextOut"), 0);
    // A later point whose first search finds the place straight up.
    ASSERT_EQ(dc->TextNearPoint(600, -1300, "18"), 1);
    if (end == End::Page) dc->EndPage();
    if (end == End::Init) dc->Init(1600, 1600, 250, 300, 1000, 600, 950, 500, 0);
    if (end == End::Device) dc.reset();
    auto texts = page.CallsOf("TextOut");
    auto lines = page.CallsOf("LineTo");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, "18");
    EXPECT_EQ(texts[0].Args, (std::vector<int>{600, -1230}));
    EXPECT_EQ(texts[1].Text, "17");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].Args[2], 800);
    EXPECT_EQ(lines[1].Args[3], -1000);
    EXPECT_GT(std::hypot(lines[1].Args[0] - 800, lines[1].Args[1] + 1000), 60);
    EXPECT_FALSE(LeaderNear(lines[1], 800, -965, 10));
  }
}

// A label that may stand at one of several points (a group's number at a
// corner of its frame) waits once and is written once.
TEST(Labels, ALabelOfSeveralPlacesIsWrittenOnce) {
  Sheet s;
  // World points of the sheet: 1 m is 32 units.
  const TPoint a = s.dc.ToDevice(980.0, 550.0), b = s.dc.ToDevice(970.0, 550.0);
  BoxIn(s.dc, a.x, a.y);
  BoxIn(s.dc, b.x, b.y);
  s.page.Clear();
  EXPECT_EQ(s.dc.TextNearOneOf({{980.0, 550.0}, {970.0, 550.0}}, "  1"), 0);
  EXPECT_EQ(s.dc.PlaceWaitingLabels(), 1);
  EXPECT_EQ(s.page.Count("TextOut"), 1);
  EXPECT_EQ(s.dc.PlaceWaitingLabels(), 0);
  // With room at the second point, the first search puts it there at once.
  Sheet t;
  BoxIn(t.dc, a.x, a.y);
  t.page.Clear();
  EXPECT_EQ(t.dc.TextNearOneOf({{980.0, 550.0}, {970.0, 550.0}}, "  1"), 1);
  EXPECT_EQ(t.page.CallsOf("LineTo").at(0).Args[3], b.y);
  EXPECT_EQ(t.dc.PlaceWaitingLabels(), 0);
}

TEST(Labels, TextOutTestsAndOccupiesTheWholeTextsBox) {
  Sheet s;
  EXPECT_TRUE(s.dc.TextOutA(500, -500, "ABCDEF", 3));
  auto texts = s.page.CallsOf("TextOut");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, "ABC");
  // The box of all six characters (120 wide) and its margin is taken.
  EXPECT_EQ(s.dc.CheckLine(600, -510, 620, -510), 0);
  EXPECT_EQ(s.dc.CheckLine(500, -550, 620, -550), 0);
  EXPECT_EQ(s.dc.CheckLine(500, -570, 620, -570), 1);
  EXPECT_EQ(s.dc.CheckLine(640, -510, 640, -540), 1);
  // The same place again is refused.
  EXPECT_FALSE(s.dc.TextOutA(520, -520, "X"));
  EXPECT_EQ(s.page.Count("TextOut"), 1);
}

TEST(Labels, TurnedTextAlternatesSidesUpToAQuarterTurn) {
  Sheet s;
  s.FillAll();
  s.page.Clear();
  EXPECT_EQ(s.dc.TextOutAnyWay(975, 550, "17"), 0);
  // Each turned copy is put back before the next; the page turns the other
  // way.
  std::vector<int> tried;
  for (const auto& c : s.page.CallsOf("SelectFont")) tried.push_back(-c.Args[2]);
  ASSERT_EQ(tried.size(), 37u);
  EXPECT_EQ(s.page.Count("RestoreFont"), 37);
  EXPECT_EQ(tried[0], 0);
  EXPECT_EQ(tried[1], -25);
  EXPECT_EQ(tried[2], 50);
  EXPECT_EQ(tried[3], -75);
  EXPECT_EQ(tried.back(), 900);
  EXPECT_EQ(s.dc.CurrentFont().lfEscapement, 0);
}

// Whatever fonts a label routine selects on its way, the caller's restore
// afterwards gives back the font from before the caller's own.
TEST(Labels, TheCallersRestoreGivesBackItsPreviousFont) {
  Sheet s;
  s.dc.SelectObject(TFont("Arial", 40, 20));
  s.dc.SelectObject(TFont("Arial", 30, 15));
  EXPECT_EQ(s.dc.TextNearPoint(975.0, 550.0, "17"), 1);
  EXPECT_EQ(s.dc.TextBetweenPoint(990.0, 510.0, 960.0, 590.0, "1-2", 0), 1);
  EXPECT_EQ(s.dc.TextBetweenPoint(990.0, 510.0, 990.0, 511.0, "long text", 1), 1);
  EXPECT_EQ(s.dc.TextAlongBissectrisse(960.0, 520.0, 970.0, 530.0, 960.0, 540.0, "A"), 1);
  s.dc.TextOutAnyWay(955.0, 580.0, "B");
  s.FillAll();
  EXPECT_EQ(s.dc.TextOutAnyWay(955.0, 580.0, "B"), 0);
  EXPECT_EQ(s.dc.CurrentFont().lfHeight, 30);
  s.dc.RestoreFont();
  EXPECT_EQ(s.dc.CurrentFont().lfHeight, 40);
  EXPECT_EQ(s.page.CurrentFont().lfHeight, 40);
  EXPECT_EQ(s.page.CurrentFont().lfUnderline, 0);
}

TEST(Labels, TextAlongAVerticalSegmentAndTheRotateTextKey) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("glyphon-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  SetProfileDirectory(dir.string() + "/");
  for (int rotate : {0, 1}) {
    if (rotate) {
      ASSERT_TRUE(WritePrivateProfileString("config", "RotateText", "1", "orvena.ini"));
    }
    Sheet s;
    EXPECT_EQ(s.dc.RotateText, rotate);
    // From (990, 550) to (960, 550): a segment of 480 units straight down.
    ASSERT_EQ(s.dc.TextBetweenPoint(990, 550, 960, 550, "12.34", 0), 1);
    auto texts = s.page.CallsOf("TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(-texts[0].Font.lfEscapement, rotate ? 900 : -900) << rotate;
  }
  SetProfileDirectory("");
  fs::remove_all(dir);
}

TEST(Labels, TextLongerThanItsSegmentGoesOnALeader) {
  Sheet s;
  // 40 units of segment, 100 of text: a leader label from the midpoint.
  ASSERT_EQ(s.dc.TextBetweenPoint(975, 550, 975, 552.5, "ABCDE", 0), 1);
  auto lines = s.page.CallsOf("LineTo");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Args[2], 1070);  // from the midpoint (1070, -1100)
  EXPECT_EQ(lines[0].Args[3], -1100);
  EXPECT_TRUE(s.page.CallsOf("TextOut")[0].Font.lfUnderline);
}

TEST(Labels, BisectorLabelTriesBothSidesOfTheVertex) {
  Sheet s;
  // p1 and p3 left of the vertex, symmetric about its horizontal: the
  // bisector is horizontal and the text goes inside the angle first.
  ASSERT_EQ(s.dc.TextAlongBissectrisse(980, 540, 975, 550, 970, 540, "A"), 1);
  auto first = s.page.CallsOf("TextOut").at(0);
  EXPECT_EQ(first.Font.lfEscapement, 0);
  EXPECT_LT(first.Args[0], 1050);
  ASSERT_EQ(s.dc.TextAlongBissectrisse(980, 540, 975, 550, 970, 540, "A"), 1);
  auto second = s.page.CallsOf("TextOut").at(1);
  EXPECT_GT(second.Args[0], 1050);
}

TEST(Labels, DrawnTurnedTextLiesInTheBoxItOccupies) {
  // A real surface: 300 dots per inch, so a unit is about 1.2 pixels.
  TRecordingDC measure(nullptr, 300);
  TMemoryDC surface(measure);
  TBitmap picture(1200, 1200);
  surface.SelectObject(picture);
  surface.SetMapMode(MM_LOMETRIC);
  TGoodTextDC dc(surface);
  for (int escapement : {300, -450}) {
    ASSERT_EQ(dc.Init(1000, 1000, 0, 0, 100, 100, 0, 0, 0), 1);
    surface.FillRect(TRect(0, 0, 1100, -1100), TBrush(TColor::White));
    dc.SelectObject(TFont("Courier", 60, 0, escapement));
    const int x = 400, y = -500;
    ASSERT_TRUE(dc.TextOutA(x, y, "ЖЖЖЖЖ"));
    TSize e = dc.GetTextExtent("ЖЖЖЖЖ");
    double a = escapement * M_PI / 1800, c = std::cos(a), s = std::sin(a);
    int dark = 0, outside = 0;
    for (int py = 0; py < picture.Height(); ++py) {
      for (int px = 0; px < picture.Width(); ++px) {
        if (surface.GetPixel(int(px * 254.0 / 300), -int(py * 254.0 / 300)).Red() > 128) continue;
        ++dark;
        double dx = px * 254.0 / 300 - x, dy = -py * 254.0 / 300 - y;
        double u = dx * c - dy * s;   // along the baseline
        double v = -dx * s - dy * c;  // down from the top edge
        if (u < -4 || u > e.cx + 4 || v < -4 || v > e.cy + 4) ++outside;
      }
    }
    EXPECT_GT(dark, 100) << escapement;
    EXPECT_EQ(outside, 0) << escapement;
  }
}
