/*
 * Checks that row and cell commands report their changes to the listener and can be undone, while
 * the host's own calls change the table in silence. The commands work at the cursor, so tests
 * place it with SetCurPos first. Each Take empties the log, so a comparison covers only what came
 * after the Take before it.
 */
#include <gtest/gtest.h>

#include "grid_fixture.h"
#include "scripted.h"

using Events = std::vector<std::string>;

// The Grid has to be built in the caller's place: its table is given the addresses of `log` and
// `input`. Returning the temporary directly guarantees that; a copied or moved Grid would hold a
// table tied to another object's members.
static Grid FiveRows(int tableFlags = 0) {
  return Grid({5, 5}, {"r0|a", "r1|b", "r2|c", "r3|d", "r4|e"}, {}, tableFlags);
}

TEST(Rows, InsertRowReportsAfterTheRowExistsAndUndoRemovesIt) {
  Grid g = FiveRows();
  // The owner inserts its record when it hears of the row: the row is there.
  struct Checker : GridLog {
    TVellTable* t = nullptr;
    int rowsSeen = 0;
    void LineInserted(int row) override {
      rowsSeen = t->GetLineNum();
      GridLog::LineInserted(row);
    }
  } owner;
  TTBTableInfo info = Describe({5, 5}, 5);
  TVellTable t(&owner, nullptr, &info);
  // Set only now, because the table needs its listener first; LineInserted reads it during the
  // command.
  owner.t = &t;
  t.SetCurPos(0, 3);
  t.CmInsertLine();
  EXPECT_EQ(owner.events, Events{"ins 3"});
  EXPECT_EQ(owner.rowsSeen, 6);

  g.t.SetCurPos(1, 3);
  g.t.CmInsertLine();
  EXPECT_EQ(g.Take(), Events{"ins 3"});
  EXPECT_EQ(g.t.GetLineNum(), 6);
  EXPECT_EQ(g.Row(3), "|");
  EXPECT_EQ(g.Row(4), "r3|d");
  EXPECT_EQ(g.t.VPos, 3);
  EXPECT_EQ(g.t.Modified, 1);

  // The cursor leaves row 3 to show that undo goes by the recorded row, not by the cursor.
  g.t.SetCurPos(0, 5);
  g.t.CmUndo();
  EXPECT_EQ(g.Take(), Events{"del 3"});
  EXPECT_EQ(g.Column(0), (Events{"r0", "r1", "r2", "r3", "r4"}));
  g.t.CmRedo();
  // Redo also reports the cells it fills, which the first insertion did not.
  EXPECT_EQ(g.Take(), (Events{"ins 3", "cell 0,3", "cell 1,3"}));
  EXPECT_EQ(g.t.GetLineNum(), 6);
}

TEST(Rows, DeleteRowAndItsUndo) {
  Grid g({5, 5}, {"a|x", "b|y", "c|z", "d|w"}, {COL_READONLY, 0});
  g.t.SetCurPos(1, 3);
  g.t.CmDeleteLine();
  EXPECT_EQ(g.Take(), Events{"del 3"});
  // The deleted row was the last, so the cursor steps up from 3 to 2.
  EXPECT_EQ(g.t.VPos, 2);
  g.t.CmUndo();
  // The row comes back with its editable text; the read-only cell stays empty.
  EXPECT_EQ(g.Take(), (Events{"ins 3", "cell 1,3"}));
  EXPECT_EQ(g.Row(3), "|w");

  Grid one({5}, {"only"});
  one.t.CmDeleteLine();
  // A table keeps at least one row, so deleting the only one does nothing and reports nothing.
  EXPECT_EQ(one.t.GetLineNum(), 1);
  EXPECT_TRUE(one.Take().empty());
}

TEST(Rows, NoInsertRowRefusesInsertAndDelete) {
  Grid g = FiveRows(TBL_NOINSERTROW);
  g.t.SetCurPos(0, 2);
  g.t.CmInsertLine();
  g.t.CmDeleteLine();
  // No answers are queued, so a prompt opened here would fail the test by itself.
  g.t.CmEditAutoNumbers();
  EXPECT_EQ(g.t.GetLineNum(), 5);
  EXPECT_TRUE(g.Take().empty());
}

TEST(Rows, UndoOfAnInsertionNeverTakesTheLastRow) {
  Grid g({5}, {"a"});
  g.t.CmInsertLine();  // two rows
  g.Take();
  // The new row is 0 and "a" moved to 1, so this leaves the inserted row alone in the table;
  // undoing the insertion would remove it.
  g.t.DeleteLine(1);  // the host removes one: the record of the insertion is left
  g.t.CmUndo();
  EXPECT_EQ(g.t.GetLineNum(), 1);
  EXPECT_TRUE(g.Take().empty());  // nothing was deleted, so nothing is reported
}

TEST(Rows, InsertAndDeleteCellShiftTheColumn) {
  Grid g({5, 5}, {"a|1", "b|2", "c|3", "d|4"});
  g.t.SetCurPos(1, 2);
  g.t.CmInsertCell();
  // The row count stays at four, so "4" falls off the end; the undo below has to bring it back.
  EXPECT_EQ(g.Column(1), (Events{"1", "2", "", "3"}));
  EXPECT_EQ(g.Take(), (Events{"cell 1,2", "cell 1,3"}));
  g.t.CmUndo();
  EXPECT_EQ(g.Column(1), (Events{"1", "2", "3", "4"}));
  g.t.SetCurPos(1, 1);
  g.t.CmDeleteCell();
  EXPECT_EQ(g.Column(1), (Events{"1", "3", "4", ""}));

  Grid ro({5, 5}, {"a|1", "b|2"}, {0, COL_READONLY});
  ro.t.SetCurPos(1, 0);
  ro.t.CmInsertCell();
  EXPECT_EQ(ro.Column(1), (Events{"1", "2"}));
  EXPECT_TRUE(ro.Take().empty());
}

TEST(Rows, AutomaticNumbering) {
  // Both ends are included and the count may run down: 5 to 3 gives three rows. 1 to 100 differs
  // by 99 and gives 100 rows, while 0 to 100 differs by 100 and is refused. "abc" counts as 0, so
  // up to 3 it gives four rows; a leading space or sign is accepted.
  struct Case {
    const char* start;
    const char* end;
    int rows;  // rows added; 0: refused
    std::vector<std::string> first;
  } cases[] = {
      {"5", "3", 3, {"5", "4", "3"}},
      {"1", "100", 100, {"1", "2", "3"}},
      {"abc", "3", 4, {"0", "1", "2"}},
      {" -2", "+1", 4, {"-2", "-1", "0"}},
      {"0", "100", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " to " + c.end);
    Grid g({6, 5}, {"x|y", "z|w"});
    g.input.answers = {c.start, c.end};
    g.t.SetCurPos(1, 1);
    ScriptedAnswerer user;
    if (c.rows == 0) user.Answer(ModalKind::MessageBox, IDOK);
    g.t.CmEditAutoNumbers();
    EXPECT_EQ(g.t.GetLineNum(), 2 + c.rows);
    if (c.rows == 0) {
      ASSERT_EQ(user.Asked().size(), 1u);
      EXPECT_EQ(user.Asked()[0].text, "Разница д.б. меньше 100");
      EXPECT_EQ(user.Asked()[0].flags & MB_TYPEMASK, MB_OKCANCEL);
      EXPECT_TRUE(g.Take().empty());
      continue;
    }
    // The numbers go into column 0 from the cursor's row down, although the cursor stands in
    // column 1.
    for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(g.t.Cell(0, 1 + int(i)), c.first[i]);
    EXPECT_EQ(g.Row(1 + c.rows), "z|w");
    if (c.rows == 3) {
      EXPECT_EQ(g.Take(), (Events{"ins 1", "cell 0,1", "ins 2", "cell 0,2", "ins 3", "cell 0,3"}));
      g.t.CmUndo();  // one step takes all three away, from the last row up
      EXPECT_EQ(g.Take(), (Events{"cell 0,3", "del 3", "cell 0,2", "del 2", "cell 0,1", "del 1"}));
      EXPECT_EQ(g.t.GetLineNum(), 2);
      g.t.CmRedo();
      EXPECT_EQ(g.Column(0), (Events{"x", "5", "4", "3", "z"}));
    }
  }
  Grid cancel({6}, {"x"});
  // A single answer: asking for the end after Cancel would fail as unscripted.
  cancel.input.answers = {std::nullopt};
  cancel.t.CmEditAutoNumbers();
  EXPECT_EQ(cancel.t.GetLineNum(), 1);
}

TEST(Rows, HostOperations) {
  struct Case {
    unsigned n;
    int result, rows;
  } cases[] = {{2, 1, 2}, {8, 1, 8}, {0, 1, 1}, {5, 1, 5}};
  // Asking for 0 rows leaves one and still returns 1; on a table that already has one row it
  // returns 0.
  for (const Case& c : cases) {
    Grid g = FiveRows();
    EXPECT_EQ(g.t.SetRowNum(c.n), c.result) << c.n;
    EXPECT_EQ(g.t.GetLineNum(), c.rows) << c.n;
    EXPECT_STREQ(g.t.Cell(0, 0), "r0");
  }
  Grid one({5}, {"a"});
  EXPECT_EQ(one.t.SetRowNum(0), 0);

  Grid g = FiveRows();
  EXPECT_EQ(g.t.SetCurPos(2, 0), -1);
  // Refused, as no row would be left.
  EXPECT_EQ(g.t.DeleteSomeLine(0, 5), 0);
  EXPECT_EQ(g.t.InsertSomeLine(6, 1), 0);
  EXPECT_EQ(g.t.InsertSomeLine(5, 2), 1);  // append
  // Of the seven rows, 1 to 6 go and row 0 stays.
  EXPECT_EQ(g.t.DeleteSomeLine(1, 6), 1);
  EXPECT_EQ(g.t.GetLineNum(), 1);
  g.t.SetRowNum(10);
  g.t.SetCurPos(0, 2);
  g.t.AddLineToEnd();
  EXPECT_EQ(g.t.GetLineNum(), 11);
  // The cursor moves down by one, from 2 to 3, not to the new row 10.
  EXPECT_EQ(g.t.VPos, 3);
  EXPECT_TRUE(g.Take().empty());  // the host's operations report nothing
  EXPECT_EQ(g.t.Modified, 0);
}

TEST(Rows, ALayoutOrARowCountChangeForgetsTheUndoRecords) {
  for (int how = 0; how < 2; ++how) {
    Grid g = FiveRows();
    g.t.SetCurPos(0, 4);
    g.Type("9");
    // Closing the edit makes the undo record; without one the messages below would prove nothing.
    g.t.EndEdit();
    if (how == 0) {
      TTBTableInfo info = Describe({5, 5}, 5);
      g.t.ReInitTable(&info);
    } else {
      g.t.SetRowNum(2);
    }
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK).Answer(ModalKind::MessageBox, IDOK);
    g.t.CmUndo();
    g.t.CmRedo();
    EXPECT_EQ(user.Asked()[0].text, "Вы не можете оменить действие");
    EXPECT_EQ(user.Asked()[1].text, "Вы не можете повторить действие");
  }
  // The same count keeps them.
  Grid g = FiveRows();
  g.Type("9");
  g.t.EndEdit();
  g.t.SetRowNum(5);
  g.t.CmUndo();
  EXPECT_STREQ(g.t.Cell(0, 0), "r0");
}
