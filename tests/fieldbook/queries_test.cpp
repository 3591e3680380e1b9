// Lookups of the station pages for the computations.
#include <gtest/gtest.h>

#include <cmath>

#include "fieldqueries.h"
#include "fixture.h"
#include "intlist.h"
#include "trigon.h"

namespace {

// Each test builds a small field book in memory, calls the lookups on its pages and checks both
// the return value and the output arguments. Outputs are seeded with odd values such as 77 or 99,
// which shows whether a call wrote to them or left them alone. Computed angles go through Apart,
// because a value just under a full turn and one just over zero are neighbours.
constexpr double TwoPi = 6.283185307179586;

// The distance between two angles around the circle.
double Apart(double a, double b) { return std::fabs(AngleInMinusPIPI(a - b)); }

// Names match only in full: 01 is not 1, and case and trailing spaces count. Of two pages named A
// the first wins, and a miss leaves the index as it was.
TEST(FieldQueries, StationsAndSourcePointsByExactName) {
  Book b;
  int index = 77;
  EXPECT_EQ(FindStation(&b.book.Pages, "A", &index), 0);
  EXPECT_EQ(index, 77);
  b.Page("A", {});
  b.Page("01", {});
  b.Page("A", {});
  EXPECT_EQ(FindStation(&b.book.Pages, "A", &index), 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(b.book.FindPage("A"), b.book.Pages[0]);
  EXPECT_EQ(b.book.FindPage("1"), nullptr);
  EXPECT_EQ(b.book.IsStation("a"), 0);
  EXPECT_EQ(b.book.IsStation("A "), 0);
  EXPECT_EQ(b.book.IsStation(""), 0);

  b.Point("S", 0, 0, pkSource);
  b.Point("C", 0, 0, pkControl);
  b.Point("U", 0, 0, pkUser);
  EXPECT_EQ(b.book.IsSourcePoint("S"), 1);
  EXPECT_EQ(b.book.IsSourcePoint("C"), 0);
  EXPECT_EQ(b.book.IsSourcePoint("U"), 0);
  EXPECT_EQ(b.book.IsSourcePoint(""), 0);
  EXPECT_EQ(b.book.IsSourcePoint("none"), 0);
}

TEST(FieldQueries, MeanDistanceAndDirection) {
  Book b;
  // Rows without a value drop out of both sum and count: T has the distances 100.00 and 100.02,
  // which gives 2 and 100.01.
  b.Page("ST", {{"T", 6.2831, 100.00}, {"T", 0.0001, NoValue}, {"T", NoValue, 100.02}, {"t", 3, 5}});
  double mean = -1;
  EXPECT_EQ(MeanDistance(&b.book.Pages, 0, "T", &mean), 2);
  EXPECT_NEAR(mean, 100.01, 1e-9);
  // Without a match the mean is overwritten with 0.
  EXPECT_EQ(MeanDistance(&b.book.Pages, 0, "X", &mean), 0);
  EXPECT_EQ(mean, 0);

  // Across north the mean stays by north: 6.2831 and 0.0001 lie 0.000185
  // apart, with their middle 0.0000073 past a full turn.
  EXPECT_EQ(MeanDirection(&b.book.Pages, 0, "T", &mean), 2);
  EXPECT_GE(mean, 0);
  EXPECT_LT(mean, TwoPi);
  EXPECT_LT(Apart(mean, 6.28314), 1e-4);
  EXPECT_NEAR(Apart(mean, 0), (0.0001 + (6.2831 - TwoPi)) / 2, 1e-12);
  EXPECT_EQ(MeanDirection(&b.book.Pages, 0, "t", &mean), 1);
  EXPECT_EQ(mean, 3);
}

TEST(FieldQueries, MeanAngleTable) {
  struct Case {
    std::vector<double> values;
    double mean;
  };
  // A plain average of 0.1 and TwoPi - 0.1 would be pi, the opposite side of the circle, where 0
  // is expected. The values around 3.2 lie on both sides of pi, where angles folded into -pi..pi
  // change sign.
  const std::vector<Case> cases = {
      {{1.0, 1.2}, 1.1},
      {{0.1, TwoPi - 0.1}, 0},
      {{TwoPi - 0.3, TwoPi - 0.1, 0.1}, TwoPi - 0.1},
      {{3.0, 3.2, 3.4}, 3.2},
      {{5.0}, 5.0},
  };
  for (const Case& c : cases) {
    double m = MeanAngle(c.values.data(), static_cast<int>(c.values.size()));
    EXPECT_LT(Apart(m, c.mean), 1e-12) << c.values[0];
    EXPECT_GE(m, 0);
    EXPECT_LT(m, TwoPi);
  }
}

TEST(FieldQueries, OrientationOnTheFirstTargetInTheBase) {
  Book b;
  b.Point("K", 10, 10, pkUser);  // any kind orients
  b.Point("L", 20, 20);
  // The first K row has no direction, so the third row settles on K; its 6.2831 and 0.0001 are
  // averaged and counted as 2, and L comes too late.
  b.Page("A", {{"missing", 1, 1}, {"K", NoValue, 5}, {"K", 6.2831, NoValue}, {"L", 2, 1}, {"K", 0.0001, 1},
               {"K", NoValue, 3}});
  b.Page("B", {{"missing", 1, 1}, {"other", 2, NoValue}});
  b.Page("C", {{"K", NoValue, 1}});
  int index = 99;
  double orientation = -1;
  char name[21] = "zzz";
  EXPECT_EQ(GetOrientation(&b.book.Pages, &b.base, 0, &index, &orientation, name), 2);
  EXPECT_EQ(index, b.base.FindPoint("K"));
  EXPECT_STREQ(name, "K");
  EXPECT_LT(Apart(orientation, 6.28314), 1e-4);

  EXPECT_EQ(GetOrientation(&b.book.Pages, &b.base, 1, &index, &orientation, nullptr), 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(orientation, 0);

  // K is in the base but has no direction on this page, so the index stays 99; page B, with no
  // target in the base, sets it to -1.
  index = 99;
  EXPECT_EQ(GetOrientation(&b.book.Pages, &b.base, 2, &index, &orientation, nullptr), 0);
  EXPECT_EQ(index, 99);
}

TEST(FieldQueries, CountMeasurementsOfTheAdjustment) {
  Book b;
  b.Point("S1", 0, 0);
  b.Point("S2", 100, 0);
  b.Point("S3", 0, 100);
  b.Point("C1", 50, 50, pkControl);
  b.Point("C2", 60, 50, pkControl);
  b.Point("P", 70, 50, pkCoordinated);
  // C2 is a control point outside the adjusted list and P is merely coordinated, so only S2
  // counts. Being alone, its direction is missing from the total of 3 below.
  b.Page("S1", {{"S2", 1, 100}, {"C2", 1, 5}, {"P", 2, 5}});  // one direction, one distance
  b.Page("S2", {{"S1", 1, NoValue}, {"S3", 2, NoValue}, {"C1", 3, 7}});
  b.Page("C2", {{"S1", 1, 1}, {"S2", 2, 1}});  // a control point not adjusted
  b.Page("P", {{"S1", 1, 1}, {"S2", 2, 1}});
  b.Page("missing", {{"S1", 1, 1}, {"S2", 2, 1}});
  b.Page("C1", {{"S1", NoValue, 3}});
  TIntList adjusted(1);
  adjusted[0] = b.base.FindPoint("C1");
  unsigned distances = 9, directions = 9, count = 9;
  int* stations = nullptr;
  ASSERT_EQ(CountMeasurements(&b.book.Pages, &adjusted, &distances, &directions, &count, &stations, &b.base,
                              &b.log),
            1);
  EXPECT_EQ(distances, 3u);   // S1→S2, S2→C1, C1→S1
  EXPECT_EQ(directions, 3u);  // the three at S2
  ASSERT_EQ(count, 1u);
  ASSERT_NE(stations, nullptr);
  // The array holds page indices, and the caller frees it with delete[].
  EXPECT_EQ(stations[0], 1);
  delete[] stations;

  Book empty;
  stations = nullptr;
  EXPECT_EQ(CountMeasurements(&empty.book.Pages, &adjusted, &distances, &directions, &count, &stations, &empty.base,
                              &empty.log),
            1);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(stations, nullptr);
}

}  // namespace
