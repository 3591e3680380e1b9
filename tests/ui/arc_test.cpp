// Arcs on a device that draws: through their own ends at any radius, as
// their chord when they are too flat to show, and cut to what the device
// shows when they come from far away.
#include <gtest/gtest.h>

#include <cmath>

#include "gdi.h"
#include "qtfixture.h"

namespace {

struct Surface {
  TBitmap picture{1200, 400};
  TMemoryDC dc;
  Surface() { dc.SelectObject(picture); }
  // Whether a pixel within one of (x, y) is drawn.
  bool Inked(double x, double y) const {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (dc.GetPixel(int(std::lround(x)) + dx, int(std::lround(y)) + dy) != TColor(255, 255, 255)) return true;
    return false;
  }
};

}  // namespace

TEST(DeviceArcs, ThroughTheirEndsAtAnyRadius) {
  // A chord of 1000 pixels; the middle point stands off it by the sagitta.
  for (double sagitta : {0.1, 0.6, 2.0, 7.0, 40.0, 150.0}) {
    Surface s;
    ASSERT_TRUE(s.dc.ArcThrough(100, 200, 600, 200 + sagitta, 1100, 200));
    EXPECT_TRUE(s.Inked(100, 200)) << sagitta;
    EXPECT_TRUE(s.Inked(1100, 200)) << sagitta;
    EXPECT_TRUE(s.Inked(600, 200 + sagitta)) << sagitta;
    // A quarter of the way: the circle's own height there.
    const double r = (500 * 500 + sagitta * sagitta) / (2 * sagitta);
    const double quarter = 200 + sagitta - (r - std::sqrt(r * r - 250 * 250));
    EXPECT_TRUE(s.Inked(350, quarter)) << sagitta;
    // Nothing beyond the ends.
    EXPECT_FALSE(s.Inked(80, 200)) << sagitta;
    EXPECT_FALSE(s.Inked(1120, 200)) << sagitta;
    if (sagitta >= 7) {
      EXPECT_FALSE(s.Inked(600, 200)) << "the chord is not drawn for " << sagitta;
    }
  }
}

TEST(DeviceArcs, AHugeCircleByItsBoxAndRadials) {
  // A circle of a million pixels whose top runs along y = 200: the radials
  // through (1100, 200) and (100, 200) give the 1000 pixels between them.
  Surface s;
  const int R = 1000000;
  ASSERT_TRUE(s.dc.Arc(TRect(600 - R, 200, 600 + R, 200 + 2 * R), TPoint(1100, 200), TPoint(100, 200)));
  for (int x : {100, 350, 600, 850, 1100}) EXPECT_TRUE(s.Inked(x, 200)) << x;
  EXPECT_FALSE(s.Inked(80, 200));
  EXPECT_FALSE(s.Inked(1120, 200));
  // The other way round it is the rest of the circle: only its far ends,
  // beyond the picture's sides, come back near it.
  Surface rest;
  rest.dc.Arc(TRect(600 - R, 200, 600 + R, 200 + 2 * R), TPoint(100, 200), TPoint(1100, 200));
  EXPECT_FALSE(rest.Inked(600, 200));
  EXPECT_TRUE(rest.Inked(50, 200));
}

TEST(DeviceArcs, ThreePointsInLine) {
  Surface between;
  between.dc.ArcThrough(100, 100, 300, 100, 500, 100);
  EXPECT_TRUE(between.Inked(200, 100));
  EXPECT_TRUE(between.Inked(450, 100));
  // The middle beyond the last point: the two sides, back along the line.
  Surface beyond;
  beyond.dc.ArcThrough(100, 100, 700, 100, 500, 100);
  EXPECT_TRUE(beyond.Inked(650, 100));
  EXPECT_FALSE(beyond.Inked(750, 100));
}
