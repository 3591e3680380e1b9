#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

#include "trigon.h"

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2.0 * std::numbers::pi;
}  // namespace

TEST(Trigon, DirUgolCompassPoints) {
  struct Case { double x2, y2, expected; } cases[] = {
      {0, 0, 0},            // equal points
      {5, 0, 0},            // north
      {0, 5, Pi / 2},       // east
      {-5, 0, Pi},          // south
      {0, -5, 3 * Pi / 2},  // west
      {5, 5, Pi / 4},
      {-5, -5, 5 * Pi / 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "to (" << c.x2 << ", " << c.y2 << ")");
    EXPECT_NEAR(DirUgol(0, 0, c.x2, c.y2), c.expected, 1e-15);
  }
}

TEST(Trigon, DirUgolNeverAFullTurn) {
  // Just west of north, at survey-coordinate scale and at tiny offsets.
  const double targets[][2] = {{1e10, -1e-10}, {6e6, -1e-12}, {1, -1e-300}};
  for (const auto& t : targets) {
    const double a = DirUgol(0, 0, t[0], t[1]);
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, TwoPi) << t[0] << " " << t[1];
  }
}

TEST(Trigon, Rasst) {
  EXPECT_DOUBLE_EQ(Rasst(1, 2, 4, 6), 5.0);
  EXPECT_DOUBLE_EQ(Rasst(6000000.0, 4000000.0, 6000003.0, 4000004.0), 5.0);
}

TEST(Trigon, NormalisingKeepsOrDropsTheEnds) {
  EXPECT_EQ(NormUgol(360), 0.0);
  EXPECT_EQ(NormUgol(-90), 270.0);
  EXPECT_EQ(NormUgol(725), 5.0);
  EXPECT_EQ(NormUgolRad(TwoPi), 0.0);
  EXPECT_NEAR(NormUgolRad(-Pi / 2), 3 * Pi / 2, 1e-15);
  EXPECT_EQ(PositiveAngle(TwoPi), TwoPi);
  EXPECT_EQ(PositiveAngle(0.0), 0.0);
  EXPECT_NEAR(PositiveAngle(-Pi / 2), 3 * Pi / 2, 1e-15);
  EXPECT_NEAR(PositiveAngle(5 * Pi), Pi, 1e-14);
  EXPECT_EQ(AngleInMinusPIPI(Pi), Pi);
  EXPECT_EQ(AngleInMinusPIPI(-Pi), -Pi);
  EXPECT_NEAR(AngleInMinusPIPI(3 * Pi / 2), -Pi / 2, 1e-15);
  EXPECT_NEAR(AngleInMinusPIPI(-3 * Pi / 2), Pi / 2, 1e-15);
}

TEST(Trigon, NormalisingStaysInRangeNearTheEnds) {
  const double justBelow = std::nextafter(TwoPi, 0.0);
  const double inputs[] = {justBelow, -1e-17, -std::numeric_limits<double>::denorm_min(),
                           std::nextafter(4 * Pi, 0.0), 1e300, -1e300};
  for (double x : inputs) {
    SCOPED_TRACE(x);
    const double r = NormUgolRad(x);
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, TwoPi);
    const double d = NormUgol(x * 180 / Pi);
    EXPECT_GE(d, 0.0);
    EXPECT_LT(d, 360.0);
    const double p = PositiveAngle(x);
    EXPECT_GE(p, 0.0);
    EXPECT_LE(p, TwoPi);
    const double m = AngleInMinusPIPI(x);
    EXPECT_GE(m, -Pi);
    EXPECT_LE(m, Pi);
  }
}

TEST(Trigon, NormalisingNonFiniteReturnsInsteadOfLooping) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(std::isfinite(NormUgolRad(-inf)));
  EXPECT_FALSE(std::isfinite(PositiveAngle(-inf)));
  EXPECT_FALSE(std::isfinite(AngleInMinusPIPI(inf)));
  EXPECT_TRUE(std::isnan(NormUgol(std::nan(""))));
}

TEST(Trigon, ArcCenter) {
  struct Case {
    double p[6];
    int ok;
    double xc, yc, r;
  } cases[] = {
      {{1, 0, 0, 1, -1, 0}, 1, 0, 0, 1},
      // The second and third points share Y: the circle exists all the same.
      {{0, 0, 1, 1, 2, 1}, 1, 1.5, -0.5, std::sqrt(2.5)},
      {{2, 1, 0, 0, 1, 1}, 1, 1.5, -0.5, std::sqrt(2.5)},
      // Survey-scale coordinates around a centre at (6e6 + 10, 4e6 - 20), radius 50.
      {{6000060, 3999980, 6000010, 4000030, 5999960, 3999980}, 1, 6000010, 3999980, 50},
      {{0, 0, 1, 1, 2, 2}, 0, 0, 0, 0},  // collinear
      {{0, 0, 0, 0, 2, 1}, 0, 0, 0, 0},  // first two coincide
      {{0, 0, 2, 1, 2, 1}, 0, 0, 0, 0},  // last two coincide
      {{3, 3, 3, 3, 3, 3}, 0, 0, 0, 0},  // one point
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.p[0] << "," << c.p[1] << ") (" << c.p[2] << ","
                                    << c.p[3] << ") (" << c.p[4] << "," << c.p[5] << ")");
    double xc = 77, yc = -77;
    ASSERT_EQ(ArcCenter(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], xc, yc), c.ok);
    if (c.ok) {
      EXPECT_NEAR(xc, c.xc, 1e-9);
      EXPECT_NEAR(yc, c.yc, 1e-9);
    } else {
      EXPECT_EQ(xc, 77);  // untouched
      EXPECT_EQ(yc, -77);
    }
    EXPECT_NEAR(ArcRadius(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5]), c.r, 1e-9);
  }
}

TEST(Trigon, ArcCenterRefusesAnOverflowingCircle) {
  double xc = 77, yc = -77;
  EXPECT_EQ(ArcCenter(0, 0, 1e300, 1e-300, 2e300, 0, xc, yc), 0);
  EXPECT_EQ(xc, 77);
  EXPECT_EQ(yc, -77);
}

TEST(Trigon, SpacesNoPasaran) {
  struct Case { const char* in; const char* out; } cases[] = {
      {" 1 2  3 ", "123"}, {"", ""}, {"   ", ""}, {"1\t2", "1\t2"}, {"А Б", "АБ"},
  };
  for (const auto& c : cases) {
    char buf[32];
    std::strcpy(buf, c.in);
    SpacesNoPasaran(buf);
    EXPECT_STREQ(buf, c.out) << "[" << c.in << "]";
  }
}

TEST(Trigon, StrcpyForFodDoublesQuotes) {
  struct Case { const char* in; const char* out; int n; } cases[] = {
      {"a\"b", "a\"\"b", 6}, {"", "", 1}, {"\"\"", "\"\"\"\"", 7}, {"[x]", "[x]", 4},
  };
  for (const auto& c : cases) {
    char buf[32];
    std::memset(buf, 'Z', sizeof buf);
    EXPECT_EQ(strcpy_forFOD(buf, c.in), c.n) << c.in;
    EXPECT_STREQ(buf, c.out);
    EXPECT_EQ(buf[std::strlen(c.out) + 1], 'Z');  // nothing past the zero
  }
}

TEST(Trigon, ArcMarker) {
  struct Case { const char* in; const char* number; int arc; } cases[] = {
      {"@12", "12", 1}, {"12", "12", 0}, {"@", "", 1}, {"", "", 0}, {"1@2", "1@2", 0},
  };
  for (const auto& c : cases) {
    char buf[32] = "garbage";
    EXPECT_EQ(GetPointNumber(c.in, buf), c.arc) << c.in;
    EXPECT_STREQ(buf, c.number);
    EXPECT_EQ(IsArc(c.in), c.arc) << c.in;
  }
}

TEST(Trigon, IntAndDoubleChecks) {
  struct Case { const char* text; int isInt, isDouble; } cases[] = {
      {"", 1, 1},     {"-", 1, 1},    {"123", 1, 1},  {"-42", 1, 1},  {".", 0, 1},
      {"-.5", 0, 1},  {"5.", 0, 1},   {"1.0", 0, 1},  {"1.2.3", 0, 0}, {"1e5", 0, 0},
      {"1,5", 0, 0},  {"+1", 0, 0},   {" 1", 0, 0},   {"1-2", 0, 0},  {"--1", 0, 0},
      {"\xB3", 0, 0},  // a Cyrillic letter is no digit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsInt(c.text), c.isInt) << "[" << c.text << "]";
    EXPECT_EQ(IsDouble(c.text), c.isDouble) << "[" << c.text << "]";
  }
}

// A circular segment by its half chord h and sagitta s, the other way: the
// strip between the chord and the arc, integrated with no difference of
// large numbers (Simpson's rule on a smooth integrand).
double StripArea(double h, double s) {
  const double R = (h * h + s * s) / (2 * s);
  auto below = [&](double x) { return x * x / (R + std::sqrt(R * R - x * x)); };  // R - sqrt(R² - x²)
  const int n = 2000;
  double sum = below(0) + below(h);
  for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * below(h * i / n);
  return 2 * (h * s - sum * h / n / 3);
}

TEST(Trigon, SegmentAreasOfFlatAndFullArcs) {
  // The chord from (0, -50) to (0, 50), the arc's middle point s off it.
  for (double s : {10.0, 1.0, 1e-3, 1e-5, 1e-7, 1e-9}) {
    const double exact = StripArea(50, s);
    EXPECT_NEAR(ArcSegmentArea(0, -50, s, 0, 0, 50), exact, 1e-9 + exact * 1e-12) << s;
    EXPECT_NEAR(ArcSegmentArea(0, 50, -s, 0, 0, -50), exact, 1e-9 + exact * 1e-12) << "the other way, " << s;
    // Any point of the arc gives the same segment: here a quarter of the way.
    const double R = (2500 + s * s) / (2 * s), a = std::asin(25 / R), sa = std::sin(a / 2);
    EXPECT_NEAR(ArcSegmentArea(0, -50, s - 2 * R * sa * sa, 25, 0, 50), exact, 1e-9 + exact * 1e-9) << s;
  }
  // Half a disc, and three quarters of one (the arc through the far side).
  EXPECT_NEAR(ArcSegmentArea(0, -1, 1, 0, 0, 1), Pi / 2, 1e-15);
  EXPECT_NEAR(ArcSegmentArea(1, 0, -1, 0, 0, 1), 3 * Pi / 4 + 0.5, 1e-14);
  EXPECT_EQ(ArcSegmentArea(0, 0, 0, 1, 0, 2), 0);  // in line
  EXPECT_EQ(ArcSegmentArea(0, 0, 1, 1, 0, 0), 0);  // the chord's ends coincide

  // By central angle: the series below 1 meets the closed form above it.
  for (double t : {1e-8, 1e-3, 0.5, 0.999999, 1.0, 2.0, Pi, 5.0})
    EXPECT_NEAR(SegmentArea(t, 2), 2 * (t - std::sin(t)), 1e-15 + 1e-14 * t * t * t) << t;
  EXPECT_NEAR(SegmentArea(1e-6, 1e6), 1e12 / 2 * 1e-18 / 6, 1e-20);
}

TEST(Trigon, TurnAnglesLieInOneTurn) {
  // (X, Y) north and east: an L listed clockwise on the plan has one inner
  // corner of 270°, the square listed the other way its outer angles.
  const double L[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  double sum = 0;
  for (int k = 0; k < 6; ++k) {
    const double* p = L[(k + 5) % 6];
    const double* q = L[(k + 1) % 6];
    const double t = TurnAngle(p[0], p[1], L[k][0], L[k][1], q[0], q[1]);
    EXPECT_GE(t, 0);
    EXPECT_LT(t, 2 * Pi);
    EXPECT_NEAR(t, k == 3 ? 3 * Pi / 2 : Pi / 2, 1e-12) << k;
    sum += t;
  }
  EXPECT_NEAR(sum, 4 * Pi, 1e-12);
  // The corners where the directions alone give 5π/2 and −π/2.
  EXPECT_NEAR(TurnAngle(0, 1, 0, 0, 1, 0), Pi / 2, 1e-12);
  EXPECT_NEAR(TurnAngle(0, 1, 1, 1, 1, 0), 3 * Pi / 2, 1e-12);
  EXPECT_NEAR(TurnAngle(0, 0, 1, 0, 2, 0), Pi, 1e-12);  // straight on
}
