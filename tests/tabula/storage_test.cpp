/*
 * Checks the table's storage from the bottom up: how T32Memory commits pages and moves to a larger
 * reservation, how column widths become offsets, and how a column and row survive packing into a
 * message. The memory tests call T32Memory directly with byte offsets; the layout tests go through
 * a table.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "grid_fixture.h"
#include "memory.h"
#include "tabula.h"

class Storage : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (TMemBlock::PageSize() != 4096) GTEST_SKIP() << "the cases count 4096-byte pages";
  }
};

TEST_F(Storage, CommitsPagesAsRowsComeAndGivesThemBack) {
  T32Memory one(102400, 70);
  EXPECT_EQ(one.Committed(), 4096u);
  EXPECT_EQ(one.Used(), 70u);
  EXPECT_EQ(one.DeleteMemory(0, 70), -1);  // less than a page: nothing given back
  EXPECT_EQ(one.Committed(), 4096u);
  EXPECT_EQ(one.AddressAt(one.Committed() + 1), nullptr);
  // The committed size is itself the first offset outside, so it already yields null.
  EXPECT_EQ(one.AddressAt(one.Committed()), nullptr);

  // 4200 bytes need a second page; deleting them all still leaves one page committed.
  T32Memory sixty(102400, 70 * 60);
  EXPECT_EQ(sixty.Committed(), 8192u);
  EXPECT_EQ(sixty.DeleteMemory(0, 70 * 60), 1);
  EXPECT_EQ(sixty.Committed(), 4096u);
}

TEST_F(Storage, FullReservationMovesOnceAndKeepsTheRows) {
  T32Memory m(102400, 100);
  std::memset(m.AddressAt(0), 'A', 100);
  for (int row = 1; row < 1023; ++row) {
    ASSERT_EQ(m.InsertMemory(size_t(row) * 100, 100), 1);
    // The address is asked for again after each insertion, since an insertion may move the block
    // and leave older pointers dangling.
    std::memset(m.AddressAt(size_t(row) * 100), 'A' + row % 26, 100);
  }
  EXPECT_EQ(m.Reserved(), 102400u);
  // 1023 rows take 102300 bytes. This one makes 102400, exactly the old reservation, and that is
  // already enough to double it. Inserted at 0, it pushes the first row to offset 100.
  ASSERT_EQ(m.InsertMemory(0, 100), 1);  // the 1024th row: the block moves
  EXPECT_EQ(m.Reserved(), 204800u);
  EXPECT_EQ(m.Used(), 102400u);
  EXPECT_EQ(m.AddressAt(100)[0], 'A');
  EXPECT_EQ(m.AddressAt(102399)[0], 'A' + 1022 % 26);
  // Many rows at once grow the reservation as far as needed.
  EXPECT_EQ(m.InsertMemory(m.Used(), 700000), 1);
  EXPECT_GE(m.Reserved(), m.Used());
}

TEST_F(Storage, SizeAboveTheReservationReservesNothing) {
  // More bytes than reserved: the object exists but has no address to give, and later insertions
  // return 0.
  T32Memory m(102400, 120000);
  EXPECT_EQ(m.AddressAt(0), nullptr);
  EXPECT_EQ(m.InsertMemory(0, 10), 0);
}

TEST(TableInfo, LayoutOfTheColumns) {
  Grid def(TTBTableInfo{});  // an empty description still gives a table
  TVellTable plain(nullptr, nullptr, nullptr);
  EXPECT_EQ(plain.GetColNum(), 1);
  EXPECT_EQ(plain.GetLineNum(), 1);
  EXPECT_EQ(plain.ColTitle(0), "Document");
  EXPECT_EQ(plain.ColX(), (std::vector<uint32_t>{0, 11}));

  Grid g(Describe({20, 8, 8, 8, 10, 10}, 1));
  // Each column takes its width plus one, so 20 puts the next at 21; the last entry, 70, equals
  // the row size.
  EXPECT_EQ(g.t.ColX(), (std::vector<uint32_t>{0, 21, 30, 39, 48, 59, 70}));
  EXPECT_EQ(g.t.RowSize(), 70);

  // A column wider than a cell can be is taken as 254 characters.
  Grid wide(Describe({300, 5}, 2));
  EXPECT_EQ(wide.t.ShownWidth(0), 254);
  // 254 + 1 for the cut column, 5 + 1 for the other.
  EXPECT_EQ(wide.t.RowSize(), 255 + 6);
  std::string long_(400, 'x');
  EXPECT_EQ(wide.t.SetData(0, 1, long_), 1);
  EXPECT_EQ(std::strlen(wide.t.Cell(0, 1)), 254u);
  EXPECT_STREQ(wide.t.Cell(1, 0), "");
}

TEST(TableInfo, SetDataCutsAndStaysInsideTheTable) {
  Grid g({4, 3}, {"", ""}, {0, COL_READONLY});
  EXPECT_EQ(g.t.SetData(0, 0, "abcdef"), 1);
  EXPECT_STREQ(g.t.Cell(0, 0), "abcd");
  EXPECT_EQ(g.t.SetData(1, 1, "ro"), 1);  // the host writes read-only cells
  EXPECT_STREQ(g.t.Cell(1, 1), "ro");
  // One step outside each of the four edges.
  for (auto [c, r] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}}) {
    EXPECT_EQ(g.t.SetData(c, r, "x"), 0);
    EXPECT_EQ(g.t.Cell(c, r), nullptr);
  }
  EXPECT_TRUE(g.Take().empty());
  EXPECT_EQ(g.t.Modified, 0);
}

TEST(Notify, RowsAndColumnsArriveWhole) {
  struct Case {
    unsigned msg;
    int col, row;
  } cases[] = {
      {WM_GRIDCELLCHANGED, 3, 70000},
      {WM_GRIDREADONLYCELL, 2, 300},
      {WM_GRIDLINEINSERTED, -1, 300000},
      {WM_GRIDLINEDELETED, -1, 65536},
  };
  // Rows such as 65536 and 70000 do not fit in 16 bits, and the line messages carry column -1,
  // which must come back negative.
  for (const Case& c : cases) {
    TGridMessage m = GridPackNotify(c.msg, c.col, c.row);
    TGridCell cell = GridNotifyCell(m.Msg, m.WParam, m.LParam);
    EXPECT_EQ(cell.Col, c.col) << c.msg;
    EXPECT_EQ(cell.Row, c.row) << c.msg;
  }
  EXPECT_EQ(GridNotifyCell(0x400, 1, 1).Row, -1);
}
