// The point-relation records of the preliminary coordinates.
#include "relations.h"

#include <gtest/gtest.h>

namespace {

// These tests pin down how relation records merge, how names move into the points table and how
// copies stay independent. A relation keeps the known side's bits in the low byte of Flags and the
// determined side's in the high byte, with 1 for a distance and 2 for a direction. Repeated
// additions for one point are therefore ORed into a single record, and the counters count records,
// not measurements.
TEST(KnownRelations, FlagsMergeBySide) {
  TKnownRelations k;
  ASSERT_EQ(k.AddRelation(5, 2, TKnownRelations::AtKnown), 1);
  k.AddRelation(5, 1, TKnownRelations::AtDetermined);
  ASSERT_EQ(k.Count(), 1);
  EXPECT_EQ(k[0]->Flags, 0x102);
  k.AddRelation(5, 2, TKnownRelations::AtDetermined);
  k.AddRelation(5, 2, TKnownRelations::AtDetermined);  // again: no change
  // 0x102 gains 2 in the high byte: 1 | 2 = 3, hence 0x302.
  EXPECT_EQ(k[0]->Flags, 0x302);
  EXPECT_EQ(k.CountBackDirections(), 1u);
  EXPECT_EQ(k.CountDistances(), 1u);
  EXPECT_EQ(k.CountForwardDirections(), 1u);

  k.AddRelation(7, 3, TKnownRelations::AtDetermined);
  k.AddRelation(9, 1, TKnownRelations::AtKnown);
  k.AddRelation(9, 1, TKnownRelations::AtDetermined);  // both distances count once
  EXPECT_EQ(k[1]->Flags, 0x300);
  EXPECT_EQ(k[2]->Flags, 0x101);
  EXPECT_EQ(k.CountDistances(), 3u);
  EXPECT_EQ(k.CountBackDirections(), 2u);

  int at = -1;
  EXPECT_EQ(k.Find(9, &at), 1);
  EXPECT_EQ(at, 2);
  EXPECT_EQ(k.Find(6, &at), 0);
  EXPECT_EQ(at, 2);
  k.Flush();
  k.Flush();
  EXPECT_EQ(k.Count(), 0);
}

TEST(PointsTable, FillReversesAndFindsExactNames) {
  TPStringArray names;
  for (const char* n : {"101", "102", "103"}) names.Add(n);
  TPointsTable table;
  EXPECT_EQ(table.Fill(&names, 0), 1);
  EXPECT_EQ(names.Count(), 0);
  ASSERT_EQ(table.Count(), 3);
  EXPECT_EQ(table[0]->Name, "103");
  EXPECT_EQ(table[2]->Name, "101");

  TPStringArray more;
  for (const char* n : {"12a", "1", "Ab"}) more.Add(n);
  // A second Fill appends, again from the last name back: Ab, 1 and 12a land at 3, 4 and 5.
  table.Fill(&more, 0);
  int index = -1;
  EXPECT_EQ(table.Find("12", &index), 0);
  EXPECT_EQ(table.Find("ab", &index), 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(table.Find("1", &index), 1);
  EXPECT_EQ(index, 4);
}

TEST(PointsTable, RecordsAreOwnedAndCopied) {
  TPointInfo a("7", 0);
  a.Add(new TRelation("S1", TRelation::Direction));
  a.Add(new TRelation("S2", TRelation::Direction | TRelation::Distance));
  TPointInfo b("x", 1);
  b.Add(new TRelation("old", 0));
  b = a;
  TPointInfo c(a);
  // Emptying the source shows that the assigned and the constructed copy hold records of their
  // own.
  a.Flush();
  ASSERT_EQ(b.Count(), 2);
  EXPECT_EQ(b[1]->Name, "S2");
  EXPECT_EQ(b[1]->Flags, 3);
  EXPECT_EQ(c.Count(), 2);
  EXPECT_NE(c[0], b[0]);
}

TEST(StringArray, LookupByExactText) {
  TPStringArray s;
  EXPECT_EQ(s.Contains(""), 0);
  s.Add("A1");
  s.Add("a1");
  s.Add("A1 ");
  EXPECT_EQ(s.IndexOf("A1"), 0);
  // IndexOf answers 0 for a missing text as well as for the first entry; Contains tells the two
  // apart.
  EXPECT_EQ(s.IndexOf("none"), 0);
  EXPECT_EQ(s.IndexOf("A1 "), 2);
  EXPECT_EQ(s.Contains("a1"), 1);
  EXPECT_EQ(s.Contains("A"), 0);
  s.Flush();
  s.Flush();
  EXPECT_EQ(s.Count(), 0);
}

}  // namespace
