#include "marks.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Shapes all over a page and a little past it, with now and then a side
// to a point far off (one over too many buckets to be kept in them).
void AddShapes(TMarks& m, std::mt19937& random, int count) {
  const auto below = [&](int n) { return int(random() % unsigned(n)); };
  for (int i = 0; i < count; ++i) {
    const int x = below(2400) - 200, y = -below(2800) + 100;
    switch (below(6)) {
      case 0: m.Sign(x, y, 5 + below(20)); break;
      case 1: m.Word(x, y, 20 + below(200), 30 + below(20), below(3) == 0 ? 0.3 * below(10) : 0); break;
      case 2: m.Leader(x, y, x + below(300) - 150, y + below(300) - 150); break;
      case 3: m.Side(x, y, x + below(600) - 300, y + below(600) - 300); break;
      case 4: m.Frame(x, y, x + below(400), y); break;
      default: m.Side(x, y, x + 900000, y - 700000); break;
    }
  }
}

}  // namespace

// Marks put back to an earlier count answer every ask as a copy made at
// that count does, and again take new shapes as it would.
TEST(Marks, TruncatedMarksAnswerAsTheirEarlierCopy) {
  std::mt19937 random(11);
  const auto below = [&](int n) { return int(random() % unsigned(n)); };
  TMarks m;
  AddShapes(m, random, 150);
  const TMarks before = m;
  AddShapes(m, random, 120);
  // The later shapes stand in the way of some of the asks below.
  const TMarks more = m;
  ASSERT_TRUE(m.Truncate(before.Count()));
  EXPECT_TRUE(m.Same(before));
  EXPECT_EQ(m.Signs(), before.Signs());
  int differ = 0;
  for (int round = 0; round < 2; ++round) {
    TMarks copy = before;
    for (int t = 0; t < 3000; ++t) {
      const int x = below(2400) - 200, y = -below(2800) + 100, ex = x + below(400) - 200, ey = y + below(400) - 200;
      const int w = below(200);
      const TMarks::TSideOf side{x - 50, y, x + 50, y};
      EXPECT_EQ(m.LeaderClear(x, y, ex, ey), copy.LeaderClear(x, y, ex, ey)) << x << ", " << y;
      EXPECT_EQ(m.LeaderClear(x, y, ex, ey, &side), copy.LeaderClear(x, y, ex, ey, &side)) << x << ", " << y;
      EXPECT_EQ(m.BoxClear(x, y, w, 40, 0), copy.BoxClear(x, y, w, 40, 0)) << x << ", " << y;
      differ += more.LeaderClear(x, y, ex, ey) != copy.LeaderClear(x, y, ex, ey);
    }
    // The same new shapes on both.
    std::mt19937 again(round + 1);
    std::mt19937 twin = again;
    AddShapes(m, again, 60);
    AddShapes(copy, twin, 60);
    EXPECT_TRUE(m.Same(copy));
    ASSERT_TRUE(m.Truncate(before.Count()));
  }
  EXPECT_GT(differ, 100);
  // Fewer shapes than asked for (cleared since): nothing to go back to.
  const size_t clears = m.Clears();
  m.Clear();
  EXPECT_NE(m.Clears(), clears);
  EXPECT_FALSE(m.Truncate(before.Count()));
}
