#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "cellwalk.h"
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

namespace {

struct Pt {
  double x, y;
};

double Cross(Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool Meet(Pt a, Pt b, Pt c, Pt d) {
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

double ToSegment(Pt p, Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

double Dist(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A written text's box on the fixed page, shrunk by half a unit all round.
struct Written {
  std::string text;
  Pt q[4];
  bool underlined;
  Pt left, right;  // the ends of its bottom edge
  bool Crossed(Pt a, Pt b) const {
    auto inside = [&](Pt p) {
      bool pos = false, neg = false;
      for (int i = 0; i < 4; ++i) {
        const double c = Cross(q[i], q[(i + 1) % 4], p);
        pos |= c > 0;
        neg |= c < 0;
      }
      return !(pos && neg);
    };
    if (inside(a) || inside(b)) return true;
    for (int i = 0; i < 4; ++i)
      if (Meet(a, b, q[i], q[(i + 1) % 4])) return true;
    return false;
  }
};

// What a drawing's labels must keep to, read from the page: no leader
// crosses another label's text, passes through a sign other than its own
// point's (from that sign's edge out) or crosses another leader, and every
// leader from a sign ends nearer that sign than any other. The number of
// leaders read.
int LeadersReadAsTheirOwn(const TFixedPage& page, const std::vector<Pt>& signs) {
  std::vector<Written> words;
  for (const TDrawCall& c : page.CallsOf("TextOut")) {
    const double a = -c.Font.lfEscapement * M_PI / 1800, w = 20.0 * double(c.Text.size()), h = 40;
    const double ux = std::cos(a), uy = -std::sin(a), dx = -std::sin(a), dy = -std::cos(a);
    const Pt o{c.Args[0] + 0.5 * ux + 0.5 * dx, c.Args[1] + 0.5 * uy + 0.5 * dy};
    const double iw = w - 1, ih = h - 1;
    const Pt bl{c.Args[0] + h * dx, c.Args[1] + h * dy};
    words.push_back({c.Text,
                     {o, {o.x + iw * ux, o.y + iw * uy}, {o.x + iw * ux + ih * dx, o.y + iw * uy + ih * dy},
                      {o.x + ih * dx, o.y + ih * dy}},
                     c.Font.lfUnderline != 0,
                     bl,
                     {bl.x + w * ux, bl.y + w * uy}});
  }
  struct Leader {
    Pt from, to;
    size_t word;
  };
  std::vector<Leader> leaders;
  for (const TDrawCall& c : page.CallsOf("LineTo")) {
    const Pt to{double(c.Args[0]), double(c.Args[1])}, from{double(c.Args[2]), double(c.Args[3])};
    for (size_t i = 0; i < words.size(); ++i)
      if (words[i].underlined && (Dist(to, words[i].left) < 1.5 || Dist(to, words[i].right) < 1.5)) {
        leaders.push_back({from, to, i});
        break;
      }
  }
  for (size_t k = 0; k < leaders.size(); ++k) {
    const Leader& l = leaders[k];
    SCOPED_TRACE(words[l.word].text + " from " + std::to_string(int(l.from.x)) + "," + std::to_string(int(l.from.y)));
    for (size_t i = 0; i < words.size(); ++i)
      EXPECT_FALSE(i != l.word && words[i].Crossed(l.from, l.to)) << "through " << words[i].text;
    const bool atSign = std::any_of(signs.begin(), signs.end(), [&](Pt s) { return Dist(s, l.from) < 1.5; });
    const double length = Dist(l.from, l.to), out = atSign ? std::min(8.0, length) / length : 0;
    const Pt edge{l.from.x + (l.to.x - l.from.x) * out, l.from.y + (l.to.y - l.from.y) * out};
    for (Pt s : signs) {
      if (Dist(s, l.from) < 1.5) continue;
      EXPECT_GE(ToSegment(s, edge, l.to), 8) << "through the sign at " << s.x << "," << s.y;
      if (atSign) {
        EXPECT_GE(Dist(s, l.to), length) << "nearer the sign at " << s.x << "," << s.y;
      }
    }
    for (size_t j = 0; j < leaders.size(); ++j) {
      if (j == k || Dist(leaders[j].from, l.from) < 1.5) continue;
      EXPECT_FALSE(Meet(l.from, l.to, leaders[j].from, leaders[j].to)) << "across " << words[leaders[j].word].text;
    }
  }
  return int(leaders.size());
}

}  // namespace

// Crowded corners whose labels must move out: the leaders of the moved
// labels are held to the exact shapes of what the page already shows, from
// the corner's own sign out.
TEST(Labels, MovedLabelsReadAsTheirOwnCorners) {
  struct Scene {
    const char* name;
    std::vector<Pt> corners;  // device points; sides between neighbours
    bool closed;
    std::vector<std::string> labels;
  };
  std::vector<Scene> scenes;
  {
    // Corners 24 units apart (1.2 m at 1 : 500) along a gentle curve, each
    // with a long name and angle.
    Scene s{"corners 2.4 mm apart", {}, false, {}};
    for (int k = 0; k < 12; ++k) {
      s.corners.push_back({700.0 + 24 * k, -1000.0 + 2.0 * k * k});
      s.labels.push_back("Long-" + std::to_string(k + 10) + " 1.570796");
    }
    scenes.push_back(s);
  }
  {
    // A staircase of 8-unit steps with its two long sides.
    Scene s{"staircase", {}, true, {}};
    s.corners.push_back({600, -1200});
    for (int k = 0; k < 16; ++k) {
      s.corners.push_back({600.0 + 8 * k, -1200.0 + 8 * (k + 1)});
      s.corners.push_back({600.0 + 8 * (k + 1), -1200.0 + 8 * (k + 1)});
    }
    s.corners.push_back({900, -1100});
    for (size_t k = 0; k < s.corners.size(); ++k) s.labels.push_back("C17-" + std::to_string(k) + " 3.126888");
    scenes.push_back(s);
  }
  {
    // A building side that jogs 12 units in and out every 30: equal
    // labels on every short side and at every corner.
    Scene s{"jogged side", {}, true, {}};
    bool out = false;
    for (int k = 0; k < 10; ++k) {
      s.corners.push_back({600.0 + 30 * k, -1000.0 + (out ? 12 : 0)});
      s.corners.push_back({600.0 + 30 * k, -1000.0 + (out ? 0 : 12)});
      out = !out;
    }
    s.corners.push_back({870, -700});
    s.corners.push_back({600, -700});
    for (size_t k = 0; k < s.corners.size(); ++k) s.labels.push_back("2.12");
    scenes.push_back(s);
  }
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.name);
    Sheet s;
    const size_t n = scene.corners.size();
    auto at = [&](size_t k) { return TPoint(int(scene.corners[k].x), int(scene.corners[k].y)); };
    s.dc.MoveTo(at(0).x, at(0).y);
    for (size_t k = 1; k <= n; ++k) {
      if (k == n && !scene.closed) break;
      s.dc.LineTo(at(k % n).x, at(k % n).y, 1);
    }
    for (size_t k = 0; k < n; ++k) s.dc.PointSign(at(k).x, at(k).y, 0);
    int asked = 0;
    for (size_t k = 0; k < n; ++k) {
      // The side's length as a label along it (a leader from its middle
      // when it is too short), then the corner's name.
      const TPoint a = at(k), b = at((k + 1) % n);
      if (k + 1 < n || scene.closed) {
        // The sheet's plane: 16 units a metre, (250, -700) at X 1000, Y 500.
        auto plane = [](TPoint p) { return std::pair{1000 - (-p.y - 700) * 0.0625, 500 + (p.x - 250) * 0.0625}; };
        const auto [X1, Y1] = plane(a);
        const auto [X2, Y2] = plane(b);
        s.dc.TextBetweenPoint(X1, Y1, X2, Y2, scene.labels[k].substr(scene.labels[k].find(' ') + 1).c_str(), 0);
      }
      s.dc.TextNearPoint(a.x, a.y, scene.labels[k].c_str());
      ++asked;
    }
    s.dc.PlaceWaitingLabels();
    std::vector<Pt> signs(scene.corners.begin(), scene.corners.end());
    for (Pt& p : signs) p = {double(int(p.x)), double(int(p.y))};
    const int leaders = LeadersReadAsTheirOwn(s.page, signs);
    // Not a page of refusals: a crowded row still shows a leader for every
    // few corners (a staircase of 0.8 mm steps has room for one in four).
    EXPECT_GE(leaders * 4, asked) << leaders << " of " << asked;
  }
}

// Rows of 30-unit sides (0.3 m at 1 : 100) with their lengths: a side
// divided by corners and a zig-zag. Each length, too long for its side, goes
// on a leader from the side, which ends no nearer a corner or another side
// than its own side, so that it reads as its own side's and takes no place
// beside a corner's sign.
TEST(Labels, ASideLengthOnALeaderReadsAsItsOwnSides) {
  std::vector<std::vector<Pt>> rows(2);
  for (int k = 0; k <= 20; ++k) {
    rows[0].push_back({600.0 + 30 * k, -1000.0});
    rows[1].push_back({600.0 + 21 * k, -1000.0 + (k % 2 ? 21 : 0)});
  }
  int leaders = 0;
  for (std::vector<Pt> corners : rows) {
    Sheet s;
    // The sheet's plane: 16 units a metre, (250, -700) at X 1000, Y 500.
    auto plane = [](Pt p) { return std::pair{1000 - (-p.y - 700) * 0.0625, 500 + (p.x - 250) * 0.0625}; };
    corners.push_back({corners.back().x, -700});
    corners.push_back({600, -700});
    const size_t n = corners.size();
    const auto [X0, Y0] = plane(corners[0]);
    s.dc.MoveTo(X0, Y0);
    for (size_t k = 1; k <= n; ++k) {
      const auto [X, Y] = plane(corners[k % n]);
      s.dc.LineTo(X, Y, 0);
    }
    for (Pt c : corners) s.dc.PointSign(int(c.x), int(c.y), 0);
    for (size_t k = 0; k < n; ++k) {
      const auto [X1, Y1] = plane(corners[k]);
      const auto [X2, Y2] = plane(corners[(k + 1) % n]);
      s.dc.TextBetweenPoint(X1, Y1, X2, Y2, "0.17", 0);
    }
    s.dc.PlaceWaitingLabels();
    // The sides as drawn: between the corners' device points.
    std::vector<std::pair<Pt, Pt>> sides;
    for (size_t k = 0; k < n; ++k) {
      const TPoint a = s.dc.ToDevice(plane(corners[k]).first, plane(corners[k]).second);
      const TPoint b = s.dc.ToDevice(plane(corners[(k + 1) % n]).first, plane(corners[(k + 1) % n]).second);
      sides.push_back({{double(a.x), double(a.y)}, {double(b.x), double(b.y)}});
    }
    for (const TDrawCall& c : s.page.CallsOf("LineTo")) {
      const Pt from{double(c.Args[2]), double(c.Args[3])}, to{double(c.Args[0]), double(c.Args[1])};
      // A leader leaves a side between its corners.
      auto own = std::find_if(sides.begin(), sides.end(), [&](const std::pair<Pt, Pt>& side) {
        return ToSegment(from, side.first, side.second) < 1.5 && Dist(from, side.first) > 1.5 &&
               Dist(from, side.second) > 1.5;
      });
      if (own == sides.end() || Dist(from, to) < 20) continue;
      ++leaders;
      const double d = ToSegment(to, own->first, own->second);
      SCOPED_TRACE("leader from " + std::to_string(int(from.x)) + "," + std::to_string(int(from.y)));
      for (Pt corner : corners) EXPECT_GE(Dist(corner, to), d) << "nearer the corner at " << corner.x << "," << corner.y;
      for (auto side = sides.begin(); side != sides.end(); ++side)
        if (side != own) {
          EXPECT_GE(ToSegment(to, side->first, side->second), d) << "nearer another side";
        }
    }
  }
  EXPECT_GT(leaders, 3);
}

// A long side whose middle two words box in, below it and above it: its
// length goes along the side further out from the middle, unturned and with
// no leader, where a label tried only at the middle goes on a leader.
TEST(Labels, ASideLengthSearchesItsWholeSide) {
  auto plane = [](double x, double y) { return std::pair{1000 - (-y - 700) * 0.0625, 500 + (x - 250) * 0.0625}; };
  const auto [X1, Y1] = plane(400, -1000);
  const auto [X2, Y2] = plane(1400, -1000);
  const std::string block(30, 'W');  // 600 units wide
  for (bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "the whole side" : "its middle only");
    Sheet s;
    s.dc.MoveTo(X1, Y1);
    s.dc.LineTo(X2, Y2, 0);
    ASSERT_TRUE(s.dc.TextOut(600, -1015, block.c_str()));
    ASSERT_TRUE(s.dc.TextOut(600, -930, block.c_str()));
    const int placed =
        whole ? s.dc.TextAlongSide(X1, Y1, X2, Y2, "12.50") : s.dc.TextBetweenPoint(X1, Y1, X2, Y2, "12.50", 0);
    s.dc.PlaceWaitingLabels();
    const auto texts = s.page.CallsOf("TextOut");
    ASSERT_EQ(texts.size(), 3u);
    const TDrawCall& length = texts.back();
    EXPECT_EQ(length.Text, "12.50");
    if (!whole) {
      EXPECT_TRUE(length.Font.lfUnderline);
      continue;
    }
    EXPECT_EQ(placed, 1);
    EXPECT_FALSE(length.Font.lfUnderline);
    EXPECT_EQ(length.Font.lfEscapement, 0);
    const int x = length.Args[0], y = length.Args[1];
    EXPECT_TRUE(x + 100 <= 600 || x >= 1200) << x;
    EXPECT_TRUE(x >= 400 && x + 100 <= 1400) << x;
    EXPECT_LE(std::abs(y + 1000), 40) << y;
  }
}

// A trial places as the page would and leaves nothing behind: no call on
// the page, the same cells, no waiting label, the pen where it stood; what
// was placed before it stays.
TEST(Labels, ATrialLeavesThePageAndTheGridAsTheyWere) {
  Sheet s;
  ASSERT_EQ(s.dc.TextNearPoint(800, -1000, "17"), 1);
  s.dc.MoveTo(900, -900);
  const size_t calls = s.page.Calls().size();
  const std::vector<int32_t> cells = s.Cells();
  s.dc.BeginTrial();
  EXPECT_TRUE(s.dc.InTrial());
  // Placed in the trial as outside it: the first label's place is taken.
  ASSERT_EQ(s.dc.TextNearPoint(800, -1000, "17"), 1);
  EXPECT_FALSE(s.dc.TextOut(800, -930, "17"));
  EXPECT_TRUE(s.dc.TextOut(1200, -1200, "word"));
  EXPECT_NE(s.Cells(), cells);
  // A label with no way out of its point waits, within the trial only.
  s.FillAll();
  EXPECT_EQ(s.dc.TextNearPoint(1000, -1100, "18"), 0);
  s.dc.EndTrial();
  EXPECT_FALSE(s.dc.InTrial());
  EXPECT_EQ(s.Cells(), cells);
  EXPECT_EQ(s.dc.GetCurrentPosition().x, 900);
  EXPECT_EQ(s.dc.GetCurrentPosition().y, -900);
  EXPECT_EQ(s.dc.PlaceWaitingLabels(), 0);
  const auto& after = s.page.Calls();
  for (size_t i = calls; i < after.size(); ++i)
    EXPECT_TRUE(after[i].Op != "TextOut" && after[i].Op != "LineTo") << after[i].Op;
  // The word the trial wrote has its place free again; the first label's
  // is still taken.
  EXPECT_TRUE(s.dc.TextOut(1200, -1200, "word"));
  EXPECT_FALSE(s.dc.TextOut(800, -930, "17"));
}

// A frame's side takes no cell, yet no word is written over it, wherever
// the drawing area lies: on the page or far beyond its sheet.
TEST(Labels, NoWordOverAFrameOnThePageOrFarOff) {
  for (int org : {300, 60000}) {
    SCOPED_TRACE(org);
    TFixedPage page;
    TGoodTextDC dc(page);
    ASSERT_EQ(dc.Init(1600, 1600, org, org, 1000, 600, 950, 500, 0), 1);
    const int x = org + 500, y = -org - 500;
    dc.MoveTo(x, y);
    dc.FrameTo(x, y - 400);
    EXPECT_FALSE(dc.TextOut(x - 20, y - 100, "word"));
    EXPECT_TRUE(dc.TextOut(x + 20, y - 100, "word"));
  }
}

// A trial that needs a label gives up when that label, asked first, finds
// no place and could find none later: its second search, made on a drawing
// that has only gained, would fail too. No label finds a place from then on
// in that trial. A label placed, or one boxed in by lines whose second
// search gets out, leaves the trial going, whatever its later asks find;
// the next trial needs nothing.
TEST(Labels, ATrialGivesUpWhenTheLabelItNeedsCanFindNoPlace) {
  const struct {
    const char* what;
    bool boxed, filled, gaveUp;
  } cases[] = {{"placed", false, false, false},
               {"boxed in: its second search gets out", true, false, false},
               {"no room anywhere", false, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet s;
    if (c.boxed) BoxIn(s.dc, 800, -1000);
    s.dc.BeginTrial();
    s.dc.TrialNeeds(7);
    std::vector<int32_t> cells;
    if (c.filled) {
      cells = s.Cells();
      s.FillAll();
    }
    s.dc.LabelTag = 7;
    EXPECT_EQ(s.dc.TextNearPoint(800, -1000, "17"), c.gaveUp || c.boxed ? 0 : 1);
    // Asked again, in a way that finds no place: only the first ask counts.
    EXPECT_EQ(s.dc.TextAlongSide(980.0, 550.0, 979.0, 550.0, "longer than its side", false), 0);
    s.dc.LabelTag = 8;
    EXPECT_EQ(s.dc.GaveUp(), c.gaveUp);
    if (c.filled) std::copy(cells.begin(), cells.end(), s.dc.Grid);
    // Room at another point: taken unless the trial gave up.
    EXPECT_EQ(s.dc.TextNearPoint(1400, -1500, "18"), c.gaveUp ? 0 : 1);
    EXPECT_EQ(s.dc.TextOut(400, -1700, "word"), !c.gaveUp);
    s.dc.EndTrial();
    EXPECT_FALSE(s.dc.GaveUp());
    s.dc.BeginTrial();
    s.dc.LabelTag = 7;
    s.FillAll();
    EXPECT_EQ(s.dc.TextNearPoint(800, -1000, "17"), 0);
    EXPECT_FALSE(s.dc.GaveUp());
    s.dc.EndTrial();
    s.dc.LabelTag = 0;
  }
}

// The start of the trials is known while the drawing is as the trials
// found it: none before any trial; a trial's first word leaves it and the
// trial's end comes back to it, in the next trial too; a trial that gave up
// is not at it; a word on the page makes the next trials' start another,
// and another device's start is another too.
TEST(Labels, TheTrialsStartIsKnownWhileTheDrawingIsAsTheyFoundIt) {
  Sheet s;
  EXPECT_EQ(s.dc.TrialsStart(), 0);
  s.dc.BeginTrial();
  const int start = s.dc.TrialsStart();
  EXPECT_NE(start, 0);
  EXPECT_TRUE(s.dc.TextOut(1200, -1200, "word"));
  EXPECT_EQ(s.dc.TrialsStart(), 0);
  s.dc.EndTrial();
  EXPECT_EQ(s.dc.TrialsStart(), start);
  s.dc.BeginTrial();
  EXPECT_EQ(s.dc.TrialsStart(), start);
  s.dc.TrialNeeds(7);
  s.dc.LabelTag = 7;
  EXPECT_EQ(s.dc.TextAlongSide(980.0, 550.0, 979.0, 550.0, "longer than its side", false), 0);
  s.dc.LabelTag = 0;
  ASSERT_TRUE(s.dc.GaveUp());
  EXPECT_EQ(s.dc.TrialsStart(), 0);
  s.dc.EndTrial();
  EXPECT_EQ(s.dc.TrialsStart(), start);
  EXPECT_TRUE(s.dc.TextOut(1200, -1200, "word"));
  EXPECT_EQ(s.dc.TrialsStart(), 0);
  s.dc.BeginTrial();
  EXPECT_NE(s.dc.TrialsStart(), 0);
  EXPECT_NE(s.dc.TrialsStart(), start);
  s.dc.EndTrial();
  // Another device's start is never this one's, drawn alike or not.
  Sheet other;
  other.dc.BeginTrial();
  EXPECT_NE(other.dc.TrialsStart(), 0);
  EXPECT_NE(other.dc.TrialsStart(), start);
  other.dc.EndTrial();
}

// The fonts and pens a trial selects stay off the page (which has a font
// only while a text is measured), yet a text in the trial takes the room it
// takes on the page in the trial's font: the same word shuts out a text
// beside it in a trial as outside one.
TEST(Labels, ATrialMeasuresInItsOwnFontAndKeepsItFromThePage) {
  // A page whose texts measure as wide as the font is high, a character.
  class TFontPage : public TFixedPage {
   public:
    TSize GetTextExtent(const char* text, int len = -1) const override {
      const int n = len < 0 ? int(std::strlen(text)) : len, h = std::abs(int(CurrentFont().lfHeight));
      return {n * h, 2 * h};
    }
  };
  for (bool trial : {false, true}) {
    SCOPED_TRACE(trial ? "in a trial" : "on the page");
    TFontPage page;
    TGoodTextDC dc(page);
    ASSERT_EQ(dc.Init(1600, 1600, 250, 300, 1000, 600, 950, 500, 0), 1);
    dc.SelectObject(TFont("Courier", 10, 5, 0, 0, FW_NORMAL, 0, 0));
    if (trial) dc.BeginTrial();
    const size_t calls = page.Calls().size();
    dc.SelectObject(TPen(TColor(COLORREF(0)), 2, PS_SOLID));
    dc.SelectObject(TFont("Courier", 60, 30, 0, 0, FW_NORMAL, 0, 0));
    // "wide" is 240 units wide in this font, 40 in the one before.
    EXPECT_TRUE(dc.TextOut(800, -1000, "wide"));
    EXPECT_FALSE(dc.TextOut(950, -1000, "x"));
    dc.RestoreFont();
    dc.RestorePen();
    if (!trial) continue;
    // The page has a font only to measure a text, and gives it back at once.
    const auto& after = page.Calls();
    for (size_t i = calls; i < after.size(); ++i) {
      EXPECT_TRUE(after[i].Op != "SelectPen" && after[i].Op != "RestorePen" && after[i].Op != "TextOut") << after[i].Op;
      if (after[i].Op == "SelectFont") EXPECT_TRUE(i + 1 < after.size() && after[++i].Op == "RestoreFont");
      else EXPECT_NE(after[i].Op, "RestoreFont");
    }
    dc.EndTrial();
    // After the trial the page has the font this device has.
    EXPECT_EQ(page.CurrentFont().lfHeight, dc.CurrentFont().lfHeight);
  }
}

// A search asks first for the cell on which the last walk met a taken cell:
// the cell named for a pass must be the one the walk visits on it.
TEST(Labels, TheCellOfAPassIsTheOneTheWalkVisits) {
  const std::pair<int64_t, int64_t> moves[] = {{0, 0}, {7, 0},  {0, -7}, {5, 5},   {-5, 5},  {9, 2},
                                                {2, 9}, {-9, -4}, {3, -70}, {70, 3}, {-69, 68}, {1, -1}};
  for (const auto& [dc, dr] : moves) {
    std::vector<std::pair<int64_t, int64_t>> visited;
    int64_t col = 12, row = -40;
    WalkCells(col, row, dc, dr, [&](int64_t c, int64_t r) {
      visited.emplace_back(c, r);
      return true;
    });
    for (size_t pass = 0; pass < visited.size(); ++pass) {
      int64_t c = 12, r = -40;
      CellOnPass(c, r, dc, dr, int64_t(pass));
      EXPECT_EQ(std::make_pair(c, r), visited[pass]) << "move " << dc << ", " << dr << ", pass " << pass;
    }
  }
}

// An unturned box, the labels' own, is looked over along its rows of cells:
// it is free exactly when each of its level lines is, as the walk finds
// them, on the grid, across its edges and off it.
TEST(Labels, AnUnturnedBoxIsFreeWhenEachOfItsLinesIs) {
  Sheet s;
  std::mt19937 random(7);
  const auto below = [&](int n) { return int(random() % unsigned(n)); };
  for (int k = 0; k < 300; ++k) s.dc.Grid[below(s.dc.GridCols * s.dc.GridRows)] = 1 + below(2);
  int free = 0;
  for (int t = 0; t < 3000; ++t) {
    const int x = 150 + below(1800), y = -200 - below(1800), w = below(300), h = below(120);
    bool lines = true;
    for (int k = 0; k <= h; k += 10) lines = lines && s.dc.CheckLine(x, y - k, x + w, y - k);
    EXPECT_EQ(s.dc.CheckRectangle(x, y, w, h, 0), lines ? 1 : 0) << x << ", " << y << ", " << w << ", " << h;
    free += lines;
  }
  // Boxes of both kinds were asked about.
  EXPECT_GT(free, 300);
  EXPECT_LT(free, 2700);
}

// Trials from one start, each drawing its own lines, words, side lengths
// and labels round points walled in with gaps that a trial may close or
// leave open: every ask of every trial gives what it gives a device that
// made no trial before, to the cell. What a search learnt in an earlier
// trial (where it found no place, and why) serves a later one only where
// it holds there too.
TEST(Labels, EveryTrialPlacesItsLabelsAsADeviceWithNoPastTrials) {
  // The points, and the walls round them with a gap in each.
  const std::vector<TPoint> points{{800, -1000}, {860, -1010}, {930, -1000}, {810, -1080},
                                   {880, -1090}, {950, -1070}, {830, -1160}, {920, -1150}};
  struct Gap {
    int x1, y1, x2, y2;  // across the gap
  };
  const Gap gaps[] = {{850, -940, 910, -940}, {1020, -1060, 1020, -1120}, {850, -1220, 910, -1220},
                      {740, -1060, 740, -1120}};
  const auto start = [&](Sheet& s) {
    for (const TPoint& p : points) s.dc.PointSign(p.x, p.y, 0);
    const auto wall = [&](int x1, int y1, int x2, int y2) {
      s.dc.MoveTo(x1, y1);
      s.dc.LineTo(x2, y2, 1);
    };
    wall(740, -940, 850, -940), wall(910, -940, 1020, -940);
    wall(1020, -940, 1020, -1060), wall(1020, -1120, 1020, -1220);
    wall(1020, -1220, 910, -1220), wall(850, -1220, 740, -1220);
    wall(740, -1220, 740, -1120), wall(740, -1060, 740, -940);
    // A point boxed in close by, whose label gets out only on its second
    // search, and only east through a gap in the walls further out.
    BoxIn(s.dc, 1300, -1000);
    wall(1395, -970, 1395, -925), wall(1395, -925, 1225, -925), wall(1225, -925, 1225, -1075);
    wall(1225, -1075, 1395, -1075), wall(1395, -1075, 1395, -1030);
  };
  // The plane point of a device point, for the side lengths.
  const auto plane = [](const TGoodTextDC& dc, int x, int y) {
    return std::pair<double, double>{dc.Xmax + dc.Scale * (y - 0.5 + dc.OffY),
                                     (x + 0.5 - dc.OffX) * dc.Scale + dc.Ymin};
  };
  // One ask of a trial, and what it gives.
  struct Ask {
    enum Kind { kLine, kFrame, kWord, kLabel, kLength, kWaiting } kind;
    int a, b, c, d;
    std::string text;
  };
  const auto run = [&](Sheet& s, const Ask& ask) {
    switch (ask.kind) {
      case Ask::kLine:
        s.dc.MoveTo(ask.a, ask.b);
        return s.dc.LineTo(ask.c, ask.d, 1);
      case Ask::kFrame:
        s.dc.MoveTo(ask.a, ask.b);
        s.dc.FrameTo(ask.c, ask.d);
        return 1;
      case Ask::kWord:
        return int(s.dc.TextOut(ask.a, ask.b, ask.text.c_str()));
      case Ask::kLabel:
        s.dc.LabelTag = ask.c;
        return s.dc.TextNearPoint(ask.a, ask.b, ask.text.c_str());
      case Ask::kLength: {
        s.dc.LabelTag = ask.d;
        const TPoint& p = points[size_t(ask.a)];
        const TPoint& q = points[size_t(ask.b)];
        const auto [X1, Y1] = plane(s.dc, p.x, p.y);
        const auto [X2, Y2] = plane(s.dc, q.x, q.y);
        return s.dc.TextAlongSide(X1, Y1, X2, Y2, ask.text.c_str(), true);
      }
      case Ask::kWaiting:
        return s.dc.PlaceWaitingLabels();
    }
    return -1;
  };
  Sheet s;
  start(s);
  {
    const auto [X, Y] = plane(s.dc, 800, -1000);
    ASSERT_EQ(s.dc.ToDevice(X, Y), TPoint(800, -1000));
  }
  uint64_t seed = 12345;
  const auto next = [&](int n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return int((seed >> 33) % uint64_t(n));
  };
  int placed = 0, notPlaced = 0, gaveUp = 0;
  for (int t = 0; t < 80; ++t) {
    SCOPED_TRACE("trial " + std::to_string(t));
    std::vector<Ask> asks;
    // Each gap closed by a line, by a word, by a frame (which a leader
    // crosses and a word does not) or by nothing.
    for (const Gap& g : gaps) {
      const int how = next(4);
      if (how == 1) asks.push_back({Ask::kLine, g.x1, g.y1, g.x2, g.y2, ""});
      if (how == 2) asks.push_back({Ask::kWord, g.x1 - 20 + next(3) * 10, g.y1 + 20 - next(3) * 10, 0, 0, "wwwww"});
      if (how == 3) asks.push_back({Ask::kFrame, g.x1, g.y1, g.x2, g.y2, ""});
    }
    // Words and frames within the walls, some close by a point.
    for (int k = 0; k < 3; ++k) {
      const TPoint& p = points[size_t(next(int(points.size())))];
      const int x = next(2) ? p.x - 60 + next(120) : 760 + next(200);
      const int y = next(2) ? p.y - 60 + next(120) : -960 - next(200);
      asks.push_back({Ask::kWord, x, y, 0, 0, std::string(size_t(1 + next(4)), 'w')});
    }
    for (int k = 0; k < 2; ++k) {
      const int x = 760 + next(200), y = -960 - next(200);
      asks.push_back({Ask::kFrame, x, y, x + (next(2) ? 40 + next(80) : 0), y - (next(2) ? 40 + next(80) : 0), ""});
    }
    // A word, or nothing, on the boxed-in point's way out.
    if (next(2)) asks.push_back({Ask::kWord, 1340 + next(4), -972 - next(4), 0, 0, "W"});
    asks.push_back({Ask::kLabel, 1300, -1000, 11, 0, "Q1"});
    for (int k = 0; k < 10; ++k) {
      const int tag = k + 1;
      // Each point's name and each side's length the same in every trial,
      // as a drawing's are.
      const int i = next(int(points.size())), j = next(int(points.size()));
      if (next(4) == 0) {
        asks.push_back({Ask::kLength, i, j, 0, tag, std::to_string(i * j % 5) + ".25"});
      } else {
        const TPoint& p = points[size_t(i)];
        asks.push_back({Ask::kLabel, p.x, p.y, tag, 0, "N" + std::string(size_t(1 + i % 4), char('1' + i))});
      }
    }
    if (next(2)) asks.push_back({Ask::kWaiting, 0, 0, 0, 0, ""});
    const int needs = next(3) == 0 ? 1 + next(11) : 0;
    // This device, after all the trials before, and one with none.
    Sheet fresh;
    start(fresh);
    for (Sheet* d : {&s, &fresh}) {
      d->dc.BeginTrial();
      d->dc.TrialNeeds(needs);
    }
    for (size_t k = 0; k < asks.size(); ++k) {
      SCOPED_TRACE("ask " + std::to_string(k) + " " + asks[k].text);
      const int got = run(s, asks[k]), want = run(fresh, asks[k]);
      ASSERT_EQ(got, want);
      ASSERT_EQ(s.dc.GaveUp(), fresh.dc.GaveUp());
      ASSERT_TRUE(s.Cells() == fresh.Cells());
      if (asks[k].kind == Ask::kLabel || asks[k].kind == Ask::kLength) (got ? placed : notPlaced) += 1;
    }
    gaveUp += s.dc.GaveUp();
    s.dc.EndTrial();
    fresh.dc.EndTrial();
    s.dc.LabelTag = fresh.dc.LabelTag = 0;
  }
  // The trials placed labels and missed some, and some gave up.
  EXPECT_GT(placed, 100);
  EXPECT_GT(notPlaced, 100);
  EXPECT_GT(gaveUp, 0);
}
