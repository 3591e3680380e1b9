#include <gtest/gtest.h>

#include "fixedpage.h"
#include "qtfixture.h"
#include "tableprint.h"

namespace {

// Three columns from x 250: 420, 220 and 220 wide.
struct Table : TTablePrint {
  int headers = 0;
  Table(int rows, int flags = 0) {
    Flags = flags;
    AddColumn("Номер", 420, 4);
    AddColumn("X", 220, 1);
    AddColumn("Y", 220, 0);
    for (int i = 0; i < rows; ++i) {
      Columns[0].Cells.push_back(std::to_string(i + 1));
      Columns[1].Cells.push_back("1.00");
    }
  }
  int PrintHeader(TDC&, int& y) override {
    ++headers;
    y -= 80;
    return 0;
  }
};

// The cell texts drawn (not measured), in order.
std::vector<TDrawCall> Drawn(const TFixedPage& page) {
  std::vector<TDrawCall> r;
  for (const auto& c : page.CallsOf("DrawText"))
    if (!(c.Args[4] & DT_CALCRECT)) r.push_back(c);
  return r;
}

int Count(const std::vector<TDrawCall>& calls, const std::string& text) {
  int n = 0;
  for (const auto& c : calls) n += c.Text == text;
  return n;
}

}  // namespace

TEST(TablePrint, MetricsEdgesAndAlignment) {
  TFixedPage page;
  Table t(1);
  int y = -300;
  EXPECT_EQ(t.Print(page, y, 0), 0);
  EXPECT_EQ(t.RowHeight, 40);
  EXPECT_EQ(t.RuleGap, 5);
  EXPECT_EQ(t.Margin, 6);
  EXPECT_EQ(t.Columns[0].Width, 670);
  EXPECT_EQ(t.Columns[1].Width, 890);
  EXPECT_EQ(t.Columns[2].Width, 1110);
  EXPECT_EQ(t.RightX, 1110);
  EXPECT_EQ(t.headers, 0);

  auto drawn = Drawn(page);
  ASSERT_EQ(drawn.size(), 6u);  // three titles, three cells
  // Titles: centred over the full column, from y - gap.
  EXPECT_EQ(drawn[0].Args, (std::vector<int>{250, -305, 670, -345, DT_CENTER | DT_WORDBREAK | DT_NOCLIP | DT_EXTERNALLEADING}));
  // The row under the title's rule and one gap: cells inside the margins,
  // left, right and centred.
  const int body = DT_WORDBREAK | DT_NOCLIP | DT_EXTERNALLEADING;
  EXPECT_EQ(drawn[3].Args, (std::vector<int>{256, -355, 664, -395, DT_LEFT | body}));
  EXPECT_EQ(drawn[4].Args, (std::vector<int>{676, -355, 884, -395, DT_RIGHT | body}));
  EXPECT_EQ(drawn[5].Args, (std::vector<int>{896, -355, 1104, -395, DT_CENTER | body}));
  EXPECT_EQ(drawn[5].Text, "");  // a column shorter than the first prints empty
  EXPECT_EQ(y, -400);  // one more gap under the plain table
}

TEST(TablePrint, RowReachingTheBottomGoesToTheNextPage) {
  // Titles from -300 end at -350; rows start at -355. With Bottom -435 the
  // second row's bottom lands on it exactly.
  for (int bottom : {-435, -436}) {
    TFixedPage page;
    Table t(2);
    t.Bottom = bottom;
    t.Top = -100;
    int y = -300;
    t.Print(page, y, 0);
    bool broke = bottom == -435;
    EXPECT_EQ(page.Count("StartPage"), broke ? 1 : 0) << bottom;
    EXPECT_EQ(t.headers, broke ? 1 : 0);
    auto drawn = Drawn(page);
    EXPECT_EQ(Count(drawn, "Номер"), broke ? 2 : 1);
    if (broke) {
      // On the new page: header (80), titles from -180, the row below them.
      const auto& row = drawn[drawn.size() - 3];
      EXPECT_EQ(row.Text, "2");
      EXPECT_EQ(row.Args[1], -100 - 80 - 5 - 40 - 5 - 5);
    }
  }
}

TEST(TablePrint, LongTableRepeatsItsTitlesOnEveryPage) {
  for (int flags : {0, int(tpRuledRows)}) {
    TFixedPage page;
    Table t(120, flags);
    int y = -300;
    t.Print(page, y, 0);
    int pages = page.Count("StartPage") + 1;
    EXPECT_GE(pages, 2);
    EXPECT_EQ(Count(Drawn(page), "Номер"), pages);
    EXPECT_EQ(t.headers, pages - 1);
    EXPECT_EQ(Count(Drawn(page), "120"), 1);
    // No row below the bottom line of any page.
    for (const auto& c : Drawn(page)) EXPECT_GT(c.Args[3], t.Bottom) << c.Text;
    EXPECT_GT(y, t.Bottom);
  }
}

TEST(TablePrint, TitleRowNearTheBottomMovesOnceAndATooTallOneEnds) {
  {
    // Room for the title row but not for two more rows: it moves whole.
    TFixedPage page;
    Table t(1);
    int y = -2430;
    t.Print(page, y, 0);
    EXPECT_EQ(page.Count("StartPage"), 1);
    EXPECT_EQ(Count(Drawn(page), "Номер"), 1);
    EXPECT_EQ(Drawn(page)[0].Args[1], -100 - 80 - 5);
  }
  {
    // A title taller than a whole page breaks to one new page and is
    // printed there, running past the bottom; every row after it then
    // starts a page of its own with the title again, and the table ends.
    TFixedPage page;
    Table t(3);
    std::string tall;
    for (int i = 0; i < 80; ++i) tall += "строка\r\n";
    t.Columns[0].Title = tall;
    int y = -300;
    t.Print(page, y, 0);
    EXPECT_EQ(Drawn(page)[0].Args[1], -100 - 80 - 5);
    EXPECT_EQ(Count(Drawn(page), "3"), 1);
    EXPECT_EQ(page.Count("StartPage"), 1 + 2 * 3);
  }
}

TEST(TablePrint, WrappedRowsTakeTheirTallestCell) {
  TFixedPage page;
  Table t(1, tpRuledRows | tpWrappedRows);
  t.Columns[1].Cells[0] = "1\r\n2\r\n3";
  int y = -300;
  t.Print(page, y, 0);
  // Title rule -350, gap, a row of three lines, gap, rule, gap.
  EXPECT_EQ(y, -350 - 5 - 120 - 5);
  auto lines = page.CallsOf("LineTo");
  bool ruleUnderRow = false;
  for (const auto& l : lines) ruleUnderRow |= l.Args[1] == -480 && l.Args[3] == -480 && l.Args[0] == 1110;
  EXPECT_TRUE(ruleUnderRow);
}
