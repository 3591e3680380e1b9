#include <gtest/gtest.h>

#include <clocale>

#include "sourcepoints.h"

namespace {

TEST(SourceRows, FormatAndReadBack) {
  std::string row = FormatSourceRow("ПП-12", 6123456.78949, -25.0004);
  EXPECT_EQ(row, "ПП-12          \t6123456.789\t   -25.000");
  std::string name;
  double x = 0, y = 0;
  ASSERT_TRUE(ParseSourceRow(row, name, x, y));
  EXPECT_EQ(name, "ПП-12");
  EXPECT_DOUBLE_EQ(x, 6123456.789);
  EXPECT_DOUBLE_EQ(y, -25.0);
}

// A number an earlier version let a tab into, wherever the tab stands, reads
// back from its row as it was written, the tab kept.
TEST(SourceRows, ANumberHoldingATabReadsBackWhole) {
  for (const char* number : {"2\tA", "12\t", "\t5", "\t", "1234567890123456789\t"}) {
    SCOPED_TRACE(number);
    std::string name;
    double x = 0, y = 0;
    ASSERT_TRUE(ParseSourceRow(FormatSourceRow(number, 1.5, -2), name, x, y));
    EXPECT_EQ(name, number);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2);
  }
}

TEST(SourceRows, RowsOfAnotherFormAreRefused) {
  const char* bad[] = {
      "",                                    // nothing
      "12\t100.0",                           // no Y
      "12\t100.0\t200.0\t5",                 // a fourth field
      "123456789012345678901\t1\t2",         // a number of 21 characters
      "12\t1,5\t2",                          // not a number
      "12\tnan\t2",                          // no finite number
      "12\t1e999\t2",                        // out of range
  };
  for (const char* row : bad) {
    std::string name = "kept";
    double x = 7, y = 8;
    EXPECT_FALSE(ParseSourceRow(row, name, x, y)) << row;
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(x, 7);
  }
  std::string name;
  double x, y;
  EXPECT_TRUE(ParseSourceRow("  12345678901234567890 \t 1 2  ", name, x, y));
}

TEST(SourceRows, DecimalPointWhateverTheLocale) {
  if (!std::setlocale(LC_NUMERIC, "ru_RU.utf8")) GTEST_SKIP() << "no Russian locale here";
  std::string row = FormatSourceRow("1", 1.5, -2);
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(row, "1              \t     1.500\t    -2.000");
}

}  // namespace
