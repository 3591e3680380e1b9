/*
 * Checks that indexing past the end throws an int, that empty lists hold a null pointer, and that
 * lookup, growth and shrinking on one list, carried from step to step, keep the leading elements.
 */
#include "intlist.h"

#include <gtest/gtest.h>

TEST(IntList, IndexingPastTheCountThrowsZero) {
  TIntList list(3);
  for (unsigned i = 0; i < 3; ++i) list[i] = int(10 * i);
  EXPECT_EQ(list[2], 20);
  try {
    list[3] = 1;
    FAIL() << "no exception";
  } catch (int e) {
    EXPECT_EQ(e, 0);
  }
  TIntList empty;
  EXPECT_EQ(empty.Data, nullptr);
  EXPECT_THROW(empty[0], int);

  // The arguments add up to the row count: 2 + 1 makes rows 0 to 2 valid, with row 1 a direction
  // and row 2 not.
  TMeasurements rows(2, 1);
  rows[2].Station = 7;
  EXPECT_TRUE(rows.IsDirection(1));
  EXPECT_FALSE(rows.IsDirection(2));
  EXPECT_THROW(rows[3], int);
  TMeasurements none(0, 0);
  EXPECT_EQ(none.Rows, nullptr);
  EXPECT_THROW(none[0], int);
}

TEST(IntList, LookupGrowAndShrink) {
  TIntList list(3);
  list[0] = 5;
  list[1] = 8;
  list[2] = 8;
  // An ascending list searched by halves answers as one walked through.
  for (bool ascending : {false, true}) {
    SCOPED_TRACE(ascending);
    list.Ascending = ascending;
    EXPECT_EQ(list.Contains(8), 1);
    EXPECT_EQ(list.Contains(5), 1);
    EXPECT_EQ(list.Contains(9), 0);
    EXPECT_EQ(list.Contains(1), 0);
    EXPECT_EQ(list.IndexOf(8), 1);  // the first of two
    EXPECT_EQ(list.IndexOf(5), 0);
    // Only Contains tells an absent 9 from the 5 at position 0.
    EXPECT_EQ(list.IndexOf(9), 0);  // absent reads like position 0
    EXPECT_EQ(list.IndexOf(6), 0);
  }
  list.Ascending = false;

  ASSERT_EQ(list.Grow(2), 1);
  EXPECT_EQ(list.Count, 5u);
  EXPECT_EQ(list[1], 8);
  ASSERT_EQ(list.Shrink(3), 1);
  EXPECT_EQ(list.Count, 2u);
  EXPECT_EQ(list[0], 5);
  EXPECT_THROW(list[2], int);
  // Removing 5 from a count of 2 empties the list instead of wrapping the unsigned count.
  EXPECT_EQ(list.Shrink(5), 1);
  EXPECT_EQ(list.Count, 0u);
  EXPECT_EQ(list.Data, nullptr);
}
