// The sample work's field book computes cleanly: the traverse closes within
// its tolerances and the pickets land where they were measured.
#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"
#include "sample_work.h"

namespace {

TEST(SampleWork, TraverseClosesAndPicketsLandInPlace) {
  Book b;
  b.host.absolute = "0.2";
  b.host.relative = "2000";
  BuildSampleWork(b.base, b.book);
  ASSERT_EQ(b.book.Hods.size(), 1u);
  ASSERT_EQ(b.book.Hods[0]->Compute(), 1);
  EXPECT_TRUE(b.Messages().empty());
  EXPECT_LT(std::hypot(b.book.Hods[0]->Fx, b.book.Hods[0]->Fy), 0.01);
  EXPECT_LT(std::fabs(b.book.Hods[0]->AngleMisclosure), 0.001);
  EXPECT_EQ(b.book.Pages.size(), 6u);
  struct Picket {
    const char* name;
    double x, y;
  } pickets[] = {{"Угол1", 6035.20, 2131.40}, {"Угол2", 6041.75, 2152.10}, {"Столб", 6048.33, 2358.90},
                 {"Кол-5", 6012.60, 2392.45}};
  for (const Picket& p : pickets) {
    int i = b.base.FindPoint(p.name);
    ASSERT_GE(i, 0) << p.name;
    EXPECT_EQ(b.base.Points[i].Kind, pkCoordinated);
    EXPECT_NEAR(b.base.Points[i].X, p.x, 0.011) << p.name;
    EXPECT_NEAR(b.base.Points[i].Y, p.y, 0.011) << p.name;
  }
  EXPECT_EQ(b.base.Count, 11);
}

}  // namespace
